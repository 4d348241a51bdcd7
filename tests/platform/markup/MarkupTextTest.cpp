/*
 * Checks how characters become references on writing, how references become bytes again on
 * reading, and which names may be written at all.
 */
#include "markup/MarkupText.h"

#include <gtest/gtest.h>

TEST(MarkupText, EscapesWhatWouldEndTheTextOrTheValue)
{
    struct Row
    {
        const char* text;
        const char* data;
        const char* attribute;
    };
    // Quotes are escaped for an attribute value alone, since in element data they end nothing.
    const Row rows[] = {
        {"a&b<c", "a&amp;b&lt;c", "a&amp;b&lt;c"},
        {"x>y", "x&gt;y", "x&gt;y"},
        {"say \"hi\" 'there'", "say \"hi\" 'there'", "say &quot;hi&quot; &apos;there&apos;"},
        {"中 שלום Łódź \\", "中 שלום Łódź \\", "中 שלום Łódź \\"},
        {"", "", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.data, markup::Escape(row.text, false)) << row.text;
        EXPECT_EQ(row.attribute, markup::Escape(row.text, true)) << row.text;
    }
}

TEST(MarkupText, ReferencesBecomeBytesNumericOnesUtf8)
{
    struct Row
    {
        const char* text;
        std::string expected;
    };
    // Numeric references become UTF-8 of one to four bytes: 0x80 is the first to take two, 0x1F600
    // takes four. Zero, a surrogate and a value past 0x10FFFF stay as written, as do unfinished
    // references.
    const Row rows[] = {
        {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"&#65;&#x42;&#X43;", "AB&#X43;"},  // the hexadecimal mark is a small x
        {"&#x4E2D;&#25991;", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"&#x5E9;&#1500;", "\xD7\xA9\xD7\x9C"},  // Hebrew
        {"&#xC5;&#x141;&#x80;", "\xC3\x85\xC5\x81\xC2\x80"},
        {"&#x20AC;", "\xE2\x82\xAC"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&#0;&#xD800;&#x110000;", "&#0;&#xD800;&#x110000;"},
        {"&nbsp; & ;&amp", "&nbsp; & ;&amp"},
        {"&#;&#x;&#12a;", "&#;&#x;&#12a;"},
        {"a&amp;amp;b", "a&amp;b"},  // resolved once
        {"\xD7\xA9&amp;", "\xD7\xA9&"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, markup::Unescape(row.text)) << row.text;
}

TEST(MarkupText, NamesThatCanBeWrittenAsTheyAre)
{
    // The last two are the UTF-8 bytes of Chinese and Hebrew letters, which a name may start with.
    for (const char* name : {"a", "LoginInfo", "_x", "ns:el", "a.b-c_1", "\xE4\xB8\xAD\xE6\x96\x87", "\xD7\xA9"})
        EXPECT_TRUE(markup::IsName(name)) << name;
    // A digit, hyphen or dot may stand in a name but not at its start.
    for (const char* name : {static_cast<const char*>(nullptr), "", "1a", "-a", ".a", "a b", "a<b", "a>", "a/",
                             "a=b", "a\"", "a&b"})
        EXPECT_FALSE(markup::IsName(name)) << (name ? name : "NULL");
}
