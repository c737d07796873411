// The DEVICE= lines of CONFIG.SYS.

#include "platform/system/config_sys.h"

#include <gtest/gtest.h>

namespace {

using pcsys::device_lines;

// Feeds device_lines the text of a CONFIG.SYS and checks the entries it gives for DEVICE and
// DEVICEHIGH statements: line number, path, file name and options. Single lines come first, both
// those that yield an entry and those that must not, then whole texts in which the numbering and
// the line endings matter.
TEST(DeviceLines, Table) {
    struct Case {
        const char* line;
        const char* path;
        const char* file_name;
        const char* options;
    };
    // The path stays as written, while file_name is what follows the last backslash, slash or
    // colon, in lower case: "C:VIRA95.386" gives "vira95.386". Options lose their outer blanks but
    // keep the inner ones, so "   /A  /B  " becomes "/A  /B". A trailing carriage return belongs
    // to neither.
    const Case cases[] = {
        {"DEVICE=C:\\OVIRA\\VIRA95.386 /D:MSCD001", "C:\\OVIRA\\VIRA95.386", "vira95.386",
         "/D:MSCD001"},
        {"device=c:\\ovira\\vira10.386", "c:\\ovira\\vira10.386", "vira10.386", ""},
        {"Device = C:\\DOS\\HIMEM.SYS", "C:\\DOS\\HIMEM.SYS", "himem.sys", ""},
        {"  DEVICE\t=\tC:\\X.SYS   /A  /B  ", "C:\\X.SYS", "x.sys", "/A  /B"},
        {"DEVICEHIGH=C:\\DOS\\SETVER.EXE", "C:\\DOS\\SETVER.EXE", "setver.exe", ""},
        {"devicehigh = D:\\CD.SYS /D:MSCD001 /M:10", "D:\\CD.SYS", "cd.sys", "/D:MSCD001 /M:10"},
        {"DEVICE=VIRA95.386 /T=5 /X=9", "VIRA95.386", "vira95.386", "/T=5 /X=9"},
        {"DEVICE=C:VIRA95.386", "C:VIRA95.386", "vira95.386", ""},
        {"DEVICE=C:/OVIRA/VIRA95.386", "C:/OVIRA/VIRA95.386", "vira95.386", ""},
        {"DEVICE=C:\\OVIRA\\VIRA95.386\r", "C:\\OVIRA\\VIRA95.386", "vira95.386", ""},
    };
    for (const Case& c : cases) {
        const auto lines = device_lines(c.line);
        // Stops the test before lines[0] is read from an empty result.
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_EQ(lines[0].line_number, 1) << c.line;
        EXPECT_EQ(lines[0].path, c.path) << c.line;
        EXPECT_EQ(lines[0].file_name, c.file_name) << c.line;
        EXPECT_EQ(lines[0].options, c.options) << c.line;
    }
}

TEST(DeviceLines, OtherStatementsArePassedOver) {
    // The statement's name must match as a whole, so DEVICES and XDEVICE are refused, and a REM in
    // front disables a line in either case.
    for (const char* line :
         {"REM DEVICE=C:\\X.SYS", "rem device=c:\\x.sys", "FILES=30", "BUFFERS=20,0",
          "DOS=HIGH,UMB", "INSTALL=C:\\DOS\\SHARE.EXE", "SHELL=C:\\COMMAND.COM /P", "", "   ",
          "DEVICES=C:\\X.SYS", "XDEVICE=C:\\X.SYS", "[menu]"}) {
        EXPECT_TRUE(device_lines(line).empty()) << '"' << line << '"';
    }
}

TEST(DeviceLines, LineNumbersCountEveryLine) {
    const std::string config =
        "REM Ovira\r\n"
        "FILES=30\r\n"
        "\r\n"
        "DEVICE=C:\\DOS\\HIMEM.SYS\r\n"
        "rem DEVICE=C:\\OLD\\VIRA10.386\r\n"
        "DEVICEHIGH=C:\\CDROM\\CD.SYS /D:MSCD001\r\n"
        "DEVICE=C:\\OVIRA\\VIRA95.386 /D:MSCD001 /T=10";  // no line ending at the end
    const auto lines = device_lines(config);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].line_number, 4);
    EXPECT_EQ(lines[0].file_name, "himem.sys");
    EXPECT_EQ(lines[1].line_number, 6);
    EXPECT_EQ(lines[1].file_name, "cd.sys");
    EXPECT_EQ(lines[1].options, "/D:MSCD001");
    EXPECT_EQ(lines[2].line_number, 7);
    EXPECT_EQ(lines[2].file_name, "vira95.386");
    EXPECT_EQ(lines[2].options, "/D:MSCD001 /T=10");
}

TEST(DeviceLines, UnixLineEndings) {
    const auto lines = device_lines("FILES=30\nDEVICE=A.SYS\nDEVICE=B.SYS X\n");
    // The final newline adds no entry of its own.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].line_number, 2);
    EXPECT_EQ(lines[1].line_number, 3);
    EXPECT_EQ(lines[1].options, "X");
}

TEST(DeviceLines, EmptyText) {
    EXPECT_TRUE(device_lines("").empty());
}

}  // namespace
