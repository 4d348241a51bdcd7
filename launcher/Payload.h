// The files compiled into the launcher, each with its path inside the
// private directory. The table is made at build time (cmake/MakePayload.cmake).
#pragma once

#include <cstddef>

struct PayloadFile {
    const char* name;
    const unsigned char* data;
    size_t size;
};

extern "C" const PayloadFile flashmate_payload[];
extern "C" const size_t flashmate_payload_count;
