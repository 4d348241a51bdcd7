#include "talvik/public/PluginResource.h"

#include "win32/module.h"

// The module's own handle: ThisModule names the module that compiles it.
HINSTANCE PluginResourceHandle = win32::ThisModule();
