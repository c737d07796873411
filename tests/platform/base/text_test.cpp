/*
 * Checks the text helpers for case folding, comparing, trimming and splitting, each with a table
 * of cases run in a loop. The rules they share are that only ASCII letters have case and that
 * other bytes pass through unchanged, whatever the code page. SCOPED_TRACE names the failing case
 * by its text.
 */
#include "platform/base/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Views = std::vector<std::string_view>;

TEST(BaseText, UpperAndLowerFoldAsciiLettersOnly) {
    struct Case {
        // Views carry their length, so a zero byte inside the text is an ordinary character. The
        // case that has one passes the length 3 itself, since a view made from the bare literal
        // would end at the zero.
        std::string_view text, upper, lower;
    };
    // Bytes above 0x7F are code-page characters: folding leaves them, as
    // it leaves digits and punctuation next to the letters ('@', '[', '`').
    const Case cases[] = {
        {"", "", ""},
        {"   ", "   ", "   "},
        {"readme.txt", "README.TXT", "readme.txt"},
        {"MiXeD 09_~", "MIXED 09_~", "mixed 09_~"},
        {"@[`{az}AZ", "@[`{AZ}AZ", "@[`{az}az"},
        {"\xE4\xC4\x81\xFF", "\xE4\xC4\x81\xFF", "\xE4\xC4\x81\xFF"},
        {std::string_view("a\0b", 3), std::string_view("A\0B", 3), std::string_view("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(base::upper(c.text), c.upper);
        EXPECT_EQ(base::lower(c.text), c.lower);
    }
    // The overloads for a single character must also work at compile time.
    static_assert(base::upper('q') == 'Q' && base::lower('Q') == 'q');
}

TEST(BaseText, IequalsIgnoresOnlyAsciiCase) {
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    const Case cases[] = {
        {"", "", true},
        {"OVIRA95", "ovira95", true},
        {"Ovimon", "OVIMON", true},
        {"abc", "abd", false},
        {"abc", "abcd", false},
        {"", " ", false},
        {"@", "`", false},  // 0x40 and 0x60 differ by the case bit, but are no letters
        {"[", "{", false},
        // A code page's letters are not folded.
        {"\xE4", "\xC4", false},
        {"\xE4x", "\xE4X", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
        EXPECT_EQ(base::iequals(c.a, c.b), c.equal);
        // Equality must not depend on which side comes first, which matters most for texts of
        // different length such as "abc" and "abcd".
        EXPECT_EQ(base::iequals(c.b, c.a), c.equal);
    }
}

TEST(BaseText, IcompareOrdersInLowerCase) {
    struct Case {
        std::string_view a, b;
        // The exact result and not just its sign: the checks compare with -1, 0 and 1, and the
        // swapped call must give the negated value.
        int order;
    };
    const Case cases[] = {
        {"", "", 0},
        {"", "a", -1},
        {"Apple", "apple", 0},
        {"apple", "Banana", -1},
        {"APPLE", "apples", -1},
        {"_", "a", -1},  // '_' lies between the two cases: lower case sorts it first
        {"_", "A", -1},
        {"z", "\x80", -1},  // bytes compare unsigned
        {"\xE4", "\xC4", 1},
    };
    // Folding to lower case decides where '_' (0x5F) goes: before 'a' (0x61), though it would come
    // after 'A' (0x41). A text that is the beginning of another sorts first, as "APPLE" does
    // before "apples".
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
        EXPECT_EQ(base::icompare(c.a, c.b), c.order);
        EXPECT_EQ(base::icompare(c.b, c.a), -c.order);
    }
}

TEST(BaseText, TrimTakesTheGivenBlanksFromBothEnds) {
    struct Case {
        // blanks is a set of characters, to be taken off in any order and number. Blanks inside
        // the text stay, as in "key = value", and a text made of nothing else becomes empty.
        std::string_view text, blanks, trimmed, start, end;
    };
    const Case cases[] = {
        {"", base::kBlanks, "", "", ""},
        {" \t \t", base::kBlanks, "", "", ""},
        {"key", base::kBlanks, "key", "key", "key"},
        {" \tkey = value\t ", base::kBlanks, "key = value", "key = value\t ", " \tkey = value"},
        // Line ends are blanks only where the caller says so.
        {"value\r\n", base::kBlanks, "value\r\n", "value\r\n", "value\r\n"},
        {"\r\n value\r\n", base::kWhitespace, "value", "value\r\n", "\r\n value"},
        {"\r\n\t ", base::kWhitespace, "", "", ""},
        {"\xA0x\xA0", base::kBlanks, "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(base::trim(c.text, c.blanks), c.trimmed);
        EXPECT_EQ(base::trim_start(c.text, c.blanks), c.start);
        EXPECT_EQ(base::trim_end(c.text, c.blanks), c.end);
    }
    // Without a second argument, spaces and tabs are removed.
    EXPECT_EQ(base::trim("  x\t"), "x");
}

TEST(BaseText, SplitWordsAtBlanksAndTabs) {
    struct Case {
        std::string_view text;
        Views words;
    };
    // A run of separators counts as one and those at the ends give nothing, so no word is ever
    // empty. CR and LF don't separate: "a\r\nb" stays one word.
    const Case cases[] = {
        {"", {}},
        {" \t  ", {}},
        {"one", {"one"}},
        {"  /L:10\t/S  x ", {"/L:10", "/S", "x"}},
        {"a\r\nb", {"a\r\nb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(base::split_words(c.text), c.words);
    }
}

TEST(BaseText, SplitLinesDropsTheirEndings) {
    struct Case {
        std::string_view text;
        Views lines;
    };
    // An LF ends a line instead of starting another, so "one\n" is one line and "\n\n" is two
    // empty ones. In "a\r\r\nb\r" the LF leaves "a\r\r" and "b\r", and each then loses a single
    // CR. Blanks are kept.
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"one\r\ntwo", {"one", "two"}},
        {"\n\n", {"", ""}},
        {"a\r\r\nb\r", {"a\r", "b"}},  // one CR goes before an LF or the end
        {"  \n\t", {"  ", "\t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(base::split_lines(c.text), c.lines);
    }
}

}  // namespace
