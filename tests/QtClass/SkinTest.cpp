// Start-up loaders: page pictures and icon always, skin pictures and the
// rewritten style sheet only with the skin switched on.
#include "QtClass/Skin.h"
#include "OtherProcess.h"
#include "QtTestApp.h"
#include "QtClass/Setting.h"
#include "QtClass/SkinStyle.h"
#include "win32/win32.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include "resources/ResourceTable.h"

#include <QIcon>
#include <QImage>
#include <QRegularExpression>
#include <QSet>

#include <string>
#include <vector>


namespace {

// The style sheet's pictures, as the resource table lists them: 90.
std::vector<const char*> SkinPictures()
{
    std::vector<const char*> names;
    for (const ResourceRow& row : kResourceTable) {
        if (std::string(row.type) == "SKIN" && QString(row.name).endsWith(".png"))
            names.push_back(row.name);
    }
    return names;
}
const std::vector<const char*> kSkinPictures = SkinPictures();

struct PictureSize {
    const char* file;
    int width;
    int height;
};

// Page pictures at the sizes the window lays out.
const PictureSize kPagePictures[] = {
    {"5_1.png", 24, 188}, {"5_2.png", 24, 188}, {"5_3.png", 24, 188}, {"5_4.png", 24, 188},
    {"5_5.png", 24, 188}, {"4_1.png", 24, 188}, {"4_2.png", 24, 188}, {"4_3.png", 24, 188},
    {"4_4.png", 24, 188}, {"title.png", 560, 73}, {"title_large.png", 600, 73}, {"succeed.png", 68, 68},
    {"failed.png", 68, 68},
};

// Skin pictures whose size follows from the sheet's slices and boxes: a
// mix-up of names and pictures shows here.
const PictureSize kSkinPictureSizes[] = {
    {"frame_border.png", 48, 48},        {"button_normal.png", 94, 23},
    {"button_focus.png", 94, 23},         {"close_button_normal.png", 19, 19},
    {"minimum_press.png", 19, 19},        {"restore_button_disable.png", 19, 19},
    {"unsel_check_box_unchecked.png", 13, 13}, {"sel_radio_button_normal.png", 13, 13},
    {"popup_controls_button_up_hover.png", 16, 16}, {"scrollbar_vertical_press.png", 16, 24},
    {"scrollbar_horizontal_normal.png", 24, 16},    {"table_header_arrow_down.png", 9, 5},
    {"table_header_separator.png", 2, 24}, {"tab_select.png", 16, 24},
    {"progressbar_unbg.png", 12, 15},     {"uiplugin_bg.png", 16, 16},
};

QString Folder()
{
    return GetTempFolderUrl();
}

// The start-up order of the window mode after the settings, skin last.
void LoadLook()
{
    TestApp();
    SaveImages();
    SetAppIcon();
    if (IsSkinStyle())
        ChangSkin(&TestApp());
}

class ChangeSkin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestApp().setStyleSheet(QString());
    }
};

}  // namespace

TEST_F(ChangeSkin, SkinOffWritesPagePicturesAndIconButNoSkin)
{
    SetSkinSetting("0");
    LoadLook();

    for (const PictureSize& page : kPagePictures) {
        const QImage picture(Folder() + page.file);
        ASSERT_FALSE(picture.isNull()) << page.file;
        EXPECT_EQ(QSize(page.width, page.height), picture.size()) << page.file;
    }
    for (const char* skin : kSkinPictures)
        EXPECT_FALSE(QFileInfo::exists(Folder() + skin)) << skin;
    EXPECT_TRUE(TestApp().styleSheet().isEmpty());

    const QString icon = GetAppIconPath();
    ASSERT_FALSE(icon.isEmpty());
    EXPECT_EQ(QDir(Folder()).canonicalPath(), QFileInfo(icon).canonicalPath()) << icon.toStdString();
    EXPECT_EQ(QSize(512, 512), QImage(icon).size());
    EXPECT_FALSE(QApplication::windowIcon().isNull());

    // Only the 13 pictures, and no style-sheet file beside the icon.
    EXPECT_EQ(13, QDir(Folder()).entryList({"*.png"}, QDir::Files).size());
    for (const QString& name : QDir(Folder()).entryList({"*.TMP"}, QDir::Files)) {
        QFile file(Folder() + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("FlashmateDialog")) << name.toStdString();
    }
}

TEST_F(ChangeSkin, SkinOnWritesEverySkinPictureAndPointsTheSheetAtThem)
{
    SetSkinSetting("1");
    LoadLook();

    ASSERT_EQ(90u, kSkinPictures.size());
    for (const char* skin : kSkinPictures)
        EXPECT_FALSE(QImage(Folder() + skin).isNull()) << skin;
    for (const PictureSize& picture : kSkinPictureSizes)
        EXPECT_EQ(QSize(picture.width, picture.height), QImage(Folder() + picture.file).size()) << picture.file;

    const QString sheet = TestApp().styleSheet();
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_FALSE(sheet.contains("./skin"));
    EXPECT_FALSE(sheet.contains('\n'));

    QSet<QString> targets;
    const QRegularExpression url("url\\(([^)]*)\\)");
    for (auto it = url.globalMatch(sheet); it.hasNext();) {
        const QString target = it.next().captured(1);
        if (target == "none")
            continue;
        // Through the folder's descriptor ("<folder>/" replaced "./skin").
        EXPECT_TRUE(target.startsWith(Folder() + "/")) << target.toStdString();
        EXPECT_TRUE(QFileInfo::exists(target)) << target.toStdString();
        targets.insert(target);
    }
    EXPECT_EQ(73, targets.size());
}

TEST_F(ChangeSkin, SkinOnLeavesPicturesAlreadyInTheFolder)
{
    // A folder left behind by an earlier run: its pictures stay in use.
    SetSkinSetting("1");
    QFile old(Folder() + "frame_border.png");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    LoadLook();
    QFile kept(Folder() + "frame_border.png");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray("old"), kept.readAll());
    EXPECT_TRUE(TestApp().styleSheet().contains(Folder() + "/frame_border.png"));
}

TEST_F(ChangeSkin, UnwritableWorkFolderIsReportedAndStartUpGoesOn)
{
    // Skin on, then a plain file where the work folder belongs: nothing
    // more can be written.
    SetSkinSetting("1");
    ASSERT_TRUE(QDir("TempFolder").removeRecursively());
    QFile blocker("TempFolder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { messages << message; });
    LoadLook();
    qInstallMessageHandler(previous);

    EXPECT_TRUE(messages.contains("Save icon file resource FAILED.")) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.contains("Save skin images folder resource FAILED."));
    EXPECT_TRUE(messages.contains("QtClass\\Change: ChangSkin: File does not exist or failed to open "));
    EXPECT_TRUE(GetAppIconPath().isEmpty());
    EXPECT_TRUE(TestApp().styleSheet().isEmpty());
}

TEST(ChangeSkinNumberedFolder, SheetPointsIntoTheNumberedWorkFolderOfASecondCopy)
{
    // Before any thread exists: another copy runs and its folder is there.
    OtherProcess other(TakeWizardSemaphore);
    ASSERT_TRUE(other.Holds());
    ASSERT_TRUE(QDir().mkdir("TempFolder"));

    SetSkinSetting("1");
    LoadLook();
    other.Kill();

    // The pictures are named through the folder's descriptor.
    EXPECT_EQ(QDir("TempFolder_1").canonicalPath(), QDir(GetTempFolderUrl()).canonicalPath());
    const QString sheet = TestApp().styleSheet();
    EXPECT_TRUE(sheet.contains("url(" + GetTempFolderUrl() + "/frame_border.png)"));
    EXPECT_FALSE(sheet.contains("url(./TempFolder"));
    EXPECT_TRUE(QFileInfo::exists("TempFolder_1/frame_border.png"));
    EXPECT_TRUE(QDir("TempFolder").isEmpty());
}

TEST(SkinStyle, ShippedSettingsKeepTheSkinOff)
{
    LoadSettings();
    EXPECT_FALSE(IsSkinStyle());
}

TEST(SkinStyle, OnlyTheValueOneSwitchesTheSkinOn)
{
    const struct {
        const char* value;
        bool skin;
    } rows[] = {
        // Absent first: a later load never takes a key away.
        {nullptr, false}, {"1", true}, {"0", false}, {"01", false}, {"yes", false}, {"true", false},
        {"", false},      {"1", true},
    };
    for (const auto& row : rows) {
        SetSkinSetting(row.value == nullptr ? QString() : QString(row.value));
        EXPECT_EQ(row.skin, IsSkinStyle()) << (row.value ? row.value : "(absent)");
    }
}

TEST(SkinStyle, TempFolderUrlUsesSlashes)
{
    const QString url = GetTempFolderUrl();
    EXPECT_FALSE(url.contains('\\')) << url.toStdString();
    EXPECT_TRUE(url.endsWith('/')) << url.toStdString();
}
