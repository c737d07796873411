// The acceleration-file dialog: the sizes it offers for the free space,
// the new file the driver takes up after the restart, and the old file
// left byte for byte by Cancel and by a disk that fails the replacement.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/cachedriver/acceleration_file.h"
#include "tests/setup/setup_fixture.h"

namespace setup_test {
namespace {

constexpr int16_t kCurrent = 200;
constexpr int16_t kFreeList = 201;
constexpr int16_t kSizes = 203;
constexpr uint64_t kMb = 1048576;

class FileDialogTest : public SetupTest {
  protected:
    void open_dialog() {
        start("ovinst95.exe file KWZ");
        ASSERT_TRUE(automation_->find_window("ov95_setup"));
        session::DialogInfo info;
        ASSERT_TRUE(automation_->active_dialog(info).ok());
    }
    void choose_size(const std::string& size) {
        const session::Outcome chosen = automation_->select(kSizes, size);
        ASSERT_TRUE(chosen.ok()) << chosen.error;
        settle();
    }
    std::string file_bytes() { return testing_support::read_file(c_drive() / "CVIRA10.KWZ"); }
    // The names in C:'s root, upper case.
    std::vector<std::string> root() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(c_drive())) {
            std::string name = entry.path().filename().string();
            std::transform(name.begin(), name.end(), name.begin(), ::toupper);
            names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

struct SizesCase {
    uint64_t free_bytes;
    std::vector<std::string> sizes;
};

class FileSizesTest : public FileDialogTest, public ::testing::WithParamInterface<SizesCase> {};

TEST_P(FileSizesTest, TheSizesOfferedAreThoseWhoseFileFitsTheFreeSpace) {
    SetupMachine setup;
    setup.free_bytes = GetParam().free_bytes;
    boot(setup);
    open_dialog();
    EXPECT_EQ(text(kCurrent), "C:\\CVIRA10.KWZ, 1 MB, 500 slots");
    EXPECT_EQ(control(kFreeList).items,
              std::vector<std::string>{"C:  " + std::to_string(GetParam().free_bytes / kMb) +
                                       " MB free"});
    EXPECT_EQ(control(kSizes).items, GetParam().sizes);
    // Nothing chosen yet: OK waits for a size.
    EXPECT_FALSE(control(IDOK).enabled);
    if (!GetParam().sizes.empty()) {
        choose_size(GetParam().sizes.back());
        EXPECT_TRUE(control(IDOK).enabled);
    }
}

INSTANTIATE_TEST_SUITE_P(
    FreeSpace, FileSizesTest,
    ::testing::Values(SizesCase{40 * kMb, {"2 MB", "4 MB", "8 MB", "16 MB", "32 MB"}},
                      // 32 MB of slots and the header and directory do not fit in 32 MB.
                      SizesCase{32 * kMb, {"2 MB", "4 MB", "8 MB", "16 MB"}},
                      SizesCase{3 * kMb, {"2 MB"}}, SizesCase{1 * kMb, {}}),
    [](const auto& param_info) {
        return "Free" + std::to_string(param_info.param.free_bytes / kMb) + "Mb";
    });

TEST_F(FileDialogTest, OkWritesANewFileThatTheDriverTakesUpAfterTheRestart) {
    const auto before = root();
    open_dialog();
    choose_size("8 MB");
    EXPECT_EQ(text(204), "8 MB: 4096 slots, 8423560 bytes.");
    ASSERT_TRUE(press("OK"));
    const auto question = message_box_text();
    ASSERT_TRUE(question);
    EXPECT_NE(question->find("Restart the computer now?"), std::string::npos) << *question;
    ASSERT_TRUE(press("Yes"));
    EXPECT_TRUE(session_->reboot_requested());
    session_->shut_down();
    automation_.reset();
    session_.reset();

    // Byte for byte the file the driver's own tools make, in its place.
    const auto reference = dir_.path() / "reference.kwz";
    std::string error;
    ASSERT_TRUE(cachedriver::create_acceleration_file(reference, 4096, error)) << error;
    EXPECT_TRUE(file_bytes() == testing_support::read_file(reference));
    EXPECT_EQ(root(), before);

    machine_->boot();
    const auto& messages = machine_->boot_messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "VIRA95.386: acceleration file C:\\CVIRA10.KWZ, 4096 slots"),
              messages.end())
        << ::testing::PrintToString(messages);
}

TEST_F(FileDialogTest, AnsweringNoToTheRestartKeepsTheNewFile) {
    open_dialog();
    choose_size("2 MB");
    ASSERT_TRUE(press("OK"));
    ASSERT_TRUE(press("No"));
    EXPECT_FALSE(session_->reboot_requested());
    EXPECT_FALSE(running("ovinst95"));
    EXPECT_EQ(file_bytes().size(), cachedriver::acceleration_file_size(1024));
}

TEST_F(FileDialogTest, WithoutAFileOkMakesOne) {
    SetupMachine setup;
    setup.file_slots.reset();
    boot(setup);
    open_dialog();
    EXPECT_EQ(text(kCurrent), "none");
    choose_size("2 MB");
    ASSERT_TRUE(press("OK"));
    ASSERT_TRUE(press("No"));
    EXPECT_EQ(root(), (std::vector<std::string>{"CONFIG.SYS", "CVIRA10.KWZ"}));
    EXPECT_EQ(file_bytes().size(), cachedriver::acceleration_file_size(1024));
}

TEST_F(FileDialogTest, CancelLeavesTheOldFileByteForByte) {
    const std::string old = file_bytes();
    const auto before = root();
    open_dialog();
    choose_size("8 MB");
    ASSERT_TRUE(press("Cancel"));
    EXPECT_FALSE(running("ovinst95"));
    EXPECT_FALSE(session_->reboot_requested());
    EXPECT_TRUE(file_bytes() == old);
    EXPECT_EQ(root(), before);
}

// The driver's words at boot for the file it took up.
bool driver_took(pcsys::Machine& machine, const std::string& line) {
    machine.boot();
    const auto& messages = machine.boot_messages();
    return std::find(messages.begin(), messages.end(), line) != messages.end();
}

TEST_F(FileDialogTest, FileQvxMakesTheDosDevicesFile) {
    SetupMachine setup;
    setup.config_sys = kVira10Line;
    setup.file_name = "CVIRA10.QVX";
    boot(setup);
    start("ovinst95.exe file QVX");
    EXPECT_EQ(text(kCurrent), "C:\\CVIRA10.QVX, 1 MB, 500 slots");
    choose_size("2 MB");
    ASSERT_TRUE(press("OK"));
    ASSERT_TRUE(press("Yes"));
    EXPECT_TRUE(session_->reboot_requested());
    session_->shut_down();
    // The new file and the checks of its slots, which the driver made.
    EXPECT_EQ(root(), (std::vector<std::string>{"CONFIG.SYS", "CVIRA10.QVX", "CVIRA10.QVX.SUMS"}));
    EXPECT_TRUE(
        driver_took(*machine_, "VIRA10.386: acceleration file C:\\CVIRA10.QVX, 1024 slots"));
}

TEST_F(FileDialogTest, ANewFileOnAnotherDriveTakesTheOldOnesPlace) {
    SetupMachine setup;
    setup.extra_fixed['E'] = "e";
    boot(setup);
    open_dialog();
    EXPECT_EQ(control(kFreeList).items.size(), 2u);
    const session::Outcome chosen = automation_->select(202, "E:");
    ASSERT_TRUE(chosen.ok()) << chosen.error;
    settle();
    choose_size("2 MB");
    ASSERT_TRUE(press("OK"));
    ASSERT_TRUE(press("Yes"));
    session_->shut_down();
    EXPECT_FALSE(std::filesystem::exists(c_drive() / "CVIRA10.KWZ"));
    EXPECT_EQ(std::filesystem::file_size(drive_folder("e") / "EVIRA10.KWZ"),
              cachedriver::acceleration_file_size(1024));
    EXPECT_TRUE(
        driver_took(*machine_, "VIRA95.386: acceleration file E:\\EVIRA10.KWZ, 1024 slots"));
}

struct FaultCase {
    const char* key;
    const char* value;
    const char* told;
};

class FileFaultTest : public FileDialogTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FileFaultTest, ADiskThatFailsTheNewFileLeavesTheOldOne) {
    SetupMachine setup;
    setup.c_keys[GetParam().key] = GetParam().value;
    boot(setup);
    const std::string old = file_bytes();
    const auto before = root();
    open_dialog();
    choose_size("4 MB");
    ASSERT_TRUE(press("OK"));
    const auto told = message_box_text();
    ASSERT_TRUE(told);
    EXPECT_NE(told->find(GetParam().told), std::string::npos) << *told;
    EXPECT_NE(told->find("The old file is unchanged."), std::string::npos) << *told;
    ASSERT_TRUE(press("OK"));
    // Back in the dialog, which still offers the choice.
    EXPECT_TRUE(running("ovinst95"));
    EXPECT_TRUE(file_bytes() == old);
    EXPECT_EQ(root(), before);
    ASSERT_TRUE(press("Cancel"));
    EXPECT_FALSE(session_->reboot_requested());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FileFaultTest,
    ::testing::Values(FaultCase{"full_after", "1000000", "does not fit on drive C:"},
                      FaultCase{"fail_write", "3", "does not fit on drive C:"},
                      // The old file's move aside, then the new file's move in.
                      FaultCase{"fail_rename", "1", "could not take the old one's place"},
                      FaultCase{"fail_rename", "2", "could not take the old one's place"}),
    [](const auto& param_info) {
        return std::string(param_info.param.key) + "_" + param_info.param.value;
    });

}  // namespace
}  // namespace setup_test
