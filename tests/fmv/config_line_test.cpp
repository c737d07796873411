// The words of a CONFIG.SYS line and the rewriting of the driver line.

#include "fmv/config_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fmv::FindFileName;
using fmv::FindWord;
using fmv::NextToken;

// The lines of one file through the rewriter, one state for the file.
std::vector<std::string> rewrite(const std::vector<std::string>& lines, bool fmv_on,
                                 const char* device = "MSCD001") {
    // Declared outside the loop, because an option met in one line must still count as met when a
    // later driver line is rewritten.
    fmv::OptionsSeen seen{false, false};
    std::vector<std::string> out;
    char written[fmv::kWrittenBytes];
    for (const std::string& line : lines) {
        const int16_t n = fmv::RewriteLine(line.data(), static_cast<int16_t>(line.size()), device,
                                           fmv_on, seen, written);
        // The buffer is reused for each line and a line may hold NUL bytes, so only the returned
        // count says how much of it to take.
        out.emplace_back(written, static_cast<size_t>(n));
    }
    return out;
}

TEST(NextToken, SkipsControlsAndDelimitersAndStopsAtTheNext) {
    struct Case {
        const char* text;
        const char* delimiters;
        const char* word;
        size_t after;
    };
    // The offset is where the returned pointer stands: on the delimiter that ended the word, not
    // past it. In the first case the 7 characters of DEVICE= and the 8 of C:\X.SYS give 15, where
    // the blank is. Leading delimiters are passed over, so ==a=b yields a and offset 3; a text
    // without a word yields an empty word and the end of the text.
    const std::vector<Case> cases = {
        {"DEVICE=C:\\X.SYS /D", nullptr, "DEVICE=C:\\X.SYS", 15},
        {"   rem hello", nullptr, "rem", 6},
        {"\t\x01 FILES=30\tx", nullptr, "FILES=30", 11},  // tab always delimits
        {"a=b", "=", "a", 1},
        {"==a=b", "=", "a", 3},
        {"   ", nullptr, "", 3},
        {"", nullptr, "", 0},
    };
    for (const Case& c : cases) {
        char word[64];
        const char* after = NextToken(c.text, word, sizeof word, c.delimiters);
        EXPECT_STREQ(word, c.word) << c.text;
        EXPECT_EQ(static_cast<size_t>(after - c.text), c.after) << c.text;
    }
}

TEST(NextToken, CutsAWordLongerThanTheDestination) {
    char word[4];
    const char* text = "ABCDEFG next";
    // Four bytes hold three characters and the NUL. The pointer still passes all seven letters, so
    // DEFG is not handed out as a word at the next call.
    EXPECT_EQ(NextToken(text, word, sizeof word, nullptr), text + 7);
    EXPECT_STREQ(word, "ABC");
}

TEST(FindWord, FindsWholeWordsInAnyCase) {
    struct Case {
        const char* text;
        const char* word;
        const char* delimiters;
        int16_t at;
    };
    // A word is bounded by delimiters or the ends of the text, and = is a delimiter only when
    // passed in: x=rem gives 2 with it and -1 without. A longer word with the same start does not
    // end the search, so remx rem gives 5.
    const std::vector<Case> cases = {
        {"rem", "rem", nullptr, 0},      {"REM", "rem", nullptr, 0},
        {"Rem", "rem", nullptr, 0},      {"remark", "rem", nullptr, -1},
        {"xrem", "rem", nullptr, -1},    {"rem=1", "rem", nullptr, -1},
        {"a rem b", "rem", nullptr, 2},  {"a\trem\tb", "rem", nullptr, 2},
        {"x=rem", "rem", "=", 2},        {"x=rem", "rem", nullptr, -1},
        {"remx rem", "rem", nullptr, 5}, {"", "rem", nullptr, -1},
        {"re", "rem", nullptr, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindWord(c.text, c.word, c.delimiters), c.at) << c.text;
    }
}

TEST(FindFileName, NeedsNoFileNameCharacterOnEitherSide) {
    struct Case {
        const char* text;
        const char* name;
        int16_t at;
    };
    const std::vector<Case> cases = {
        {"VIRA10.386", "vira10.386", 0},
        {"DEVICE=C:\\OVIRA95\\VIRA10.386 /D:X", "vira10.386", 18},
        {"device=vira10.386", "vira10.386", 7},  // '=' at the start, end of line after
        {"DEVICE=C:\\VIRA10.3861", "vira10.386", -1},
        {"DEVICE=C:\\XVIRA10.386", "vira10.386", -1},
        {"DEVICE=C:\\VIRA10.386X", "vira10.386", -1},
        {"DEVICE=C:\\VIRA10.386.BAK", "vira10.386", 10},  // '.' ends a name
        {"XVIRA10.386 VIRA10.386", "vira10.386", 12},
        {"/D:MSCD001", "MSCD001", 3},
        {"/D:MSCD0011", "MSCD001", -1},
        {"/D:mscd001 /t", "MSCD001", 3},
        {"/D:MSCD001", "", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindFileName(c.text, c.name), c.at) << c.text;
    }
}

TEST(RewriteLine, DriverLineGetsTheOptionsOfTheMode) {
    struct Case {
        const char* line;
        bool on;
        const char* written;
    };
    // /T becomes /T=18 or /T=0 by the mode, while /X becomes /X=35 in both. An option present is
    // replaced where it stands, value and all, so /Tfast turns into /T=18 ahead of /D; an absent
    // one is appended, /T before /X. The rest of the line keeps its letter case.
    const std::vector<Case> cases = {
        {"DEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001", true,
         "DEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001 /T=18 /X=35\r\n"},
        {"DEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001", false,
         "DEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001 /T=0 /X=35\r\n"},
        {"device=c:\\ovira95\\vira10.386 /d:mscd001 /t=18 /x=40", false,
         "device=c:\\ovira95\\vira10.386 /d:mscd001 /T=0 /X=35\r\n"},
        {"DEVICE=C:\\VIRA95.386 /Tfast /D:MSCD001", true,
         "DEVICE=C:\\VIRA95.386 /T=18 /D:MSCD001 /X=35\r\n"},
        {"DEVICE=C:\\VIRA95.386 /Tfast /D:MSCD001", false,
         "DEVICE=C:\\VIRA95.386 /T=0 /D:MSCD001 /X=35\r\n"},
        // Blanks and tabs before a replaced word stay as they stood.
        {"DEVICE=VIRA10.386  /D:MSCD001\t/x:9  /T", true,
         "DEVICE=VIRA10.386  /D:MSCD001\t/X=35  /T=18\r\n"},
        // A /T inside a word is replaced from its slash on.
        {"DEVICE=VIRA10.386 /D:MSCD001 A/T", true, "DEVICE=VIRA10.386 /D:MSCD001 A/T=18 /X=35\r\n"},
        // A slash at the very end is written as it is.
        {"DEVICE=VIRA10.386 /D:MSCD001 /", true, "DEVICE=VIRA10.386 /D:MSCD001 / /T=18 /X=35\r\n"},
        {"  DEVICEHIGH=\\VIRA10.386 /D:MSCD001 /R=512", true,
         "  DEVICEHIGH=\\VIRA10.386 /D:MSCD001 /R=512 /T=18 /X=35\r\n"},
    };
    for (const Case& c : cases) {
        // Each case is a file of its own, so no option met in an earlier case can hold back an
        // append.
        EXPECT_EQ(rewrite({c.line}, c.on), std::vector<std::string>{c.written}) << c.line;
    }
}

TEST(RewriteLine, OtherLinesAreCopiedUnchanged) {
    const std::vector<std::string> lines = {
        "REM DEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001",
        "rem DEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001",
        "  Rem\tDEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001",
        "[common] VIRA10.386 /D:MSCD001",
        ";DEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001",
        "DEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD002 /T=0",  // another drive's line
        "DEVICE=C:\\OVIRA95\\XVIRA10.386 /D:MSCD001",
        "DEVICE=C:\\OVIRA95\\VIRA10.3861 /D:MSCD001",
        "DEVICE=C:\\DOS\\MSCD001.SYS /D:MSCD001 /T",  // the CD-ROM driver itself
        "FILES=30",
        "",
        "DEVICE=C:\\X.SYS\x1a /T",
    };
    std::vector<std::string> expected;
    for (const std::string& line : lines) {
        expected.push_back(line + "\r\n");
    }
    EXPECT_EQ(rewrite(lines, true), expected);
    EXPECT_EQ(rewrite(lines, false), expected);
}

TEST(RewriteLine, OptionsMetOnceAreNotAppendedToALaterDriverLine) {
    // An option appended is not one met: the second line still lacks /X.
    const auto written = rewrite(
        {
            "DEVICE=C:\\VIRA10.386 /D:MSCD001 /T=5",
            "DEVICE=C:\\VIRA95.386 /D:MSCD001",
            "DEVICE=C:\\VIRA95.386 /D:MSCD001 /X=1",
            "DEVICE=C:\\VIRA95.386 /D:MSCD001",
        },
        true);
    // /T is met in the first line, so no later line gets it appended. /X is met only in the third,
    // where 1 becomes 35; the second therefore still gets one, and the fourth, with both met, is
    // left as it came.
    EXPECT_EQ(written, (std::vector<std::string>{
                           "DEVICE=C:\\VIRA10.386 /D:MSCD001 /T=18 /X=35\r\n",
                           "DEVICE=C:\\VIRA95.386 /D:MSCD001 /X=35\r\n",
                           "DEVICE=C:\\VIRA95.386 /D:MSCD001 /X=35\r\n",
                           "DEVICE=C:\\VIRA95.386 /D:MSCD001\r\n",
                       }));
}

TEST(RewriteLine, NoDeviceNameMeansNoDriverLine) {
    EXPECT_EQ(rewrite({"DEVICE=VIRA10.386 /D:MSCD001"}, true, ""),
              std::vector<std::string>{"DEVICE=VIRA10.386 /D:MSCD001\r\n"});
}

TEST(RewriteLine, ALongLineOfShortOptionsFitsTheWrittenLine) {
    std::string line = "DEVICE=VIRA10.386 /D:MSCD001";
    // Each round adds three characters, which the rewriter turns into six, so the output grows
    // well beyond the input. With ten options, 28 + 30 = 58 characters become 28 + 60 + 8 = 96,
    // the 8 being the appended /X=35 with its blank and line end.
    while (line.size() + 3 <= fmv::kLineBytes - 1) {
        line += " /t";
    }
    const auto written = rewrite({line}, true);
    const size_t options = (line.size() - 28) / 3;
    std::string expected = "DEVICE=VIRA10.386 /D:MSCD001";
    for (size_t i = 0; i < options; ++i) {
        expected += " /T=18";
    }
    expected += " /X=35\r\n";
    EXPECT_EQ(written, std::vector<std::string>{expected});
}

TEST(RewriteLine, ANulByteInACopiedLineIsKept) {
    // The count is needed, as a string built from the bare literal would stop at the NUL: 8 + 1 +
    // 4 = 13 bytes.
    const std::string line("FILES=30\0junk", 13);
    EXPECT_EQ(rewrite({line}, true), std::vector<std::string>{line + "\r\n"});
}

}  // namespace
