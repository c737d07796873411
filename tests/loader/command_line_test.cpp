// The loader's command line and the number of sectors it loads.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "loader/command_line.h"

namespace {

using namespace ovipre;

TEST(CommandLine, ReadsTheFourFieldsAsTheirConversionsDo) {
    const struct {
        std::string line;
        int16_t fields;
        std::string mode;
        int16_t drive;
        int32_t limit;
        std::string path;
    } cases[] = {
        {"manual 3 900 1A2B3C.QVX", 4, "manual", 3, 900, "1A2B3C.QVX"},
        {"  auto\t4   -1  slog.tmp  ", 4, "auto", 4, -1, "slog.tmp"},
        {"manual +3 +12 X", 4, "manual", 3, 12, "X"},
        // Numbers are read from the front of a word; what follows is the
        // next field's, as sscanf leaves it.
        {"manual 3 900x F", 4, "manual", 3, 900, "x"},
        {"manual 3 900F", 4, "manual", 3, 900, "F"},
        {"manual 3x 900 F", 2, "manual", 3, 0, ""},
        // 16 and 32 bits, wrapping.
        {"manual 65539 4294967297 F", 4, "manual", 3, 1, "F"},
        {"manual -65535 2147483648 F", 4, "manual", 1, INT32_MIN, "F"},
        {"manual 3 900", 3, "manual", 3, 900, ""},
        {"manual 3", 2, "manual", 3, 0, ""},
        {"manual", 1, "manual", 0, 0, ""},
        {"", 0, "", 0, 0, ""},
        {"   ", 0, "", 0, 0, ""},
        {"manual - 900 F", 1, "manual", 0, 0, ""},
        {"manual 3 900 F extra words", 4, "manual", 3, 900, "F"},
    };
    for (const auto& c : cases) {
        LoaderCommand command;
        EXPECT_EQ(ScanCommandLine(c.line.c_str(), &command), c.fields) << c.line;
        EXPECT_EQ(command.mode, c.mode) << c.line;
        if (c.fields >= 2) {
            EXPECT_EQ(command.drive, c.drive) << c.line;
        }
        if (c.fields >= 3) {
            EXPECT_EQ(command.limit, c.limit) << c.line;
        }
        EXPECT_EQ(command.path, c.path) << c.line;
        EXPECT_FALSE(command.path_too_long) << c.line;
    }
}

TEST(CommandLine, LongWordsAreCutWithoutSpillingIntoTheNextField) {
    const std::string long_mode(300, 'M');
    LoaderCommand command;
    ASSERT_EQ(ScanCommandLine((long_mode + " 3 900 F").c_str(), &command), 4);
    EXPECT_EQ(std::string(command.mode), std::string(kModeChars, 'M'));
    EXPECT_EQ(command.drive, 3);
    EXPECT_EQ(std::string(command.path), "F");

    const std::string fits(kPathChars, 'p');
    ASSERT_EQ(ScanCommandLine(("manual 3 900 " + fits).c_str(), &command), 4);
    EXPECT_EQ(std::string(command.path), fits);
    EXPECT_FALSE(command.path_too_long);

    const std::string too_long(kPathChars + 1, 'p');
    ASSERT_EQ(ScanCommandLine(("manual 3 900 " + too_long).c_str(), &command), 4);
    EXPECT_TRUE(command.path_too_long);
}

TEST(CommandLine, OnlyAutoInAnyCaseIsAutomaticMode) {
    const struct {
        const char* mode;
        BOOL automatic;
    } cases[] = {
        {"auto", TRUE},    {"AUTO", TRUE},   {"Auto", TRUE}, {"aUtO", TRUE}, {"manual", FALSE},
        {"MANUAL", FALSE}, {"autos", FALSE}, {"aut", FALSE}, {"", FALSE},    {"automatic", FALSE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsAutomaticMode(c.mode), c.automatic) << c.mode;
    }
}

TEST(LoadCount, EntriesOfTheFileUpToTheLimitAndAtLeastOne) {
    const struct {
        int32_t size;
        int32_t limit;
        int32_t count;
    } cases[] = {
        {34, 900, 1},  // header only: one sector to load, for the percentage
        {35, 900, 1},
        {36, 900, 1},
        {37, 900, 1},
        {40, 900, 2},
        {34 + 3 * 1000, 900, 900},
        {34 + 3 * 1000, 1000, 1000},
        {34 + 3 * 1000, 5000, 1000},
        {34 + 3 * 1000, -1, 1000},  // a negative limit compares as very large
        {34 + 3 * 1000, 0, 1},      // a limit of 0 still loads one
        {33, 900, 1},
        {32, 900, 1},    // (size - 34) / 3 rounds towards 0
        {31, 900, 900},  // negative: compared unsigned, replaced by the limit
        {0, 900, 900},
        {0, -1, -11},    // (0 - 34) / 3 = -11, still below 0xFFFFFFFF
        {-1, 900, 900},  // a size that could not be found
        // A size of 2 GB or more read as signed: the subtraction wraps.
        {INT32_MIN, -1, 715827871},
        {INT32_MIN + 1, 900, 900},
        {INT32_MIN + 33, -1, 715827882},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoadCount(c.size, c.limit), c.count) << c.size << " " << c.limit;
    }
}

}  // namespace
