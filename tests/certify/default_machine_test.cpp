// Certification on the default machine from the console, as a user goes
// through it: the menu command and its verdict in OVIRA95.INI, the same
// with the product CD's drive made faulty, and the CERTIFY command line.

#include <gtest/gtest.h>

#include <sstream>

#include "tests/pc/default_machine_fixture.h"

namespace certify_test {
namespace {

constexpr uint32_t kPassMarker = 0x5A;
// Block 7 of the data file arrives whenever block 5 is asked for. Its first word is then 3584 (7 x
// 512) instead of 2560 (5 x 512), and this is how the exchange shows.
constexpr char kFaulty[] =
    "\n[E:]\nfault = deliver \\OVIRA95\\ENU\\CERTIFY.DAT+7 for \\OVIRA95\\ENU\\CERTIFY.DAT+5\n";

class DefaultMachineCertify : public pc_test::DefaultMachineTest {
  protected:
    void open(bool faulty) {
        // The running machine and its console are dropped before machine.ini changes, so that the
        // machine opened next starts with the fault in place. The section is appended to the file,
        // so each call with `faulty` adds it once more.
        console_.reset();
        machine_.reset();
        if (faulty) {
            testing_support::write_file(m() / "machine.ini",
                                        testing_support::read_file(m() / "machine.ini") + kFaulty);
        }
        ASSERT_NO_FATAL_FAILURE(DefaultMachineTest::open());
        run("win");
        run("cd C:\\OVIRA95");
    }

    std::string run(const std::string& line) {
        // Clears the earlier output, so the returned text belongs to this command alone.
        out_.str("");
        EXPECT_TRUE(console_->execute(line)) << line << ": " << out_.str();
        return out_.str();
    }
    bool dialog_is(const std::string& caption, const std::string& button) {
        const std::string dialog = run("dialog");
        // The button's spelling matters: the message during a run has "OK" and the result dialog
        // "Ok". Under the shared caption "Certification Failed!" it is the only thing that tells
        // them apart here.
        return dialog.find("\"" + caption + "\"") != std::string::npos &&
               dialog.find("BUTTON \"" + button + "\"") != std::string::npos;
    }
    bool ovimon_shown() {
        const std::string windows = run("windows");
        const auto line = windows.find("\"Ovira Statistics\"");
        // Looks for "hidden" only in the window's own line; other windows may be hidden too. A
        // window that is not listed at all counts as not shown.
        return line != std::string::npos &&
               windows.substr(line, windows.find('\n', line) - line).find("hidden") ==
                   std::string::npos;
    }
    // Fields 1, 2 and 4 of CDStatus XORed; nothing when there is no record.
    std::optional<uint32_t> verdict() {
        const auto file = m() / "drives/c/WINDOWS/OVIRA95.INI";
        if (!std::filesystem::exists(file)) {
            return std::nullopt;
        }
        const std::string ini = testing_support::read_file(file);
        const auto at = ini.find("CDStatus=");
        if (at == std::string::npos) {
            return std::nullopt;
        }
        std::istringstream fields(ini.substr(at + 9));
        uint32_t f[4] = {};
        fields >> std::hex >> f[0] >> f[1] >> f[2] >> f[3];
        return f[0] ^ f[1] ^ f[3];
    }
    // Runs from the menu until one meets block 5 (a run reads at random).
    void certify_until_data_error() {
        // Returns with the failure's first dialog still open for the caller to check. If all eight
        // runs pass, the last result is closed and the caller's check fails.
        for (int run_number = 0; run_number < 8; ++run_number) {
            run("menu ovimon &Advanced/&Certify CD-ROM...");
            if (!dialog_is("Certification Passed!", "Ok")) {
                return;
            }
            run("press Ok");
        }
    }
};

TEST_F(DefaultMachineCertify, MenuCommandPassesThenFailsOnAFaultyDrive) {
    open(false);
    run("run ovimon");
    run("clock advance 1500");
    run("menu ovimon &Advanced/&Certify CD-ROM...");
    EXPECT_TRUE(dialog_is("Certification Passed!", "Ok")) << run("dialog");
    EXPECT_FALSE(ovimon_shown());
    run("press Ok");
    EXPECT_TRUE(ovimon_shown());
    // Comparing with the marker also fails when there is no record, since an empty optional equals
    // no number.
    EXPECT_EQ(verdict(), kPassMarker);
    run("menu ovimon &Exit");

    open(true);
    run("run ovimon");
    run("clock advance 1500");
    certify_until_data_error();
    // M_217 first, over the certify window, then the result.
    EXPECT_TRUE(dialog_is("Certification Failed!", "OK")) << run("dialog");
    // The first message appears while the run is still going, so the progress window must exist
    // until that message is closed.
    EXPECT_NE(run("windows").find("\"Certifying CD-ROM drive E:\""), std::string::npos);
    run("press OK");
    EXPECT_TRUE(dialog_is("Certification Failed!", "Ok"));
    EXPECT_EQ(run("windows").find("CertifyClass"), std::string::npos);
    run("press Ok");
    EXPECT_TRUE(ovimon_shown());
    // Zero is the verdict of a record that was written and failed; a missing record would give an
    // empty optional and not pass here.
    EXPECT_EQ(verdict(), 0u);
    EXPECT_FALSE(std::filesystem::exists(m() / "drives/c/CERT0.KWZ"));
}

TEST_F(DefaultMachineCertify, CertifyCommandLineWithoutTheMainWindow) {
    open(false);
    run("run ovimon CERTIFY");
    run("clock advance 1500");
    EXPECT_TRUE(dialog_is("Certification Passed!", "Ok")) << run("dialog");
    EXPECT_FALSE(ovimon_shown());
    run("press Ok");
    EXPECT_EQ(run("windows").find("ovimon"), std::string::npos) << "Ovimon has ended";
    EXPECT_EQ(verdict(), kPassMarker);

    open(true);
    // Here every attempt starts Ovimon again, since with CERTIFY it ends as soon as the result is
    // closed.
    for (int run_number = 0; run_number < 8; ++run_number) {
        run("run ovimon CERTIFY");
        run("clock advance 1500");
        if (!dialog_is("Certification Passed!", "Ok")) {
            break;
        }
        run("press Ok");
    }
    EXPECT_TRUE(dialog_is("Certification Failed!", "OK")) << run("dialog");
    run("press OK");
    EXPECT_TRUE(dialog_is("Certification Failed!", "Ok"));
    // The main window stays out of sight on failure too, up to the moment the program ends.
    EXPECT_FALSE(ovimon_shown());
    run("press Ok");
    EXPECT_EQ(run("windows").find("ovimon"), std::string::npos);
    EXPECT_EQ(verdict(), 0u);
}

}  // namespace
}  // namespace certify_test
