#include "tests/setup/setup_fixture.h"

#include <algorithm>

#include "monitor/ovimon.h"
#include "platform/cachedriver/acceleration_file.h"
#include "platform/win16/message_box.h"
#include "setup/ovinst95.h"
#include "tests/platform/cachedriver/discs.h"

namespace setup_test {

namespace {

std::function<void()>& probe_body() {
    static std::function<void()> body;
    return body;
}
bool probe_done = false;

int probe_main(HINSTANCE, HINSTANCE, char*, int16_t) {
    probe_body()();
    probe_done = true;
    return 0;
}

}  // namespace

void SetupTest::TearDown() {
    if (session_) {
        session_->shut_down();
    }
    automation_.reset();
    session_.reset();
    machine_.reset();
}

void SetupTest::boot(const SetupMachine& setup) {
    TearDown();
    ++machines_;
    const auto folder = dir_.path() / ("m" + std::to_string(machines_));
    const auto image = dir_.path() / ("disc1-" + std::to_string(setup.disc_sectors) + ".img");
    if (!std::filesystem::exists(image)) {
        cachedriver_test::write_image(image, 1, setup.disc_sectors);
    }
    testing_support::MachineSpec spec;
    spec.config_sys = setup.config_sys;
    spec.settings = setup.settings;
    spec.settings["cdrom_device"] = "MSCD001";
    spec.extra_fixed = setup.extra_fixed;
    spec.cdroms['D'] = image;
    if (setup.free_bytes) {
        spec.free_bytes['C'] = *setup.free_bytes;
    }
    spec.drive_keys['C'] = setup.c_keys;
    testing_support::write_machine(folder, spec);
    // D:'s section comes last.
    testing_support::write_file(
        folder / "machine.ini",
        testing_support::read_file(folder / "machine.ini") + "speed = " + setup.speed + "\n");
    if (setup.file_slots) {
        std::string error;
        ASSERT_TRUE(cachedriver::create_acceleration_file(folder / "drives/c" / setup.file_name,
                                                          *setup.file_slots, error))
            << error;
    }
    machine_ = testing_support::open_machine(folder);
    ASSERT_NE(machine_, nullptr);
    session_ = std::make_unique<session::Session>(*machine_);
    session_->register_program("ovimon", ovimon_main, &ovimon::resources());
    session_->register_program("ovinst95", ovinst95_main, &ovinst95::resources());
    session_->register_program("probe", probe_main);
    automation_ = std::make_unique<session::Automation>(*session_);
}

void SetupTest::start(const std::string& command_line) {
    {
        session::BatonGuard guard(session_->baton());
        ASSERT_GE(session_->start(command_line, SW_SHOWNORMAL, machine_->shell()), 32u);
    }
    settle();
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
    probe_body() = std::move(body);
    probe_done = false;
    {
        session::BatonGuard guard(session_->baton());
        ASSERT_GE(session_->start("probe", SW_SHOW, machine_->shell()), 32u);
    }
    EXPECT_TRUE(session_->run(10'000, [] { return probe_done; }));
    probe_body() = nullptr;
}

std::filesystem::path SetupTest::c_drive() const {
    return drive_folder("c");
}

std::filesystem::path SetupTest::drive_folder(const std::string& name) const {
    return dir_.path() / ("m" + std::to_string(machines_)) / "drives" / name;
}

}  // namespace setup_test
