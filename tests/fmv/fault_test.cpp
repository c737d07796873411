// The CONFIG.SYS rewrite with DOS failing it: one fault at each file
// operation the run makes in turn (every open, read, write, rename and
// delete), and C: filling up at every byte count of the new file. Whatever
// fails, CONFIG.SYS is afterwards byte for byte the old file or the new
// one, no temporary file is left, a backup is left only when it holds the
// only copy of the old file and a message names it, and a message said
// what happened.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/drive_faults.h"
#include "tests/fmv/editor_fixture.h"

namespace fmv_test {

namespace {

const std::string kOld =
    std::string("FILES=30\r\nREM the cache\r\n") + kDriverLine + "LASTDRIVE=Z\r\n";
const std::string kNew =
    "FILES=30\r\nREM the cache\r\n"
    "DEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001 /T=18 /X=35\r\nLASTDRIVE=Z\r\n";
constexpr int16_t kDriveC = 2;

struct Fault {
    std::optional<dos::FaultOp> op;  // the nth call of it fails
    uint32_t nth = 0;
    std::optional<uint64_t> room;  // else: C: is full after this many bytes
};

std::string describe(const Fault& fault) {
    if (fault.op) {
        return std::string(dos::fault_op_name(*fault.op)) + " " + std::to_string(fault.nth);
    }
    return "full after " + std::to_string(*fault.room);
}

bool starts_with_i(const std::string& name, const std::string& prefix) {
    if (name.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(name[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

class FaultTest : public EditorTest {
  protected:
    // One run with the fault set: the question answered Yes, every other
    // box OK. Returns whether the fault was used.
    bool run_with(const Fault& fault) {
        boot({.config_sys = kOld});
        dos::DriveFaults& faults = machine().drives()[kDriveC].faults;
        {
            std::lock_guard lock(machine().lock());
            if (fault.op) {
                faults.fail(*fault.op, fault.nth);
            } else {
                faults.fill_after(*fault.room);
            }
        }
        start_editor(true);
        boxes_.clear();
        while (const auto box = next_box()) {
            boxes_.push_back(*box);
            answer(box->caption == "Reboot Now?" ? "Yes" : "OK");
        }
        finish();
        std::lock_guard lock(machine().lock());
        const bool used = fault.op ? !faults.any() : true;
        faults.clear();
        return used;
    }

    // What must hold after every run.
    void check_outcome() {
        ASSERT_TRUE(std::filesystem::exists(c_drive() / "CONFIG.SYS"));
        const std::string now = config_sys();
        ASSERT_TRUE(now == kOld || now == kNew) << now;
        std::vector<std::string> errors;
        for (const Box& box : boxes_) {
            if (box.caption == "Error") {
                errors.push_back(box.text);
            }
        }
        std::vector<std::string> backups;
        for (const std::string& name : c_root()) {
            EXPECT_FALSE(starts_with_i(name, "tzs")) << name << " left";
            if (starts_with_i(name, "con") && name != "CONFIG.SYS") {
                backups.push_back(name);
            }
        }
        if (now == kOld) {
            // Nothing changed: the user was told, and nothing restarts.
            EXPECT_TRUE(backups.empty());
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_TRUE(errors[0] == "Cannot open CONFIG.SYS: mode not changed." ||
                        errors[0] == "Unable to create temp file: mode not changed" ||
                        errors[0] == "Error updating CONFIG.SYS: no change will take place")
                << errors[0];
            EXPECT_FALSE(session().reboot_requested());
            return;
        }
        // The new file is in place and the machine restarts, as answered.
        ASSERT_FALSE(boxes_.empty());
        EXPECT_EQ(boxes_.front().caption, "Reboot Now?");
        EXPECT_TRUE(session().reboot_requested());
        if (backups.empty()) {
            EXPECT_TRUE(errors.empty()) << errors.front();
            return;
        }
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_EQ(testing_support::read_file(c_drive() / backups[0]), kOld);
        ASSERT_EQ(errors.size(), 1u);
        std::string lower = backups[0];
        for (char& c : lower) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        EXPECT_NE(errors[0].find(lower), std::string::npos) << errors[0];
    }

    std::vector<Box> boxes_;
};

TEST_F(FaultTest, EveryFailingFileOperationLeavesTheOldOrTheNewConfigSys) {
    // Every call the run makes, in turn: the nth of a kind fails until the
    // run makes fewer than n of them.
    const dos::FaultOp ops[] = {dos::FaultOp::open, dos::FaultOp::read, dos::FaultOp::write,
                                dos::FaultOp::rename, dos::FaultOp::remove};
    int old_kept = 0;
    int new_in_place = 0;
    for (const dos::FaultOp op : ops) {
        uint32_t nth = 1;
        for (;; ++nth) {
            const Fault fault{op, nth, std::nullopt};
            SCOPED_TRACE(describe(fault));
            if (!run_with(fault)) {
                break;
            }
            check_outcome();
            (config_sys() == kOld ? old_kept : new_in_place) += 1;
        }
        // Each kind is made at least once by a whole run.
        EXPECT_GT(nth, 1u) << dos::fault_op_name(op);
    }
    // The table reaches both ends: failures that keep the old file and
    // failures that the run gets past.
    EXPECT_GT(old_kept, 0);
    EXPECT_GT(new_in_place, 0);
}

TEST_F(FaultTest, CFillingUpAtEveryByteOfTheNewFileLeavesTheOldConfigSys) {
    for (uint64_t room = 0; room <= kNew.size(); ++room) {
        const Fault fault{std::nullopt, 0, room};
        SCOPED_TRACE(describe(fault));
        run_with(fault);
        check_outcome();
        EXPECT_EQ(config_sys(), room < kNew.size() ? kOld : kNew);
    }
}

}  // namespace

}  // namespace fmv_test
