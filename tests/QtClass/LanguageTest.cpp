// Choosing the language and loading the string table. The table's state is
// module-wide and only ever grows, so every case that loads runs in a
// process of its own (each case is its own CTest test).
#include "QtClass/Language.h"
#include "QtClass/Setting.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QString>

#include <cstdlib>
#include <ostream>
#include <string>

namespace {

// The shipped table, copied to a file of the test's private directory.
QString ShippedTableFile()
{
    const QString path = QString::fromStdString(testenv::PrivateDir() + "/StringTable.xml");
    // QFile::copy refuses to overwrite, so a copy that is already there has to go first.
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(":/res/STRING/111"), path))
        return QString();
    return path;
}

// Uses one fixed file name, so a second call replaces the table of the first.
QString WriteTable(const std::string& xml)
{
    const std::string path = testenv::PrivateDir() + "/table.xml";
    testenv::WriteFile(path, xml);
    return QString::fromStdString(path);
}

// LC_ALL takes precedence over the other LC_ variables and LANG, so a non-empty value decides the
// language whatever the machine is set to.
void SetLocale(const char* locale)
{
    ::setenv("LC_ALL", locale, 1);
}

// Text mode turns CR LF into a bare line feed before the parser sees it. False means either that
// the file did not open or that loading failed.
bool LoadFile(const QString& path, const QString& languageId)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    return LoadStringTable(&file, languageId);
}

// Loads from memory in the same text mode as LoadFile. QBuffer works on the caller's byte array
// and does not copy it, so bytes has to live as long as buffer.
bool LoadText(const std::string& xml, const QString& languageId)
{
    QByteArray bytes = QByteArray::fromStdString(xml);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    return LoadStringTable(&buffer, languageId);
}

// --- the shipped table, chosen by the user's locale ------------------------

struct LocaleRow {
    const char* locale;
    // Windows language id in decimal, as the WinLangID attribute writes it. The low ten bits are
    // the primary language: Austrian German is 3079 (0x0C07) and shares 7 with the listed 1031
    // (0x0407), so de_AT expects 1031.
    const char* chosenId;
    // UTF-8, decoded with fromUtf8 before the comparison.
    const char* searchStep;  // IDS_STEP_SEARCH_DEVICE in the chosen language
    bool rightToLeft;
};

// Test names show the row (CTest lists a parameter by what PrintTo says).
void PrintTo(const LocaleRow& row, std::ostream* out) { *out << (*row.locale ? row.locale : "(none)"); }

class ShippedTableTest : public ::testing::TestWithParam<LocaleRow> {};

TEST_P(ShippedTableTest, LocaleChoosesLanguage)
{
    const LocaleRow& row = GetParam();
    SetLocale(row.locale);
    const QString path = ShippedTableFile();
    ASSERT_FALSE(path.isEmpty());

    // The file is read twice: once by path to choose the id, then again to load the texts of that
    // id. The id is all that passes from the first step to the second.
    const QString id = ChooseLanguageId(path);
    EXPECT_EQ(id, QLatin1String(row.chosenId));
    EXPECT_TRUE(LoadFile(path, id));
    EXPECT_EQ(GetString("IDS_STEP_SEARCH_DEVICE"), QString::fromUtf8(row.searchStep));
    EXPECT_EQ(IsRightToLeft(), row.rightToLeft);

    // As the wizard's start-up does it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // locals declared before app and are destroyed after it.
    int argc = 1;
    char name[] = "qtclass_tests";
    char* argv[] = {name, nullptr};
    // The constructor picks the platform plugin, so QT_QPA_PLATFORM has to be set by now;
    // offscreen needs no display.
    QGuiApplication app(argc, argv);
    if (IsRightToLeft())
        SetRightToLeftLayout();
    EXPECT_EQ(QGuiApplication::layoutDirection(), row.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

// A locale whose own id no language lists reads the table's language of
// the same primary language (Arabic for every Arabic locale, German for
// Austria, Chinese for Taiwan, ...); one of a language the table lacks,
// or none at all, reads the first language, English.
INSTANTIATE_TEST_SUITE_P(
    Locales, ShippedTableTest,
    ::testing::Values(LocaleRow{"en_US.UTF-8", "1033", "Search Device", false},
                      LocaleRow{"en_GB.UTF-8", "1033", "Search Device", false},
                      LocaleRow{"en_IN", "1033", "Search Device", false},
                      LocaleRow{"ja_JP.UTF-8", "1033", "Search Device", false},
                      LocaleRow{"nl_NL.UTF-8", "1033", "Search Device", false},
                      LocaleRow{"C", "1033", "Search Device", false},
                      LocaleRow{"", "1033", "Search Device", false},
                      LocaleRow{"ar_KW.UTF-8", "13313", "البحث عن الجهاز", true},
                      LocaleRow{"ar", "13313", "البحث عن الجهاز", true},
                      LocaleRow{"ar_EG.UTF-8", "13313", "البحث عن الجهاز", true},
                      LocaleRow{"ar_SA.UTF-8", "13313", "البحث عن الجهاز", true},
                      LocaleRow{"ar_MA.UTF-8@latin", "13313", "البحث عن الجهاز", true},
                      LocaleRow{"fr_FR.UTF-8", "1036", "Recherche du périphérique", false},
                      LocaleRow{"fr_CA.UTF-8", "1036", "Recherche du périphérique", false},
                      LocaleRow{"fr_BE", "1036", "Recherche du périphérique", false},
                      LocaleRow{"it_IT.UTF-8", "1040", "Ricerca dispositivo", false},
                      LocaleRow{"it_CH.UTF-8", "1040", "Ricerca dispositivo", false},
                      LocaleRow{"es_AR.UTF-8", "11274", "Buscar dispositivo", false},
                      LocaleRow{"es_MX.UTF-8", "11274", "Buscar dispositivo", false},
                      LocaleRow{"es_ES.UTF-8", "3082", "Búsqueda del dispositivo", false},
                      LocaleRow{"pt_BR.UTF-8", "1046", "Pesquisar dispositivo", false},
                      LocaleRow{"pt_PT.UTF-8", "2070", "Procurar dispositivo", false},
                      LocaleRow{"ru_RU.UTF-8", "1049", "Поиск устройства", false},
                      LocaleRow{"zh_CN.UTF-8", "2052", "搜索设备", false},
                      LocaleRow{"zh_TW.UTF-8", "2052", "搜索设备", false},
                      LocaleRow{"zh_HK.UTF-8", "2052", "搜索设备", false},
                      LocaleRow{"de_DE.UTF-8", "1031", "Gerätesuche", false},
                      LocaleRow{"de_AT.UTF-8", "1031", "Gerätesuche", false},
                      LocaleRow{"de_CH.UTF-8", "1031", "Gerätesuche", false}));

// Cleaning folds a text into one line. IDS_WARNING_TEXT and IDS_LICENSE_TEXT are the two
// exceptions, because their line breaks are part of what the user sees.
TEST(ShippedTableTextTest, CleaningKeepsTheTwoLayoutKeysWhole)
{
    SetLocale("en_US.UTF-8");
    ASSERT_TRUE(LoadFile(ShippedTableFile(), "1033"));

    EXPECT_EQ(GetString("IDS_ERROR_CODE"), "Error Code:%d,");
    EXPECT_EQ(GetString("IDS_VERIFY_PASSWORD_ERROR"), "Your password is wrong, remaining retry time(s):");
    EXPECT_EQ(GetString("IDS_WARNING_TEXT"),
              "Pay attention to the following during the upgrade:\n"
              "1.Make sure that the PC is running on full power.\n"
              "2.Do not remove the data card.\n"
              "3.Do not run other programs.\n"
              "4.Do not shut down,sleep,hibernate,log off,switch user or restart the PC.");
    // The empty line before the first clause would have shrunk to a single blank under cleaning,
    // so finding it proves the text was left whole.
    EXPECT_TRUE(GetString("IDS_LICENSE_TEXT").contains("\n\n1. "));
    // Keys the windows ask for that the table does not hold.
    EXPECT_EQ(GetString("IDS_SEARCH_DEVICE_GET_DEVICE_INFO_SUCCEED"), QString());
    // An absent key gives an empty text, neither the key itself nor an error, so a caller gets no
    // other sign that the text is missing.
    EXPECT_EQ(GetString("IDS_UPDATE_INFO_TABLE_HEAD_ITEM"), QString());
    EXPECT_EQ(GetString("IDS_UPDATE_INFO_TABLE_HEAD_CONTEXT"), QString());
}

TEST(GetStringTest, NothingLoadedGivesEmptyTexts)
{
    // Holds only while nothing has been loaded in this process. A null QString equals any empty
    // one, so this comparison cannot tell a missing key from an empty text.
    EXPECT_EQ(GetString("IDS_APP_NAME"), QString());
    EXPECT_FALSE(IsRightToLeft());
}

// --- ChooseLanguageId on tables of its own ---------------------------------

struct ChooseRow {
    const char* name;
    const char* locale;
    std::string xml;
    // Empty where the chosen id itself is expected to be empty.
    const char* chosenId;
};

void PrintTo(const ChooseRow& row, std::ostream* out) { *out << row.name; }

class ChooseLanguageIdTest : public ::testing::TestWithParam<ChooseRow> {};

// The fallback is the first id of the first language that has a WinLangID. "|1036" splits into an
// empty id and 1036, so the empty one is returned; "1036|" has its empty id last and gives 1036. A
// lang without the attribute is skipped, and a table with no languages gives an empty id.
TEST_P(ChooseLanguageIdTest, ChoosesListedIdOrFirst)
{
    SetLocale(GetParam().locale);
    EXPECT_EQ(ChooseLanguageId(WriteTable(GetParam().xml)), QLatin1String(GetParam().chosenId));
}

// German comes first, so a fallback shows as 1031 and cannot be mistaken for an English default.
// The second entry lists two ids separated by a bar, and either one matches.
const std::string kGermanFirst = R"(<qarvdoc><lang WinLangID="1031"/><lang WinLangID="1036|1033"/></qarvdoc>)";
// 11274 (0x2C0A) and 3082 (0x0C0A) have the same low ten bits, 0x00A, and so the same primary
// language. For es_ES, which is 3082, the exact id has to win although 11274 comes earlier.
const std::string kTwoSpanish =
    R"(<qarvdoc><lang WinLangID="1033"/><lang WinLangID="11274"/><lang WinLangID="3082"/></qarvdoc>)";

// The rows fix the order of preference: an exact id anywhere in the table, then the first id of
// the same primary language in file order, then the fallback. For zh_TW, 1028 (0x0404), no exact
// id exists; 1031 (0x0407) differs in the low ten bits, 2052 (0x0804) shares 4 and is chosen. Ids
// are compared as whole text, so 10310 does not satisfy 1031. A parse error ends the search, so
// the 1031 behind it is never seen and 1036 is returned.
INSTANTIATE_TEST_SUITE_P(
    Tables, ChooseLanguageIdTest,
    ::testing::Values(
        ChooseRow{"UnknownIdFallsBackToFirstLanguage", "ja_JP", kGermanFirst, "1031"},
        ChooseRow{"AnyOfSeveralIdsMatches", "en_US", kGermanFirst, "1033"},
        ChooseRow{"SamePrimaryLanguageBeatsTheFirst", "en_GB", kGermanFirst, "1033"},
        ChooseRow{"SamePrimaryLanguageOfAnotherCountry", "de_AT", kGermanFirst, "1031"},
        ChooseRow{"ExactIdBeatsAnEarlierSamePrimary", "es_ES", kTwoSpanish, "3082"},
        ChooseRow{"FirstOfTheSamePrimaryInFileOrder", "es_ES",
                  R"(<qarvdoc><lang WinLangID="1033"/><lang WinLangID="11274"/><lang WinLangID="1034"/></qarvdoc>)",
                  "11274"},
        ChooseRow{"SamePrimaryFoundAfterALaterExactSearch", "zh_TW",
                  R"(<qarvdoc><lang WinLangID="1033"/><lang WinLangID="1031|2052"/></qarvdoc>)", "2052"},
        ChooseRow{"LeadingBarMakesEmptyIdTheFallback", "ja_JP",
                  R"(<qarvdoc><lang WinLangID="|1036"/><lang WinLangID="1031"/></qarvdoc>)", ""},
        ChooseRow{"TrailingBarListsEmptyIdBesidesOthers", "ja_JP",
                  R"(<qarvdoc><lang WinLangID="1036|"/><lang WinLangID="1031"/></qarvdoc>)", "1036"},
        ChooseRow{"LangWithoutWinLangIdIsPassedOver", "ja_JP",
                  R"(<qarvdoc><lang MacLangID="ja"/><lang WinLangID="1040"/></qarvdoc>)", "1040"},
        ChooseRow{"IdComparedAsWholeText", "de_DE",
                  R"(<qarvdoc><lang WinLangID="1036"/><lang WinLangID="10310"/></qarvdoc>)", "1036"},
        ChooseRow{"NoLanguageGivesEmptyId", "de_DE", "<qarvdoc/>", ""},
        ChooseRow{"ParseErrorEndsTheSearch", "de_DE",
                  R"(<qarvdoc><lang WinLangID="1036"/><broken<lang WinLangID="1031"/></qarvdoc>)", "1036"}));

TEST(ChooseLanguageIdMissingFileTest, GivesTheSystemId)
{
    SetLocale("de_DE.UTF-8");
    EXPECT_EQ(GetSystemLanguageId(), "1031");
    // With no file to read, the system's id comes back although no table lists it. That differs
    // from a readable table without languages, which gives an empty id.
    EXPECT_EQ(ChooseLanguageId(QString::fromStdString(testenv::PrivateDir() + "/absent.xml")), "1031");
}

// --- LoadStringTable on tables of its own ----------------------------------

struct LoadRow {
    const char* name;
    std::string xml;
    const char* languageId;
    // Looked up after loading; an empty key reaches an item that has no name attribute.
    const char* key;
    // Also empty where the row expects the key not to have been stored at all.
    const char* text;
    bool rightToLeft;
};

void PrintTo(const LoadRow& row, std::ostream* out) { *out << row.name; }

class LoadStringTableTest : public ::testing::TestWithParam<LoadRow> {};

// Reading starts at the first lang that lists the id, goes on through directly following ones that
// list it too, and stops at the first that does not. With 1033, 1031, 1033 the third is therefore
// never read. An unknown element such as note stops it as well, even inside the right language.
TEST_P(LoadStringTableTest, StoresCleanedText)
{
    const LoadRow& row = GetParam();
    // Only the stored state is compared, not the result, since several rows stop partway and must
    // still keep the texts read before that point.
    LoadText(row.xml, QLatin1String(row.languageId));
    EXPECT_EQ(GetString(QString::fromUtf8(row.key)), QString::fromUtf8(row.text));
    // The rtlstyle text is compared without regard to case but is not trimmed: "TrUe" switches the
    // flag on, " true " leaves it off.
    EXPECT_EQ(IsRightToLeft(), row.rightToLeft);
}

// The ids go into the attribute unchanged, so "1036|1033" makes one language that answers to both.
std::string Lang(const char* ids, const std::string& body)
{
    return std::string("<lang WinLangID=\"") + ids + "\"><module name=\"Flashmate\">" + body + "</module></lang>";
}

// Joined Lang results become sibling languages in file order, which the rows about where reading
// stops depend on.
std::string Doc(const std::string& langs)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<qarvdoc type=\"resource\">" + langs + "</qarvdoc>";
}

// Cleaning drops the literal two-character pairs of a backslash with n, r, t, v or f, folds each
// run of white space into one blank and trims the ends. Thus a\nb\rc\td\ve\ff \N \x becomes abcdef
// \N \x: the capital N and the x are not among the pairs and stay. The warning and licence rows
// keep their blanks and backslash pairs.
INSTANTIATE_TEST_SUITE_P(
    Tables, LoadStringTableTest,
    ::testing::Values(
        LoadRow{"TrailingBlankRemoved", Doc(Lang("1033", R"(<item name="K">Error Code:%d, </item>)")), "1033",
                "K", "Error Code:%d,", false},
        LoadRow{"IndentedLinesBecomeOneLine",
                Doc(Lang("1033", "<item name=\"K\">\r\n\t\t\tFirst line\r\n\t\t\t  second\tline  \r\n\t\t</item>")),
                "1033", "K", "First line second line", false},
        LoadRow{"LiteralEscapePairsRemoved",
                Doc(Lang("1033", R"(<item name="K">a\nb\rc\td\ve\ff \N \x</item>)")), "1033", "K",
                "abcdef \\N \\x", false},
        LoadRow{"WarningTextKeptWhole",
                Doc(Lang("1033", "<item name=\"IDS_WARNING_TEXT\">\r\n  one\\n \r\ntwo  </item>")), "1033",
                "IDS_WARNING_TEXT", "\n  one\\n \ntwo  ", false},
        LoadRow{"LicenceTextKeptWhole",
                Doc(Lang("1033", "<item name=\"IDS_LICENSE_TEXT\">HEAD\r\n\r\n  body\\t </item>")), "1033",
                "IDS_LICENSE_TEXT", "HEAD\n\n  body\\t ", false},
        LoadRow{"ItemWithoutNameStoredUnderEmptyKey", Doc(Lang("1033", "<item>nameless</item>")), "1033", "",
                "nameless", false},
        LoadRow{"LaterItemReplacesEarlier",
                Doc(Lang("1033", R"(<item name="K">old</item><item name="K">new</item>)")), "1033", "K", "new",
                false},
        LoadRow{"OtherLanguageNotRead",
                Doc(Lang("1033", R"(<item name="K">english</item>)") +
                    Lang("1031", R"(<item name="K">deutsch</item>)")),
                "1031", "K", "deutsch", false},
        LoadRow{"ReadingEndsAtNextLanguage",
                Doc(Lang("1033", R"(<item name="A">a</item>)") + Lang("1031", R"(<item name="B">b</item>)")),
                "1033", "B", "", false},
        LoadRow{"AdjacentLanguagesWithSameIdAreBothRead",
                Doc(Lang("1033", R"(<item name="A">a</item>)") + Lang("1036|1033", R"(<item name="B">b</item>)")),
                "1033", "B", "b", false},
        LoadRow{"SameIdAfterAnotherLanguageIsNotRead",
                Doc(Lang("1033", R"(<item name="A">a</item>)") + Lang("1031", "") +
                    Lang("1033", R"(<item name="B">b</item>)")),
                "1033", "B", "", false},
        LoadRow{"UnknownElementEndsReading",
                Doc(Lang("1033", R"(<item name="A">a</item><note/><item name="B">b</item>)")), "1033", "B", "",
                false},
        LoadRow{"ParseErrorKeepsEarlierTexts",
                Doc(Lang("1033", R"(<item name="A">a</item><item name="B">b</)")), "1033", "A", "a", false},
        LoadRow{"RtlStyleTrueInAnyCase", Doc(Lang("13313", R"(<rtlstyle>TrUe</rtlstyle><item name="K">k</item>)")),
                "13313", "K", "k", true},
        LoadRow{"RtlStyleWithBlanksIgnored", Doc(Lang("13313", R"(<rtlstyle> true </rtlstyle>)")), "13313", "K",
                "", false},
        LoadRow{"RtlStyleOfOtherLanguageIgnored",
                Doc(Lang("1033", R"(<item name="K">k</item>)") + Lang("13313", R"(<rtlstyle>true</rtlstyle>)")),
                "1033", "K", "k", false}));

}  // namespace

namespace {

// --- the whole start-up step -----------------------------------------------

// Start-up prepares the work folder with the settings before the texts.

TEST(LoadLanguageTest, WritesTheTableAndLoadsTheUsersLanguage)
{
    SetLocale("de_DE.UTF-8");
    // LoadLanguage writes the table into the work folder, so without this call it returns false
    // and the texts stay empty, as WithoutWorkFolderEveryTextIsEmpty expects.
    LoadSettings();
    EXPECT_TRUE(LoadLanguage());
    EXPECT_EQ(GetString("IDS_BUTTON_CANCEL"), "Abbrechen");
    EXPECT_EQ(GetString("IDS_ERROR_CODE"), "Fehlercode:%d,");
    EXPECT_FALSE(IsRightToLeft());
}

TEST(LoadLanguageTest, ArabicSwitchesToRightToLeft)
{
    SetLocale("ar_KW.UTF-8");
    LoadSettings();
    LoadLanguage();
    // Only the flag is checked, because no application object exists here whose layout direction
    // could be read.
    EXPECT_TRUE(IsRightToLeft());
    EXPECT_EQ(GetString("IDS_BUTTON_OK"), QString::fromUtf8("موافق"));
}

}  // namespace

namespace {

TEST(LoadLanguageTest, WithoutWorkFolderEveryTextIsEmpty)
{
    SetLocale("de_DE.UTF-8");
    // LoadSettings is deliberately not called. A valid locale alone is not enough: there is no
    // fallback to English texts, and the direction stays left to right.
    EXPECT_FALSE(LoadLanguage());
    EXPECT_EQ(GetString("IDS_BUTTON_CANCEL"), QString());
    EXPECT_FALSE(IsRightToLeft());
}

}  // namespace
