#include "win32/langid.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

constexpr LANGID kEnglishUnitedStates = 1033;

struct LocaleId {
    const char* language;
    const char* country;  // nullptr: any country of the language
    LANGID id;
};

// The Windows id of each locale; a country without a row of its own takes
// its language's row without a country, and an empty country is a locale
// that names its language alone ("es" is the Spanish of Spain). One
// departure: every Spanish locale of the Americas gets the id of the Spanish
// of Latin America, the one under which the wizard carries that language.
constexpr LocaleId kLocaleIds[] = {
    {"en", "US", 1033},  {"en", "GB", 2057},  {"en", "AU", 3081},  {"en", "CA", 4105},
    {"en", "NZ", 5129},  {"en", "IE", 6153},  {"en", "ZA", 7177},  {"en", "JM", 8201},
    {"en", "BZ", 10249}, {"en", "TT", 11273}, {"en", "ZW", 12297}, {"en", "PH", 13321},
    {"en", "IN", 16393}, {"en", "MY", 17417}, {"en", "SG", 18441}, {"en", nullptr, 1033},
    {"ar", "SA", 1025},  {"ar", "IQ", 2049},  {"ar", "EG", 3073},  {"ar", "LY", 4097},
    {"ar", "DZ", 5121},  {"ar", "MA", 6145},  {"ar", "TN", 7169},  {"ar", "OM", 8193},
    {"ar", "YE", 9217},  {"ar", "SY", 10241}, {"ar", "JO", 11265}, {"ar", "LB", 12289},
    {"ar", "KW", 13313}, {"ar", "AE", 14337}, {"ar", "BH", 15361}, {"ar", "QA", 16385},
    {"ar", nullptr, 13313},
    {"fr", "BE", 2060},  {"fr", "CA", 3084},  {"fr", "CH", 4108},  {"fr", "LU", 5132},
    {"fr", "MC", 6156},  {"fr", nullptr, 1036},
    {"it", "CH", 2064},  {"it", nullptr, 1040},
    {"es", "ES", 3082},  {"es", "", 3082},    {"es", nullptr, 11274},
    {"pt", "BR", 1046},  {"pt", nullptr, 2070},
    {"ru", nullptr, 1049},
    {"zh", "TW", 1028},  {"zh", "HK", 3076},  {"zh", "MO", 5124},  {"zh", "SG", 4100},
    {"zh", nullptr, 2052},
    {"de", "CH", 2055},  {"de", "AT", 3079},  {"de", "LU", 4103},  {"de", "LI", 5127},
    {"de", nullptr, 1031},
    {"bg", nullptr, 1026}, {"ca", nullptr, 1027}, {"cs", nullptr, 1029}, {"da", nullptr, 1030},
    {"el", nullptr, 1032}, {"fi", nullptr, 1035}, {"he", nullptr, 1037}, {"hu", nullptr, 1038},
    {"ja", nullptr, 1041}, {"ko", nullptr, 1042}, {"nl", nullptr, 1043}, {"nb", nullptr, 1044},
    {"no", nullptr, 1044}, {"pl", nullptr, 1045}, {"ro", nullptr, 1048}, {"hr", nullptr, 1050},
    {"sk", nullptr, 1051}, {"sv", nullptr, 1053}, {"th", nullptr, 1054}, {"tr", nullptr, 1055},
    {"id", nullptr, 1057}, {"uk", nullptr, 1058}, {"sl", nullptr, 1060}, {"fa", nullptr, 1065},
    {"vi", nullptr, 1066}, {"hi", nullptr, 1081}, {"nn", nullptr, 2068},
};

const char* LocaleOfEnvironment()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return "";
}

}  // namespace

namespace win32 {

LANGID LangIdFromLocale(const char* locale)
{
    if (locale == nullptr)
        return kEnglishUnitedStates;

    // language[_COUNTRY][.codeset][@modifier]
    std::string language;
    std::string country;
    const char* p = locale;
    while (*p != '\0' && *p != '_' && *p != '-' && *p != '.' && *p != '@')
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(*p++)));
    if (*p == '_' || *p == '-') {
        ++p;
        while (*p != '\0' && *p != '.' && *p != '@')
            country += static_cast<char>(std::toupper(static_cast<unsigned char>(*p++)));
    }

    for (const LocaleId& row : kLocaleIds) {
        if (language != row.language)
            continue;
        if (row.country == nullptr || country == row.country)
            return row.id;
    }
    return kEnglishUnitedStates;
}

}  // namespace win32

LANGID GetUserDefaultLangID() { return win32::LangIdFromLocale(LocaleOfEnvironment()); }

LANGID GetUserDefaultUILanguage() { return GetUserDefaultLangID(); }
