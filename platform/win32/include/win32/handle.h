// The object behind a HANDLE. Each kind of layer object derives from it, so
// that CloseHandle can release any of them.
#pragma once

#include "win32/win32.h"

namespace win32 {

class KernelObject {
public:
    virtual ~KernelObject() = default;
};

inline HANDLE ToHandle(KernelObject* object) { return static_cast<HANDLE>(object); }

template <typename T>
T* FromHandle(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return dynamic_cast<T*>(static_cast<KernelObject*>(handle));
}

}  // namespace win32
