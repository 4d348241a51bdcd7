// A host service handed out by reference: every lookup adds one, every
// Release drops one, and the host can tell how many are still held (a
// negative count means more releases than lookups).
#pragma once

#include <atomic>

namespace host {

template <class Interface>
class CountedService : public Interface
{
public:
    void Release() override { m_references.fetch_sub(1); }
    int GetStatus() override { return 0; }

    void AddReference() { m_references.fetch_add(1); }
    int References() const { return m_references.load(); }

private:
    std::atomic<int> m_references{0};
};

}  // namespace host
