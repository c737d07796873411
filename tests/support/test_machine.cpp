#include "tests/support/test_machine.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/cachedriver/acceleration_file.h"

namespace testing_support {

void write_machine(const std::filesystem::path& folder, const MachineSpec& spec) {
    std::ostringstream ini;
    ini << "[machine]\n";
    for (const auto& [key, value] : spec.settings) {
        ini << key << " = " << value << "\n";
    }
    ini << "\n[C:]\ntype = fixed\npath = drives/c\n";
    if (spec.free_bytes.count('C')) {
        ini << "free_bytes = " << spec.free_bytes.at('C') << "\n";
    }
    const auto keys_of = [&](char letter) {
        if (const auto keys = spec.drive_keys.find(letter); keys != spec.drive_keys.end()) {
            for (const auto& [key, value] : keys->second) {
                ini << key << " = " << value << "\n";
            }
        }
    };
    keys_of('C');
    std::filesystem::create_directories(folder / "drives/c");
    write_file(folder / "drives/c/CONFIG.SYS", spec.config_sys);
    for (const auto& [letter, name] : spec.extra_fixed) {
        ini << "\n[" << letter << ":]\ntype = fixed\npath = drives/" << name << "\n";
        if (spec.free_bytes.count(letter)) {
            ini << "free_bytes = " << spec.free_bytes.at(letter) << "\n";
        }
        keys_of(letter);
        std::filesystem::create_directories(folder / "drives" / name);
    }
    for (const auto& [letter, image] : spec.cdroms) {
        ini << "\n[" << letter << ":]\ntype = cdrom\n";
        if (!image.empty()) {
            ini << "disc = " << std::filesystem::absolute(image).string() << "\n";
        }
    }
    write_file(folder / "machine.ini", ini.str());
}

std::unique_ptr<pcsys::Machine> open_machine(const std::filesystem::path& folder) {
    std::string error;
    pcsys::MachineOptions options;
    options.virtual_clock = true;
    auto machine = pcsys::Machine::open(folder, options, error);
    EXPECT_NE(machine, nullptr) << error;
    return machine;
}

DosRun run_dos(pcsys::Machine& machine, pcsys::DosMain entry, const std::string& name,
               const std::vector<std::string>& args) {
    DosRun run;
    const auto result = pcsys::run_dos_program(machine, entry, name, args,
                                               [&](std::string_view text) { run.output += text; });
    run.exit_code = result.exit_code;
    return run;
}

}  // namespace testing_support

namespace testing_support {

MachineBuilder& MachineBuilder::config_sys(std::string text) {
    spec_.config_sys = std::move(text);
    return *this;
}

MachineBuilder& MachineBuilder::driver_line(const std::string& line) {
    spec_.config_sys += line + "\r\n";
    return *this;
}

MachineBuilder& MachineBuilder::without_config_sys() {
    config_sys_file_ = false;
    return *this;
}

MachineBuilder& MachineBuilder::directory(std::string path, char drive) {
    directories_.emplace_back(drive, std::move(path));
    return *this;
}

MachineBuilder& MachineBuilder::disc(char drive, std::filesystem::path image) {
    spec_.cdroms[drive] = std::move(image);
    return *this;
}

MachineBuilder& MachineBuilder::fixed_drive(char drive, std::string folder) {
    spec_.extra_fixed[drive] = std::move(folder);
    return *this;
}

MachineBuilder& MachineBuilder::setting(std::string key, std::string value) {
    spec_.settings[std::move(key)] = std::move(value);
    return *this;
}

MachineBuilder& MachineBuilder::free_bytes(char drive, uint64_t bytes) {
    spec_.free_bytes[drive] = bytes;
    return *this;
}

MachineBuilder& MachineBuilder::drive_key(char drive, std::string key, std::string value) {
    spec_.drive_keys[drive][std::move(key)] = std::move(value);
    return *this;
}

MachineBuilder& MachineBuilder::ini_text(std::string text) {
    ini_text_ += text;
    return *this;
}

MachineBuilder& MachineBuilder::file(std::string path, std::string bytes, char drive) {
    files_.push_back({drive, std::move(path), std::move(bytes)});
    return *this;
}

MachineBuilder& MachineBuilder::acceleration_file(std::string path, uint32_t slots, char drive) {
    acceleration_files_.push_back({drive, std::move(path), slots});
    return *this;
}

MachineBuilder& MachineBuilder::program(std::string name, WINMAIN entry,
                                        const ovira::resources::ResourceTable* resources) {
    programs_.push_back({std::move(name), entry, resources});
    return *this;
}

void MachineBuilder::write(const std::filesystem::path& folder) const {
    write_machine(folder, spec_);
    if (!ini_text_.empty()) {
        write_file(folder / "machine.ini", read_file(folder / "machine.ini") + ini_text_);
    }
    if (!config_sys_file_) {
        std::filesystem::remove(folder / "drives/c/CONFIG.SYS");
    }
    for (const auto& [drive, path] : directories_) {
        std::filesystem::create_directories(drive_folder(folder, spec_, drive) / path);
    }
    for (const DriveFile& file : files_) {
        const auto path = drive_folder(folder, spec_, file.drive) / file.path;
        std::filesystem::create_directories(path.parent_path());
        write_file(path, file.bytes);
    }
    for (const AccelerationFile& file : acceleration_files_) {
        std::string error;
        EXPECT_TRUE(cachedriver::create_acceleration_file(
            drive_folder(folder, spec_, file.drive) / file.path, file.slots, error))
            << error;
    }
}

std::unique_ptr<pcsys::Machine> MachineBuilder::boot(const std::filesystem::path& folder) const {
    write(folder);
    return open_machine(folder);
}

std::filesystem::path drive_folder(const std::filesystem::path& folder, const MachineSpec& spec,
                                   char drive) {
    if (drive == 'C') {
        return folder / "drives/c";
    }
    const auto named = spec.extra_fixed.find(drive);
    EXPECT_NE(named, spec.extra_fixed.end()) << drive << ": is not a fixed drive";
    return folder / "drives" / (named == spec.extra_fixed.end() ? "" : named->second);
}

std::unique_ptr<session::Session> make_session(pcsys::Machine& machine,
                                               const std::vector<TestProgram>& programs) {
    auto made = std::make_unique<session::Session>(machine);
    for (const TestProgram& program : programs) {
        made->register_program(program.name, program.entry, program.resources);
    }
    return made;
}

UINT start_program(session::Session& session, pcsys::Machine& machine,
                   const std::string& command_line, int16_t show) {
    session::BatonGuard guard(session.baton());
    return session.start(command_line, show, machine.shell());
}

namespace {

// The body of the task run_task starts; set while it runs.
std::function<void()>& task_body() {
    static std::function<void()> body;
    return body;
}
bool task_done = false;

int run_task_body(HINSTANCE, HINSTANCE, char*, int16_t) {
    task_body()();
    task_done = true;
    return 0;
}

// Starts the body's task; false (and a test failure) when it does not start.
bool start_task(session::Session& session, pcsys::Machine& machine,
                const std::function<void()>& body, const std::string& name) {
    task_body() = body;
    task_done = false;
    if (!session.has_program(name)) {
        session.register_program(name, run_task_body);
    }
    const UINT started = start_program(session, machine, name, SW_SHOW);
    EXPECT_GE(started, 32u) << name;
    return started >= 32;
}

}  // namespace

bool run_task(session::Session& session, pcsys::Machine& machine, const std::function<void()>& body,
              const std::string& name, uint32_t limit_ms) {
    bool ended = false;
    if (start_task(session, machine, body, name)) {
        ended = session.run(limit_ms, [] { return task_done; });
    }
    task_body() = nullptr;
    return ended;
}

void run_in_task(session::Session& session, pcsys::Machine& machine,
                 const std::function<void()>& body, const std::string& name, uint32_t limit_ms) {
    if (start_task(session, machine, body, name)) {
        EXPECT_TRUE(session.run(limit_ms, [&] { return session.running_tasks() == 0; }));
        for (const auto& fault : session.faults()) {
            ADD_FAILURE() << fault.program << ": " << fault.what;
        }
    }
    task_body() = nullptr;
}

void MachineTest::boot(const MachineBuilder& builder, bool with_session) {
    shut_down();
    folder_ = dir_.path() / ("m" + std::to_string(++machines_));
    machine_ = builder.boot(folder_);
    ASSERT_NE(machine_, nullptr);
    if (with_session) {
        open_session(builder);
    }
}

void MachineTest::open_session(const MachineBuilder& builder) {
    session_ = make_session(*machine_, builder.programs());
    automation_ = std::make_unique<session::Automation>(*session_);
}

void MachineTest::shut_down() {
    end_session();
    machine_.reset();
}

void MachineTest::end_session() {
    if (session_) {
        session_->shut_down();
    }
    automation_.reset();
    session_.reset();
}

void MachineTest::post(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    {
        session::BatonGuard guard(session_->baton());
        session_->post(window, message, wparam, lparam);
    }
    session_->settle();
}

void MachineTest::start(const std::string& command_line, int16_t show) {
    ASSERT_GE(start_program(*session_, *machine_, command_line, show), 32u) << command_line;
    session_->settle();
}

}  // namespace testing_support
