// The shipped string table: every language carries every key, in the same
// order, with the placeholders of the English text, and the file keeps the
// layout the loader is written for.
#include <gtest/gtest.h>

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <map>

namespace {

// The expected keys in file order. The list is compared as a whole with each language's keys, so a
// new string needs its key here at the same position, and a key that occurs twice in a language
// fails.
const QStringList kKeys = {
    "IDS_APP_NAME", "IDS_APP_TYPE_DASHBOARD_NAME", "IDS_APP_VERSION", "IDS_STEP_LICENSE",
    "IDS_STEP_SEARCH_DEVICE", "IDS_STEP_UPDATE_INFO", "IDS_STEP_UPDATING", "IDS_STEP_FINISH",
    "IDS_LICENSE_WELCOME", "IDS_LICENSE_UPDATE_VERSION", "IDS_LICENSE_ACCEPT_LICENSE",
    "IDS_LICENSE_DONT_ACCEPT_LICENSE", "IDS_LICENSE_CLICK_START", "IDS_BUTTON_NEXT", "IDS_BUTTON_START",
    "IDS_BUTTON_CANCEL", "IDS_BUTTON_GO_BACK", "IDS_BUTTON_OK", "IDS_BUTTON_FINISH",
    "IDS_UPDATE_INFO_TITLE", "IDS_UPDATE_INFO_COMMUNICATION", "IDS_UPDATE_INFO_CONNECTION_STATUS",
    "IDS_UPDATE_INFO_CURRENT_VERSION", "IDS_UPDATE_INFO_TARGET_VERSION", "IDS_UPDATE_INFO_IMEI",
    "IDS_UPDATE_INFO_MEID", "IDS_UPDATE_INFO_ESN", "IDS_UPDATE_INFO_DOWNLOAD_MODE", "IDS_VERIFY_CDMA_SPC",
    "IDS_VERIFY_PASSWORD_ERROR", "IDS_WARNING_TITLE", "IDS_COMMON_PROMPT_EXIT",
    "IDS_SEARCH_DEVICE_BEGIN_SEARCH", "IDS_SEARCH_DEVICE_FIND_PORT", "IDS_SEARCH_DEVICE_FIND_PORT_FAILED",
    "IDS_SEARCH_DEVICE_FIND_PORT_SUCCEED", "IDS_SEARCH_DEVICE_GET_DEVICE_INFO",
    "IDS_SEARCH_DEVICE_GET_DEVICE_INFO_FAILED", "IDS_UPDATING_BEGIN_DOWNLOAD", "IDS_UPDATING_DOWNLOADING",
    "IDS_UPDATING_DOWNLOAD_FILE_SUCCEED", "IDS_UPDATING_BEGIN_RESUME", "IDS_FINISH_UPDATE_FAILED",
    "IDS_FINISH_UPDATE_SUCCEED", "IDS_ERROR_CODE", "IDS_START_FAILED", "IDS_FINISH_ID_ERROR",
    "IDS_WARNING_TEXT", "IDS_LICENSE_TEXT",
};

// One lang element of the table. `keys` keeps file order and repeats, while `texts` is for lookup
// and holds only the last text of a repeated key.
struct Language {
    QString winLangId;
    QString macLangId;
    QString linuxLangId;
    QString rtlStyle;  // null when the language has no rtlstyle element
    QStringList keys;
    std::map<QString, QString> texts;
};

// A resource that cannot be opened gives an empty array, which SetUp reports as a failure.
QByteArray ShippedTable()
{
    QFile file(QStringLiteral(":/res/STRING/111"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Reads the table as it stands, without the loader's cleaning.
QList<Language> ReadLanguages(const QByteArray& xmlText, QString* error)
{
    QList<Language> languages;
    QXmlStreamReader xml(xmlText);
    while (!xml.atEnd()) {
        // Elements are handled at their start tag; rtlstyle and item are attached to the language
        // read last, and ignored when no lang has come yet.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("lang")) {
            Language language;
            language.winLangId = xml.attributes().value("WinLangID").toString();
            language.macLangId = xml.attributes().value("MacLangID").toString();
            language.linuxLangId = xml.attributes().value("LinuxLangID").toString();
            languages.append(language);
        } else if (xml.name() == QLatin1String("rtlstyle") && !languages.isEmpty()) {
            languages.last().rtlStyle = xml.readElementText();
        } else if (xml.name() == QLatin1String("item") && !languages.isEmpty()) {
            // The name has to be taken before readElementText, which moves the reader on to the
            // end tag, where the attributes are no longer available.
            const QString key = xml.attributes().value("name").toString();
            languages.last().keys.append(key);
            languages.last().texts[key] = xml.readElementText();
        }
    }
    // `error` is written only on a parse error, so the caller passes in an empty string. The
    // languages read up to that point are still returned.
    if (xml.hasError())
        *error = xml.errorString();
    return languages;
}

// printf conversions, "%%" included, in the order they stand.
QStringList Placeholders(const QString& text)
{
    // Takes flags, width, precision and one letter, so "Error Code:%d, " gives just "%d". A space
    // counts as a flag, so "5% off" would yield "% o", and a length modifier ends the match early:
    // "%ld" yields "%l".
    static const QRegularExpression conversion(QStringLiteral("%[-+ #0]*[0-9]*(?:\\.[0-9]+)?[a-zA-Z%]"));
    QStringList found;
    for (auto it = conversion.globalMatch(text); it.hasNext();)
        found.append(it.next().captured());
    return found;
}

// Reads and parses the table anew for each test and keeps both forms: the raw bytes for the layout
// checks and the parsed languages for the content checks.
class StringTableContentTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests may rely on a parsed
    // table with 11 languages.
    void SetUp() override
    {
        raw = ShippedTable();
        ASSERT_FALSE(raw.isEmpty()) << "no resource STRING 111";
        QString error;
        languages = ReadLanguages(raw, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_EQ(languages.size(), 11);
    }

    // English is taken by position, as the first language of the table; the order test below pins
    // that position.
    const Language& English() const { return languages.first(); }

    QByteArray raw;
    QList<Language> languages;
};

TEST_F(StringTableContentTest, FileIsUtf8XmlWithCrLfLineEnds)
{
    EXPECT_TRUE(raw.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"));
    // Needs the raw bytes, because an XML reader turns CR LF into a single LF. Equal counts mean
    // that each LF has a CR before it.
    EXPECT_EQ(raw.count('\n'), raw.count("\r\n")) << "a line ends without CR";
    // Bytes that are not valid UTF-8 decode to the replacement character, which encodes back to
    // other bytes, so the round trip shows them.
    EXPECT_EQ(QString::fromUtf8(raw).toUtf8(), raw) << "not valid UTF-8";
}

TEST_F(StringTableContentTest, LanguagesStandInTableOrderWithTheirIds)
{
    struct Row {
        const char* win;
        const char* mac;
        const char* linux;
    };
    // Windows ids are decimal language identifiers: 13313 is 0x3401, Arabic for Kuwait, in line
    // with ar_KW. Where a Mac id has two tags joined by "|", the attribute is compared as one
    // string.
    const Row rows[] = {
        {"1033", "en-US|en", "en_US"}, {"13313", "ar", "ar_KW"},   {"1036", "fr", "fr_FR"},
        {"1040", "it", "it_IT"},       {"11274", "es-419", "es_AR"}, {"3082", "es-ES|es", "es_ES"},
        {"1046", "pt-BR", "pt_BR"},    {"2070", "pt-PT|pt", "pt_PT"}, {"1049", "ru", "ru_RU"},
        {"2052", "zh-Hans", "zh_CN"},  {"1031", "de", "de_DE"},
    };
    // Indexing `rows` by the language number stays in range because SetUp requires 11 languages,
    // the length of this table. A new language needs both changed.
    for (int i = 0; i < languages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(languages[i].winLangId, QLatin1String(rows[i].win));
        EXPECT_EQ(languages[i].macLangId, QLatin1String(rows[i].mac));
        EXPECT_EQ(languages[i].linuxLangId, QLatin1String(rows[i].linux));
    }
}

TEST_F(StringTableContentTest, OnlyArabicAsksForRightToLeft)
{
    // For the other languages the element must be absent altogether; one that says "false" would
    // fail as well.
    for (const Language& language : languages) {
        if (language.winLangId == QLatin1String("13313"))
            EXPECT_EQ(language.rtlStyle, QLatin1String("true"));
        else
            EXPECT_TRUE(language.rtlStyle.isNull()) << language.winLangId.toStdString();
    }
}

TEST_F(StringTableContentTest, EveryLanguageHoldsEveryKeyInOrderWithEnglishPlaceholders)
{
    for (const Language& language : languages) {
        SCOPED_TRACE(language.winLangId.toStdString());
        EXPECT_EQ(language.keys, kKeys);
        for (const QString& key : kKeys) {
            const auto text = language.texts.find(key);
            // Has to be fatal, as the iterator is dereferenced next. English comes first in the
            // loop, so a key missing there ends the test before at() could throw for it.
            ASSERT_NE(text, language.texts.end()) << key.toStdString();
            EXPECT_FALSE(text->second.trimmed().isEmpty()) << key.toStdString();
            // Compares conversions and their order, since a translation with "%s" where English
            // has "%d" would not fit the same argument.
            EXPECT_EQ(Placeholders(text->second), Placeholders(English().texts.at(key))) << key.toStdString();
        }
        // Four line feeds separate five lines, so a line feed at the end of the text would be one
        // too many.
        EXPECT_EQ(language.texts.at("IDS_WARNING_TEXT").count(QLatin1Char('\n')), 4)
            << "the warning has a heading and four points";
    }
    // The comparison above only measures against English and would pass if every language had lost
    // its placeholder, so the English ones are pinned here.
    EXPECT_EQ(Placeholders(English().texts.at("IDS_ERROR_CODE")), QStringList{"%d"});
    EXPECT_EQ(Placeholders(English().texts.at("IDS_FINISH_ID_ERROR")), QStringList{"%s"});
}

// A copy of the English text left in another language would go unnoticed
// on screen; names, abbreviations and short words may stay the same.
TEST_F(StringTableContentTest, OtherLanguagesAreTranslated)
{
    // Starts at the second language, because English compared with itself would match on every
    // key.
    for (const Language& language : languages.mid(1)) {
        int same = 0;
        for (const QString& key : kKeys)
            same += language.texts.at(key) == English().texts.at(key) ? 1 : 0;
        // Up to 8 identical texts pass and the ninth fails. New keys whose text is the same
        // everywhere, such as names, use up this allowance.
        EXPECT_LE(same, 8) << language.winLangId.toStdString();
    }
}

// The English texts that other parts of the wizard compose into messages.
TEST_F(StringTableContentTest, EnglishTextsAreStoredAsComposed)
{
    // Texts are compared in full, including the trailing spaces after "Error Code:%d," and
    // "time(s):". Line breaks are a plain LF here although the file has CR LF, because the XML
    // reader has already converted them.
    const std::map<QString, QString> expected = {
        {"IDS_APP_NAME", "Flashmate"},
        {"IDS_APP_TYPE_DASHBOARD_NAME", "Dashboard"},
        {"IDS_APP_VERSION", "Version:"},
        {"IDS_LICENSE_WELCOME", "Welcome to the Flashmate"},
        {"IDS_LICENSE_UPDATE_VERSION", "The wizard will update your device to version"},
        {"IDS_ERROR_CODE", "Error Code:%d, "},
        {"IDS_SEARCH_DEVICE_FIND_PORT_FAILED", "Find port failed!"},
        {"IDS_SEARCH_DEVICE_GET_DEVICE_INFO_FAILED", "Get device information failed!"},
        {"IDS_FINISH_ID_ERROR", "The wireless terminal inserted is not %s, Flashmate can't continue."},
        {"IDS_FINISH_UPDATE_FAILED", "Update failed."},
        {"IDS_FINISH_UPDATE_SUCCEED", "Update successfully."},
        {"IDS_START_FAILED", "Dashboard or Flashmate is running, please quit it and retry."},
        {"IDS_COMMON_PROMPT_EXIT", "Are you sure to cancel Flashmate application?"},
        {"IDS_VERIFY_CDMA_SPC", "SPC:"},
        {"IDS_VERIFY_PASSWORD_ERROR", "Your password is wrong, remaining retry time(s): "},
        {"IDS_WARNING_TEXT",
         "Pay attention to the following during the upgrade:\n"
         "1.Make sure that the PC is running on full power.\n"
         "2.Do not remove the data card.\n"
         "3.Do not run other programs.\n"
         "4.Do not shut down,sleep,hibernate,log off,switch user or restart the PC."},
    };
    // Keys that are not listed are not checked for wording here, so rewording an English text
    // needs a change in this test only when it is in the map.
    for (const auto& [key, text] : expected)
        EXPECT_EQ(English().texts.at(key), text) << key.toStdString();
}

}  // namespace
