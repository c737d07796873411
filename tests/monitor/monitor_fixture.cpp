#include "tests/monitor/monitor_fixture.h"

#include <algorithm>

#include "monitor/ovimon.h"
#include "platform/cachedriver/acceleration_file.h"
#include "platform/win16/message_box.h"
#include "tests/platform/cachedriver/discs.h"
#include "tests/support/cd_reads.h"

namespace monitor_test {

namespace {

// The body of the probe task; set while no task runs.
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

void StandInDriver::accelerate(uint32_t mask) {
    functions[8] = [mask](VXDREGS& regs) {
        regs.eax = 0;
        regs.edx = mask;
    };
}

void StandInDriver::answer_statistics(uint32_t hits, uint32_t misses) {
    functions[6] = [hits, misses](VXDREGS& regs) {
        regs.eax = 0;
        regs.ebx = 0;
        regs.ecx = hits >> 16;
        regs.edx = hits & 0xFFFF;
        regs.esi = misses >> 16;
        regs.edi = misses & 0xFFFF;
    };
}

int Picture::count(gdi::Color colour) const {
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour));
}

void MonitorTest::TearDown() {
    if (session_) {
        session_->shut_down();
    }
    automation_.reset();
    session_.reset();
    drivers_.clear();
    machine_.reset();
}

void MonitorTest::boot(const MonitorSetup& setup) {
    TearDown();
    layout_.reset();
    next_miss_ = 100;
    ++machines_;
    const auto folder = dir_.path() / ("m" + std::to_string(machines_));
    testing_support::MachineSpec spec;
    spec.config_sys = setup.config_sys;
    spec.settings = setup.settings;
    for (const auto& [letter, disc] : setup.discs) {
        std::filesystem::path image;
        if (disc != 0) {
            image = dir_.path() / ("disc" + std::to_string(disc) + ".img");
            if (!std::filesystem::exists(image)) {
                cachedriver_test::write_image(image, disc, kImageSectors);
            }
        }
        spec.cdroms[letter] = image;
    }
    for (const auto& [letter, image] : setup.images) {
        spec.cdroms[letter] = image;
    }
    spec.free_bytes = setup.free_bytes;
    testing_support::write_machine(folder, spec);
    if (!setup.faults.empty()) {
        // A section may come again; its keys add to the drive's.
        std::string ini = testing_support::read_file(folder / "machine.ini");
        for (const auto& [letter, fault] : setup.faults) {
            ini += std::string("\n[") + letter + ":]\nfault = " + fault + "\n";
        }
        testing_support::write_file(folder / "machine.ini", ini);
    }
    if (setup.file_slots) {
        std::string error;
        ASSERT_TRUE(cachedriver::create_acceleration_file(folder / "drives/c" / setup.file_name,
                                                          *setup.file_slots, error))
            << error;
    }
    if (!setup.profile.empty()) {
        std::filesystem::create_directories(folder / "drives/c/WINDOWS");
        testing_support::write_file(folder / "drives/c/WINDOWS/OVIRA95.INI", setup.profile);
    }
    machine_ = testing_support::open_machine(folder);
    ASSERT_NE(machine_, nullptr);
    session_ = std::make_unique<session::Session>(*machine_);
    session_->register_program("ovimon", ovimon_main, &ovimon::resources());
    session_->register_program("probe", probe_main);
    automation_ = std::make_unique<session::Automation>(*session_);
}

void MonitorTest::install(StandInDriver& driver) {
    auto registration = win16::register_vxd_entry(*machine_, 0x35B7, [&driver](VXDREGS& regs) {
        ++driver.calls[regs.eax];
        const auto handler = driver.functions.find(regs.eax);
        if (handler != driver.functions.end()) {
            handler->second(regs);
        }
    });
    ASSERT_TRUE(registration.active());
    drivers_.push_back(std::move(registration));
}

void MonitorTest::start(const std::string& tail) {
    {
        session::BatonGuard guard(session_->baton());
        const std::string line = tail.empty() ? "ovimon" : "ovimon " + tail;
        ASSERT_GE(session_->start(line, SW_SHOWNORMAL, machine_->shell()), 32u);
    }
    settle();
    run_for(kTickMs / 2);
}

void MonitorTest::stall(uint32_t ms) {
    {
        session::BatonGuard guard(session_->baton());
        machine_->clock().pass_ms(ms);
        session_->baton().notify();
    }
    run_for(1);
}

bool MonitorTest::ended() {
    session::BatonGuard guard(session_->baton());
    return std::none_of(session_->tasks().begin(), session_->tasks().end(), [](const auto& task) {
        return task->program == "ovimon" && !task->finished;
    });
}

void MonitorTest::read(char drive, uint32_t lba, uint16_t count) {
    session::BatonGuard guard(session_->baton());
    std::lock_guard lock(machine_->lock());
    EXPECT_TRUE(testing_support::read_cd_sectors(*machine_, drive, lba, count))
        << "read of " << drive << ": at " << lba;
}

void MonitorTest::misses(int count, char drive) {
    for (int i = 0; i < count; ++i) {
        // Apart, so that no read looks like the next of a stream.
        read(drive, next_miss_);
        next_miss_ += 7;
    }
}

void MonitorTest::hits(int count, char drive) {
    ASSERT_GT(next_miss_, 100u) << "hits() reads again what misses() read first";
    for (int i = 0; i < count; ++i) {
        read(drive, 100);
    }
}

std::optional<session::WindowInfo> MonitorTest::main_window() {
    return automation_->find_window("ovimon");
}

std::optional<BoxSeen> MonitorTest::message_box() {
    const auto box = win16::find_message_box(*session_);
    if (!box) {
        return std::nullopt;
    }
    session::BatonGuard guard(session_->baton());
    return BoxSeen{box->title, win16::message_box_text(box->handle).value_or("")};
}

bool MonitorTest::press_box_button(const std::string& label) {
    const auto box = win16::find_message_box(*session_);
    if (!box) {
        return false;
    }
    std::optional<RECT> button;
    {
        session::BatonGuard guard(session_->baton());
        for (const auto& b : win16::message_box_buttons(*session_, box->handle)) {
            if (b.label == label) {
                button = b.rect;
            }
        }
    }
    if (!button) {
        return false;
    }
    const bool clicked =
        automation_->click({(button->left + button->right) / 2, (button->top + button->bottom) / 2})
            .ok();
    settle();
    return clicked;
}

Picture MonitorTest::client(const RECT& rect) {
    Picture picture;
    const auto window = main_window();
    if (!window) {
        ADD_FAILURE() << "no Ovimon window";
        return picture;
    }
    session::BatonGuard guard(session_->baton());
    const session::Window* w = session_->windows().get(window->handle);
    picture.width = rect.right - rect.left;
    picture.height = rect.bottom - rect.top;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const int sx = w->client.left - w->rect.left + x;
            const int sy = w->client.top - w->rect.top + y;
            picture.pixels.push_back(w->surface->bounds().contains({sx, sy})
                                         ? w->surface->color_at(sx, sy)
                                         : gdi::Color{1, 2, 3});
        }
    }
    return picture;
}

Picture MonitorTest::client() {
    const auto window = main_window();
    if (!window) {
        ADD_FAILURE() << "no Ovimon window";
        return {};
    }
    return client(RECT{0, 0, static_cast<int16_t>(window->client.right - window->client.left),
                       static_cast<int16_t>(window->client.bottom - window->client.top)});
}

void MonitorTest::probe(std::function<void()> body) {
    probe_body() = std::move(body);
    probe_done = false;
    {
        session::BatonGuard guard(session_->baton());
        ASSERT_GE(session_->start("probe", SW_SHOW, machine_->shell()), 32u);
    }
    EXPECT_TRUE(session_->run(10'000, [] { return probe_done; }));
    probe_body() = nullptr;
}

}  // namespace monitor_test
