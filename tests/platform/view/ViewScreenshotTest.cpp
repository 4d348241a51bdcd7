// Each window shown is saved as a PNG once the runtime goes idle after it
// changed; the pictures of this test are kept for review in the build's
// screenshots/view folder.
#include "ViewFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>

class ViewScreenshotTest : public ViewTest {
protected:
    view::ViewOptions Options() override
    {
        view::ViewOptions options;
        options.screenshotDir = QString::fromStdString(testenv::PrivateDir() + "/shots");
        return options;
    }
};

TEST_F(ViewScreenshotTest, AWindowShownIsSavedWhenTheRuntimeGoesIdle)
{
    RecordingDialog& dialog = Open(IDD_SAMPLE);
    dialog.SetDlgItemText(IDC_NAME, L"13800000000");
    dialog.CheckDlgButton(IDC_REMEMBER, BST_CHECKED);
    Settle();

    const std::vector<QString>& shots = View().Screenshots();
    ASSERT_FALSE(shots.empty());
    const QImage image(shots.back());
    ASSERT_FALSE(image.isNull());
    RECT rect{};
    GetWindowRect(dialog.m_hWnd, &rect);
    EXPECT_EQ(QSize(rect.right - rect.left, rect.bottom - rect.top), image.size());
    // The skin's title bar: a deep blue, not the pale face of the body.
    const QColor title = image.pixelColor(image.width() / 2, 12);
    const QColor body = image.pixelColor(4, image.height() - 4);
    EXPECT_GT(title.blue(), title.red() + 40) << title.name().toStdString();
    EXPECT_GT(body.lightness(), 200) << body.name().toStdString();

    QDir().mkpath(QStringLiteral(SCREENSHOT_REVIEW_DIR));
    const QString kept = QStringLiteral(SCREENSHOT_REVIEW_DIR "/sample-dialog.png");
    QFile::remove(kept);
    EXPECT_TRUE(QFile::copy(shots.back(), kept));
}

TEST_F(ViewScreenshotTest, NoPictureWithoutAChange)
{
    Open(IDD_SAMPLE);
    const size_t before = View().Screenshots().size();
    ASSERT_GT(before, 0u);
    View().Loop().PumpNow();
    Settle();
    EXPECT_EQ(before, View().Screenshots().size());
}
