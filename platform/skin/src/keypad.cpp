/*
 * Makes the dial pad's push buttons as children of a window, from a constant table whose rows and
 * columns give their places, and names the caption buttons that go with them. The picture of a key
 * with a face goes into the kit's shared records under the new button's handle. The first key's id
 * doubles as the sign that a window has its keypad, so laying it again adds nothing.
 */
#include "keypad.h"

#include "kit_state.h"
#include "mfc/commctrl.h"
#include "win32/window.h"

namespace skin::keypad {

namespace {

struct Key {
    int id;
    const wchar_t* caption;  // "" for a key with a face
    const wchar_t* face;     // the painted picture, nullptr for a captioned key
};

// Five rows of three: call, clear, hang-up; then the digits as a phone
// lays them out.
constexpr Key kKeys[5][3] = {
    {{18560, L"", L"key_call"}, {18561, L"", L"key_clear"}, {18562, L"", L"key_hangup"}},
    {{19019, L"1", nullptr}, {19020, L"2", nullptr}, {19021, L"3", nullptr}},
    {{19023, L"4", nullptr}, {19022, L"5", nullptr}, {19024, L"6", nullptr}},
    {{19025, L"7", nullptr}, {19026, L"8", nullptr}, {19027, L"9", nullptr}},
    {{19033, L"*", nullptr}, {19018, L"0", nullptr}, {19017, L"#", nullptr}},
};

// Column 2 starts at 4 + 2 * (72 + 6) = 160 and row 4 at 4 + 4 * (28 + 3) = 128, so the pad ends
// at 232, 156.
constexpr int kLeft = 4;
constexpr int kTop = 4;
constexpr int kWidth = 72;
constexpr int kHeight = 28;
constexpr int kGapX = 6;
constexpr int kGapY = 3;

}  // namespace

void Lay(HWND hwnd)
{
    if (!IsWindow(hwnd) || GetDlgItem(hwnd, kKeys[0][0].id) != nullptr)
        return;
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Key& key = kKeys[row][column];
            const HWND button =
                CreateWindowExW(0, WC_BUTTONW, key.caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                kLeft + column * (kWidth + kGapX), kTop + row * (kHeight + kGapY), kWidth, kHeight,
                                hwnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(key.id)), nullptr, nullptr);
            // A button that could not be made is skipped and the others are still laid.
            if (button == nullptr || key.face == nullptr)
                continue;
            skin::state::With([&](skin::state::Records& records) { records.windows[button].face = key.face; });
        }
    }
}

const std::vector<std::wstring>& CaptionButtons()
{
    static const std::vector<std::wstring> names = {L"CaptionButtonDail01", L"CaptionButtonHangUP",
                                                    L"CaptionButtonClear", L"CaptionButtonDail03"};
    return names;
}

}  // namespace skin::keypad
