// Interfaces that cross modules keep default visibility even in plug-ins
// built with hidden visibility: their type information lives once, in the
// TalvikInterfaces library, so that dynamic_cast works across plug-ins.
#pragma once

#define TALVIK_INTERFACE __attribute__((visibility("default")))

// What a plug-in module exports by name (CreatePlugin, CPublicFunction);
// everything else in it stays hidden.
#define TALVIK_EXPORT __attribute__((visibility("default")))
