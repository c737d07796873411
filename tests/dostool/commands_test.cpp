// Help, FLUSH and RESET on a standard driver.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/dostool/dostool_machine.h"
#include "tests/dostool/report_blocks.h"
#include "tests/support/case_names.h"

namespace dostool_test {
namespace {

// An IOCTL-output request carrying control block FF <subcommand> 0...0.
void expect_subcommand(const ReceivedRequest& request, uint8_t subcommand, uint8_t subunit) {
    EXPECT_EQ(request.length, 0x19);
    EXPECT_EQ(request.subunit, subunit);
    EXPECT_EQ(request.command, 0x0C);
    EXPECT_EQ(request.transfer_length, 13);
    std::vector<uint8_t> control(13, 0);
    control[0] = 0xFF;
    control[1] = subcommand;
    EXPECT_EQ(request.control, control);
}

TEST(Commands, QuestionMarkPrintsTheHelpText) {
    DostoolMachine pc;
    RecordingDevice& driver = pc.install_driver('D', kDriverSegment);
    pc.poke(kDriverSegment, kEveryLineOn);
    const auto run = pc.run({"?"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output,
              "\nOVIMON.EXE has the following options available:\n\n"
              "        DEBUG\t\t- prints Ovira statistics\n"
              "        RESET\t\t- resets Ovira statistics\n"
              "        FLUSH\t\t- clears Ovira RAM and Acceleration File\n\n");
    EXPECT_TRUE(driver.requests.empty());
}

// A command line and the requests it sends the driver: IOCTL-output
// subcommands, in order, to the driver's subunit. Nothing is printed.
struct RequestCase {
    const char* name;
    std::string cd_letters = "D";
    char driver_drive = 'D';
    uint16_t status = 0x0100;  // done
    std::vector<std::string> args;
    std::vector<uint8_t> subcommands;
    uint8_t subunit = 0;
};

class CommandRequests : public ::testing::TestWithParam<RequestCase> {};

TEST_P(CommandRequests, Send) {
    const RequestCase& c = GetParam();
    DostoolMachine pc(c.cd_letters);
    RecordingDevice& driver = pc.install_driver(c.driver_drive, kDriverSegment);
    driver.status = c.status;
    pc.poke(kDriverSegment, kEveryLineOn);
    const auto run = pc.run(c.args);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, "");
    ASSERT_EQ(driver.requests.size(), c.subcommands.size());
    for (size_t i = 0; i < c.subcommands.size(); ++i) {
        SCOPED_TRACE(i);
        expect_subcommand(driver.requests[i], c.subcommands[i], c.subunit);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandRequests,
    ::testing::Values(
        RequestCase{.name = "FlushSendsOneThenSevenAndPrintsNothing",
                    .args = {"FLUSH"},
                    .subcommands = {1, 7}},
        RequestCase{.name = "ResetSendsTwoAndPrintsNothing", .args = {"RESET"}, .subcommands = {2}},
        RequestCase{.name = "GoToTheDriversDriveAndSubunit",
                    .cd_letters = "DE",
                    .driver_drive = 'E',
                    .args = {"FLUSH"},
                    .subcommands = {1, 7},
                    .subunit = 1},
        // Done, error: unknown command; the tool does not look.
        RequestCase{.name = "ARefusedRequestGoesUnnoticed",
                    .status = 0x8103,
                    .args = {"FLUSH"},
                    .subcommands = {1, 7}},
        RequestCase{.name = "OnlyTheFirstArgumentCounts",
                    .args = {"RESET", "FLUSH", "DEBUG"},
                    .subcommands = {2}}),
    ovira::test::named_by(&RequestCase::name));

}  // namespace
}  // namespace dostool_test
