/*
 * Checks how POSIX locale names become Windows language ids, first through a table passed straight
 * to win32::LangIdFromLocale and then through the environment that GetUserDefaultLangID reads. The
 * table cases do not touch the environment. The second test sets LANG, LC_MESSAGES and LC_ALL step
 * by step, each step building on the one before, and ends with all three unset. In both, 1033 is
 * the answer when no usable locale is given.
 */
#include "win32/langid.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

namespace {

struct LocaleRow {
    const char* locale;
    LANGID id;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LocaleRow; without it a failing row would be printed as raw bytes.
void PrintTo(const LocaleRow& row, std::ostream* out) { *out << '"' << row.locale << "\" -> " << row.id; }

class LangIdFromLocaleTest : public ::testing::TestWithParam<LocaleRow> {};

TEST_P(LangIdFromLocaleTest, GivesTheWindowsLanguageId)
{
    EXPECT_EQ(win32::LangIdFromLocale(GetParam().locale), GetParam().id) << GetParam().locale;
}

// An id is a sublanguage times 1024 plus a primary language: de_DE gives 1 * 1024 + 7 = 1031 and
// de_AT gives 3 * 1024 + 7 = 3079. The encoding after the dot and the modifier after the @ do not
// change the result.
INSTANTIATE_TEST_SUITE_P(Locales, LangIdFromLocaleTest,
                         ::testing::Values(LocaleRow{"en_US.UTF-8", 1033}, LocaleRow{"en_GB", 2057},
                                           LocaleRow{"en", 1033}, LocaleRow{"de_DE.UTF-8", 1031},
                                           LocaleRow{"de_AT@euro", 3079}, LocaleRow{"pt_BR", 1046},
                                           LocaleRow{"pt_PT.UTF-8", 2070}, LocaleRow{"pt", 2070},
                                           LocaleRow{"es_ES.UTF-8", 3082}, LocaleRow{"es", 3082},
                                           LocaleRow{"es_MX.UTF-8", 11274}, LocaleRow{"es_AR", 11274},
                                           LocaleRow{"es_CO", 11274}, LocaleRow{"zh_CN.GB18030", 2052},
                                           LocaleRow{"zh_TW.UTF-8", 1028}, LocaleRow{"ar", 13313},
                                           LocaleRow{"ar_KW.UTF-8", 13313}, LocaleRow{"ar_SA", 1025},
                                           LocaleRow{"fr_FR.UTF-8", 1036}, LocaleRow{"fr_CA", 3084},
                                           LocaleRow{"it_IT", 1040}, LocaleRow{"ru_RU.KOI8-R", 1049},
                                           LocaleRow{"ja_JP.UTF-8", 1041}, LocaleRow{"C", 1033},
                                           LocaleRow{"C.UTF-8", 1033}, LocaleRow{"POSIX", 1033},
                                           LocaleRow{"", 1033}, LocaleRow{"xx_YY", 1033}));

// LC_ALL wins over LC_MESSAGES, which wins over LANG; an empty variable
// counts as unset.
TEST(UserDefaultLangIdTest, TakesTheFirstSetLocaleVariable)
{
    ::setenv("LANG", "de_DE.UTF-8", 1);
    ::setenv("LC_MESSAGES", "", 1);
    ::setenv("LC_ALL", "", 1);
    EXPECT_EQ(GetUserDefaultLangID(), 1031);

    ::setenv("LC_MESSAGES", "pt_BR.UTF-8", 1);
    EXPECT_EQ(GetUserDefaultLangID(), 1046);

    ::setenv("LC_ALL", "es_MX.UTF-8", 1);
    EXPECT_EQ(GetUserDefaultLangID(), 11274);
    EXPECT_EQ(GetUserDefaultUILanguage(), 11274);

    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::unsetenv("LANG");
    EXPECT_EQ(GetUserDefaultLangID(), 1033);
}

}  // namespace
