// Renders the title bar and a message box, skin on and off, to PNG files
// under the build folder for a person to look at.
#include "QtClass/Skin.h"
#include "QtClass/ExtendDialog.h"
#include "QtClass/MessageBox.h"
#include "QtTestApp.h"
#include "QtClass/SkinStyle.h"
#include "QtClass/TitleBar.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QPixmap>
#include <QTimer>

namespace {

QString ShotPath(const QString& name)
{
    QDir().mkpath(SCREENSHOT_DIR);
    return QString(SCREENSHOT_DIR) + "/" + name;
}

// The look of the window mode: the skin only when switched on.
void LoadLook(bool skin)
{
    TestApp();
    SetSkinSetting(skin ? "1" : "0");
    SaveImages();
    SetAppIcon();
    if (IsSkinStyle())
        ChangSkin(&TestApp());
}

void ShootTitleBar(bool skin, const QString& file)
{
    LoadLook(skin);
    // The wizard window's own object name gives it the skinned caption band.
    QFrame owner;
    owner.setObjectName("FlashmateDialog");
    owner.setWindowFlags(Qt::FramelessWindowHint);
    owner.resize(560, 120);
    TitleBar* bar = new TitleBar(&owner);
    bar->SetTitle("Flashmate - Dashboard");
    bar->SetTitleIcon(GetAppIconPath(), 16, 16);
    bar->SetMaxRestoreVisible(false);
    bar->SetCloseEnabled(false);
    bar->SetTitleBarGeometry(QRect(0, 0, owner.width(), 29));
    owner.show();
    QApplication::processEvents();

    const QImage shot = owner.grab(QRect(0, 0, owner.width(), 29)).toImage();
    ASSERT_TRUE(shot.save(ShotPath(file)));
    EXPECT_EQ(QSize(560, 29), QImage(ShotPath(file)).size());
}

void ShootMessageBox(bool skin, const QString& file)
{
    LoadLook(skin);
    QSize expected;
    QTimer::singleShot(0, [&] {
        auto* shell = qobject_cast<ExtendDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, shell);
        MessageBox* box = shell->findChild<MessageBox*>();
        expected = box->size() + QSize(6, 32);
        // What the screen shows: the window mask cuts the top corners.
        QImage shot = shell->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QRegion mask = shell->mask().isEmpty() ? QRegion(shot.rect()) : shell->mask();
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (!mask.contains(QPoint(x, y)))
                    shot.setPixelColor(x, y, Qt::transparent);
        EXPECT_TRUE(shot.save(ShotPath(file)));
        box->buttons().front()->click();
    });
    ShowMessageBox(QMessageBox::Warning, nullptr, "Flashmate - Dashboard",
                   "Are you sure to cancel Flashmate application?", "OK", "Cancel", "", false,
                   Qt::WindowCloseButtonHint);
    ASSERT_TRUE(expected.isValid());
    EXPECT_EQ(expected, QImage(ShotPath(file)).size());
}

}  // namespace

TEST(Screenshot, TitleBarSkinned)
{
    ShootTitleBar(true, "titlebar_skin.png");
}

TEST(Screenshot, TitleBarPlain)
{
    ShootTitleBar(false, "titlebar_plain.png");
}

TEST(Screenshot, MessageBoxSkinned)
{
    ShootMessageBox(true, "messagebox_skin.png");
}

TEST(Screenshot, MessageBoxPlain)
{
    ShootMessageBox(false, "messagebox_plain.png");
}
