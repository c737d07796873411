// The editor's cases as one table: a CONFIG.SYS as the user left it, the
// CD-ROM device of the monitored drive and the mode asked for, and the
// bytes of the file the run leaves. The driver runs with FMV off, so the
// restart question comes exactly when the mode asked for is on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fmv/editor_fixture.h"

namespace fmv_test {

namespace {

// The input replaces CONFIG.SYS after the boot. The line that loads the driver is made from the
// device alone, so the input need not hold a working driver line.
struct Row {
    const char* name;
    std::string input;
    std::string device;
    bool fmv_on;
    std::string output;
};

const std::string kLong(1200, 'x');

std::vector<Row> rows() {
    // CR LF, CR CR LF, LF alone and CR alone each end one line, but a CR after an LF starts anew
    // and ends an empty line. An overlong line loses its tail, which does not spill into the next:
    // REM and a blank take 4 of the 999 characters kept, leaving 995 of kLong. In DEVICE
    // /D:MSCD001=VIRA10.386 the one = closes the device name and opens the file name.
    return {
        {"options appended, on", "DEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001\r\n", "MSCD001", true,
         "DEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001 /T=18 /X=35\r\n"},
        {"options replaced, off", "device=c:\\ovira95\\vira10.386 /d:mscd001 /t=18 /x=40\r\n",
         "MSCD001", false, "device=c:\\ovira95\\vira10.386 /d:mscd001 /T=0 /X=35\r\n"},
        {"a /T word replaced whole, on", "DEVICE=C:\\VIRA10.386 /Tfast /D:MSCD001\r\n", "MSCD001",
         true, "DEVICE=C:\\VIRA10.386 /T=18 /D:MSCD001 /X=35\r\n"},
        {"a /T word replaced whole, off", "DEVICE=C:\\VIRA10.386 /Tfast /D:MSCD001\r\n", "MSCD001",
         false, "DEVICE=C:\\VIRA10.386 /T=0 /D:MSCD001 /X=35\r\n"},
        {"REM, section and comment lines copied",
         "REM DEVICE=C:\\VIRA10.386 /D:MSCD001\r\nrem DEVICE=C:\\VIRA10.386 /D:MSCD001\r\n"
         "[common] C:\\VIRA10.386 /D:MSCD001\r\n;DEVICE=C:\\VIRA10.386 /D:MSCD001\r\n",
         "MSCD001", true,
         "REM DEVICE=C:\\VIRA10.386 /D:MSCD001\r\nrem DEVICE=C:\\VIRA10.386 /D:MSCD001\r\n"
         "[common] C:\\VIRA10.386 /D:MSCD001\r\n;DEVICE=C:\\VIRA10.386 /D:MSCD001\r\n"},
        {"another drive's line copied", "DEVICE=C:\\VIRA10.386 /D:MSCD002\r\n", "MSCD001", true,
         "DEVICE=C:\\VIRA10.386 /D:MSCD002\r\n"},
        {"the device of the monitored drive", "DEVICE=C:\\VIRA10.386 /D:CDROM1\r\n", "CDROM1", true,
         "DEVICE=C:\\VIRA10.386 /D:CDROM1 /T=18 /X=35\r\n"},
        {"names that are not the driver's",
         "DEVICE=C:\\VIRA10.3861 /D:MSCD001\r\nDEVICE=C:\\XVIRA10.386 /D:MSCD001\r\n"
         "DEVICE=C:\\VIRA10.386X /D:MSCD001\r\n",
         "MSCD001", true,
         "DEVICE=C:\\VIRA10.3861 /D:MSCD001\r\nDEVICE=C:\\XVIRA10.386 /D:MSCD001\r\n"
         "DEVICE=C:\\VIRA10.386X /D:MSCD001\r\n"},
        {"\\VIRA10.386 before a blank, =VIRA10.386 at the line's end",
         "DEVICE=C:\\VIRA10.386 /D:MSCD001\r\nDEVICE /D:MSCD001=VIRA10.386\r\n", "MSCD001", false,
         "DEVICE=C:\\VIRA10.386 /D:MSCD001 /T=0 /X=35\r\n"
         "DEVICE /D:MSCD001=VIRA10.386 /T=0 /X=35\r\n"},
        {"LF alone, last line without an end", "FILES=30\nDEVICE=C:\\VIRA10.386 /D:MSCD001",
         "MSCD001", true, "FILES=30\r\nDEVICE=C:\\VIRA10.386 /D:MSCD001 /T=18 /X=35\r\n"},
        {"LF then CR is an empty line more", "FILES=30\n\rBUFFERS=9\r\n", "MSCD001", true,
         "FILES=30\r\n\r\nBUFFERS=9\r\n"},
        {"CR CR LF and a lone CR end one line each", "FILES=30\r\r\nBUFFERS=9\rSTACKS=9\r\n",
         "MSCD001", true, "FILES=30\r\nBUFFERS=9\r\nSTACKS=9\r\n"},
        {"Ctrl-Z is a byte like any other", "FILES=30\x1a\r\nBUFFERS=9\r\n", "MSCD001", true,
         "FILES=30\x1a\r\nBUFFERS=9\r\n"},
        {"a line of 1,200 characters keeps its first 999", "REM " + kLong + "\r\nFILES=30\r\n",
         "MSCD001", true, "REM " + kLong.substr(0, 995) + "\r\nFILES=30\r\n"},
        {"a /T met once is not appended again",
         "DEVICE=C:\\VIRA10.386 /D:MSCD001 /T=5\r\nDEVICE=C:\\VIRA95.386 /D:MSCD001\r\n", "MSCD001",
         true,
         "DEVICE=C:\\VIRA10.386 /D:MSCD001 /T=18 /X=35\r\nDEVICE=C:\\VIRA95.386 /D:MSCD001 "
         "/X=35\r\n"},
    };
}

using EditorTableTest = EditorTest;

TEST_F(EditorTableTest, EachFileIsWrittenForTheDeviceAndTheMode) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        EditorSetup setup;
        // This line loads the driver for the row's device and has no /T, so FMV is off at the
        // start of each row.
        setup.config_sys = "DEVICE=C:\\OVIRA95\\VIRA10.386 /D:" + row.device + "\r\n";
        setup.settings = {{"cdrom_device", row.device}};
        boot(setup);
        // The file as the user left it since the driver was loaded.
        testing_support::write_file(c_drive() / "CONFIG.SYS", row.input);
        start_editor(row.fmv_on);
        const auto box = next_box();
        EXPECT_EQ(box.has_value(), row.fmv_on);  // asked only when the mode changes
        // A row with the mode off has no box to answer; a box missing in the other rows has failed
        // above and must not be read.
        if (box) {
            EXPECT_EQ(box->caption, "Reboot Now?");
            // No still puts the new file in place but asks for no restart, so the result can be
            // read in the same session.
            answer("No");
        }
        // Must come before the checks below: the files are settled only when the program has
        // ended.
        finish();
        EXPECT_EQ(view_.acceleration_state, 2);
        EXPECT_EQ(config_sys(), row.output);
        // The temporary file and the backup must both be gone.
        EXPECT_EQ(c_root(), std::vector<std::string>{"CONFIG.SYS"});
    }
}

}  // namespace

}  // namespace fmv_test
