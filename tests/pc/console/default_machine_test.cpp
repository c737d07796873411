// The default machine as a person uses it from the console: the demo disc
// read through the cache, and the DOS statistics tool watching.

#include <gtest/gtest.h>

#include <sstream>

#include "tests/pc/default_machine_fixture.h"

namespace {

// Runs console lines against a fresh copy of the default machine and compares the printed text.
// Reads from D: go through the cache driver and move its counters, and the ovimon tool prints,
// resets or flushes them, so the order of reads and tool runs decides the figures. The last two
// tests replace CONFIG.SYS and reboot to see the tool without its driver.
class DefaultMachine : public pc_test::DefaultMachineTest {
protected:
    void SetUp() override {
        // The base copies the suite's machine into this test's folder; open() boots that copy, so
        // it must come second.
        DefaultMachineTest::SetUp();
        open();
    }

    std::string run(const std::string& line) {
        out_.str("");
        console_->execute(line);
        return out_.str();
    }

};

TEST_F(DefaultMachine, BootsWithTheCacheInFrontOfBothCdDrives) {
    // A fatal check, since the next line indexes element 0.
    ASSERT_FALSE(machine_->boot_messages().empty());
    EXPECT_NE(machine_->boot_messages()[0].find("D: E: accelerated"), std::string::npos)
        << machine_->boot_messages()[0];
    const std::string drives = run("drives");
    EXPECT_NE(drives.find("label PLANETS"), std::string::npos) << drives;
    EXPECT_NE(drives.find("label OVIRA95"), std::string::npos) << drives;
    EXPECT_NE(drives.find("(through the device at"), std::string::npos) << drives;
}

TEST_F(DefaultMachine, ASecondReadShowsHitsInTheStatisticsTool) {
    run("read D: \\DATA\\STARS.DAT");
    const std::string first = run("run ovimon");
    EXPECT_NE(first.find("Hits"), std::string::npos) << first;
    // RESET zeroes the counters but leaves the cached sectors, so the second read below is counted
    // alone and still hits.
    run("run ovimon RESET");
    EXPECT_EQ(run("run ovimon"),
              "\nRAM Cache Size is 2048KB.  Acceleration File Size is 16.00MB.\n\n");
    run("read D: \\DATA\\STARS.DAT");
    const std::string second = run("run ovimon");
    // The file's 160 sectors and the two directory sectors DOS looked it up
    // in: all hits, no misses.
    EXPECT_NE(second.find("                0            162\n"), std::string::npos) << second;
    EXPECT_EQ(console_->last_exit_code(), 0);
}

TEST_F(DefaultMachine, FlushEmptiesTheCachesSoTheNextReadMisses) {
    run("read D: \\DATA\\INDEX.DAT");
    run("run ovimon FLUSH");
    run("run ovimon RESET");
    run("read D: 1000 8");
    const std::string report = run("run ovimon");
    // Misses stand in the left column and hits in the right, as with the 0 and 162 above: one
    // miss, no hits.
    EXPECT_NE(report.find("              1              0\n"), std::string::npos) << report;
}

TEST_F(DefaultMachine, HelpAndTheFullReport) {
    EXPECT_EQ(run("run ovimon ?"),
              "\nOVIMON.EXE has the following options available:\n\n"
              "        DEBUG\t\t- prints Ovira statistics\n"
              "        RESET\t\t- resets Ovira statistics\n"
              "        FLUSH\t\t- clears Ovira RAM and Acceleration File\n\n");
    const std::string full = run("run ovimon DEBUG");
    // rfind with position 0 matches only at the start, so this demands that the report begins with
    // the header line.
    EXPECT_EQ(full.rfind("CACHE Header = ", 0), 0u) << full;
    EXPECT_NE(full.find("Secondary Cache Statistics:"), std::string::npos) << full;
}

// Ovimon's refusal without the driver is a message box the console reads
// and answers as any dialog.
TEST_F(DefaultMachine, WithoutTheDriverOvimonsMessageBoxIsADialogOfTheConsole) {
    // The new CONFIG.SYS has no DEVICE line for the cache, and it takes effect only at the reboot
    // that follows. Only this test's copy of the machine is changed.
    testing_support::write_file(machine_->folder() / "drives/c/CONFIG.SYS", "FILES=40\r\n");
    run("reboot");
    run("win");
    run("run ovimon");
    ASSERT_EQ(run("wait-window MessageBox 5000"), "");
    EXPECT_EQ(run("dialog"),
              "\"Error\" (#32770)\n"
              "  -1  STATIC \"Ovira is not running!\"\n"
              "  1  BUTTON \"OK\"\n");
    EXPECT_EQ(run("text -1"), "STATIC -1 \"Ovira is not running!\"\n");
    EXPECT_EQ(run("press OK"), "");
    EXPECT_EQ(run("wait-gone MessageBox 2000"), "");
    const std::string left = run("windows");
    EXPECT_EQ(left.find("ovimon"), std::string::npos) << "Ovimon ended: " << left;
    EXPECT_EQ(left.find("#32770"), std::string::npos) << left;
}

TEST_F(DefaultMachine, WithoutTheDriverLineTheToolFindsNoDriver) {
    testing_support::write_file(machine_->folder() / "drives/c/CONFIG.SYS", "FILES=40\r\n");
    run("reboot");
    EXPECT_EQ(run("run ovimon"), "NULL: Can't find Device Driver\n");
    EXPECT_EQ(console_->last_exit_code(), 255);
}

}  // namespace
