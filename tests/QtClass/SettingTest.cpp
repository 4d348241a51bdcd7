// The settings file: written into the work folder, read once, looked up by
// key, and removed with the folder at the end of a run.
#include "QtClass/Setting.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <map>

namespace {

QString Setting(const char* key)
{
    // The preset text shows whether a lookup writes its output: a missing key must turn "stale"
    // into an empty string, not leave it alone.
    QString value = QStringLiteral("stale");
    GetSettingValue(QString::fromLatin1(key), value);
    return value;
}

QStringList FilesInWorkFolder()
{
    // Hidden and system files are listed too, so a leftover of either kind is counted. A missing
    // folder gives an empty list.
    return QDir(QStringLiteral("TempFolder")).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

TEST(SettingsResourceTest, IsTheIniTextWithNineKeysInOrder)
{
    QFile file(QStringLiteral(":/res/STRING/112"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();

    // The whole text is matched in one pattern, so an extra, missing or moved key fails. Adding a
    // setting to the resource means adding its line here at the same place.
    const QRegularExpression layout(QStringLiteral(
        "^\\[Settings\\]\n"
        "IDS_UPD_VERSION=[A-Z0-9]+\n"
        "IDS_UPD_WIN_SKIN_STYLE=" BUILT_IN_SKIN_STYLE "\n"
        "IDS_UPD_MAC_SKIN_STYLE=0\n"
        "IDS_UPD_LINUX_SKIN_STYLE=0\n"
        "IDS_UPD_SHOW_MODE=0\n"
        "IDS_UPGRADE_TYPE=dashboard\n"
        "IDS_SOFTWARE_VERSION=[A-Z]+_[0-9.]+_[A-Z0-9]+_[A-Z0-9]+\n"
        "IDS_PRODUCT_ID=[A-Z]+\n"
        "IDS_PRODUCT_DISPLAY_ID=[A-Z]+\n"
        "\n$"));
    EXPECT_TRUE(layout.match(QString::fromLatin1(text)).hasMatch()) << text.toStdString();
    // A carriage return fails this check, as does a byte from 0x80 up, whether char is signed or
    // not.
    for (const char c : text)
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "not plain ASCII with LF";
}

TEST(SettingsTest, LoadGivesTheShippedValues)
{
    LoadSettings();

    // The map compares its keys by address, not by text, which is enough because it is only
    // iterated.
    const std::map<const char*, QString> shipped = {
        {"IDS_UPD_WIN_SKIN_STYLE", BUILT_IN_SKIN_STYLE}, {"IDS_UPD_MAC_SKIN_STYLE", "0"}, {"IDS_UPD_LINUX_SKIN_STYLE", "0"},
        {"IDS_UPD_SHOW_MODE", "0"},      {"IDS_UPGRADE_TYPE", "dashboard"},
    };
    for (const auto& [key, value] : shipped)
        EXPECT_EQ(Setting(key), value) << key;
    // These values are not pinned, only required to be present.
    for (const char* key : {"IDS_UPD_VERSION", "IDS_SOFTWARE_VERSION", "IDS_PRODUCT_ID", "IDS_PRODUCT_DISPLAY_ID"})
        EXPECT_FALSE(Setting(key).isEmpty()) << key;

    EXPECT_EQ(Setting("IDS_NO_SUCH_KEY"), QString());
    EXPECT_EQ(Setting("ids_upgrade_type"), QString()) << "keys are matched exactly";
    EXPECT_EQ(GetBinFilePath(), QString());
}

TEST(SettingsTest, FileAndFolderGoAtTheEndOfTheRun)
{
    LoadSettings();
    // The count must be 1 first, or the empty folder after the deletion would prove nothing.
    ASSERT_EQ(FilesInWorkFolder().size(), 1);

    DeleteSettingsFile();
    EXPECT_TRUE(FilesInWorkFolder().isEmpty());
    EXPECT_TRUE(QDir(QStringLiteral("TempFolder")).exists());
    DeleteSettingsFile();  // twice does nothing

    // The folder goes in a separate step after the file, and the loaded values stay in memory
    // through both.
    DeleteTempFolder();
    EXPECT_FALSE(QDir(QStringLiteral("TempFolder")).exists());
    EXPECT_EQ(Setting("IDS_UPGRADE_TYPE"), "dashboard") << "the map outlives the file";
}

// Unattended mode loads once per run into a fresh folder.
TEST(SettingsTest, EveryRunWritesAndRemovesItsOwnFile)
{
    // Each round must start without the folder and end without it, so a file left by one run would
    // show up in the next.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        LoadSettings();
        EXPECT_EQ(Setting("IDS_UPGRADE_TYPE"), "dashboard");
        EXPECT_EQ(FilesInWorkFolder().size(), 1);
        DeleteSettingsFile();
        DeleteTempFolder();
        EXPECT_FALSE(QDir(QStringLiteral("TempFolder")).exists());
    }
}

// A file in the folder's place: nothing can be written, start-up goes on.
TEST(SettingsTest, UnwritableWorkFolderLeavesEveryKeyEmpty)
{
    testenv::WriteFile(testenv::PrivateDir() + "/TempFolder", "not a folder");
    LoadSettings();
    EXPECT_EQ(Setting("IDS_UPGRADE_TYPE"), QString());
    DeleteSettingsFile();
    // The blocking file must come through both the failed load and the deletion unchanged.
    EXPECT_EQ(testenv::ReadFile(testenv::PrivateDir() + "/TempFolder"), "not a folder");
}

// Only the [Settings] group counts, each value as its text; an unreadable
// file is no keys at all.
TEST(SettingsTest, ReaderTakesTheSettingsGroupAsText)
{
    const std::string path = testenv::PrivateDir() + "/custom.ini";
    testenv::WriteFile(path,
                       "IDS_PRODUCT_ID=outside\n"
                       "[General]\nIDS_UPD_VERSION=general\n"
                       "[Settings]\nIDS_UPD_WIN_SKIN_STYLE=1\nIDS_PRODUCT_ID=@ByteArray(NETVARO)\n"
                       "[Other]\nIDS_UPGRADE_TYPE=firmware\n");
    // IDS_PRODUCT_ID appears twice in the file; the one before any group is ignored, and the
    // @ByteArray(...) wrapper of the other is resolved to its plain content.
    const QMap<QString, QString> expected = {{"IDS_UPD_WIN_SKIN_STYLE", "1"}, {"IDS_PRODUCT_ID", "NETVARO"}};
    EXPECT_EQ(ReadSettingsFile(QString::fromStdString(path)), expected);
    EXPECT_TRUE(ReadSettingsFile(QString::fromStdString(testenv::PrivateDir() + "/missing.ini")).isEmpty());
}

TEST(SettingsTest, DeleteBeforeLoadDoesNothing)
{
    // The folder already holds a file that no load wrote, and the deletion must leave it there.
    testenv::WriteFile(testenv::MakeDir("TempFolder") + "/keep.txt", "x");
    DeleteSettingsFile();
    EXPECT_EQ(FilesInWorkFolder(), QStringList{"keep.txt"});
    // Loaded values outlive the file, so this holds only in a process where no load has run
    // before.
    EXPECT_EQ(Setting("IDS_UPGRADE_TYPE"), QString());
}

}  // namespace
