// The DEVICE= line: file names, options, and the FMV parameter they give.

#include <gtest/gtest.h>

#include "platform/cachedriver/fmv.h"
#include "platform/cachedriver/options.h"

namespace cachedriver {
namespace {

TEST(DriverFileName, EitherNameInAnyCaseAndFolder) {
    // The name must match whole after the last backslash, slash or drive colon: an extra character
    // at either end, as in XVIRA10.386 or VIRA10.3861, gives no flavour.
    const struct {
        const char* name;
        std::optional<Flavour> flavour;
    } cases[] = {
        {"vira10.386", Flavour::vira10},
        {"C:\\OVIRA95\\VIRA10.386", Flavour::vira10},
        {"c:/ovira/Vira95.386", Flavour::vira95},
        {"D:VIRA95.386", Flavour::vira95},
        {"VIRA10.3861", std::nullopt},
        {"XVIRA10.386", std::nullopt},
        {"vira10.sys", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(flavour_of(c.name), c.flavour) << c.name;
    }
    EXPECT_EQ(extension(Flavour::vira10), "QVX");
    EXPECT_EQ(extension(Flavour::vira95), "KWZ");
}

TEST(DriverOptions, GoodLinesGiveTheirSettings) {
    const struct {
        const char* line;
        // Names come out in upper case, so /d:mscd001 and /D:MSCD001 give the same device.
        std::string device;
        // The high word is 260 when /T is not zero, whether 5 or 18, and the low word is /X, or 35
        // when /X is left out. So /T=18 /X=35 gives 260 * 65536 + 35 = 17039395. /T=0 clears the
        // whole value, even with /X=35.
        uint32_t fmv;
        uint32_t ram_kb;
        // When /V is given twice the last one counts: /v=xt /V=std ends up false.
        bool xt;
        // The letter counted from A as 0, so e is 4 and Z is 25. Without /A it stays empty, which
        // means no drive was named.
        std::optional<uint8_t> file_drive;
    } cases[] = {
        {"/D:MSCD001", "MSCD001", 0, kDefaultRamKb, false, std::nullopt},
        {"/d:mscd001", "MSCD001", 0, kDefaultRamKb, false, std::nullopt},
        {"/D=CDROM1", "CDROM1", 0, kDefaultRamKb, false, std::nullopt},
        {"/D:MSCD001 /T=18 /X=35", "MSCD001", 260u << 16 | 35, kDefaultRamKb, false, std::nullopt},
        {"/t=18 /x=40 /d:mscd001", "MSCD001", 260u << 16 | 40, kDefaultRamKb, false, std::nullopt},
        {"/D:MSCD001 /T=0 /X=35", "MSCD001", 0, kDefaultRamKb, false, std::nullopt},
        {"/D:MSCD001 /T=5", "MSCD001", 260u << 16 | 35, kDefaultRamKb, false, std::nullopt},
        {"/D:MSCD001 /Tx=18", "MSCD001", 260u << 16 | 35, kDefaultRamKb, false, std::nullopt},
        {"\t/D:MSCD001   /R=512 ", "MSCD001", 0, 512, false, std::nullopt},
        {"/D:MSCD001 /R=0 /V=XT", "MSCD001", 0, 0, true, std::nullopt},
        {"/D:MSCD001 /v=xt /V=std", "MSCD001", 0, kDefaultRamKb, false, std::nullopt},
        {"/D:MSCD001 /A=e", "MSCD001", 0, kDefaultRamKb, false, uint8_t{4}},
        {"/D:MSCD001 /A:Z:", "MSCD001", 0, kDefaultRamKb, false, uint8_t{25}},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto options = parse_options(c.line, error);
        // The checks below dereference the result, so a line that fails to parse has to end the
        // test here.
        ASSERT_TRUE(options) << c.line << ": " << error;
        EXPECT_EQ(options->device, c.device) << c.line;
        EXPECT_EQ(options->fmv, c.fmv) << c.line;
        EXPECT_EQ(options->ram_kb, c.ram_kb) << c.line;
        EXPECT_EQ(options->xt, c.xt) << c.line;
        EXPECT_EQ(options->file_drive, c.file_drive) << c.line;
    }
}

TEST(DriverOptions, BadLinesSayWhichWordIsWrong) {
    const struct {
        const char* line;
        // Text the error has to contain: the faulty word just as it was typed, or the note that /D
        // is missing. /D is the only option a line cannot do without.
        const char* complaint;
    } cases[] = {
        {"", "no /D:NAME"},
        {"/T=18 /X=35", "no /D:NAME"},
        {"/D:MSCD001 /Q=1", "/Q=1"},
        {"/D:MSCD001 MSCD002", "MSCD002"},
        {"/D:", "/D:"},
        {"/D:TOOLONGNAME", "/D:TOOLONGNAME"},
        {"/D:MSCD001 /T", "/T"},
        {"/D:MSCD001 /Tfast", "/Tfast"},
        {"/D:MSCD001 /X=70000", "/X=70000"},
        {"/D:MSCD001 /R=65537", "/R=65537"},
        {"/D:MSCD001 /R=-1", "/R=-1"},
        {"/D:MSCD001 /V=AT", "/V=AT"},
        {"/D:MSCD001 /A=B", "/A=B"},
        {"/D:MSCD001 /A=", "/A="},
        {"/D:MSCD001 /A=CD", "/A=CD"},
        {"/D:MSCD001 /", "/"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse_options(c.line, error)) << c.line;
        EXPECT_NE(error.find(c.complaint), std::string::npos) << c.line << " -> " << error;
    }
}

TEST(FmvParameter, OnWhenTheModeWordIsSetAndTheLowWordIsUsable) {
    const struct {
        // On needs a high word other than 0 and a low word that is neither 0 nor 0xFFFF. A bare 35
        // is off because its high word is 0; 0xFFFFFFFF is off because of its low word.
        uint32_t parameter;
        bool on;
        // The low word squeezed into one byte: 300 is capped at 255 instead of wrapping to 44. It
        // is 0 whenever the parameter is off.
        uint8_t header_byte;
    } cases[] = {
        {0, false, 0},
        {260u << 16 | 35, true, 35},
        {260u << 16 | 0, false, 0},
        {260u << 16 | 0xFFFF, false, 0},
        {35, false, 0},
        {1u << 16 | 300, true, 255},
        {0xFFFFFFFF, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fmv::is_on(c.parameter), c.on) << std::hex << c.parameter;
        EXPECT_EQ(fmv::header_byte(c.parameter), c.header_byte) << std::hex << c.parameter;
    }
    // The FMV dialog's "on" value is what /T=18 /X=35 give.
    EXPECT_EQ(fmv::from_options(18, 35), 17039395u);
}

}  // namespace
}  // namespace cachedriver
