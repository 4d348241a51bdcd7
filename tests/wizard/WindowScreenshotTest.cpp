// Every page of the wizard window, skin off and on, in English, in Arabic
// (right to left) and in Chinese, written as PNG files under the build folder for a
// person to look at.
#include "WindowTestKit.h"

#include "wizard/InputDialog.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The locale goes to the environment, while the language is just the tag in the file names.
struct Look {
    bool skin;
    const char* locale;
    const char* language;
};

class WindowScreenshot : public WindowTest {
protected:
    // Settings and locale come before Build because the window takes them up when it is built. The
    // same flag picks the command line and the flow's name in the files, so a test must follow it
    // with the matching flow method.
    void Prepare(const Look& look, bool directUpdate)
    {
        m_look = look;
        m_flow = directUpdate ? "direct" : "normal";
        // Written out for the plain look too, so the pictures do not depend on the shipped value.
        UseSettings({{"IDS_UPD_WIN_SKIN_STYLE", look.skin ? "1" : "0"}});
        UseLocale(look.locale);
        Build(directUpdate);
    }

    // What the screen shows: the window mask cuts the top corners.
    void Shoot(QWidget* window, const char* page)
    {
        // Lets pending layout and paint events run, so the picture shows the state just fed.
        QApplication::processEvents();
        // This format has an alpha channel, which the transparent corner pixels need.
        QImage shot = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        if (!window->mask().isEmpty()) {
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (!window->mask().contains(QPoint(x, y)))
                        shot.setPixelColor(x, y, Qt::transparent);
        }
        QDir().mkpath(SCREENSHOT_DIR);
        // The direct flow's first page, plain and in English, becomes
        // direct_1_welcome_plain_en.png.
        const QString file = QString("%1/%2_%3_%4_%5.png")
                                 .arg(SCREENSHOT_DIR, m_flow, page, m_look.skin ? "skin" : "plain", m_look.language);
        ASSERT_TRUE(shot.save(file)) << file.toStdString();
        // Reads the file back to prove it is a usable image. The sizes agree at a device pixel
        // ratio of 1; at 2, a 560 x 360 window would give 1120 x 720 pixels.
        EXPECT_EQ(window->size(), QImage(file).size());
    }

    // Ends in a waiting state, so the caller can take the search picture before it feeds the state
    // that moves on.
    void SearchAlmostDone()
    {
        Feed(STATE_SEARCH_BEGIN);
        for (int i = 0; i < 12; ++i)
            Feed(STATE_FIND_PORT);
        Feed(STATE_FIND_PORT_SUCCEED);
        Feed(STATE_GET_DEVICE_INFO);
        for (int i = 0; i < 20; ++i)
            Feed(STATE_GET_DEVICE_INFO_WAIT);
    }

    // Page numbers match those of NormalFlow, so 3, the update information, is skipped here.
    void DirectFlow()
    {
        Shoot(m_pWindow.get(), "1_welcome");
        QTest::mouseClick(Button("btnNext"), Qt::LeftButton);
        SearchAlmostDone();
        Shoot(m_pWindow.get(), "2_search");
        Feed(STATE_BEGIN_DOWNLOAD);
        Feed(STATE_DOWNLOADING, 60);
        Shoot(m_pWindow.get(), "4_updating");
        Feed(STATE_UPDATE_SUCCEED);
        Shoot(m_pWindow.get(), "5_success");
        // Set before the failure state is fed, so the code is in place when the window handles it.
        // The failure follows the success in the same window.
        ErrorCode = ERR_DOWNLOAD_FILE;
        Feed(STATE_UPDATE_FAILED);
        Shoot(m_pWindow.get(), "6_failure");
    }

    void NormalFlow()
    {
        // Must be set before the second click on Next, after which the code dialog is expected.
        m_pEngine->needPassword = true;
        Shoot(m_pWindow.get(), "1_welcome");
        QTest::mouseClick(Button("btnNext"), Qt::LeftButton);
        SearchAlmostDone();
        Shoot(m_pWindow.get(), "2_search");
        Feed(STATE_SHOW_UPDATE_INFO);
        Shoot(m_pWindow.get(), "3_update_info");
        QTest::mouseClick(Button("btnNext"), Qt::LeftButton);
        // The click returns while the dialog is still open, so it can be looked up among the
        // window's children and typed into.
        auto* dialog = m_pWindow->findChild<InputDialog*>();
        ASSERT_NE(nullptr, dialog);
        QTest::keyClicks(dialog->findChild<QLineEdit*>(), "123456");
        Shoot(m_pWindow.get(), "4_updating_code");
        Shoot(dialog, "4_code_dialog");
        QTest::keyClick(dialog->findChild<QLineEdit*>(), Qt::Key_Return);
        Feed(STATE_DOWNLOADING, 60);
        Shoot(m_pWindow.get(), "4_updating");
        Feed(STATE_UPDATE_SUCCEED);
        Shoot(m_pWindow.get(), "5_success");
        ErrorCode = ERR_DOWNLOAD_FILE;
        Feed(STATE_UPDATE_FAILED);
        Shoot(m_pWindow.get(), "6_failure");
    }

    Look m_look{};
    QString m_flow;
};

// Two flows, two looks and three languages make twelve tests. Each choice is part of the file
// name, so no test overwrites another's pictures.
const Look kEnglishPlain{false, "en_US.UTF-8", "en"};
const Look kEnglishSkin{true, "en_US.UTF-8", "en"};
const Look kArabicPlain{false, "ar_KW.UTF-8", "ar"};
const Look kArabicSkin{true, "ar_KW.UTF-8", "ar"};
const Look kChinesePlain{false, "zh_CN.UTF-8", "zh"};
const Look kChineseSkin{true, "zh_CN.UTF-8", "zh"};

}  // namespace

// Prepare calls UseSettings, which may run once per process, so each of these tests needs a
// process of its own.
TEST_F(WindowScreenshot, DirectFlowEnglishPlain)
{
    Prepare(kEnglishPlain, true);
    DirectFlow();
}

TEST_F(WindowScreenshot, DirectFlowEnglishSkinned)
{
    Prepare(kEnglishSkin, true);
    DirectFlow();
}

TEST_F(WindowScreenshot, DirectFlowArabicPlain)
{
    Prepare(kArabicPlain, true);
    // Shows that the locale took effect; otherwise the pictures would be left to right under an
    // Arabic name.
    EXPECT_EQ(Qt::RightToLeft, m_pWindow->layoutDirection());
    DirectFlow();
}

TEST_F(WindowScreenshot, DirectFlowArabicSkinned)
{
    Prepare(kArabicSkin, true);
    DirectFlow();
}

TEST_F(WindowScreenshot, NormalFlowEnglishPlain)
{
    Prepare(kEnglishPlain, false);
    NormalFlow();
}

TEST_F(WindowScreenshot, NormalFlowEnglishSkinned)
{
    Prepare(kEnglishSkin, false);
    NormalFlow();
}

TEST_F(WindowScreenshot, NormalFlowArabicPlain)
{
    Prepare(kArabicPlain, false);
    NormalFlow();
}

TEST_F(WindowScreenshot, NormalFlowArabicSkinned)
{
    Prepare(kArabicSkin, false);
    // The same proof for the skinned window, whose title bar is the program's own widget.
    EXPECT_EQ(Qt::RightToLeft, m_pWindow->layoutDirection());
    NormalFlow();
}

TEST_F(WindowScreenshot, DirectFlowChinesePlain)
{
    Prepare(kChinesePlain, true);
    DirectFlow();
}

TEST_F(WindowScreenshot, DirectFlowChineseSkinned)
{
    Prepare(kChineseSkin, true);
    DirectFlow();
}

TEST_F(WindowScreenshot, NormalFlowChinesePlain)
{
    Prepare(kChinesePlain, false);
    NormalFlow();
}

TEST_F(WindowScreenshot, NormalFlowChineseSkinned)
{
    Prepare(kChineseSkin, false);
    NormalFlow();
}
