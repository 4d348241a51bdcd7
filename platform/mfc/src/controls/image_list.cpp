// Image lists as records: the size of their images and how many they hold.
#include "mfc/commctrl.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace {

struct ImageList {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    // The only trace of the images added; no pixels are kept, and valid indexes run from 0 to one
    // less than this.
    int count = 0;
};

struct Lists {
    std::mutex mutex;
    std::map<HIMAGELIST, ImageList> lists;
    // Handles are numbers counted up from here, not addresses. Destroying a list does not give its
    // number back, so an old handle does not come to name a newer list.
    uintptr_t next = 0x00200000;
};

Lists& TheLists()
{
    // Never deleted, so the lists can still be used while other static objects are being destroyed
    // at exit.
    static Lists* lists = new Lists();
    return *lists;
}

// Runs `use` on the list with the lock held and returns its result, or `fallback` for an unknown
// handle. `use` must not call another function that takes this lock, because std::mutex cannot be
// locked twice by one thread.
template <typename Use>
auto WithList(HIMAGELIST himl, Use use, decltype(use(std::declval<ImageList&>())) fallback)
{
    Lists& lists = TheLists();
    std::lock_guard<std::mutex> lock(lists.mutex);
    auto it = lists.lists.find(himl);
    return it != lists.lists.end() ? use(it->second) : fallback;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int /*cGrow*/)
{
    // A width above zero is also what ImageList_Add needs, since it divides by it.
    if (cx <= 0 || cy <= 0 || cInitial < 0)
        return nullptr;
    Lists& lists = TheLists();
    std::lock_guard<std::mutex> lock(lists.mutex);
    const auto handle = reinterpret_cast<HIMAGELIST>(lists.next++);
    lists.lists[handle] = ImageList{cx, cy, flags, 0};
    return handle;
}

BOOL ImageList_Destroy(HIMAGELIST himl)
{
    Lists& lists = TheLists();
    std::lock_guard<std::mutex> lock(lists.mutex);
    return lists.lists.erase(himl) != 0 ? TRUE : FALSE;
}

int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP /*hbmMask*/)
{
    BITMAP bitmap{};
    if (hbmImage == nullptr || GetObjectW(hbmImage, static_cast<int>(sizeof(bitmap)), &bitmap) == 0)
        return -1;
    return WithList(
        himl,
        [&](ImageList& list) {
            // A bitmap is a strip of images side by side: 64 pixels wide in a list of width 16
            // adds 4. One narrower than a single image still adds 1.
            const int added = std::max(1, static_cast<int>(bitmap.bmWidth) / list.cx);
            const int first = list.count;
            list.count += added;
            return first;
        },
        -1);
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF /*crMask*/)
{
    return ImageList_Add(himl, hbmImage, nullptr);
}

int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON /*hicon*/)
{
    return WithList(
        himl,
        [&](ImageList& list) {
            // An index of -1 appends, and the count before the increment is the new image's index.
            // Any other index must already exist and is returned unchanged.
            if (i == -1)
                return list.count++;
            return i >= 0 && i < list.count ? i : -1;
        },
        -1);
}

BOOL ImageList_Remove(HIMAGELIST himl, int i)
{
    return WithList(
        himl,
        [&](ImageList& list) {
            // An index of -1 empties the list; the handle stays valid.
            if (i == -1)
                list.count = 0;
            else if (i >= 0 && i < list.count)
                --list.count;
            else
                return FALSE;
            return TRUE;
        },
        FALSE);
}

int ImageList_GetImageCount(HIMAGELIST himl)
{
    return WithList(himl, [](ImageList& list) { return list.count; }, 0);
}

BOOL ImageList_SetImageCount(HIMAGELIST himl, UINT uNewCount)
{
    return WithList(
        himl,
        [&](ImageList& list) {
            list.count = static_cast<int>(uNewCount);
            return TRUE;
        },
        FALSE);
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy)
{
    return WithList(
        himl,
        [&](ImageList& list) {
            // Either pointer may be null when the caller wants only one of the sizes.
            if (cx != nullptr)
                *cx = list.cx;
            if (cy != nullptr)
                *cy = list.cy;
            return TRUE;
        },
        FALSE);
}

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC /*hdcDst*/, int /*x*/, int /*y*/, UINT /*fStyle*/)
{
    // Draws nothing; the answer tells only whether the list exists and holds that index.
    return WithList(himl, [&](ImageList& list) { return i >= 0 && i < list.count ? TRUE : FALSE; }, FALSE);
}

void InitCommonControls() {}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* /*picce*/) { return TRUE; }
