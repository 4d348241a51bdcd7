// The one reference count of the objects this layer serves: AddRef and
// Release for every interface the object derives from, over an atomic count
// (an object may be released on another thread than the one that made it),
// and the object deleted with its last reference. The count starts at 0:
// whoever takes the new object AddRefs it. QueryInterface is the object's.
#pragma once

#include "com/interfaces.h"

#include <atomic>

namespace com {

template <typename... Interfaces>
class RefCounted : public Interfaces... {
public:
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    RefCounted() = default;
    virtual ~RefCounted() = default;

private:
    std::atomic<ULONG> m_refs{0};
};

}  // namespace com
