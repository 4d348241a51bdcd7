/*
 * Holds the kit's one set of records and passes each access through With, whose mutex is not
 * recursive: a callback that calls With again would deadlock.
 */
#include "kit_state.h"

namespace skin::state {
namespace {

struct Store {
    std::mutex mutex;
    Records records;
};

Store& TheStore()
{
    // Never deleted, so static destructors can still use it.
    static Store* store = new Store();
    return *store;
}

}  // namespace

void With(const std::function<void(Records&)>& use)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    use(store.records);
}

bool TakeFailure(int Records::*counter)
{
    bool fail = false;
    With([&](Records& records) {
        // Test and decrement share one lock: a count of 2 fails two calls, then none.
        if (records.*counter > 0) {
            --(records.*counter);
            fail = true;
        }
    });
    return fail;
}

void AddPicture(const CSkinAniPicture* picture)
{
    With([&](Records& records) { records.pictures.insert(picture); });
}

void RemovePicture(const CSkinAniPicture* picture)
{
    With([&](Records& records) { records.pictures.erase(picture); });
}

}  // namespace skin::state
