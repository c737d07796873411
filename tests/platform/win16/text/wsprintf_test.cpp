/*
 * Checks wsprintf_format against tables of format strings, arguments and exact expected text, with
 * plain conversions taking 16-bit values and the l forms 32-bit ones. Each table is its own
 * instance of one parameterised suite, whose single test body formats the case and compares the
 * result. The two plain tests at the end build their input at run time and cover the output limit
 * and how far a string argument is read. No state passes from one case to another.
 */
#include "platform/win16/wsprintf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace win16 {
namespace {

// GoogleTest keeps the cases until the tests run, so both views must refer to text that lives that
// long. String literals do; a temporary std::string would leave a dangling view.
struct FormatCase {
    std::string_view format;
    std::vector<WsprintfArg> args;
    std::string_view expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FormatCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << '"' << c.format << '"';
}

class Wsprintf : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Wsprintf, FormatsAsSixteenBitWindows) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(wsprintf_format(c.format, c.args), c.expected) << '"' << c.format << '"';
}

// Gives an argument an explicit 16-bit type, because a bare literal such as 5 would be an int.
constexpr int16_t i16(int v) {
    return static_cast<int16_t>(v);
}
constexpr uint16_t u16(unsigned v) {
    return static_cast<uint16_t>(v);
}

// The conversion decides how the low 16 bits are read, not the argument's type. 70000 is 65536 +
// 4464, so %d prints 4464, and u16(65535) prints as -1. For %c just the low byte counts: 0x141
// leaves 0x41, which is 'A', and a zero character adds no text.
INSTANTIATE_TEST_SUITE_P(
    SixteenBit, Wsprintf,
    ::testing::Values(
        FormatCase{"%d", {i16(-5)}, "-5"}, FormatCase{"%i", {i16(42)}, "42"},
        FormatCase{"%d", {i16(INT16_MIN)}, "-32768"}, FormatCase{"%d", {u16(65535)}, "-1"},
        FormatCase{"%d", {int32_t{70000}}, "4464"}, FormatCase{"%u", {i16(-1)}, "65535"},
        FormatCase{"%u", {i16(-32768)}, "32768"}, FormatCase{"%u", {uint32_t{65536 + 5}}, "5"},
        FormatCase{"%x", {i16(-1)}, "ffff"}, FormatCase{"%X", {u16(0xBEEF)}, "BEEF"},
        FormatCase{"%x", {int32_t{0x12345}}, "2345"}, FormatCase{"%c", {i16('A')}, "A"},
        FormatCase{"%c", {i16(0x141)}, "A"}, FormatCase{"[%c]", {i16(0)}, "[]"}));

// A 16-bit argument is widened by its own signedness: i16(-1) becomes 0xFFFFFFFF and prints
// 4294967295, while u16(65535) stays 65535. 17039395 is 0x01040023, so losing the high word would
// print 35.
INSTANTIATE_TEST_SUITE_P(ThirtyTwoBit, Wsprintf,
                         ::testing::Values(FormatCase{"%ld", {int32_t{-100000}}, "-100000"},
                                           FormatCase{"%li", {int32_t{INT32_MIN}}, "-2147483648"},
                                           FormatCase{"%lu", {int32_t{-1}}, "4294967295"},
                                           FormatCase{"%lu", {uint32_t{3000000000u}}, "3000000000"},
                                           FormatCase{"%lx", {uint32_t{0xDEADBEEFu}}, "deadbeef"},
                                           FormatCase{"%lX", {uint32_t{0xDEADBEEFu}}, "DEADBEEF"},
                                           FormatCase{"%ld", {i16(-5)}, "-5"},
                                           FormatCase{"%lu", {i16(-1)}, "4294967295"},
                                           FormatCase{"%lu", {u16(65535)}, "65535"},
                                           FormatCase{"%ld", {int32_t{17039395}}, "17039395"}));

// Precision cuts the string before width pads it: %5.2s takes "ab" from "abcdef" and puts three
// spaces in front. The 0 flag still pads strings with spaces. A null pointer and a number passed
// for %s both give "(null)".
INSTANTIATE_TEST_SUITE_P(
    Strings, Wsprintf,
    ::testing::Values(
        FormatCase{"%s", {"hello"}, "hello"},
        FormatCase{"%s", {static_cast<const char*>(nullptr)}, "(null)"},
        FormatCase{"%s", {i16(5)}, "(null)"}, FormatCase{"%.3s", {"abcdef"}, "abc"},
        FormatCase{"%.10s", {"abc"}, "abc"}, FormatCase{"[%.0s]", {"abc"}, "[]"},
        FormatCase{"[%5s]", {"ab"}, "[   ab]"}, FormatCase{"[%-5s]", {"ab"}, "[ab   ]"},
        FormatCase{"[%05s]", {"ab"}, "[   ab]"}, FormatCase{"[%5.2s]", {"abcdef"}, "[   ab]"},
        FormatCase{"[%3c]", {i16('x')}, "[  x]"}, FormatCase{"[%-3c]", {i16('x')}, "[x  ]"},
        FormatCase{"[%3c]", {i16(0)}, "[   ]"}, FormatCase{"%ls", {"x"}, "x"}));

// Precision sets a minimum number of digits, not counting the sign, so -7 with %.3d gives -007.
// The 0x prefix does count towards the width: %#06x turns 255 into 0x00ff. A minus flag overrides
// zero padding. Two results differ from standard C: zero with %.0d still prints 0, and %#x gives
// zero its prefix.
INSTANTIATE_TEST_SUITE_P(
    WidthAndFlags, Wsprintf,
    ::testing::Values(
        FormatCase{"[%5d]", {i16(42)}, "[   42]"}, FormatCase{"[%-5d]", {i16(42)}, "[42   ]"},
        FormatCase{"[%05d]", {i16(-42)}, "[-0042]"}, FormatCase{"[%-05d]", {i16(42)}, "[42   ]"},
        FormatCase{"[%1d]", {i16(-1234)}, "[-1234]"}, FormatCase{"[%.3d]", {i16(7)}, "[007]"},
        FormatCase{"[%.3d]", {i16(-7)}, "[-007]"}, FormatCase{"[%6.3d]", {i16(7)}, "[   007]"},
        FormatCase{"[%.2d]", {i16(12345)}, "[12345]"}, FormatCase{"[%.0d]", {i16(0)}, "[0]"},
        FormatCase{"[%.d]", {i16(0)}, "[0]"}, FormatCase{"%#x", {i16(255)}, "0xff"},
        FormatCase{"%#X", {i16(255)}, "0XFF"}, FormatCase{"%#x", {i16(0)}, "0x0"},
        FormatCase{"[%#06x]", {i16(255)}, "[0x00ff]"},
        FormatCase{"[%#8lx]", {uint32_t{0xBEEF}}, "[  0xbeef]"},
        FormatCase{"[%-#8lX]", {uint32_t{0xBEEF}}, "[0XBEEF  ]"}, FormatCase{"%#d", {i16(5)}, "5"},
        FormatCase{"%08lX", {uint32_t{0x1234}}, "00001234"},
        FormatCase{"[%0-5u]", {u16(7)}, "[7    ]"}));

// An unsupported conversion loses its percent sign, width and precision, leaves its letter as text
// and uses up no argument, so the 7 in "%5.2f %d" goes to %d. A specification cut off by the end
// of the format prints nothing. The last case passes its length, 5, because a view made from the
// literal alone would already end at the zero.
INSTANTIATE_TEST_SUITE_P(
    NotConversions, Wsprintf,
    ::testing::Values(FormatCase{"100%%", {}, "100%"}, FormatCase{"%f", {i16(7)}, "f"},
                      FormatCase{"%5.2f %d", {i16(7)}, "f 7"}, FormatCase{"%lf", {}, "f"},
                      FormatCase{"%+d %d", {i16(5)}, "+d 5"}, FormatCase{"%*d", {i16(5)}, "*d"},
                      FormatCase{"[%5%]", {}, "[%]"}, FormatCase{"abc%", {}, "abc"},
                      FormatCase{"abc%-5", {}, "abc"}, FormatCase{"abc%l", {i16(1)}, "abc"},
                      FormatCase{std::string_view("ab\0%d", 5), {i16(1)}, "ab"}));

// Arguments are taken in order and surplus ones are ignored. Missing ones read as 0, a null string
// or a zero character, and a string given to %d prints 0.
INSTANTIATE_TEST_SUITE_P(
    Arguments, Wsprintf,
    ::testing::Values(FormatCase{"ovipre manual %ld %ld %s",
                                 {int32_t{3}, int32_t{1000}, "SLOG.TMP"},
                                 "ovipre manual 3 1000 SLOG.TMP"},
                      FormatCase{"%lx %lx %lx %lx",
                                 {uint32_t{0}, uint32_t{0x1A}, uint32_t{0xFFFFFFFFu}, uint32_t{7}},
                                 "0 1a ffffffff 7"},
                      FormatCase{"%d-%u-%s", {i16(-1), i16(-1), "x"}, "-1-65535-x"},
                      FormatCase{"%d", {i16(1), i16(2)}, "1"},
                      FormatCase{"%d %s %c|", {}, "0 (null) |"}, FormatCase{"%d", {"text"}, "0"}));

// The limit holds wherever the characters come from: an argument, the format's own text or
// padding.
TEST(WsprintfLimit, TextStopsAt1023Characters) {
    const std::string long_text(2000, 'a');
    const std::vector<WsprintfArg> text_arg{long_text.c_str()};
    EXPECT_EQ(wsprintf_format("%s", text_arg), std::string(1023, 'a'));
    EXPECT_EQ(wsprintf_format(long_text, {}), std::string(1023, 'a'));

    const std::string just_fits(1023, 'b');
    EXPECT_EQ(wsprintf_format(just_fits, {}), just_fits);
    // The text already fills all 1023 places, so the number adds nothing.
    EXPECT_EQ(wsprintf_format(just_fits + "%d", {i16(5)}), just_fits);

    // A huge width fills the buffer with padding; the digit no longer fits.
    EXPECT_EQ(wsprintf_format("%99999999999d", {i16(1)}), std::string(1023, ' '));
    // Left-aligned, the digit comes first and the padding is what gets cut, after 1022 spaces.
    EXPECT_EQ(wsprintf_format("%-2000d", {i16(1)}), "1" + std::string(1022, ' '));
}

// The array has no terminating zero, so looking for one beyond the third character would read out
// of bounds.
TEST(WsprintfLimit, PrecisionBoundsHowFarAStringIsRead) {
    const char unterminated[3] = {'a', 'b', 'c'};
    EXPECT_EQ(wsprintf_format("%.3s", {unterminated}), "abc");
}

}  // namespace
}  // namespace win16
