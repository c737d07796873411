// Ovimon's profile on a disk that is full, as a user meets it from the
// console: a switch chosen from the menu either writes the whole new
// OVIRA95.INI or leaves the old one as it was, never the new text's start
// over the old text's end.

#include <gtest/gtest.h>

#include <sstream>

#include "pc/console.h"
#include "pc/program_table.h"
#include "platform/cachedriver/acceleration_file.h"
#include "tests/pc/console_fixture.h"

namespace {

constexpr char kOldProfile[] =
    "[Ovimon]\r\nAutosave=1\r\n\r\n[Recent]\r\nDisc=PLANETS\r\nTitle=Planets of the Night Sky\r\n";
constexpr char kLoadingItem[] = "&TurboMode/&Automatic Seeklog Loading";

class FullDiskRoad : public pc_test::ConsoleFixture {
  protected:
    FullDiskRoad() : ConsoleFixture(pc::dos_programs()) {}
    void boot(std::optional<uint64_t> free_bytes) {
        testing_support::MachineBuilder machine;
        machine.config_sys("FILES=40\r\n")
            .driver_line("DEVICE=C:\\OVIRA95\\VIRA95.386 /D:MSCD001")
            .disc('D')
            .directory("OVIRA95")
            .acceleration_file("CVIRA10.KWZ", 200)
            .file("WINDOWS/OVIRA95.INI", kOldProfile);
        if (free_bytes) {
            machine.free_bytes('C', *free_bytes);
        }
        ASSERT_NO_FATAL_FAILURE(ConsoleFixture::boot(machine));
        run("win");
        run("cd C:\\OVIRA95");
        run("run ovimon");
        run("wait-window ovimon 5000");
    }
    std::string run(const std::string& line) {
        out_.str("");
        console_->execute(line);
        EXPECT_FALSE(console_->last_failed()) << line << ": " << out_.str();
        return out_.str();
    }
    [[nodiscard]] std::string profile() const {
        return testing_support::read_file(c_drive() / "WINDOWS/OVIRA95.INI");
    }
    [[nodiscard]] std::vector<std::string> windows_files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(c_drive() / "WINDOWS")) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
};

TEST_F(FullDiskRoad, ASwitchOnAFullDiskLeavesTheOldProfileWhole) {
    // A disk that fills up while Ovimon runs, and one set full from the
    // start by the drive's free-space figure.
    const struct {
        std::optional<uint64_t> free_bytes;
        const char* fault;
    } cases[] = {{std::nullopt, "fault C: full 0"}, {0, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault != nullptr ? c.fault : "free_bytes = 0");
        boot(c.free_bytes);
        if (c.fault != nullptr) {
            run(c.fault);
        }
        run(std::string("menu ovimon ") + kLoadingItem);
        EXPECT_EQ(profile(), kOldProfile);
        EXPECT_EQ(windows_files(), std::vector<std::string>{"OVIRA95.INI"});
        console_.reset();
        machine_.reset();
        std::filesystem::remove_all(folder());
    }
}

TEST_F(FullDiskRoad, WithRoomAgainTheSwitchWritesTheWholeProfile) {
    boot(std::nullopt);
    run("fault C: full 20");
    run(std::string("menu ovimon ") + kLoadingItem);
    EXPECT_EQ(profile(), kOldProfile);
    run("fault C: off");
    // Ovimon's mark moved at the first choice although its profile kept the
    // old text, so this one turns the switch off again, and now says so.
    run(std::string("menu ovimon ") + kLoadingItem);
    EXPECT_EQ(profile(),
              "[Ovimon]\r\nAutosave=1\r\nAutoload=0\r\n\r\n[Recent]\r\nDisc=PLANETS\r\n"
              "Title=Planets of the Night Sky\r\n");
    EXPECT_EQ(windows_files(), std::vector<std::string>{"OVIRA95.INI"});
}

}  // namespace
