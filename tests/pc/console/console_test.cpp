/*
 * Types command lines into the console of a small machine and compares the printed text, the
 * failure flag and the effect on the machine. The fixture boots with a disc in D:, an empty E: and
 * one program that can be run. Lines within a test build on what earlier ones left behind, so
 * their order matters. The fault test builds a machine of its own because its first fault has to
 * be set before the machine opens.
 */
#include "pc/console.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <sstream>

#include "platform/api/dos.h"
#include "tests/pc/console_fixture.h"

namespace {

using testing_support::TempDir;

// Prints and returns a non-zero code, so a test can tell the program's output from its exit code.
int exit_seven(int, char**) {
    crt::printf("seven\n");
    return 7;
}

class ConsoleTest : public pc_test::ConsoleFixture {
  protected:
    void SetUp() override {
        // The image has to exist before the boot that puts it into D:. BIG.DAT, at 20000 bytes,
        // spans ten sectors of 2048 bytes, so reading it takes more than one sector.
        ASSERT_TRUE(testing_support::make_iso(
            testing_support::DiscFiles{{"README.TXT", "hello from the disc\r\n"},
                                       {"DATA/BIG.DAT", std::string(20000, 'x')}},
            dir_.path() / "demo.iso", "DEMO"));
        programs_.add("seven", exit_seven);
        boot(testing_support::MachineBuilder()
                 .config_sys("FILES=40\r\n")
                 .disc('D', dir_.path() / "demo.iso")
                 .disc('E'));
    }
};

TEST_F(ConsoleTest, ErrorsSayWhatIsWrongInOneLineAndKeepTheMachine) {
    // Each expected text is compared as a prefix, which lets the insert case leave the wording
    // after "error: " open.
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"frobnicate", "error: unknown command 'frobnicate' (try help)\n"},
        {"eject Q:", "error: Q: is not a CD-ROM drive\n"},
        {"insert D: nowhere.iso", "error: "},
        {"read E: 16 1", "error: read stopped at sector 16: no disc in the drive\n"},
        {"type D:\\MISSING.TXT", "error: D:\\MISSING.TXT: file not found\n"},
        {"peek FFFF:FFF0 64", "error: that range is outside real-mode memory\n"},
        {"poke 0070:0000 ABC", "error: the bytes need two hexadecimal digits each\n"},
        {"run nothing", "error: no program 'nothing' (programs: seven)\n"},
    };
    for (const auto& c : cases) {
        const std::string output = run(c.line);
        // rfind from position 0 can match only at the very start, which makes this a prefix test.
        EXPECT_EQ(output.rfind(c.expected, 0), 0u) << c.line << " gave " << output;
        EXPECT_TRUE(console_->last_failed()) << c.line;
    }
    // After all the failed lines the disc in D: must still be readable.
    EXPECT_EQ(run("type D:\\README.TXT"), "hello from the disc\r\n");
}

TEST_F(ConsoleTest, TypeStopsAtCtrlZAsDosTypeDoes) {
    // The binary strings carry explicit lengths because a plain literal would end at its first
    // zero byte. The 5000-byte cases put Ctrl-Z before and after a long run, so stopping must work
    // at the first byte as well as deep in the file.
    const struct {
        const char* name;
        std::string content;
        std::string shown;
    } cases[] = {
        {"text", "two\r\nlines\r\n", "two\r\nlines\r\n"},
        {"text ended by Ctrl-Z", "text\r\n\x1a", "text\r\n"},
        {"binary", std::string("MZ\x90\x00\x03\x1a\x00\xff rest", 14), std::string("MZ\x90\x00\x03", 5)},
        {"Ctrl-Z first", "\x1a" + std::string(5000, 'x'), ""},
        {"Ctrl-Z past the first chunk", std::string(5000, 'y') + "\x1a" + "z",
         std::string(5000, 'y')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written on the host behind the console's back: drives/c is the machine's C:, and each
        // round replaces the same file.
        testing_support::write_file(machine_->folder() / "drives/c/SHOWN.BIN", c.content);
        EXPECT_EQ(run("type C:\\SHOWN.BIN"), c.shown);
        EXPECT_FALSE(console_->last_failed());
    }
}

TEST_F(ConsoleTest, DevicesWalkTheChainFromNul) {
    const std::string output = run("devices");
    const auto nul = output.find("NUL");
    const auto con = output.find("CON");
    const auto cd = output.find("MSCD001");
    // These must be ASSERTs: npos is larger than any position, so a name that was not found would
    // pass the order checks below as coming later.
    ASSERT_NE(nul, std::string::npos) << output;
    ASSERT_NE(con, std::string::npos) << output;
    ASSERT_NE(cd, std::string::npos) << output;
    EXPECT_LT(nul, con);
    EXPECT_LT(con, cd);
    EXPECT_NE(output.find("0070:0048  NUL"), std::string::npos) << output;
}

// The last header's link poked to point back into the chain, or out of
// memory: the walk says why it stops.
TEST_F(ConsoleTest, DevicesSayWhyTheyStopOnALoopingOrBrokenChain) {
    const std::string chain = run("devices");
    // A line reads "0070:0048  NUL", so the address is the nine characters before the two spaces.
    // The test for at < 9 keeps the unsigned subtraction from wrapping.
    const auto address_of = [&](const std::string& name) {
        const auto at = chain.find("  " + name);
        return at == std::string::npos || at < 9 ? std::string() : chain.substr(at - 9, 9);
    };
    const std::string con = address_of("CON");
    const std::string cd = address_of("MSCD001");
    ASSERT_FALSE(con.empty()) << chain;
    ASSERT_FALSE(cd.empty()) << chain;
    // "SSSS:OOOO" as the four bytes of a far pointer, offset first.
    const auto far_bytes = [](const std::string& address) {
        // Low byte first within each half: "0070:0048" becomes "48007000".
        return address.substr(7, 2) + address.substr(5, 2) + address.substr(2, 2) +
               address.substr(0, 2);
    };
    const struct {
        const char* name;
        std::string link;
        std::string said;
    } cases[] = {
        {"back to CON", far_bytes(con),
         "The chain loops: the next header, " + con + " (CON), is listed above; the walk stops "
         "here.\n"},
        {"to itself", far_bytes(cd),
         "The chain loops: the next header, " + cd + " (MSCD001), is listed above; the walk "
         "stops here.\n"},
        {"out of memory", "F0FFFFFF",
         "The chain goes on at FFFF:FFF0, outside real-mode memory; the walk stops here.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A device header begins with its link, so poking at the header's own address replaces
        // just that. Each round overwrites the link of the round before.
        EXPECT_EQ(run("poke " + cd + " " + c.link), "");
        const std::string output = run("devices");
        ASSERT_GE(output.size(), c.said.size()) << output;
        EXPECT_EQ(output.substr(output.size() - c.said.size()), c.said) << output;
        // With the closing sentence cut off, the rest must equal the listing of the intact chain,
        // so no header is left out or printed twice.
        EXPECT_EQ(output.substr(0, output.size() - c.said.size()), chain) << "each header once";
        EXPECT_FALSE(console_->last_failed());
    }
    // FFFF:FFFF is the link that ends a chain; with it back in place the listing must match the
    // first one exactly.
    EXPECT_EQ(run("poke " + cd + " FFFFFFFF"), "");
    EXPECT_EQ(run("devices"), chain) << "the end of the chain says nothing more";
}

TEST_F(ConsoleTest, PokeThenPeekShowsTheBytes) {
    run("poke 2000:0010 DEADBEEF");
    EXPECT_FALSE(console_->last_failed());
    // 2000:0010 is linear 2000h * 16 + 10h = 20010h. Memory is little-endian, so the bytes DE AD
    // BE EF read back as EFBEADDE.
    EXPECT_EQ(machine_->memory().read32(0x20010), 0xEFBEADDEu);
    const std::string output = run("peek 2000:0010 4");
    EXPECT_NE(output.find("20010  DE AD BE EF"), std::string::npos) << output;
}

TEST_F(ConsoleTest, DrivesShowDiscsAndEmptyDrives) {
    const std::string output = run("drives");
    EXPECT_NE(output.find("C:  fixed"), std::string::npos) << output;
    EXPECT_NE(output.find("D:  CD-ROM  MSCD001 unit 0  disc demo.iso"), std::string::npos) << output;
    EXPECT_NE(output.find("label DEMO"), std::string::npos) << output;
    // Both drives belong to one device, so the empty one still has to appear under its own unit
    // number.
    EXPECT_NE(output.find("E:  CD-ROM  MSCD001 unit 1  no disc"), std::string::npos) << output;
}

TEST_F(ConsoleTest, EjectAndInsertChangeWhatReadsSee) {
    run("eject D:");
    EXPECT_NE(run("read D: README.TXT").find("no disc"), std::string::npos);
    run("insert D: " + (dir_.path() / "demo.iso").string());
    EXPECT_FALSE(console_->last_failed());
    // The disc must be readable again right after the insert; the failed read before it leaves
    // nothing behind.
    EXPECT_EQ(run("read D: \\DATA\\BIG.DAT").rfind("read D:\\DATA\\BIG.DAT: 20000 bytes", 0), 0u);
}

TEST_F(ConsoleTest, AFifoOrAFolderIsNoDiscForInsertNorForMachineIni) {
    const auto fifo = dir_.path() / "f.iso";
    // Opening a FIFO for reading blocks until a writer comes, and none does here. If the console
    // opened it like a regular file, the test would hang instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string tail = "; a disc image is a regular file or a block device)\n";
    EXPECT_EQ(run("insert D: " + fifo.string()),
              "error: " + fifo.string() + ": not a disc image (a FIFO" + tail);
    EXPECT_EQ(run("insert D: " + dir_.path().string()),
              "error: " + dir_.path().string() + ": not a disc image (a folder" + tail);
    // The disc in the drive stays.
    EXPECT_EQ(run("type D:\\README.TXT"), "hello from the disc\r\n");

    testing_support::MachineSpec spec;
    // The same FIFO, now named by the machine's own settings: opening the machine must fail with
    // the same reason and return no machine.
    spec.cdroms = {{'D', fifo}};
    testing_support::write_machine(dir_.path() / "fifo-m", spec);
    std::string error;
    pcsys::MachineOptions options;
    options.virtual_clock = true;
    EXPECT_EQ(pcsys::Machine::open(dir_.path() / "fifo-m", options, error), nullptr);
    // The console ends its message with a newline; the search drops that last character because
    // the error string need not have one.
    EXPECT_NE(error.find("f.iso: not a disc image (a FIFO" + tail.substr(0, tail.size() - 1)),
              std::string::npos)
        << error;
}

TEST_F(ConsoleTest, DirListsFilesAndTheVolumeLabel) {
    const std::string output = run("dir D:\\");
    EXPECT_NE(output.find("Volume in drive D is DEMO"), std::string::npos) << output;
    // The name is padded to eight characters and followed by a space, so README has three spaces
    // before TXT, and BIG below has six before DAT.
    EXPECT_NE(output.find("README   TXT"), std::string::npos) << output;
    EXPECT_NE(output.find("DATA         <DIR>"), std::string::npos) << output;
    const std::string data = run("dir D:\\DATA");
    EXPECT_NE(data.find("BIG      DAT      20000"), std::string::npos) << data;
}

TEST_F(ConsoleTest, ReadSectorsPastTheEndStopsWithAnError) {
    // ISO 9660 volume descriptors start at sector 16, so this read lies within the disc, while
    // sector 100000 is far beyond so small an image.
    EXPECT_EQ(run("read D: 16 2").rfind("read 2 sectors from D: at 16", 0), 0u);
    const std::string output = run("read D: 100000 1");
    EXPECT_NE(output.find("error: read stopped at sector 100000"), std::string::npos) << output;
}

TEST_F(ConsoleTest, RunKeepsTheProgramsExitCode) {
    // The program was registered as "seven": neither case nor the .EXE extension may matter in
    // finding it. The exit code is kept by the console and not printed.
    EXPECT_EQ(run("run SEVEN.EXE"), "seven\n");
    EXPECT_EQ(console_->last_exit_code(), 7);
}

TEST_F(ConsoleTest, ClockAdvancesOnlyTheVirtualClock) {
    const uint32_t before = machine_->clock().now_ms();
    run("clock advance 3000");
    // An exact sum can be expected only because the virtual clock stands still between commands.
    EXPECT_EQ(machine_->clock().now_ms(), before + 3000);
    EXPECT_TRUE(run("clock advance soon").find("usage") != std::string::npos);
}

TEST_F(ConsoleTest, QuitEndsTheConsoleAndCommentsAreIgnored) {
    // execute returns whether the console should go on, so a comment and a blank line give true
    // and quit gives false.
    EXPECT_TRUE(console_->execute("# just a comment"));
    EXPECT_TRUE(console_->execute("   "));
    EXPECT_FALSE(console_->execute("quit"));
}

// Faults on C: from machine.ini and from the console, as DOS programs and
// the console's own file commands meet them.
TEST(ConsoleFaults, SetInMachineIniAndFromTheConsole) {
    TempDir dir;
    testing_support::MachineSpec spec;
    spec.config_sys = "FILES=40\r\n";
    // Counts opens on C: and fails the second one, as the three type commands below show.
    spec.drive_keys['C'] = {{"fail_open", "2"}};
    testing_support::write_machine(dir.path() / "m", spec);
    testing_support::write_file(dir.path() / "m/drives/c/NOTE.TXT", "a note\r\n");
    auto machine = testing_support::open_machine(dir.path() / "m");
    ASSERT_NE(machine, nullptr);
    pcsys::ProgramTable programs;
    std::ostringstream out;
    pc::Console console(*machine, programs, out);
    // Empties the stream before each line, so the returned text belongs to that command alone.
    const auto run = [&](const std::string& line) {
        out.str("");
        console.execute(line);
        return out.str();
    };
    EXPECT_EQ(run("fault C:"), "C: faults: open 2 (error 5)\n");
    // The first open passes, the second is denied with error 5 and the third passes again: a fault
    // strikes once and is then gone, which is why the next listing names only the read fault.
    EXPECT_EQ(run("type C:\\NOTE.TXT"), "a note\r\n");
    EXPECT_EQ(run("type C:\\NOTE.TXT"), "error: C:\\NOTE.TXT: access denied\n");
    EXPECT_EQ(run("type C:\\NOTE.TXT"), "a note\r\n");
    EXPECT_EQ(run("fault C: read 1"), "C: faults: read 1 (error 30)\n");
    EXPECT_EQ(run("type C:\\NOTE.TXT"), "error: C:\\NOTE.TXT: read fault\n");
    EXPECT_EQ(run("fault C: write 4 error 39"), "C: faults: write 4 (error 39)\n");
    // A fault of another kind joins the one already set: the write fault keeps its count and its
    // error code.
    EXPECT_EQ(run("fault C: full 100"), "C: faults: write 4 (error 39), full after 100 bytes\n");
    EXPECT_NE(run("drives").find("faults: write 4 (error 39), full after 100 bytes\n"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(run("fault C: off"), "C: faults: none\n");
    EXPECT_EQ(run("drives").find("faults"), std::string::npos) << out.str();
    // Compared as prefixes, so the usage text may grow after "fault C: " without breaking the
    // test.
    const std::pair<const char*, const char*> errors[] = {
        {"fault", "error: usage: fault C: "},
        {"fault D: read 1", "error: D: is not a fixed drive\n"},
        {"fault C: seek 1", "error: usage: fault C: "},
        {"fault C: full lots", "error: 'lots' is not a number of bytes\n"},
        {"fault C: write 1 error 0", "error: '0' is not a DOS error code (1 to 255)\n"},
    };
    for (const auto& [line, expected] : errors) {
        EXPECT_EQ(run(line).rfind(expected, 0), 0u) << line << " gave " << out.str();
        EXPECT_TRUE(console.last_failed()) << line;
    }
}

TEST(ConsoleHelp, ListsEveryCommand) {
    const std::string help = pc::Console::help_text();
    for (const char* name : {"drives", "insert", "eject", "dir", "type", "read", "devices", "peek",
                             "poke", "run", "clock", "reboot", "quit", "help", "fault"}) {
        // The two leading spaces match a command at the start of its entry rather than the same
        // word inside a description. A new command is covered only once its name joins this list.
        EXPECT_NE(help.find(std::string("  ") + name), std::string::npos) << name;
    }
}

}  // namespace
