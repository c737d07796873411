#include "tests/setup/setup_fixture.h"

#include <algorithm>

#include "monitor/ovimon.h"
#include "platform/cachedriver/acceleration_file.h"
#include "platform/win16/message_box.h"
#include "setup/ovinst95.h"
#include "tests/platform/cachedriver/discs.h"

namespace setup_test {

void SetupTest::boot(const SetupMachine& setup) {
    end_session();
    const auto image = dir_.path() / ("disc1-" + std::to_string(setup.disc_sectors) + ".img");
    if (!std::filesystem::exists(image)) {
        cachedriver_test::write_image(image, 1, setup.disc_sectors);
    }
    testing_support::MachineBuilder machine;
    machine.config_sys(setup.config_sys);
    for (const auto& [key, value] : setup.settings) {
        machine.setting(key, value);
    }
    machine.setting("cdrom_device", "MSCD001");
    for (const auto& [letter, name] : setup.extra_fixed) {
        machine.fixed_drive(letter, name);
    }
    machine.disc('D', image);
    if (setup.free_bytes) {
        machine.free_bytes('C', *setup.free_bytes);
    }
    for (const auto& [key, value] : setup.c_keys) {
        machine.drive_key('C', key, value);
    }
    // D:'s section comes last.
    machine.ini_text("speed = " + setup.speed + "\n");
    if (setup.file_slots) {
        machine.acceleration_file(setup.file_name, *setup.file_slots);
    }
    machine.program("ovimon", ovimon_main, &ovimon::resources())
        .program("ovinst95", ovinst95_main, &ovinst95::resources());
    MachineTest::boot(machine);
}

bool SetupTest::running(const std::string& program) {
    session::BatonGuard guard(session_->baton());
    return std::any_of(session_->tasks().begin(), session_->tasks().end(), [&](const auto& task) {
        return task->program == program && !task->finished;
    });
}

bool SetupTest::press(const std::string& label) {
    const session::Outcome pressed = automation_->press(label);
    EXPECT_TRUE(pressed.ok()) << label << ": " << pressed.error;
    settle();
    return pressed.ok();
}

session::ControlInfo SetupTest::control(int16_t id) {
    session::ControlInfo info;
    const session::Outcome found = automation_->control(id, info);
    EXPECT_TRUE(found.ok()) << id << ": " << found.error;
    return info;
}

std::string SetupTest::text(int16_t id) {
    return control(id).text;
}

std::optional<std::string> SetupTest::message_box_text() {
    const auto box = win16::find_message_box(*session_);
    if (!box) {
        return std::nullopt;
    }
    session::BatonGuard guard(session_->baton());
    return win16::message_box_text(box->handle).value_or("");
}

void SetupTest::choose(const std::string& path) {
    const session::Outcome chosen =
        win16::menus::choose_menu_item(*automation_, *session_, "ovimon", path);
    ASSERT_TRUE(chosen.ok()) << path << ": " << chosen.error;
    settle();
}

bool SetupTest::enabled(int id) {
    win16::menus::ItemState state;
    EXPECT_TRUE(win16::menus::menu_item_state(*session_, "ovimon", std::to_string(id), state));
    return state.enabled;
}

void SetupTest::probe(std::function<void()> body) {
    EXPECT_TRUE(testing_support::run_task(*session_, *machine_, body));
}

std::filesystem::path SetupTest::c_drive() const {
    return drive_folder("c");
}

std::filesystem::path SetupTest::drive_folder(const std::string& name) const {
    return dir_.path() / ("m" + std::to_string(machines_)) / "drives" / name;
}

}  // namespace setup_test
