// Loading from CONFIG.SYS: which lines load the driver, what the boot
// messages say, and what works when something is missing.

#include <gtest/gtest.h>

#include "tests/platform/cachedriver/cache_pc.h"

namespace cachedriver_test {
namespace {

TEST(Loading, EitherDriverNameInAnyCaseAndFolderLoads) {
    // VIRA10 looks for a .QVX file and VIRA95 for a .KWZ one, so each line is paired with a file
    // name its driver accepts. The driver also loads without a file, so only the "500 slots"
    // message proves that the file was found.
    const struct {
        const char* line;
        const char* file;
    } cases[] = {
        {"DEVICE=C:\\OVIRA\\VIRA10.386 /D:MSCD001", "cvira10.QVX"},
        {"device=c:\\ovira95\\vira95.386 /d:mscd001", "cvira10.KWZ"},
        {"DEVICEHIGH = VIRA95.386 /D:MSCD001 /T=18 /X=35", "CVIRA10.KWZ"},
        {"Device=D:\\X\\Y\\Vira10.386 /R=512 /D:MSCD001 /V=XT /A=C", "CVIRA10.qvx"},
    };
    for (const auto& c : cases) {
        PcSpec spec;
        // The FILES= line in front shows that the driver line need not come first in CONFIG.SYS.
        spec.config_sys = std::string("FILES=30\r\n") + c.line + "\r\n";
        spec.file_name = c.file;
        CachePc pc(spec);
        EXPECT_TRUE(pc.driver_loaded()) << c.line << "\n" << pc.messages();
        EXPECT_TRUE(pc.has_message("D: accelerated in front of MSCD001")) << pc.messages();
        EXPECT_TRUE(pc.has_message("500 slots")) << c.line << "\n" << pc.messages();
    }
}

TEST(Loading, ABadLineBootsWithoutTheDriverAndSaysWhy) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"DEVICE=C:\\VIRA10.386 /D:MSCD001 /Q", "VIRA10.386: bad option /Q"},
        {"DEVICE=C:\\VIRA95.386 /D:MSCD001 /R=99999", "VIRA95.386: bad option /R=99999"},
        {"DEVICE=C:\\VIRA10.386", "no /D:NAME option"},
        {"DEVICE=C:\\VIRA10.386 /D:MSCD002",
         "no CD-ROM device MSCD002 (this machine's is MSCD001)"},
        {"DEVICE=C:\\VIRA10.386 /D:MSCD001 /T=fast", "bad option /T=fast"},
    };
    for (const auto& c : cases) {
        PcSpec spec;
        spec.config_sys = c.line;
        CachePc pc(spec);
        EXPECT_FALSE(pc.driver_loaded()) << c.line;
        EXPECT_TRUE(pc.has_message(c.message)) << c.line << "\n" << pc.messages();
        // Two messages are required: the reason, which names the offending word or device, and the
        // outcome.
        EXPECT_TRUE(pc.has_message("driver not loaded")) << pc.messages();
        // The CD-ROM drive works as before, straight from the CD device.
        EXPECT_EQ(pc.read_checked('D', 20, 2, 1), 2u);
        // read_checked returns how many sectors the CD had to deliver. The repeat costs 2 again
        // because nothing caches them; with the driver loaded, a repeat gives 0.
        EXPECT_EQ(pc.read_checked('D', 20, 2, 1), 2u);
    }
}

TEST(Loading, WithoutAnAccelerationFileTheRamCacheStillWorks) {
    PcSpec spec;
    // An empty optional builds the machine with no acceleration file on its drives.
    spec.file_slots.reset();
    CachePc pc(spec);
    ASSERT_TRUE(pc.driver_loaded());
    // The ? stands for the first letter of the name, which follows the drive: EVIRA10.QVX on E:,
    // FVIRA10.QVX on F:.
    EXPECT_TRUE(
        pc.has_message("VIRA10.386: no acceleration file ?VIRA10.QVX on any fixed drive; "
                       "running without the secondary cache"))
        << pc.messages();
    EXPECT_EQ(pc.read_checked('D', 30, 4, 1), 4u);
    // The repeat is served from RAM, the only cache left, so the CD delivers nothing.
    EXPECT_EQ(pc.read_checked('D', 30, 4, 1), 0u);
    EXPECT_EQ(pc.block32(272), 0u);  // no disk blocks
}

TEST(Loading, TheOtherFlavoursFileDoesNotCount) {
    PcSpec spec;
    spec.config_sys = "DEVICE=C:\\VIRA95.386 /D:MSCD001";
    spec.file_name = "cvira10.QVX";  // the vira10.386 file; vira95.386 keeps a KWZ one
    CachePc pc(spec);
    // A file with the wrong extension is treated like a missing one: the driver still loads and
    // only the secondary cache is lost.
    ASSERT_TRUE(pc.driver_loaded());
    EXPECT_TRUE(pc.has_message("no acceleration file ?VIRA10.KWZ")) << pc.messages();
}

TEST(Loading, TheFirstFixedDriveHoldingTheFileWinsUnlessOneIsNamed) {
    // Both drives hold a file, with 40 and 60 slots, so the message tells which was taken. Without
    // /A the search stops at E:, the earlier letter; /a=f goes to F: although E: has one too.
    const struct {
        const char* option;
        const char* found;
    } cases[] = {{"", "E:\\EVIRA10.QVX, 40 slots"}, {" /a=f", "F:\\FVIRA10.QVX, 60 slots"}};
    for (const auto& [option, found] : cases) {
        // Declared before the machine, so it is destroyed after it and the folder outlasts
        // everything that runs in it.
        testing_support::TempDir folder;
        auto machine = testing_support::MachineBuilder()
                           .config_sys(std::string("DEVICE=C:\\VIRA10.386 /D:MSCD001") + option)
                           .fixed_drive('E', "e")
                           .fixed_drive('F', "f")
                           .disc('D')
                           .acceleration_file("EVIRA10.QVX", 40, 'E')
                           .acceleration_file("fvira10.qvx", 60, 'F')
                           .boot(folder.path());
        std::string messages;
        for (const auto& line : machine->boot_messages()) {
            messages += line + "\n";
        }
        EXPECT_NE(messages.find(found), std::string::npos) << option << "\n" << messages;
    }
}

TEST(Loading, ANamedDriveWithoutTheFileLeavesTheSecondaryCacheOff) {
    PcSpec spec;
    // The file of this machine is on C:, not G:. Naming a drive limits the search to it, with no
    // fall back to the others, and the message names G: instead of "any fixed drive".
    spec.config_sys = "DEVICE=C:\\VIRA10.386 /D:MSCD001 /A=G";
    CachePc pc(spec);
    ASSERT_TRUE(pc.driver_loaded());
    EXPECT_TRUE(pc.has_message("no acceleration file ?VIRA10.QVX on G:")) << pc.messages();
}

TEST(Loading, AFileThatIsNotOneIsLeftAloneAndSaidSo) {
    PcSpec spec;
    spec.file_slots.reset();
    CachePc pc(spec);
    testing_support::write_file(pc.c_drive() / "cvira10.qvx", "a letter, not a cache");
    // The machine has already booted once in the constructor. The driver looks for its file while
    // loading, so the planted one is seen only after another boot.
    pc.reboot();
    ASSERT_TRUE(pc.driver_loaded());
    EXPECT_TRUE(pc.has_message("not an acceleration file")) << pc.messages();
    EXPECT_TRUE(pc.has_message("running without the secondary cache")) << pc.messages();
    // A matching name alone must not let the driver format or overwrite a file: the user's bytes
    // have to stay as they were.
    EXPECT_EQ(testing_support::read_file(pc.c_drive() / "cvira10.qvx"), "a letter, not a cache");
}

TEST(Loading, AnAccelerationFileLinkedOutOfTheDriveIsNeitherReadNorWritten) {
    PcSpec spec;
    spec.file_slots.reset();
    CachePc pc(spec);
    std::string error;
    const auto outside = pc.folder() / "elsewhere/cvira10.QVX";
    std::filesystem::create_directories(outside.parent_path());
    // The file outside is a valid one of 500 slots, so its contents cannot be the reason it is
    // passed over; only the link can.
    ASSERT_TRUE(cachedriver::create_acceleration_file(outside, 500, error)) << error;
    const std::string before = testing_support::read_file(outside);
    std::filesystem::create_symlink(outside, pc.c_drive() / "cvira10.QVX");
    pc.reboot();
    ASSERT_TRUE(pc.driver_loaded());
    EXPECT_TRUE(pc.has_message("no acceleration file ?VIRA10.QVX on any fixed drive"))
        << pc.messages();
    // Forty sectors give the driver something to store. If it had followed the link, they would
    // end up in the outside file.
    EXPECT_EQ(pc.read_checked('D', 30, 40, 1), 40u);
    EXPECT_EQ(pc.block32(272), 0u);  // no disk blocks
    // Slots are written behind the reads, so the file is compared only after a reboot has ended
    // the session that might have written to it.
    pc.reboot();
    EXPECT_TRUE(testing_support::read_file(outside) == before);

    // A link that stays on the drive is the file, as DOS sees it.
    std::filesystem::remove(pc.c_drive() / "cvira10.QVX");
    std::filesystem::create_directories(pc.c_drive() / "CACHE");
    // 300 slots instead of 500 lets the boot message show that this file was opened and not the
    // one outside.
    ASSERT_TRUE(cachedriver::create_acceleration_file(pc.c_drive() / "CACHE/REAL.QVX", 300, error))
        << error;
    // The target is relative, so it resolves from the link's own folder and stays on drive C:. The
    // message then gives the link's name, not REAL.QVX.
    std::filesystem::create_symlink("CACHE/REAL.QVX", pc.c_drive() / "cvira10.QVX");
    pc.reboot();
    EXPECT_TRUE(pc.has_message("acceleration file C:\\CVIRA10.QVX, 300 slots")) << pc.messages();
}

TEST(Loading, AConfigSysLinkedOutOfTheDriveIsNotRead) {
    CachePc pc;
    ASSERT_TRUE(pc.driver_loaded());
    // The outside file holds a line that would load the driver, so a driver that stays out proves
    // the link was not followed.
    testing_support::write_file(pc.folder() / "elsewhere/CONFIG.SYS", kDefaultLine);
    std::filesystem::remove(pc.c_drive() / "CONFIG.SYS");
    std::filesystem::create_symlink(pc.folder() / "elsewhere/CONFIG.SYS",
                                    pc.c_drive() / "config.sys");
    pc.reboot();
    EXPECT_FALSE(pc.driver_loaded());
    EXPECT_TRUE(pc.has_message("No CONFIG.SYS on drive C:")) << pc.messages();
}

TEST(Loading, ASecondDriverLineFindsTheDrivesTaken) {
    PcSpec spec;
    // Both lines name MSCD001. The first takes its only drive, so the second driver has nothing
    // left to serve and gives up, while the first stays loaded.
    spec.config_sys = std::string(kDefaultLine) + "DEVICE=C:\\VIRA95.386 /D:MSCD001\r\n";
    CachePc pc(spec);
    EXPECT_TRUE(pc.driver_loaded());
    EXPECT_TRUE(
        pc.has_message("VIRA95.386: MSCD001 serves no drive that is not accelerated "
                       "already; driver not loaded"))
        << pc.messages();
}

TEST(Loading, EveryDriveOfTheDeviceIsAccelerated) {
    PcSpec spec;
    spec.discs = {{'D', 1}, {'F', 2}};
    CachePc pc(spec);
    EXPECT_TRUE(pc.has_message("D: F: accelerated")) << pc.messages();
    // One driver serves both drives, so both letters lead to the same header.
    EXPECT_EQ(pc.header('D'), pc.header('F'));
    EXPECT_EQ(pc.read_checked('F', 5, 3, 2), 3u);
    EXPECT_EQ(pc.read_checked('F', 5, 3, 2), 0u);
    // Sectors 5 to 7 were just cached from the disc in F:, yet D: still needs 3 from the CD: the
    // cache tells sectors apart by disc as well as by number.
    EXPECT_EQ(pc.read_checked('D', 5, 3, 1), 3u);
}

}  // namespace
}  // namespace cachedriver_test
