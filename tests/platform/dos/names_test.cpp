// 8.3 names, device names, wildcard matching, find-first's attribute rule
// and volume label names.

#include "platform/dos/dos_names.h"

#include <gtest/gtest.h>

#include "platform/dos/dos_services.h"

namespace {

using namespace std::string_literals;

// Checks the pure name rules of the DOS layer, with no drive or file involved. Names and patterns
// are first brought to upper-case 8.3 form or refused; fcb_form then spreads them over eleven
// padded bytes, the form in which the wildcard results are easiest to follow. Separate tests cover
// device names, the attribute mask of a search and the 8.3 look of volume labels. Most tests walk
// a table and print the failing row's input.
TEST(DosNames, EightThreeNamesAreUpperCasedAndEverythingElseRefused) {
    struct Case {
        const char* name;
        std::optional<std::string> dos;
    };
    const Case cases[] = {
        {"readme.txt", "README.TXT"},
        {"ReadMe.Txt", "README.TXT"},
        {"DATA", "DATA"},
        {"notes.", "NOTES"},
        {"12345678.123", "12345678.123"},
        {"A!#$%&'(.)-@", "A!#$%&'(.)-@"},
        {"^_`{}~.X", "^_`{}~.X"},
        {"123456789.TXT", std::nullopt},  // name too long
        {"README.TEXT", std::nullopt},    // extension too long
        {"A.B.C", std::nullopt},
        {".PROFILE", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"MY FILE", std::nullopt},
        {"A*.TXT", std::nullopt},
        {"A?.TXT", std::nullopt},
        {"A+B", std::nullopt},
        {"A,B", std::nullopt},
        {"A;B", std::nullopt},
        {"A=B", std::nullopt},
        {"A[B]", std::nullopt},
        {"A|B", std::nullopt},
        {"A<B", std::nullopt},
        {"A\"B", std::nullopt},
        {"A:B", std::nullopt},
        {"A\\B", std::nullopt},
        {"A/B", std::nullopt},
        {"TAB\tX", std::nullopt},
        {"BELL\a", std::nullopt},
        {"caf\xc3\xa9", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos::to_83(c.name), c.dos) << c.name;
    }
    // The s suffix keeps the zero byte and the X in the string; through a plain char pointer the
    // text would end after NUL.
    EXPECT_EQ(dos::to_83("NUL\0X"s), std::nullopt);
}

TEST(DosNames, PatternsMayHoldWildcards) {
    EXPECT_EQ(dos::to_83_pattern("*.*"), "*.*");
    EXPECT_EQ(dos::to_83_pattern("a?c.t*"), "A?C.T*");
    // The length limits hold for patterns too: this extension has seven letters where three are
    // allowed.
    EXPECT_EQ(dos::to_83_pattern("*.TOOLONG"), std::nullopt);
    EXPECT_EQ(dos::to_83_pattern("A B.*"), std::nullopt);
}

TEST(DosNames, DeviceNamesWithOrWithoutExtensionInAnyCase) {
    for (const char* name : {"CON", "nul", "Aux", "PRN", "COM1", "com4", "LPT1", "LPT3", "CLOCK$",
                             "NUL.TXT", "con.", "lpt2.dat", "CLOCK$.X"}) {
        EXPECT_TRUE(dos::is_device_name(name)) << name;
    }
    // Only the part before the dot counts, so README.NUL is an ordinary name while NUL.TXT is a
    // device. The port numbers stop at COM4 and LPT3, and COM0 is none of them.
    for (const char* name : {"CONFIG.SYS", "NULL", "COM5", "COM0", "LPT4", "CLOCK", "AUXI.TXT",
                             "XCON", "CO", "README.NUL"}) {
        EXPECT_FALSE(dos::is_device_name(name)) << name;
    }
}

TEST(DosNames, DirectoryFormPadsAndExpandsStars) {
    // The result has no terminator and no dot: eight bytes of name, then three of extension,
    // padded with blanks. A star fills the rest of its own field with '?', so AB*X.T* becomes AB
    // and six '?', then T and two; the X is lost.
    auto text = [](const dos::FcbName& name) { return std::string(name.begin(), name.end()); };
    EXPECT_EQ(text(dos::fcb_form("README.TXT")), "README  TXT");
    EXPECT_EQ(text(dos::fcb_form("A")), "A          ");
    EXPECT_EQ(text(dos::fcb_form("*.*")), "???????????");
    EXPECT_EQ(text(dos::fcb_form("AB*X.T*")), "AB??????T??");
    EXPECT_EQ(text(dos::fcb_form("*")), "????????   ");
    EXPECT_EQ(text(dos::fcb_form("..")), "..         ");
}

TEST(DosNames, WildcardsMatchAsDosDoes) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // Results follow from comparing the eleven-byte forms position by position. READ*.* fails on
    // REA.TXT because the D meets a blank, and * fails on DATA.BIN because its extension field is
    // blank and cannot equal BIN.
    const Case cases[] = {
        {"*.*", "README.TXT", true},
        {"*.*", "DATA", true},
        {"*.*", ".", true},
        {"*.*", "..", true},
        {"*.TXT", "README.TXT", true},
        {"*.TXT", "README.TX", false},
        {"READ*.*", "README.TXT", true},
        {"READ*.*", "REA.TXT", false},
        {"R*E.TXT", "RX.TXT", true},  // what follows '*' is ignored
        {"?.TXT", "A.TXT", true},
        {"?.TXT", "AB.TXT", false},
        {"A?.TXT", "A.TXT", true},  // '?' matches the padding
        {"A?.TXT", "AB.TXT", true},
        {"A?.TXT", "ABC.TXT", false},
        {"*", "DATA", true},
        {"*", "DATA.BIN", false},  // no dot: no extension
        {"*.", "DATA", true},
        {"*.", "DATA.BIN", false},
        {"DATA.???", "DATA", true},
        {"DATA.???", "DATA.B", true},
        {"README.TXT", "README.TXT", true},
        {"README.TXT", "README.TX", false},
        {"*.*", "X", true},
        {"X*.*", "..", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos::wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    }
}

TEST(DosNames, AttributeMaskAdmitsHiddenSystemAndDirectoriesOnlyWhenAsked) {
    using dos::kArchive, dos::kDirectory, dos::kHidden, dos::kReadOnly, dos::kSystem;
    struct Case {
        uint8_t entry;
        uint8_t mask;
        bool found;
    };
    // An entry is found when each hidden, system or directory bit it has is also in the mask.
    // Extra mask bits do no harm, and read-only and archive never exclude an entry. Hidden plus
    // system with a mask of hidden fails on the system bit.
    const Case cases[] = {
        {0, 0, true},
        {kArchive, 0, true},
        {kReadOnly, 0, true},
        {kReadOnly | kArchive, 0, true},
        {kHidden, 0, false},
        {kHidden, kHidden, true},
        {kSystem, 0, false},
        {kSystem, kSystem, true},
        {kSystem, kHidden, false},
        {kHidden | kSystem, kHidden, false},
        {kHidden | kSystem, kHidden | kSystem, true},
        {kDirectory, 0, false},
        {kDirectory, kDirectory, true},
        {kDirectory | kHidden, kDirectory, false},
        {kDirectory | kHidden, kDirectory | kHidden, true},
        {kArchive, kDirectory, true},  // files come with directories
        {kArchive, kHidden | kSystem | kDirectory, true},
    };
    for (const Case& c : cases) {
        // The braces turn the bytes into int for the message, since a uint8_t would print as a
        // character.
        EXPECT_EQ(dos::attributes_match(c.entry, c.mask), c.found)
            << int{c.entry} << " mask " << int{c.mask};
    }
}

TEST(DosNames, VolumeLabelsShowAsEightThree) {
    // Labels keep their case and inner blanks. Past eight characters a dot is put in and at most
    // three more follow: "ovira demo1" splits into "ovira de" and "mo1". Trailing blanks are
    // dropped first, so a padded short label gets no dot.
    EXPECT_EQ(dos::label_name("OVIRA"), "OVIRA");
    EXPECT_EQ(dos::label_name("ovira demo1"), "ovira de.mo1");
    EXPECT_EQ(dos::label_name("A_VERY_LONG_CD_LABEL"), "A_VERY_L.ONG");
    EXPECT_EQ(dos::label_name("DISC        "), "DISC");
    EXPECT_EQ(dos::label_name(""), "");
}

}  // namespace
