// The FMV mode switched from Ovimon as a user does it at the console: on a
// drive of the DOS device through a new CONFIG.SYS and a reboot, on a
// drive of the Windows driver at once.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "pc/console.h"
#include "pc/program_table.h"
#include "platform/cachedriver/acceleration_file.h"
#include "platform/cachedriver/cache_driver.h"
#include "tests/pc/console_fixture.h"

namespace {

constexpr uint32_t kOnValue = 17039395;  // high word 260, low word 35

class FmvRoad : public pc_test::ConsoleFixture {
  protected:
    FmvRoad() : ConsoleFixture(pc::dos_programs()) {}
    // A machine whose CONFIG.SYS loads `driver` among other lines, with
    // its acceleration file on C: and a CD-ROM drive D:.
    void boot(const std::string& driver, const std::string& file_name) {
        ConsoleFixture::boot(testing_support::MachineBuilder()
                                 .config_sys("FILES=40\r\nBUFFERS=20\r\n")
                                 .driver_line("DEVICE=C:\\OVIRA95\\" + driver + " /D:MSCD001")
                                 .driver_line("REM the cache")
                                 .driver_line("LASTDRIVE=Z")
                                 .disc('D')
                                 .directory("OVIRA95")
                                 .acceleration_file(file_name, 200));
    }

    std::string run(const std::string& line) {
        out_.str("");
        console_->execute(line);
        EXPECT_FALSE(console_->last_failed()) << line << ": " << out_.str();
        return out_.str();
    }
    void start_ovimon() {
        run("win");
        run("cd C:\\OVIRA95");
        run("run ovimon");
        run("wait-window ovimon 5000");
    }
    void open_fmv_dialog() { run("menu ovimon &Advanced/&Full Motion Video..."); }

    [[nodiscard]] uint32_t driver_fmv() {
        std::lock_guard lock(machine_->lock());
        const cachedriver::Cache* cache = cachedriver::find_cache(machine_->chain());
        EXPECT_NE(cache, nullptr);
        return cache != nullptr ? cache->fmv() : 0xBAD;
    }
    // Every file on C: with its bytes.
    [[nodiscard]] std::map<std::string, std::string> c_files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(c_drive())) {
            if (entry.is_regular_file()) {
                files[entry.path().lexically_relative(c_drive()).string()] =
                    testing_support::read_file(entry.path());
            }
        }
        return files;
    }
};

TEST_F(FmvRoad, OnADosDeviceDriveTheRebootBringsTheDriverUpWithTheMode) {
    boot("VIRA10.386", "CVIRA10.QVX");
    EXPECT_NE(run("run ovimon DEBUG").find(" 0 EMS Mappings."), std::string::npos) << out_.str();
    start_ovimon();
    open_fmv_dialog();
    EXPECT_EQ(run("text 1401"), "BUTTON 1401 \"Off\" checked\n");
    run("press On");
    run("press OK");
    EXPECT_NE(run("windows").find("\"Reboot Now?\""), std::string::npos) << out_.str();
    const std::string rebooted = run("press Yes");
    EXPECT_NE(rebooted.find("The Windows session has ended.\n"
                            "VIRA10.386: D: accelerated in front of MSCD001"),
              std::string::npos)
        << rebooted;
    // Back at the DOS prompt, from the new CONFIG.SYS.
    EXPECT_EQ(console_->windows(), nullptr);
    EXPECT_EQ(testing_support::read_file(c_drive() / "CONFIG.SYS"),
              "FILES=40\r\nBUFFERS=20\r\nDEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001 /T=18 "
              "/X=35\r\nREM the cache\r\nLASTDRIVE=Z\r\n");
    EXPECT_EQ(driver_fmv(), kOnValue);
    // The statistics block's FMV byte, 35, is the second byte of the
    // first counter the full report prints.
    EXPECT_NE(run("run ovimon DEBUG").find(" 8960 EMS Mappings."), std::string::npos) << out_.str();

    start_ovimon();
    open_fmv_dialog();
    EXPECT_EQ(run("text 1400"), "BUTTON 1400 \"On\" checked\n");
    EXPECT_EQ(run("text 1401"), "BUTTON 1401 \"Off\" unchecked\n");
}

TEST_F(FmvRoad, OnAWindowsDriverDriveTheModeIsOnAtOnceAndOnlyTheProfileChanges) {
    boot("VIRA95.386", "CVIRA10.KWZ");
    start_ovimon();
    auto before = c_files();
    before.erase("WINDOWS/OVIRA95.INI");
    open_fmv_dialog();
    run("press On");
    EXPECT_EQ(driver_fmv(), kOnValue);
    run("press OK");
    // No dialog is left, a message box (a dialog too) no more than the FMV one.
    EXPECT_EQ(run("windows").find("#32770"), std::string::npos) << out_.str();
    auto after = c_files();
    const std::string profile = after["WINDOWS/OVIRA95.INI"];
    EXPECT_NE(profile.find("FMV=17039395"), std::string::npos) << profile;
    after.erase("WINDOWS/OVIRA95.INI");
    EXPECT_EQ(after, before);

    open_fmv_dialog();
    EXPECT_EQ(run("text 1400"), "BUTTON 1400 \"On\" checked\n");
}

}  // namespace
