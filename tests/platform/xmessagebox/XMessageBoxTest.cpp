// The message box module as the login logic uses it: loaded by path, taken
// by name, a box with or without the caller's button captions.
#include "xmessagebox/xmessagebox.h"

#include "win32/message_box.h"
#include "win32/module.h"
#include "win32/ui_driver.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>

namespace {

class XMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_driver = std::make_unique<win32::UiDriver>();
        m_module = LoadLibraryA(XMESSAGEBOX_PATH);
        ASSERT_NE(nullptr, m_module);
        m_box = reinterpret_cast<XMessageBoxFunction>(GetProcAddress(m_module, "XMessageBox"));
        m_captionsOf = reinterpret_cast<XMessageBoxCaptionsOfFunction>(GetProcAddress(m_module, "XMessageBoxCaptionsOf"));
        ASSERT_NE(nullptr, m_box);
        ASSERT_NE(nullptr, m_captionsOf);
    }

    void TearDown() override
    {
        FreeLibrary(m_module);
        m_driver.reset();
    }

    std::unique_ptr<win32::UiDriver> m_driver;
    HMODULE m_module = nullptr;
    XMessageBoxFunction m_box = nullptr;
    XMessageBoxCaptionsOfFunction m_captionsOf = nullptr;
};

}  // namespace

TEST_F(XMessageBoxTest, ShowsTheRuntimesBoxWithTheCallersCaptions)
{
    XMSGBOXPARAMS params{};
    params.dwOptions = XMSGBOX_OPTION_USER_DEFINED_BUTTON_CAPTIONS;
    std::wcscpy(params.UserDefinedButtonCaptions.szOK, L"\x786E\x5B9A");
    std::wcscpy(params.UserDefinedButtonCaptions.szCancel, L"\x53D6\x6D88");
    // A caption that fills its field to the last character, unterminated.
    std::wmemset(params.UserDefinedButtonCaptions.szReport, L'r', XMSGBOX_CAPTION_CHARS);
    m_driver->Answer(win32::ModalKind::Box, IDOK);
    EXPECT_EQ(IDOK, m_box(nullptr, L"Exit?", L"Talvik", MB_OKCANCEL | MB_ICONQUESTION, &params));

    const std::vector<win32::ShownRecord> shown = m_driver->Shown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(L"Exit?", shown[0].text);
    EXPECT_EQ(L"Talvik", shown[0].caption);
    EXPECT_EQ(MB_OKCANCEL | MB_ICONQUESTION, shown[0].style);
    XMSGBOX_BUTTON_CAPTIONS captions{};
    ASSERT_TRUE(m_captionsOf(shown[0].window, &captions));
    EXPECT_STREQ(L"\x786E\x5B9A", captions.szOK);
    EXPECT_STREQ(L"\x53D6\x6D88", captions.szCancel);
    EXPECT_STREQ(L"", captions.szYes);
    EXPECT_EQ(std::wstring(31, L'r'), std::wstring(captions.szReport));
}

TEST_F(XMessageBoxTest, WithoutTheOptionTheBoxKeepsItsOwnCaptions)
{
    XMSGBOXPARAMS params{};
    std::wcscpy(params.UserDefinedButtonCaptions.szOK, L"ignored");
    EXPECT_EQ(IDCANCEL, m_box(nullptr, L"a", L"b", MB_OKCANCEL, &params));  // unanswered
    EXPECT_EQ(IDCANCEL, m_box(nullptr, L"c", L"d", MB_OKCANCEL, nullptr));
    const std::vector<win32::ShownRecord> shown = m_driver->Shown();
    ASSERT_EQ(2u, shown.size());
    XMSGBOX_BUTTON_CAPTIONS captions{};
    EXPECT_FALSE(m_captionsOf(shown[0].window, &captions));
    EXPECT_FALSE(m_captionsOf(shown[1].window, &captions));
    EXPECT_TRUE(shown[0].byDefault);
}

// The caller's captions are on the box's buttons while it is up; a box shown
// from the loop of another (a second request while the first waits) has its
// own hook and its own captions, and both end.
TEST_F(XMessageBoxTest, ABoxWithinAnothersLoopHasCaptionsOfItsOwn)
{
    auto params = [](const wchar_t* ok) {
        XMSGBOXPARAMS p{};
        p.dwOptions = XMSGBOX_OPTION_USER_DEFINED_BUTTON_CAPTIONS;
        std::wcscpy(p.UserDefinedButtonCaptions.szOK, ok);
        return p;
    };
    XMSGBOXPARAMS outer = params(L"Outer OK");
    XMSGBOXPARAMS inner = params(L"Inner OK");
    auto okText = [](HWND box) {
        win32::MessageBoxState state;
        if (!win32::DescribeMessageBox(box, state) || state.buttonTexts.count(IDOK) == 0)
            return std::wstring(L"(none)");
        return state.buttonTexts.at(IDOK);
    };
    std::wstring outerText, innerText, outerAfter;
    int innerResult = 0;
    m_driver->Answer(win32::ModalKind::Box, [&](win32::ModalFrame& frame) {
        outerText = okText(frame.window);
        innerResult = m_box(nullptr, L"Again?", L"Talvik", MB_OKCANCEL, &inner);
        outerAfter = okText(frame.window);
        frame.end(IDOK);
    });
    m_driver->Answer(win32::ModalKind::Box, [&](win32::ModalFrame& frame) {
        innerText = okText(frame.window);
        frame.end(IDCANCEL);
    });
    EXPECT_EQ(IDOK, m_box(nullptr, L"Exit?", L"Talvik", MB_OKCANCEL, &outer));
    EXPECT_EQ(IDCANCEL, innerResult);
    EXPECT_EQ(L"Outer OK", outerText);
    EXPECT_EQ(L"Inner OK", innerText);
    EXPECT_EQ(L"Outer OK", outerAfter);
    // Windows made after the boxes go through the hook chain untouched.
    const HWND later = CreateWindowExW(0, L"#32770", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, later);
    XMSGBOX_BUTTON_CAPTIONS captions{};
    EXPECT_FALSE(m_captionsOf(later, &captions));
    DestroyWindow(later);
}
