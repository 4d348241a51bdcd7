// The object behind a HANDLE. Each kind of layer object derives from it, so
// that CloseHandle can release any of them. Live objects are registered,
// so that a handle that was never issued, or is closed already, is refused
// instead of followed.
#pragma once

#include "win32/win32.h"

namespace win32 {

class KernelObject;

void RegisterKernelObject(const KernelObject* object);
void UnregisterKernelObject(const KernelObject* object);
bool IsLiveKernelObject(const void* object);

class KernelObject {
public:
    KernelObject() { RegisterKernelObject(this); }
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;
    virtual ~KernelObject() { UnregisterKernelObject(this); }
};

inline HANDLE ToHandle(KernelObject* object) { return static_cast<HANDLE>(object); }

template <typename T>
T* FromHandle(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !IsLiveKernelObject(handle))
        return nullptr;
    return dynamic_cast<T*>(static_cast<KernelObject*>(handle));
}

}  // namespace win32
