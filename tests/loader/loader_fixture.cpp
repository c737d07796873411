#include "tests/loader/loader_fixture.h"

#include <algorithm>
#include <set>

#include "loader/ovipre.h"
#include "platform/cachedriver/acceleration_file.h"
#include "platform/cachedriver/cache_driver.h"
#include "platform/session/compositor.h"
#include "platform/win16/dpmi.h"
#include "platform/win16/message_box.h"
#include "platform/win16/windows.h"
#include "seeklog/seeklog_file.h"
#include "tests/platform/cachedriver/discs.h"
#include "tests/support/test_program.h"

namespace loader_test {

namespace {

constexpr int16_t kDriveD = 3;
constexpr uint32_t kRunMs = 600'000;

// What the probe and the body program run, set while no task runs.
std::function<void()> probe_pass;
std::function<void()> task_body;

// The disc image, made once for the whole test program.
const std::filesystem::path& disc_image() {
    static testing_support::TempDir folder;
    static const std::filesystem::path image = [] {
        const auto file = folder.path() / "disc.img";
        cachedriver_test::write_image(file, 1, kDiscSectors);
        return file;
    }();
    return image;
}

int body_main(HINSTANCE, HINSTANCE, char*, int16_t) {
    task_body();
    return 0;
}

// Takes turns with the loader: started before it, the probe is in line for
// the baton whenever the loader runs, so that it looks at the loader's
// window at each of the loader's passes, from the first one on, until the
// loader's task has ended; then it looks once more.
int probe_main(HINSTANCE, HINSTANCE, char*, int16_t) {
    session::Session& session = *session::Session::current();
    // Loaders that ran before this probe are not the one it watches.
    std::set<HTASK> earlier;
    for (const auto& task : session.tasks()) {
        earlier.insert(task->handle);
    }
    bool loader_seen = false;
    const auto loader_running = [&] {
        bool running = false;
        for (const auto& task : session.tasks()) {
            if (task->program == "ovipre" && earlier.count(task->handle) == 0) {
                loader_seen = true;
                running = running || !task->finished;
            }
        }
        return running;
    };
    MSG msg;
    for (;;) {
        // Whoever waits for a change (the starter of the loader, the
        // test's run) gets in line too.
        session.baton().notify();
        const bool ended = !loader_running() && loader_seen;
        probe_pass();
        if (ended) {
            return 0;
        }
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                return 0;
            }
            DispatchMessage(&msg);
        }
    }
}

}  // namespace

gdi::Surface desktop() {
    session::Compositor compositor(*session::Session::current());
    compositor.compose();
    return compositor.frame();
}

gdi::Surface drawn_text(const std::string& text) {
    // The window's own font on the button face, centred in a rectangle of
    // the text rectangle's size.
    const HDC screen = GetDC(0);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, kTextWidth, kTextHeight);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, kTextWidth, kTextHeight};
    FillRect(dc, &all, COLOR_BTNFACE + 1);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    DrawText(dc, text.c_str(), -1, &all, DT_CENTER | DT_VCENTER);
    gdi::Surface drawn(kTextWidth, kTextHeight);
    for (int16_t y = 0; y < kTextHeight; ++y) {
        for (int16_t x = 0; x < kTextWidth; ++x) {
            drawn.set_pixel(x, y, gdi::Color::from_colorref(GetPixel(dc, x, y)).pixel());
        }
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(0, screen);
    return drawn;
}

int text_differences(const gdi::Surface& frame, const Sighting& at, const gdi::Surface& text) {
    int differences = 0;
    const int rows = std::min(text.height(), at.client_rect.bottom - kTextTop);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < text.width(); ++x) {
            differences += frame.color_at(at.client.x + kTextLeft + x,
                                          at.client.y + kTextTop + y) != text.color_at(x, y);
        }
    }
    return differences;
}

bool shows_text(const Sighting& at, const std::string& text) {
    return text_differences(desktop(), at, drawn_text(text)) == 0;
}

cdrom::ReadStatus RecordingDisc::read(uint32_t lba, std::span<uint8_t> out) {
    {
        const std::lock_guard lock(mutex_);
        for (uint32_t k = 0; k < out.size() / cdrom::kSectorSize; ++k) {
            reads_.push_back(lba + k);
        }
    }
    return disc_->read(lba, out);
}

std::vector<uint32_t> RecordingDisc::reads() const {
    const std::lock_guard lock(mutex_);
    return reads_;
}

void RecordingDisc::clear() {
    const std::lock_guard lock(mutex_);
    reads_.clear();
}

std::string progress_text(int32_t loaded, int32_t count) {
    return "Loaded " + std::to_string(loaded) + " of " + std::to_string(count) + " sectors (" +
           std::to_string(int64_t{loaded} * 100 / count) + "% done).";
}

void LoaderTest::SetUp() {
    testing_support::MachineBuilder machine;
    machine.config_sys(kVira95Line)
        .disc('D', disc_image())
        .acceleration_file("cvira10.KWZ", kFileSlots)
        .program("ovipre", ovipre_main, &ovipre::resources())
        .program("probe", probe_main)
        .program("body", body_main);
    ASSERT_NO_FATAL_FAILURE(boot(machine, false));

    // The drive's disc, read through a recorder. The cache looks at the new
    // disc's sector 16 once; that read is not the loader's.
    std::string error;
    auto image = cdrom::open_iso_image(disc_image(), error);
    ASSERT_NE(image, nullptr) << error;
    auto disc = std::make_unique<RecordingDisc>(std::move(image));
    disc_ = disc.get();
    machine_->drives()[kDriveD].unit->insert(std::move(disc));
    cache().notice_changes();
    disc_->clear();

    open_session(machine);
}

void LoaderTest::TearDown() {
    if (session_) {
        for (const auto& fault : session_->faults()) {
            ADD_FAILURE() << fault.program << ": " << fault.what;
        }
    }
    MachineTest::TearDown();
    probe_pass = nullptr;
    task_body = nullptr;
}

std::vector<uint8_t> LoaderTest::seeklog_bytes(const std::vector<uint32_t>& sectors) {
    std::vector<uint8_t> bytes = seeklog::write_seeklog_header("Loader test");
    for (uint32_t sector : sectors) {
        seeklog::append_sector(bytes, sector);
    }
    return bytes;
}

void LoaderTest::write_seeklog(const std::string& name, const std::vector<uint32_t>& sectors) {
    write_c_file(name, seeklog_bytes(sectors));
}

gdi::Color LoaderTest::client_pixel(int x, int y) const {
    EXPECT_TRUE(captured_ && captured_at_);
    if (!captured_ || !captured_at_) {
        return {};
    }
    return captured_->color_at(captured_at_->client.x + x, captured_at_->client.y + y);
}

int LoaderTest::text_differences() const {
    EXPECT_TRUE(captured_ && captured_at_ && expected_text_);
    if (!captured_ || !captured_at_ || !expected_text_) {
        return -1;
    }
    return loader_test::text_differences(*captured_, *captured_at_, *expected_text_);
}

int LoaderTest::dark_text_pixels() const {
    int dark = 0;
    const int bottom = std::min(95, static_cast<int>(captured_at_->client_rect.bottom));
    for (int y = 40; y < bottom; ++y) {
        for (int x = 10; x < 390; ++x) {
            dark += client_pixel(x, y) == gdi::kBlack;
        }
    }
    return dark;
}

void LoaderTest::write_c_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    testing_support::write_file(folder_ / "drives/c" / name,
                                std::string(bytes.begin(), bytes.end()));
}

void LoaderTest::start_loader(const std::string& args) {
    disc_->clear();
    session::BatonGuard guard(session_->baton());
    ASSERT_GE(session_->start("ovipre " + args, SW_SHOW, machine_->shell()), 32u);
}

void LoaderTest::watch(const std::string& args, std::function<void(const Sighting&)> pass) {
    disc_->clear();
    probe_pass = [this, pass = std::move(pass)] {
        Sighting seen;
        seen.window = FindWindow(kLoaderClass, nullptr);
        seen.reads = disc_->reads().size();
        if (seen.window != 0) {
            seen.iconic = IsIconic(seen.window) != 0;
            char caption[80] = {};
            GetWindowText(seen.window, caption, sizeof caption);
            seen.caption = caption;
            GetWindowRect(seen.window, &seen.rect);
            ClientToScreen(seen.window, &seen.client);
            GetClientRect(seen.window, &seen.client_rect);
            // The class is the loader's own; GetClassInfo looks only at
            // the calling program's, so ask the session.
            const session::Window* w = session::Session::current()->windows().get(seen.window);
            seen.class_icon = w != nullptr ? w->window_class->info.hIcon : HICON{0};
        }
        seen.ticks = GetTickCount();
        if (!captured_ && capture_when_ && capture_when_(seen)) {
            captured_ = desktop();
            captured_at_ = seen;
            if (expected_text_of_) {
                expected_text_ = drawn_text(expected_text_of_(seen));
            }
        }
        pass(seen);
    };
    {
        session::BatonGuard guard(session_->baton());
        ASSERT_GE(session_->start("probe", SW_SHOW, machine_->shell()), 32u);
        ASSERT_GE(session_->start("ovipre " + args, SW_SHOW, machine_->shell()), 32u);
    }
    EXPECT_TRUE(run_to_end()) << "ovipre " << args;
}

bool LoaderTest::run_to_end() {
    return session_->run(kRunMs, [&] { return session_->running_tasks() == 0; });
}

void LoaderTest::load(const std::string& args) {
    start_loader(args);
    EXPECT_TRUE(run_to_end()) << "ovipre " << args;
    for (const auto& task : session_->tasks()) {
        if (task->program == "ovipre") {
            EXPECT_EQ(task->exit_code, 0) << "ovipre " << args;
        }
    }
}

std::vector<uint32_t> LoaderTest::cd_reads() const {
    return disc_->reads();
}

std::optional<BoxSeen> LoaderTest::message_box() {
    const auto window = win16::find_message_box(*session_);
    if (!window) {
        return std::nullopt;
    }
    session::BatonGuard guard(session_->baton());
    const auto text = win16::message_box_text(window->handle);
    if (!text) {
        return std::nullopt;
    }
    return BoxSeen{window->title, *text};
}

void LoaderTest::press_ok() {
    const auto window = win16::find_message_box(*session_);
    ASSERT_TRUE(window);
    std::vector<win16::MessageBoxButton> buttons;
    {
        session::BatonGuard guard(session_->baton());
        buttons = win16::message_box_buttons(*session_, window->handle);
    }
    ASSERT_EQ(buttons.size(), 1u) << "a box with OK alone";
    ASSERT_EQ(buttons.front().label, "OK");
    const RECT& r = buttons.front().rect;
    ASSERT_TRUE(automation_->click({(r.left + r.right) / 2, (r.top + r.bottom) / 2}).ok());
}

cachedriver::Cache& LoaderTest::cache() {
    cachedriver::Cache* found = cachedriver::find_cache(machine_->mscdex(), machine_->chain());
    EXPECT_NE(found, nullptr);
    return *found;
}

void LoaderTest::run_task(std::function<void()> body) {
    task_body = std::move(body);
    {
        session::BatonGuard guard(session_->baton());
        ASSERT_GE(session_->start("body", SW_SHOW, machine_->shell()), 32u);
    }
    EXPECT_TRUE(run_to_end());
    task_body = nullptr;
}

LoaderTest::Statistics LoaderTest::driver_statistics() {
    Statistics statistics;
    run_task([&] {
        const FARPTR16 entry = testing_support::vxd_entry_point(0x35B7);
        ASSERT_NE(entry, FARNULL) << "no Windows driver";
        VXDREGS block = {6, 0, 0, 0, 0, 0};
        CallVxdEntry(entry, &block);
        statistics.hits = (block.ecx & 0xFFFF) << 16 | (block.edx & 0xFFFF);
        statistics.misses = (block.esi & 0xFFFF) << 16 | (block.edi & 0xFFFF);
    });
    return statistics;
}

void LoaderTest::replay(const std::vector<uint32_t>& sectors) {
    run_task([&] {
        const DWORD buffer = GlobalDosAlloc(2048);
        ASSERT_NE(buffer, 0u);
        for (uint32_t sector : sectors) {
            REALMODECALL call = {};
            call.eax = 0x1508;
            call.ecx = static_cast<DWORD>(kDriveD);
            call.edx = 1;
            call.esi = sector >> 16;
            call.edi = sector & 0xFFFF;
            call.es = HIWORD(buffer);
            EXPECT_EQ(SimulateRealModeInterrupt(0x2F, 0, &call), 0);
            EXPECT_EQ(call.flags & 1, 0) << sector;
        }
        GlobalDosFree(LOWORD(buffer));
    });
}

}  // namespace loader_test
