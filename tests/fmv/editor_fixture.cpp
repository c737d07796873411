/*
 * Runs the CONFIG.SYS editor in a simulated machine while the test plays the user at its message
 * boxes. A test boots, calls start_editor, takes turns with next_box and answer, and ends with
 * finish. The mode asked for and the address of view_ reach editor_program through one static
 * order, set before the program starts and cleared once it has ended; what the program saw comes
 * back through view_. The session's baton is held only to start the program or to look at a box,
 * and is let go before the session runs on or a click is made.
 */
#include "tests/fmv/editor_fixture.h"

#include <algorithm>
#include <functional>

#include "driverlink/driverlink.h"
#include "fmv/fmv.h"
#include "platform/cachedriver/acceleration_file.h"
#include "platform/cachedriver/cache_driver.h"
#include "platform/win16/dos_calls.h"
#include "platform/win16/message_box.h"

namespace fmv_test {

namespace {

constexpr uint32_t kAccelerationSlots = 200;
constexpr uint32_t kWaitMs = 600'000;

// What the program does; set while it is not running.
struct ProgramOrder {
    bool fmv_on = false;
    // Points to the fixture's view_ from start_editor to finish; the program must not run outside
    // that span.
    ProgramView* view = nullptr;
};
ProgramOrder& order() {
    static ProgramOrder current;
    return current;
}

int editor_program(HINSTANCE, HINSTANCE, char*, int16_t) {
    ProgramView& view = *order().view;
    driverlink::detect();
    driverlink::read_inventory();
    view.acceleration_state = driverlink::acceleration_state(kDriveD);
    unsigned drives = 0;
    // DOS keeps a current directory for each drive, and _chdir does not change the drive, so C:
    // stays in \DOS while E: becomes current. _dos_setdrive counts A: as 1, so 5 is E:.
    _chdir("C:\\DOS");
    _chdir("E:\\WORK");
    _dos_setdrive(5, &drives);
    fmv::RewriteConfigSys(kDriveD, order().fmv_on ? TRUE : FALSE);
    char directory[300] = {};
    if (_getcwd(directory, sizeof directory) != nullptr) {
        view.directory_after = directory;
    }
    // Here 3 is C:, counted from A: as 1, while kDriveD counts from 0 and its 3 is D:.
    if (_getdcwd(3, directory, sizeof directory) != nullptr) {
        view.c_directory_after = directory;
    }
    return 0;
}

}  // namespace

std::filesystem::path EditorTest::folder() const {
    return folder_;
}

void EditorTest::boot(const EditorSetup& setup) {
    testing_support::MachineBuilder machine;
    machine.config_sys(setup.config_sys).fixed_drive('E', "e").disc('D');
    for (const auto& [key, value] : setup.settings) {
        machine.setting(key, value);
    }
    if (setup.c_free_bytes) {
        machine.free_bytes('C', *setup.c_free_bytes);
    }
    if (!setup.has_config_sys) {
        machine.without_config_sys();
    }
    for (const auto& [name, bytes] : setup.c_files) {
        machine.file(name, bytes);
    }
    machine.directory("DOS").directory("WORK", 'E');
    machine.acceleration_file("evira10.QVX", kAccelerationSlots, 'E');
    machine.program("fmvtest", editor_program);
    MachineTest::boot(machine);
}

void EditorTest::start_editor(bool fmv_on) {
    // Emptied so that the results of an earlier run cannot pass for this one's.
    view_ = {};
    order() = {fmv_on, &view_};
    session::BatonGuard guard(session_->baton());
    ASSERT_GE(session_->start("fmvtest", SW_SHOW, machine_->shell()), 32u);
}

std::optional<Box> EditorTest::next_box() {
    HWND window = 0;
    EXPECT_TRUE(session_->run(kWaitMs, [&] {
        window = win16::open_message_box();
        // Without the second condition a program that ends with no box would keep the session
        // running to the time limit.
        return window != 0 || session_->running_tasks() == 0;
    }));
    if (window == 0) {
        return std::nullopt;
    }
    Box box;
    const auto info = win16::find_message_box(*session_);
    EXPECT_TRUE(info);
    box.caption = info ? info->title : "";
    session::BatonGuard guard(session_->baton());
    box.text = win16::message_box_text(window).value_or("");
    for (const auto& button : win16::message_box_buttons(*session_, window)) {
        box.buttons.push_back(button.label);
    }
    return box;
}

void EditorTest::answer(const std::string& label) {
    const HWND window = [&] {
        session::BatonGuard guard(session_->baton());
        return win16::open_message_box();
    }();
    ASSERT_NE(window, 0);
    std::vector<win16::MessageBoxButton> buttons;
    {
        session::BatonGuard guard(session_->baton());
        buttons = win16::message_box_buttons(*session_, window);
    }
    const auto button = std::find_if(buttons.begin(), buttons.end(),
                                     [&](const auto& b) { return b.label == label; });
    ASSERT_NE(button, buttons.end()) << "no button " << label;
    const RECT& r = button->rect;
    ASSERT_TRUE(automation_->click({(r.left + r.right) / 2, (r.top + r.bottom) / 2}).ok());
    // The box goes before anything else happens.
    EXPECT_TRUE(session_->run(kWaitMs, [&] { return win16::open_message_box() != window; }));
}

void EditorTest::finish() {
    const auto box = next_box();
    // The text after the check is evaluated only when it fails, so an absent box is not read.
    EXPECT_FALSE(box) << "unexpected box: " << box->caption << ": " << box->text;
    for (const auto& fault : session_->faults()) {
        ADD_FAILURE() << fault.program << ": " << fault.what;
    }
    order() = {};
}

void EditorTest::run_without_question(bool fmv_on) {
    start_editor(fmv_on);
    finish();
}

std::string EditorTest::config_sys() const {
    return testing_support::read_file(c_drive() / "CONFIG.SYS");
}

std::vector<std::string> EditorTest::c_root() const {
    std::vector<std::string> names;
    // The iterator gives no fixed order, hence the sort; folders such as DOS are left out.
    for (const auto& entry : std::filesystem::directory_iterator(c_drive())) {
        if (entry.is_regular_file()) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

void EditorTest::reboot() {
    ASSERT_TRUE(session_->reboot_requested());
    end_session();
    machine_->boot();
}

cachedriver::Cache& EditorTest::cache() {
    cachedriver::Cache* found = cachedriver::find_cache(machine_->chain());
    EXPECT_NE(found, nullptr);
    return *found;
}

}  // namespace fmv_test
