/*
 * Checks the runtime layer's string, file-name, UTF-8, fixed-size string and exception helpers
 * against fixed inputs and expected results. The table-driven tests trace each case, so a failure
 * names its input.
 */
#include "platform/runtime/SysUtils.h"

#include <gtest/gtest.h>

TEST(SysUtils, TrimRemovesEveryControlCharacterAndBlank)
{
    // Every byte up to 0x20 is stripped from both ends, including tabs, line ends and the control
    // bytes 0x01 and 0x1f.
    EXPECT_EQ(Trim("\t\r\n  abc \x01\x1f"), "abc");
    EXPECT_EQ(TrimLeft("  a b  "), "a b  ");
    EXPECT_EQ(TrimRight("  a b  "), "  a b");
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(Trim(" \t "), "");
    // Characters above 0x20 stay, high ones too.
    EXPECT_EQ(Trim("\xa0x\xa0"), "\xa0x\xa0");
}

TEST(SysUtils, CaseInsensitiveComparisonIsAsciiOnly)
{
    EXPECT_TRUE(SameText("TfrmAbc", "TFRMABC"));
    EXPECT_FALSE(SameText("abc", "abd"));
    EXPECT_LT(CompareText("a", "B"), 0);
    EXPECT_GT(CompareText("ab", "A"), 0);
    EXPECT_EQ(CompareText("", ""), 0);
}

TEST(SysUtils, PosOfAnEmptyNeedleIsNeverFound)
{
    // Positions are 1-based, and 0 means not found.
    EXPECT_EQ(Pos("", "abc"), 0);
    EXPECT_EQ(Pos("b", "abc"), 2);
    EXPECT_EQ(Pos("x", "abc"), 0);
    // Copy takes a 1-based start and a count. A count past the end stops at the end, a start past
    // the end gives an empty result, and a start of 0 reads from the first character.
    EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Copy("abc", 3, 10), "c");
    EXPECT_EQ(Copy("abc", 4, 1), "");
    EXPECT_EQ(Copy("abc", 0, 2), "ab");
}

TEST(SysUtils, FileNameParts)
{
    EXPECT_EQ(ExtractFilePath("/a/b/c.txt"), "/a/b/");
    EXPECT_EQ(ExtractFileName("/a/b/c.txt"), "c.txt");
    // The extension is taken only from the part after the last separator, so the dot in "b.d" is
    // ignored. When a name has two dots, only the last one counts.
    EXPECT_EQ(ExtractFileExt("/a/b.d/c"), "");
    EXPECT_EQ(ExtractFileExt("report.v2.pdf"), ".pdf");
    EXPECT_EQ(ChangeFileExt("report.v2.pdf", ".gif"), "report.v2.gif");
    EXPECT_EQ(ChangeFileExt("/x.y/name", ".gif"), "/x.y/name.gif");
}

// User text is cut by characters (code points), never inside one; a field of a fixed number of
// bytes takes the whole characters that fit.
TEST(SysUtils, Utf8TextIsCutByCharacters)
{
    struct Case {
        const char* text;
        size_t n;
        size_t length;     // characters in text
        const char* left;  // its first n characters
        const char* bytes; // its longest start within n bytes that ends between characters
    };
    const Case cases[] = {
        {"Qu\u00e9b\u00e9cois", 5, 9, "Qu\u00e9b\u00e9", "Qu\u00e9b"},
        {"ABCDEFGHIJKLMNOPQRS\u00e9", 20, 20, "ABCDEFGHIJKLMNOPQRS\u00e9", "ABCDEFGHIJKLMNOPQRS"},
        {"\u20ac\u20ac", 1, 2, "\u20ac", ""},
        {"a\U0001F4E1b", 2, 3, "a\U0001F4E1", "a"},
        {"plain", 9, 5, "plain", "plain"},
        {"", 3, 0, "", ""},
        {"\x80\x80x", 1, 1, "\x80\x80x", ""},  // damaged: continuation bytes only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utf8Length(c.text), c.length);
        EXPECT_EQ(LeftChars(c.text, c.n), c.left);
        // Utf8Prefix gives the byte length of the first n characters. In the first case "Québé" is
        // 1+1+2+1+2 = 7 bytes, while LeftBytesWhole with 5 bytes stops after "Québ" because the
        // next two-byte character would need bytes 6 and 7.
        EXPECT_EQ(Utf8Prefix(c.text, c.n), std::string(c.left).size());
        EXPECT_EQ(LeftBytesWhole(c.text, c.n), c.bytes);
    }
    // Here the limit counts characters: the first five characters of this text are "été à", which
    // is eight bytes.
    ShortString<5> s = "\u00e9t\u00e9 \u00e0 Qu\u00e9bec";
    EXPECT_EQ(s.str(), "\u00e9t\u00e9 \u00e0");
}

TEST(SysUtils, ShortStringCutsOnAssignment)
{
    ShortString<10> s = "0123456789abc";
    EXPECT_EQ(s.str(), "0123456789");
    s = std::string("short");
    EXPECT_EQ(s.str(), "short");
    ShortString<20> t;
    EXPECT_TRUE(t.empty());
    EXPECT_EQ("Rux-" + ShortString<20>("C3"), "Rux-C3");
}

TEST(SysUtils, ExceptionsCarryTheClassLibraryTexts)
{
    EXPECT_STREQ(EReadError().what(), "Stream read error");
    EXPECT_STREQ(EWriteError().what(), "Stream write error");
    EXPECT_THROW(Abort(), EAbort);
    try {
        AbstractError();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Abstract Error");
    }
}
