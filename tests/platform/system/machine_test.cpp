/*
 * Boots machines in temporary folders and checks what a DOS program or the host then sees of them:
 * the device chain, the CD drives, boot messages, discs and configuration errors. The tests that
 * need a working machine mostly go through MachineBuilder, while the last two write machine.ini by
 * hand and call Machine::open, which gives null and fills in an error text when it refuses the
 * folder. Drives are numbered from A: as 0, so 3 is D: and 5 is F:. Calling boot() again on a
 * running machine is the reboot, and it replaces the list of boot messages.
 */
#include "platform/system/machine.h"

#include <gtest/gtest.h>

#include "tests/support/test_machine.h"

namespace {

using testing_support::TempDir;

// The two CD drives leave a gap at E:, so a drive's letter number (3, 5) can't be mistaken for its
// subunit number (0, 1).
std::unique_ptr<pcsys::Machine> boot_with(const TempDir& dir, const std::string& config_sys) {
    return testing_support::MachineBuilder()
        .config_sys(config_sys)
        .disc('D')
        .disc('F')
        .boot(dir.path() / "m");
}

TEST(Machine, ListOfListsLeadsToNulAndTheDeviceChain) {
    TempDir dir;
    auto machine = boot_with(dir, "");
    ASSERT_NE(machine, nullptr);
    machine::Registers regs;
    // AH = 52h asks DOS for the list of lists, whose address comes back in ES:BX.
    regs.eax = 0x5200;
    machine->interrupt(0x21, regs);
    // The NUL device header sits at offset 22h of the list of lists.
    uint32_t header = machine::linear(regs.es, regs.bx()) + 0x22;
    std::vector<std::string> names;
    // The bound ends the walk if the chain loops; the list of names then fails to match.
    for (int guard = 0; guard < 16; ++guard) {
        names.push_back(machine::read_device_name(machine->memory(), header));
        // A header begins with a far pointer to the next one, offset first and segment at +2;
        // offset FFFFh ends the chain.
        const uint16_t next = machine->memory().read16(header);
        if (next == 0xFFFF) {
            break;
        }
        header = machine::linear(machine->memory().read16(header + 2), next);
        // A linear address is segment * 16 + offset, so its low four bits are those of the offset
        // and must be 0 here. NUL lies inside the list of lists and is left out of this check.
        EXPECT_EQ(header & 0xF, 0u) << "headers after NUL start their segment";
    }
    EXPECT_EQ(names, (std::vector<std::string>{"NUL", "CON", "MSCD001"}));
}

TEST(Machine, CdromDrivesAreSubunitsOfTheCdDeviceInLetterOrder) {
    TempDir dir;
    auto machine = boot_with(dir, "");
    ASSERT_NE(machine, nullptr);
    const auto& drives = machine->mscdex().drives();
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[0].drive, 3);
    EXPECT_EQ(drives[0].subunit, 0);
    EXPECT_EQ(drives[1].drive, 5);
    EXPECT_EQ(drives[1].subunit, 1);
    // The second drive has no header of its own: it points at the one CD device, and the subunit
    // tells the drives apart.
    EXPECT_EQ(drives[1].header_segment, pcsys::layout::kCdDeviceSegment);
}

TEST(Machine, UnknownDriverLinesGiveABootMessageAndAreSkipped) {
    TempDir dir;
    auto machine = boot_with(dir, "DEVICE=C:\\DOS\\HIMEM.SYS\r\nFILES=30\r\n");
    ASSERT_NE(machine, nullptr);
    // Exactly one message, so the FILES line after the driver must pass without any.
    ASSERT_EQ(machine->boot_messages().size(), 1u);
    EXPECT_EQ(machine->boot_messages()[0],
              "CONFIG.SYS line 1: C:\\DOS\\HIMEM.SYS is not a driver of this machine, skipped");
}

TEST(Machine, RebootReadsConfigSysAgain) {
    TempDir dir;
    auto machine = boot_with(dir, "");
    ASSERT_NE(machine, nullptr);
    EXPECT_TRUE(machine->boot_messages().empty());
    // Changes the file in the host folder behind C: while the machine exists; the new message can
    // only come from reading it again.
    testing_support::write_file(dir.path() / "m/drives/c/CONFIG.SYS", "DEVICE=ANSI.SYS\r\n");
    machine->boot();
    EXPECT_EQ(machine->boot_messages().size(), 1u);
}

TEST(Machine, DiscsStayInTheirDrivesAcrossAReboot) {
    TempDir dir;
    ASSERT_TRUE(testing_support::make_iso(testing_support::DiscFiles{{"A.TXT", "a"}},
                                          dir.path() / "a.iso", "ALPHA"));
    auto machine = boot_with(dir, "");
    ASSERT_NE(machine, nullptr);
    std::string error;
    ASSERT_TRUE(machine->insert(3, dir.path() / "a.iso", error)) << error;
    machine->boot();
    EXPECT_TRUE(machine->drives()[3].unit->has_disc());
}

TEST(Machine, FaultyDriveActsOnEveryDiscItGets) {
    TempDir dir;
    // Four sectors of data, so a fault on one sector gives a count of 1 below and a fault on the
    // whole file would give 4.
    ASSERT_TRUE(testing_support::make_iso(
        testing_support::DiscFiles{{"DATA/B.BIN", std::string(4 * 2048, 'b')}}, dir.path() / "b.iso",
        "BETA"));
    ASSERT_TRUE(testing_support::make_iso(testing_support::DiscFiles{{"A.TXT", "a"}},
                                          dir.path() / "a.iso", "ALPHA"));
    auto machine = testing_support::MachineBuilder()
                       .disc('D', dir.path() / "b.iso")
                       .ini_text("\n[D:]\nfault = fail \\DATA\\B.BIN+1, slow 10ms\n")
                       .boot(dir.path() / "m");
    ASSERT_NE(machine, nullptr);
    // This reference is used again after the inserts below, so insert must change the disc within
    // the same CdUnit.
    cdrom::CdUnit& unit = *machine->drives()[3].unit;
    std::vector<uint8_t> sector(2048);
    int failed = 0;
    // An ISO 9660 volume starts its descriptors at sector 16, after the system area.
    for (uint32_t lba = 16; lba < unit.media()->sector_count(); ++lba) {
        failed += unit.read(lba, sector) == cdrom::ReadStatus::read_fault ? 1 : 0;
    }
    EXPECT_EQ(failed, 1);
    // The delay is taken from the machine's own clock, not the host's, which is why exactly 10 ms
    // can be expected.
    const uint32_t before = machine->clock().now_ms();
    (void)unit.read(16, sector);
    EXPECT_EQ(machine->clock().now_ms() - before, 10u);

    // Another disc gets the faults too; one without the file is refused.
    std::string error;
    EXPECT_FALSE(machine->insert(3, dir.path() / "a.iso", error));
    EXPECT_NE(error.find("\\DATA\\B.BIN"), std::string::npos) << error;
    EXPECT_TRUE(unit.has_disc()) << "the disc in the drive stays";
    EXPECT_TRUE(machine->insert(3, dir.path() / "b.iso", error)) << error;
}

TEST(Machine, BadConfigurationSaysWhereAndWhat) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "m");
    // Each expected text is only a part of the error. Mistakes in the file's form name the file
    // and line, and those in a drive's settings name the drive or the image.
    const struct {
        const char* ini;
        const char* expected;
    } cases[] = {
        {"[C:]\ntype = floppy\n", "machine.ini:2: type must be fixed or cdrom"},
        {"[Q]\n", "machine.ini:1: unknown section [q]"},
        {"type = fixed\n", "machine.ini:1: expected key = value inside a section"},
        {"[C:]\ntype = fixed\npath = nowhere\n", "C: folder"},
        {"[D:]\ntype = cdrom\nspeed = fast\n", "D: bad speed 'fast'"},
        {"[D:]\ntype = cdrom\ndisc = junk.iso\n", "junk.iso"},
        {"[D:]\ntype = cdrom\nfault = explode 3\n", "D: fault 'explode 3': unknown fault"},
    };
    // A file that is no disc image.
    testing_support::write_file(dir.path() / "m/junk.iso", "not a disc");
    for (const auto& c : cases) {
        testing_support::write_file(dir.path() / "m/machine.ini", c.ini);
        std::string error;
        EXPECT_EQ(pcsys::Machine::open(dir.path() / "m", {}, error), nullptr) << c.ini;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.ini << " gave " << error;
    }
}

TEST(Machine, ADiscImageThatIsNotThereLeavesTheDriveEmptyWithAWarning) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "m");
    testing_support::write_file(dir.path() / "m/machine.ini",
                                "[D:]\ntype = cdrom\ndisc = missing.iso\n");
    std::string error;
    auto machine = pcsys::Machine::open(dir.path() / "m", {}, error);
    ASSERT_NE(machine, nullptr) << error;
    ASSERT_FALSE(machine->boot_messages().empty());
    // The relative disc name is looked up in the machine's folder, and the message gives the
    // joined path.
    EXPECT_EQ(machine->boot_messages().front(),
              "D: no disc image " + (dir.path() / "m/missing.iso").string() +
                  "; the drive is empty");
    ASSERT_TRUE(machine->drives().is_cdrom(3));
    EXPECT_FALSE(machine->drives()[3].unit->has_disc());
    machine->boot();
    for (const auto& message : machine->boot_messages()) {
        EXPECT_EQ(message.find("no disc image"), std::string::npos) << "said once: " << message;
    }
}

}  // namespace
