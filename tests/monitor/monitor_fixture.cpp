#include "tests/monitor/monitor_fixture.h"

#include <algorithm>

#include "monitor/ovimon.h"
#include "platform/cachedriver/acceleration_file.h"
#include "platform/win16/message_box.h"
#include "tests/platform/cachedriver/discs.h"
#include "tests/support/cd_requests.h"

namespace monitor_test {

// One bit for each drive, counted from A: as bit 0, so 1u << 3 reports D: alone. Calling this
// again replaces the earlier answer.
void StandInDriver::accelerate(uint32_t mask) {
    functions[8] = [mask](VXDREGS& regs) {
        regs.eax = 0;
        regs.edx = mask;
    };
}

// Each 32-bit count travels as two 16-bit halves, high half first: 70000 hits give ecx 1 and edx
// 4464.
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

// The session ends first, so that Ovimon cannot call a driver whose registration is going away;
// the registrations go before the base class tears down.
void MonitorTest::TearDown() {
    end_session();
    drivers_.clear();
    MachineTest::TearDown();
}

// May be called several times in one test: it first drops the last session and its drivers, and
// sets the sector counter back to 100. Ovimon is registered here but not run.
void MonitorTest::boot(const MonitorSetup& setup) {
    end_session();
    drivers_.clear();
    layout_.reset();
    next_miss_ = 100;
    testing_support::MachineBuilder machine;
    machine.config_sys(setup.config_sys);
    for (const auto& [key, value] : setup.settings) {
        machine.setting(key, value);
    }
    for (const auto& [letter, disc] : setup.discs) {
        std::filesystem::path image;
        // Disc 0 gives the drive an empty image path. Any other number names an image such as
        // disc1.img, which is written once and used again by later drives and boots of the test.
        if (disc != 0) {
            image = dir_.path() / ("disc" + std::to_string(disc) + ".img");
            if (!std::filesystem::exists(image)) {
                cachedriver_test::write_image(image, disc, kImageSectors);
            }
        }
        machine.disc(letter, image);
    }
    for (const auto& [letter, image] : setup.images) {
        machine.disc(letter, image);
    }
    for (const auto& [letter, bytes] : setup.free_bytes) {
        machine.free_bytes(letter, bytes);
    }
    // A section may come again; its keys add to the drive's.
    for (const auto& [letter, fault] : setup.faults) {
        machine.ini_text(std::string("\n[") + letter + ":]\nfault = " + fault + "\n");
    }
    if (setup.file_slots) {
        machine.acceleration_file(setup.file_name, *setup.file_slots);
    }
    if (!setup.profile.empty()) {
        machine.file("WINDOWS/OVIRA95.INI", setup.profile);
    }
    machine.program("ovimon", ovimon_main, &ovimon::resources());
    MachineTest::boot(machine);
}

// The handler keeps a reference, so the driver must outlive its registration, which lasts until
// the next boot() or TearDown(). Answers are looked up at each call and can be changed after
// installing.
void MonitorTest::install(StandInDriver& driver) {
    auto registration = win16::register_vxd_entry(*machine_, 0x35B7, [&driver](VXDREGS& regs) {
        // Counts by the function number in EAX, before any handler can overwrite it. A function
        // without a handler is counted too, and its registers stay as they came.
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
    MachineTest::start(tail.empty() ? "ovimon" : "ovimon " + tail);
    // After a fatal failure there may be no running program to give time to.
    if (!HasFatalFailure()) {
        run_for(kTickMs / 2);
    }
}

// Moves the clock on in one jump while the baton is held, so tasks find the whole time already
// past when they next run; run_for(1) then gives them the chance.
void MonitorTest::stall(uint32_t ms) {
    {
        session::BatonGuard guard(session_->baton());
        machine_->clock().pass_ms(ms);
        session_->baton().notify();
    }
    run_for(1);
}

// Also true if Ovimon was never started, since no unfinished task of that name is found.
bool MonitorTest::ended() {
    session::BatonGuard guard(session_->baton());
    return std::none_of(session_->tasks().begin(), session_->tasks().end(), [](const auto& task) {
        return task->program == "ovimon" && !task->finished;
    });
}

void MonitorTest::read(char drive, uint32_t lba, uint16_t count) {
    // The baton is taken before the machine's lock; keep this order wherever both are needed.
    session::BatonGuard guard(session_->baton());
    std::lock_guard lock(machine_->lock());
    EXPECT_TRUE(testing_support::read_cd_sectors(*machine_, drive, lba, count))
        << "read of " << drive << ": at " << lba;
}

void MonitorTest::misses(int count, char drive) {
    for (int i = 0; i < count; ++i) {
        // Apart, so that no read looks like the next of a stream.
        read(drive, next_miss_);
        // The position carries over between calls: misses(3) after a boot reads 100, 107 and 114,
        // and the next call begins at 121.
        next_miss_ += 7;
    }
}

// Reads sector 100 again, the first one misses() reads after a boot, so misses() must have run
// before on the same drive.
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

// Returns false if there is no box or no button with exactly this label. The button's place is
// copied out under the baton, which is released before the click at its centre.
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

// Caption and text are checked without stopping, so a box with the wrong words is still closed and
// does not block what follows.
void MonitorTest::dismiss_error(const std::string& text) {
    const auto box = message_box();
    ASSERT_TRUE(box) << "no error box saying: " << text;
    EXPECT_EQ(box->caption, "Error");
    EXPECT_EQ(box->text, text);
    ASSERT_TRUE(press_box_button("OK"));
}

// Takes a rectangle in client coordinates and returns its pixels row by row, top row first.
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
            // The surface covers the whole window, frame included, so client positions are shifted
            // by the frame: with the window at 50 and its client area at 54, x = 10 is read at 14.
            const int sx = w->client.left - w->rect.left + x;
            const int sy = w->client.top - w->rect.top + y;
            // Places outside the surface get a marker colour, so the picture always has width
            // times height pixels.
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

// Runs the body as a task of the session, for calls that need one. A failure to run it is recorded
// but does not stop the test.
void MonitorTest::probe(std::function<void()> body) {
    EXPECT_TRUE(testing_support::run_task(*session_, *machine_, body));
}

}  // namespace monitor_test
