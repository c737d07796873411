/*
 * Checks the functions that read and write the text of a settings file, with the file given as a
 * string, so no disk is involved. The reading tests share one awkward sample and compare the
 * copied bytes and the count for many buffer sizes. The writing tests give a text before and after
 * and compare the two in full, which also proves that untouched lines keep their bytes. Most
 * groups are tables of cases run by one short test body; the last test chains several writes and
 * reads the result back.
 */
#include "platform/win16/profile_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace win16 {
namespace {

// A byte string that may hold NULs: the literal without its own final NUL.
template <size_t N>
std::string bytes(const char (&s)[N]) {
    // N counts the literal's own NUL, so it is left off: bytes("1\0") has N = 3 and gives the two
    // characters '1' and NUL. Building the string from a plain pointer would stop at the first
    // NUL.
    return std::string(s, N - 1);
}

// A file with the awkward corners the readers must get right.
constexpr std::string_view kFile =
    "; settings of the monitor\r\n"
    "Stray=before any section\r\n"
    "[Ovimon]\r\n"
    "Autosave=1\r\n"
    "  Autoload  =  0  \r\n"
    "\r\n"
    "  [ Init ]  ; the setup program's\r\n"
    "State = \"Legacy run\"\r\n"
    "Quoted='x'\r\n"
    "Mismatched=\"x'\r\n"
    "Lone=\"\r\n"
    "Empty=\r\n"
    "; FMV=5\r\n"
    "FMV=17039395\r\n"
    "not a key line\r\n"
    "=no name\r\n"
    "Spaced Key = spaced value\r\n"
    "Dup=first\r\n"
    "dup=second\r\n"
    "[init]\r\n"
    "Later=only in the second copy\r\n";

// A missing section asks for the list of sections, a missing key for the list of a section's keys.
// The size is that of the caller's buffer with room for the closing NUL, while buffer holds the
// expected bytes with their NULs.
struct ReadCase {
    const char* what;
    std::optional<std::string_view> section;
    std::optional<std::string_view> key;
    std::string_view default_value;
    uint16_t size;
    std::string buffer;
    uint16_t count;
};

// The framework finds this by argument lookup and prints the case's name, where it would otherwise
// dump the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.what;
}

class ProfileRead : public ::testing::TestWithParam<ReadCase> {};

// Both results matter: the bytes show where the NULs fall, and the count leaves out the closing
// one. "17039395" fills 9 bytes and counts 8.
TEST_P(ProfileRead, CopiesWhatWindowsCopies) {
    const ReadCase& c = GetParam();
    const auto read = get_profile_string(kFile, c.section, c.key, c.default_value, c.size);
    EXPECT_EQ(read.buffer, c.buffer) << c.what;
    EXPECT_EQ(read.count, c.count) << c.what;
}

// Names match whatever their case and the blanks around them, and one pair of matching quotes
// comes off the value. A size of 4 leaves room for 3 characters, so "17039395" becomes "170"; size
// 1 holds just the NUL, and size 0 leaves the buffer untouched. A key that is present but empty
// gives the empty string and not the default.
INSTANTIATE_TEST_SUITE_P(
    Values, ProfileRead,
    ::testing::Values(
        ReadCase{"plain value", "Ovimon", "Autosave", "d", 80, bytes("1\0"), 1},
        ReadCase{"names ignore case", "OVIMON", "AUTOSAVE", "d", 80, bytes("1\0"), 1},
        ReadCase{"blanks around key and value", "ovimon", "autoload", "d", 80, bytes("0\0"), 1},
        ReadCase{"blanks around the asked names", " Ovimon ", " Autoload ", "d", 80, bytes("0\0"),
                 1},
        ReadCase{"header with blanks and a remark", "init", "FMV", "d", 80, bytes("17039395\0"), 8},
        ReadCase{"double quotes removed", "Init", "State", "d", 80, bytes("Legacy run\0"), 10},
        ReadCase{"single quotes removed", "Init", "Quoted", "d", 80, bytes("x\0"), 1},
        ReadCase{"unmatched quotes kept", "Init", "Mismatched", "d", 80, bytes("\"x'\0"), 3},
        ReadCase{"one quote alone kept", "Init", "Lone", "d", 80, bytes("\"\0"), 1},
        ReadCase{"empty value is not the default", "Init", "Empty", "d", 80, bytes("\0"), 0},
        ReadCase{"blank inside a key name", "Init", "spaced key", "d", 80, bytes("spaced value\0"),
                 12},
        ReadCase{"first of two keys", "Init", "DUP", "d", 80, bytes("first\0"), 5},
        ReadCase{"size - 1 characters fit", "Init", "FMV", "d", 9, bytes("17039395\0"), 8},
        ReadCase{"cut to size - 1", "Init", "FMV", "d", 4, bytes("170\0"), 3},
        ReadCase{"size 1 holds the NUL only", "Init", "FMV", "d", 1, bytes("\0"), 0},
        ReadCase{"size 0 receives nothing", "Init", "FMV", "d", 0, "", 0}));

// The default is given when the key or its section cannot be found, and it goes through the same
// cut: "Running" in 4 bytes becomes "Run". Blanks and tabs at its end are dropped, those at its
// start stay. "Later" stands in a second [init], which the reader does not look into, so it counts
// as absent.
INSTANTIATE_TEST_SUITE_P(
    Defaults, ProfileRead,
    ::testing::Values(
        ReadCase{"absent key", "Init", "Missing", "Run", 80, bytes("Run\0"), 3},
        ReadCase{"absent section", "Nowhere", "State", "Run", 80, bytes("Run\0"), 3},
        ReadCase{"trailing blanks of the default go", "Init", "Missing", "Run \t ", 80,
                 bytes("Run\0"), 3},
        ReadCase{"leading blanks of the default stay", "Init", "Missing", "  Run", 80,
                 bytes("  Run\0"), 5},
        ReadCase{"default cut to size - 1", "Init", "Missing", "Running", 4, bytes("Run\0"), 3},
        ReadCase{"commented key is not read", "Init", "; FMV", "d", 80, bytes("d\0"), 1},
        ReadCase{"line without '=' is not a key", "Init", "not a key line", "d", 80, bytes("d\0"),
                 1},
        ReadCase{"empty key names nothing", "Init", "", "d", 80, bytes("d\0"), 1},
        ReadCase{"empty section names nothing", "", "Stray", "d", 80, bytes("d\0"), 1},
        ReadCase{"second copy of a section is not read", "Init", "Later", "d", 80, bytes("d\0"),
                 1}));

// In a list each name ends in a NUL and one more NUL closes the whole. The count takes in the
// names' NULs but not the last: "Autosave" and "Autoload" make 9 + 9 = 18. A list that does not
// fit is cut to size - 2 characters and closed with two NULs, so size 10 keeps "Ovimon", its NUL
// and "I", and counts 8. The full list of sections needs 12 + 1 = 13 bytes.
INSTANTIATE_TEST_SUITE_P(
    Lists, ProfileRead,
    ::testing::Values(
        ReadCase{"keys of a section", "Ovimon", std::nullopt, "d", 80,
                 bytes("Autosave\0Autoload\0\0"), 18},
        ReadCase{"keys once each, lines that are no keys left out", "Init", std::nullopt, "d", 80,
                 bytes("State\0Quoted\0Mismatched\0Lone\0Empty\0FMV\0Spaced Key\0Dup\0\0"), 54},
        ReadCase{"keys of an absent section: empty list", "Nowhere", std::nullopt, "d", 80,
                 bytes("\0"), 0},
        ReadCase{"section names once each", std::nullopt, std::nullopt, "d", 80,
                 bytes("Ovimon\0Init\0\0"), 12},
        ReadCase{"section names, key ignored", std::nullopt, "Autosave", "d", 80,
                 bytes("Ovimon\0Init\0\0"), 12},
        ReadCase{"list that just fits", std::nullopt, std::nullopt, "d", 13,
                 bytes("Ovimon\0Init\0\0"), 12},
        ReadCase{"list cut inside a name", std::nullopt, std::nullopt, "d", 10,
                 bytes("Ovimon\0I\0\0"), 8},
        ReadCase{"list cut after a name", std::nullopt, std::nullopt, "d", 8, bytes("Ovimon\0\0"),
                 6},
        ReadCase{"list one byte short", std::nullopt, std::nullopt, "d", 12,
                 bytes("Ovimon\0Ini\0\0"), 10},
        ReadCase{"list in 2 bytes", "Ovimon", std::nullopt, "d", 2, bytes("\0\0"), 0},
        ReadCase{"list in 1 byte", "Ovimon", std::nullopt, "d", 1, bytes("\0"), 0},
        ReadCase{"list in 0 bytes", "Ovimon", std::nullopt, "d", 0, "", 0}));

// An empty text is a valid file: the list of sections is a lone NUL, and the values asked for come
// from the defaults.
TEST(ProfileText, EmptyFileHasNoSectionsAndGivesDefaults) {
    EXPECT_EQ(get_profile_string("", std::nullopt, std::nullopt, "", 80).buffer, bytes("\0"));
    EXPECT_EQ(get_profile_string("", "Init", "State", "Run", 80).buffer, bytes("Run\0"));
    EXPECT_EQ(get_profile_int("", "Ovimon", "autosave", 0), 0);
}

// The last line has no ending at all and must still be read as a key.
TEST(ProfileText, LfOnlyAndUnterminatedFilesReadAlike) {
    const std::string_view lf = "[Init]\nState=Legacy\nFMV=0";
    EXPECT_EQ(find_profile_value(lf, "Init", "State"), "Legacy");
    EXPECT_EQ(find_profile_value(lf, "Init", "FMV"), "0");
    EXPECT_EQ(profile_key_names(lf, "init"), (std::vector<std::string>{"State", "FMV"}));
}

// CR, LF and the pair CR LF must each count as one line ending, even when they are mixed in one
// text. The four variants hold the same settings, so the same five answers are expected of each.
TEST(ProfileText, CrOnlyLinesReadAsCrLfLines) {
    const struct {
        const char* name;
        std::string_view text;
    } cases[] = {
        {"CR LF", "[Init]\r\nState=Legacy\r\nFMV=0\r\n[B]\r\nk=v\r\n"},
        {"CR alone", "[Init]\rState=Legacy\rFMV=0\r[B]\rk=v\r"},
        {"CR alone, no last ending", "[Init]\rState=Legacy\rFMV=0\r[B]\rk=v"},
        {"mixed", "[Init]\rState=Legacy\r\nFMV=0\n[B]\rk=v\r\n"},
    };
    for (const auto& c : cases) {
        // Adds the variant's name to a failure message, since the checks below are the same for
        // the four texts.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(find_profile_value(c.text, "Init", "State"), "Legacy");
        EXPECT_EQ(find_profile_value(c.text, "Init", "FMV"), "0");
        EXPECT_EQ(find_profile_value(c.text, "B", "k"), "v");
        EXPECT_EQ(profile_key_names(c.text, "init"), (std::vector<std::string>{"State", "FMV"}));
        EXPECT_EQ(profile_section_names(c.text), (std::vector<std::string>{"Init", "B"}));
    }
    // A write changes the one line and keeps the others' endings.
    EXPECT_EQ(write_profile_string("[Init]\rState=Legacy\rFMV=0\r", "Init", "State", "2"),
              "[Init]\rState=2\r\nFMV=0\r");
}

TEST(ProfileText, HeaderWithoutClosingBracketNamesTheRestOfTheLine) {
    EXPECT_EQ(find_profile_value("[Init \r\nk=v\r\n", "init", "k"), "v");
    // The first header lacks its bracket and still names a section. The other two are empty once
    // blanks are trimmed, and an empty name is not listed.
    EXPECT_EQ(profile_section_names("[Init\r\n[]\r\n[ ]\r\n"), (std::vector<std::string>{"Init"}));
}

TEST(ProfileText, CarriageReturnIsNotPartOfTheValue) {
    // If the CR leaked into the value, the comparison with "v" would fail on a character that is
    // hard to see in the output.
    EXPECT_EQ(find_profile_value("[A]\r\nk=v\r\n", "A", "k"), "v");
    // A value in quotes would keep a CR inside them if the line ending leaked.
    EXPECT_EQ(find_profile_value("[A]\r\nk=\"v \"\r\n", "A", "k"), "v ");
}

// The value is put into a one-key file by the test, so blanks and quotes in it are read as they
// would be from a real line.
struct IntCase {
    std::string_view value;  // as it stands after "k="
    uint16_t expected;
};

void PrintTo(const IntCase& c, std::ostream* os) {
    *os << '"' << c.value << '"';
}

class ProfileInt : public ::testing::TestWithParam<IntCase> {};

// The default of 77 tells two outcomes apart: text that is no number gives 0, and just an empty
// value falls back to 77. The names are asked for in the other case than the file has them, so
// that matching is covered too.
TEST_P(ProfileInt, ReadsLeadingDecimalDigitsAsSixteenBits) {
    const std::string text = "[S]\r\nk=" + std::string(GetParam().value) + "\r\n";
    EXPECT_EQ(get_profile_int(text, "s", "K", 77), GetParam().expected) << GetParam().value;
}

// Reading stops at the first character that is no digit: "12abc" gives 12 and "0x10" gives 0. One
// minus directly before the digits is taken, a plus is not. The result keeps the low 16 bits:
// 70000 - 65536 = 4464, 65536 becomes 0 and -1 becomes 65535. Quotes come off first, so "\" 7\""
// still gives 7.
INSTANTIATE_TEST_SUITE_P(Values, ProfileInt,
                         ::testing::Values(IntCase{"1", 1}, IntCase{"0", 0}, IntCase{"  42  ", 42},
                                           IntCase{"\" 7\"", 7}, IntCase{"'9'", 9},
                                           IntCase{"12abc", 12}, IntCase{"3.9", 3},
                                           IntCase{"0x10", 0}, IntCase{"abc", 0}, IntCase{"+5", 0},
                                           IntCase{"--5", 0}, IntCase{"- 5", 0}, IntCase{"-", 0},
                                           IntCase{"-1", 65535}, IntCase{"-32768", 32768},
                                           IntCase{"65535", 65535}, IntCase{"65536", 0},
                                           IntCase{"70000", 4464}, IntCase{"", 77}));

// The default passes through the same 16 bits as a value read from the file, so -1 comes back as
// 65535.
TEST(ProfileText, AbsentIntegerGivesTheDefaultAsSixteenBitsUnsigned) {
    EXPECT_EQ(get_profile_int(kFile, "Ovimon", "Nothing", 5), 5);
    EXPECT_EQ(get_profile_int(kFile, "Nowhere", "Autosave", 0), 0);
    EXPECT_EQ(get_profile_int(kFile, "Ovimon", "Nothing", -1), 65535);
    EXPECT_EQ(get_profile_int(kFile, "Ovimon", "autosave", 0), 1);
}

// What is absent decides the action: without a value the key is deleted, and without a key the
// whole section goes, whatever the value says.
struct WriteCase {
    const char* what;
    std::string_view before;
    std::string_view section;
    std::optional<std::string_view> key;
    std::optional<std::string_view> value;
    std::string_view after;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.what;
}

class ProfileWrite : public ::testing::TestWithParam<WriteCase> {};

// An empty result means that the write was refused, so that is ruled out before the text is
// compared.
TEST_P(ProfileWrite, ChangesOnlyTheLinesItMust) {
    const WriteCase& c = GetParam();
    const std::optional<std::string> written =
        write_profile_string(c.before, c.section, c.key, c.value);
    ASSERT_TRUE(written.has_value()) << c.what;
    EXPECT_EQ(*written, c.after) << c.what;
}

// The key's spelling and the blanks before the value stay; everything after them is replaced,
// quotes and trailing blanks included. The new line ends in CR LF even in a file of LF lines, and
// its neighbours keep their own endings. Where a section occurs twice, the first one is written,
// the one that the reader looks into.
INSTANTIATE_TEST_SUITE_P(
    ExistingKey, ProfileWrite,
    ::testing::Values(
        WriteCase{"value replaced, key keeps spelling and place",
                  "[Ovimon]\r\nAutoSave=1\r\nAutoload=1\r\n", "ovimon", "AUTOSAVE", "0",
                  "[Ovimon]\r\nAutoSave=0\r\nAutoload=1\r\n"},
        WriteCase{"blanks before the value kept, after it dropped",
                  "[S]\r\n  Key = old value  \r\n", "S", "key", "new", "[S]\r\n  Key = new\r\n"},
        WriteCase{"quoted value replaced whole", "[S]\r\nk=\"a b\"\r\n", "S", "k", "c",
                  "[S]\r\nk=c\r\n"},
        WriteCase{"empty value replaced", "[S]\r\nk=\r\nj=1\r\n", "S", "k", "2",
                  "[S]\r\nk=2\r\nj=1\r\n"},
        WriteCase{"first of two sections written", "[A]\r\nx=1\r\n[a]\r\nx=2\r\n", "A", "x", "9",
                  "[A]\r\nx=9\r\n[a]\r\nx=2\r\n"},
        WriteCase{"last line without ending", "[A]\r\nx=1", "A", "x", "2", "[A]\r\nx=2\r\n"},
        WriteCase{"LF-only file: written line gets CR LF, others kept", "[A]\nx=1\n\n[B]\ny=2\n",
                  "A", "x", "5", "[A]\nx=5\r\n\n[B]\ny=2\n"}));

// A new key goes after the last line of the section that is a key, or right after the header if
// there is none. Notes and blank lines that lead up to the next header thus stay next to it. In
// the last case "y=2" lands after "x = 1" and before "last", as a line without '=' is no key.
// Names are trimmed but the value is not: " k " and " v " give "k= v ".
INSTANTIATE_TEST_SUITE_P(
    NewKey, ProfileWrite,
    ::testing::Values(
        WriteCase{"after the last key, before the next section's blank lines and notes",
                  "[A]\r\nx=1\r\n; about B\r\n\r\n[B]\r\ny=2\r\n", "a", "z", "3",
                  "[A]\r\nx=1\r\nz=3\r\n; about B\r\n\r\n[B]\r\ny=2\r\n"},
        WriteCase{"section without keys: right after its header", "[A]\r\n\r\n[B]\r\n", "A", "z",
                  "3", "[A]\r\nz=3\r\n\r\n[B]\r\n"},
        WriteCase{"a commented key is not a key", "[A]\r\n;z=1\r\n", "A", "z", "2",
                  "[A]\r\nz=2\r\n;z=1\r\n"},
        WriteCase{"in the last section", "[A]\r\nx=1\r\n", "A", "z", "3", "[A]\r\nx=1\r\nz=3\r\n"},
        WriteCase{"after a last line without ending", "[A]\r\nx=1", "A", "z", "3",
                  "[A]\r\nx=1\r\nz=3\r\n"},
        WriteCase{"in an LF-only file", "[A]\nx=1\n\n[B]\ny=2\n", "B", "z", "3",
                  "[A]\nx=1\n\n[B]\ny=2\nz=3\r\n"},
        WriteCase{"a key before the first section does not count", "x=1\r\n[A]\r\n", "A", "x", "2",
                  "x=1\r\n[A]\r\nx=2\r\n"},
        WriteCase{"names written trimmed, value as given", "[A]\r\n", " A ", " k ", " v ",
                  "[A]\r\nk= v \r\n"},
        WriteCase{"empty value", "[A]\r\n", "A", "k", "", "[A]\r\nk=\r\n"},
        WriteCase{"odd lines kept byte for byte",
                  "junk\r\n[A]  ; remark\r\n  ; c\r\n   \r\nnot a key\r\nx = 1\t\r\n\tlast\n", "A",
                  "y", "2",
                  "junk\r\n[A]  ; remark\r\n  ; c\r\n   \r\nnot a key\r\nx = 1\t\r\ny=2\r\n"
                  "\tlast\n"}));

// One blank line is put before the new header, unless the file is empty or already ends in one. A
// last line without an ending gets one first, or the header would be joined to it: "; hello" is
// followed by CR LF, a blank line and then [B].
INSTANTIATE_TEST_SUITE_P(
    NewSection, ProfileWrite,
    ::testing::Values(WriteCase{"at the end after a blank line", "[A]\r\nx=1\r\n", "B", "y", "2",
                                "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
                      WriteCase{"empty file: no blank line", "", "B", "y", "2", "[B]\r\ny=2\r\n"},
                      WriteCase{"file ending in a blank line: no second one", "[A]\r\nx=1\r\n\r\n",
                                "B", "y", "2", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
                      WriteCase{"file without final newline", "[A]\r\nx=1", "B", "y", "2",
                                "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
                      WriteCase{"LF-only file", "[A]\nx=1\n", "B", "y", "2",
                                "[A]\nx=1\n\r\n[B]\r\ny=2\r\n"},
                      WriteCase{"only a comment in the file", "; hello", "B", "y", "2",
                                "; hello\r\n\r\n[B]\r\ny=2\r\n"}));

// Unlike a replacement, a deletion reaches every copy of the key in its section, or every copy of
// the section; if one were left, the reader would find it next. A section goes with its notes and
// blank lines up to the next header. When nothing matches, the text comes back unchanged and even
// a missing last line ending is not added.
INSTANTIATE_TEST_SUITE_P(
    Deletes, ProfileWrite,
    ::testing::Values(
        WriteCase{"null value deletes the key", "[A]\r\nx=1\r\ny=2\r\n", "a", "X", std::nullopt,
                  "[A]\r\ny=2\r\n"},
        WriteCase{"every copy of the key in the section", "[A]\r\nx=1\r\nX=2\r\ny=3\r\n", "A", "x",
                  std::nullopt, "[A]\r\ny=3\r\n"},
        WriteCase{"key of another section stays", "[A]\r\ny=1\r\n[B]\r\nx=2\r\n", "A", "x",
                  std::nullopt, "[A]\r\ny=1\r\n[B]\r\nx=2\r\n"},
        WriteCase{"last key without ending", "[A]\r\ny=1\r\nx=2", "A", "x", std::nullopt,
                  "[A]\r\ny=1\r\n"},
        WriteCase{"absent key: nothing changes", "[A]\nx=1", "A", "z", std::nullopt, "[A]\nx=1"},
        WriteCase{"absent section: nothing changes", "[A]\nx=1", "B", "x", std::nullopt,
                  "[A]\nx=1"},
        WriteCase{"null key deletes the section and its lines",
                  "[A]\r\nx=1\r\n\r\n[B]\r\n; about B\r\ny=2\r\n\r\n[C]\r\nz=3\r\n", "b",
                  std::nullopt, std::nullopt, "[A]\r\nx=1\r\n\r\n[C]\r\nz=3\r\n"},
        WriteCase{"every copy of the section", "[A]\r\nx=1\r\n[B]\r\n[a]\r\ny=2\r\n", "A",
                  std::nullopt, std::nullopt, "[B]\r\n"},
        WriteCase{"last section without ending", "[A]\r\nx=1\r\n[B]\r\ny=2", "B", std::nullopt,
                  std::nullopt, "[A]\r\nx=1\r\n"},
        WriteCase{"null key ignores the value", "[A]\r\nx=1\r\n[B]\r\n", "A", std::nullopt, "v",
                  "[B]\r\n"},
        WriteCase{"absent section: nothing to delete", "x=1\n", "A", std::nullopt, std::nullopt,
                  "x=1\n"}));

// Holds no expected text: a refused write gives back no file at all, so there is nothing to
// compare.
struct RefusedCase {
    const char* what;
    std::string_view section;
    std::optional<std::string_view> key;
    std::optional<std::string_view> value;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.what;
}

class ProfileWriteRefused : public ::testing::TestWithParam<RefusedCase> {};

// A refusal is an empty optional and not the unchanged text, which the caller could not tell from
// a deletion that found nothing to delete.
TEST_P(ProfileWriteRefused, NamesThatWouldBreakTheFileAreRefused) {
    const RefusedCase& c = GetParam();
    EXPECT_FALSE(write_profile_string("[A]\r\nx=1\r\n", c.section, c.key, c.value).has_value())
        << c.what;
}

// Each of these names would be read back as something else. A key "a=b" would come back as key
// "a", ";k" as a comment and "[k" as a header, and a line break in the value would let "[B]" start
// a section of its own. Deletions are held to the same rules. The name with a NUL gives its length
// of 3 explicitly, because a view made from the plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Names, ProfileWriteRefused,
    ::testing::Values(RefusedCase{"empty section", "", "k", "v"},
                      RefusedCase{"blank section", "  ", "k", "v"},
                      RefusedCase{"blank section, delete", " ", std::nullopt, std::nullopt},
                      RefusedCase{"']' in section", "A]B", "k", "v"},
                      RefusedCase{"line break in section", "A\nB", "k", "v"},
                      RefusedCase{"empty key", "A", "", "v"},
                      RefusedCase{"'=' in key", "A", "a=b", "v"},
                      RefusedCase{"key read as a comment", "A", ";k", "v"},
                      RefusedCase{"key read as a header", "A", "[k", "v"},
                      RefusedCase{"CR in key", "A", "k\r", std::nullopt},
                      RefusedCase{"NUL in key", "A", std::string_view("k\0j", 3), "v"},
                      RefusedCase{"line break in value", "A", "x", "1\r\n[B]"}));

// Starts from an empty file and makes six writes. The first four create two sections with two keys
// each; the last two change Autosave and FMV, which must stay in their places, so FMV still stands
// before CDStatus in the expected text.
TEST(ProfileText, MonitorSettingsRoundTrip) {
    std::string file;
    for (const auto& [section, key, value] :
         {std::tuple{"Ovimon", "Autosave", "1"}, std::tuple{"Ovimon", "Autoload", "0"},
          std::tuple{"Init", "FMV", "17039395"}, std::tuple{"Init", "CDStatus", "0 1a ff 0"},
          std::tuple{"Ovimon", "Autosave", "0"}, std::tuple{"Init", "FMV", "0"}}) {
        // Each write takes the text that the one before it returned. value() throws if a write is
        // refused, which fails the test at that step.
        file = write_profile_string(file, section, key, value).value();
    }
    EXPECT_EQ(file,
              "[Ovimon]\r\nAutosave=0\r\nAutoload=0\r\n\r\n[Init]\r\nFMV=0\r\n"
              "CDStatus=0 1a ff 0\r\n");
    // The default is 1, so the 0 can only have come from the file.
    EXPECT_EQ(get_profile_int(file, "OVIMON", "autosave", 1), 0);
    EXPECT_EQ(get_profile_string(file, "init", "cdstatus", "", 1024).buffer, bytes("0 1a ff 0\0"));
    EXPECT_EQ(profile_section_names(file), (std::vector<std::string>{"Ovimon", "Init"}));
}

}  // namespace
}  // namespace win16
