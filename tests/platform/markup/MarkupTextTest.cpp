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
    const Row rows[] = {
        {"a&b<c", "a&amp;b&lt;c", "a&amp;b&lt;c"},
        {"x>y", "x&gt;y", "x&gt;y"},
        {"say \"hi\" 'there'", "say \"hi\" 'there'", "say &quot;hi&quot; &apos;there&apos;"},
        {"\xD6\xD0\x81\x5C", "\xD6\xD0\x81\x5C", "\xD6\xD0\x81\x5C"},
        {"", "", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.data, markup::Escape(row.text, false)) << row.text;
        EXPECT_EQ(row.attribute, markup::Escape(row.text, true)) << row.text;
    }
}

TEST(MarkupText, ReferencesBecomeBytesNumericOnesCp936)
{
    struct Row
    {
        const char* text;
        std::string expected;
    };
    const Row rows[] = {
        {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"&#65;&#x42;&#X43;", "AB&#X43;"},  // the hexadecimal mark is a small x
        {"&#x4E2D;&#25991;", "\xD6\xD0\xCE\xC4"},
        {"&#x20AC;", "\x80"},                    // the euro sign of code page 936
        {"&#x1F600;", "&#x1F600;"},              // nothing in CP936
        {"&#0;&#xD800;&#x110000;", "&#0;&#xD800;&#x110000;"},
        {"&nbsp; & ;&amp", "&nbsp; & ;&amp"},
        {"&#;&#x;&#12a;", "&#;&#x;&#12a;"},
        {"a&amp;amp;b", "a&amp;b"},  // resolved once
        {"\xD6\xD0&amp;", "\xD6\xD0&"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, markup::Unescape(row.text)) << row.text;
}

TEST(MarkupText, NamesThatCanBeWrittenAsTheyAre)
{
    for (const char* name : {"a", "LoginInfo", "_x", "ns:el", "a.b-c_1", "\xD6\xD0\xCE\xC4"})
        EXPECT_TRUE(markup::IsName(name)) << name;
    for (const char* name : {static_cast<const char*>(nullptr), "", "1a", "-a", ".a", "a b", "a<b", "a>", "a/",
                             "a=b", "a\"", "a&b"})
        EXPECT_FALSE(markup::IsName(name)) << (name ? name : "NULL");
}
