// The record of every box, menu, dialog and tip shown.
#include "win32/modal.h"

#include <mutex>

namespace win32 {
namespace {

struct Records {
    std::mutex mutex;
    std::vector<ShownRecord> records;
};

Records& TheRecords()
{
    // Created on first use and never deleted, so calls made while static objects are destroyed at
    // exit still find a usable mutex and list.
    static Records* records = new Records();
    return *records;
}

}  // namespace

int RecordShown(const ShownRecord& record)
{
    Records& all = TheRecords();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.records.push_back(record);
    // The position in the list is the handle for RecordEnd: the first record after a clear gets 0,
    // the next 1.
    return static_cast<int>(all.records.size()) - 1;
}

void RecordEnd(int index, intptr_t result, bool byDefault)
{
    Records& all = TheRecords();
    std::lock_guard<std::mutex> lock(all.mutex);
    // A negative index must be caught before the cast, which would turn it into a huge size_t; an
    // index past the end is ignored.
    if (index < 0 || static_cast<size_t>(index) >= all.records.size())
        return;
    ShownRecord& record = all.records[static_cast<size_t>(index)];
    record.result = result;
    record.ended = true;
    record.byDefault = byDefault;
}

std::vector<ShownRecord> ShownRecords()
{
    Records& all = TheRecords();
    std::lock_guard<std::mutex> lock(all.mutex);
    return all.records;
}

void ClearShownRecords()
{
    Records& all = TheRecords();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.records.clear();
}

}  // namespace win32
