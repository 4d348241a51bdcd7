// The process's clipboard: owners, formats and text in both forms.
#include "WindowFixture.h"

#include "win32/clipboard.h"
#include "win32/kernel.h"

#include <cstring>

namespace {

// The handle of a movable block is not the address of its data, so the bytes go in through
// GlobalLock. For text, size has to include the terminating zero, since BytesOf and WideOf read up
// to it.
HGLOBAL Block(const void* data, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), data, size);
    GlobalUnlock(block);
    return block;
}

// Copies up to the first zero byte while the block is locked. The block is not freed, as it still
// belongs to the clipboard.
std::string BytesOf(HANDLE block)
{
    const std::string bytes(static_cast<const char*>(GlobalLock(block)));
    GlobalUnlock(block);
    return bytes;
}

std::wstring WideOf(HANDLE block)
{
    const std::wstring text(static_cast<const wchar_t*>(GlobalLock(block)));
    GlobalUnlock(block);
    return text;
}

class ClipboardTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        win32::ClearClipboard();
        while (GetOpenClipboardWindow() != nullptr || CloseClipboard()) {
        }
    }
};

}  // namespace

TEST_F(ClipboardTest, OneWindowAtATimeHoldsItOpen)
{
    const HWND a = Make();
    const HWND b = Make();
    EXPECT_TRUE(OpenClipboard(a));
    EXPECT_EQ(a, GetOpenClipboardWindow());
    EXPECT_FALSE(OpenClipboard(b));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    // Opening again does not nest: the single CloseClipboard below is enough to let b open it.
    EXPECT_TRUE(OpenClipboard(a)) << "the holder may open it again";
    EXPECT_TRUE(EmptyClipboard());
    // Ownership comes with EmptyClipboard, not with opening.
    EXPECT_EQ(a, GetClipboardOwner());
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(OpenClipboard(b));
    EXPECT_TRUE(CloseClipboard());

    EXPECT_FALSE(CloseClipboard());
    // With the clipboard closed, reading and emptying both fail.
    EXPECT_EQ(nullptr, GetClipboardData(CF_TEXT));
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN), GetLastError());
}

TEST_F(ClipboardTest, TextSetInOneFormIsReadInTheOther)
{
    const HWND hwnd = Make();
    OpenClipboard(hwnd);
    EmptyClipboard();
    // The text mixes Chinese, Hebrew and Polish letters, so CF_TEXT has to carry UTF-8 here rather
    // than a single ANSI code page.
    const std::string text = "会议 שלום Łódź 12";
    const HGLOBAL bytes = Block(text.c_str(), text.size() + 1);
    EXPECT_EQ(bytes, SetClipboardData(CF_TEXT, bytes));
    CloseClipboard();

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    // One block was set but two formats count, because CF_UNICODETEXT is offered as a conversion
    // of CF_TEXT.
    EXPECT_EQ(2, CountClipboardFormats());
    EXPECT_EQ(L"会议 שלום Łódź 12", win32::ClipboardText());
    OpenClipboard(hwnd);
    EXPECT_EQ(L"会议 שלום Łódź 12", WideOf(GetClipboardData(CF_UNICODETEXT)));
    // Reading the format that was set returns the very block handed over, not a copy.
    EXPECT_EQ(bytes, GetClipboardData(CF_TEXT));
    CloseClipboard();

    // The other direction: wide text goes in, and its UTF-8 form is read through CF_TEXT.
    win32::SetClipboardText(L"会议 Ångström");
    OpenClipboard(nullptr);
    EXPECT_EQ("会议 Ångström", BytesOf(GetClipboardData(CF_TEXT)));
    EXPECT_EQ(nullptr, GetClipboardData(CF_BITMAP));
    CloseClipboard();
}

TEST_F(ClipboardTest, APictureIsOnlyAMarker)
{
    win32::SetClipboardBitmap();
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(L"", win32::ClipboardText());
    OpenClipboard(nullptr);
    // Only a non-null handle is promised for a picture; no pixels are read from it.
    EXPECT_NE(nullptr, GetClipboardData(CF_BITMAP));
    EXPECT_EQ(nullptr, GetClipboardData(CF_TEXT));
    EXPECT_EQ(nullptr, SetClipboardData(CF_TEXT, nullptr));
    CloseClipboard();
    win32::ClearClipboard();
    EXPECT_EQ(0, CountClipboardFormats());
}
