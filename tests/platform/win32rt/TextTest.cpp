// Whole-string text: UTF-8 told from other bytes, and the texts of files an
// earlier client wrote in its code page 936 made UTF-8.
#include "win32/text.h"

#include <gtest/gtest.h>

#include <string>

TEST(Text, Utf8IsToldFromOtherBytes)
{
    const struct {
        std::string bytes;
        bool utf8;
    } rows[] = {
        {"", true},
        {"plain ASCII", true},
        {"ישיבת צוות Köln Ñandú Łódź Ångström 会议 \U0001F600", true},
        {"\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF", true},  // the edges
        {"\xBB\xE1\xD2\xE9", false},    // code page 936
        {"\xC0\xAF", false},            // an overlong '/'
        {"\xE0\x9F\xBF", false},        // overlong
        {"\xED\xA0\x80", false},        // a surrogate
        {"\xF4\x90\x80\x80", false},    // past U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"a\xE4\xBC", false},           // cut
        {"\x80", false},                // a stray continuation
        {"\xD7" "A", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.utf8, win32::IsUtf8(row.bytes)) << row.bytes;
}

TEST(Text, AnEarlierClientsTextBecomesUtf8)
{
    const struct {
        std::string bytes;
        bool text;
        std::string utf8;
    } rows[] = {
        {"", true, ""},
        {"\xBB\xE1\xD2\xE9 Caf\xA8\xA6", true, "会议 Café"},
        {"D:\\\xC2\xBC\xD2\xF4\\", true, "D:\\录音\\"},
        {"\x80", true, "€"},
        {"\xFF\xFE", false, "kept"},
        {"\xBB", false, "kept"},  // cut
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        std::string utf8 = "kept";
        EXPECT_EQ(row.text, win32::Utf8FromEarlierText(row.bytes, utf8));
        EXPECT_EQ(row.utf8, utf8);
    }
}
