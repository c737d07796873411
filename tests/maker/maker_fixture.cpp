/*
 * Starts makers as tasks of a simulated Windows session and collects what they leave: windows,
 * message boxes, faults and files. The fixture starts programs while holding the baton, then lets
 * the session run until a predicate says to stop. A watcher task records windows into the Watch
 * behind current_watch, and a helper task runs the function in helper_body; both are set before
 * the task starts and cleared after the run. The remaining code maps DOS paths to host files,
 * writes and parses binary layouts, and matches recorded pixels against text drawn by the same
 * session.
 */
#include "tests/maker/maker_fixture.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "maker/ovirec.h"
#include "platform/session/automation.h"
#include "platform/session/session.h"
#include "platform/win16/message_box.h"
#include "platform/win16/windows.h"

namespace maker_test {

namespace {

constexpr uint32_t kHeaderBytes = 16384;
constexpr uint32_t kSlotBytes = 2048;
constexpr uint32_t kRunMs = 600'000;
// Past this count the watcher stops copying client areas but goes on counting windows and waiting
// for the makers to end.
constexpr size_t kMostSightings = 1500;
// A watcher that never sees its makers end gives up (a box left open).
constexpr size_t kMostSpins = 20'000'000;
// draw_text_picture draws into this rectangle and shows compares only inside it, so both must use
// the same one.
constexpr RECT kTextRect = {10, 40, 390, 95};

// What the helper tasks do; set while they run.
std::function<void()>& helper_body() {
    static std::function<void()> body;
    return body;
}

int helper_main(HINSTANCE, HINSTANCE, char*, int16_t) {
    helper_body()();
    return 0;
}

// A task's entry point takes no pointer of ours, so the watcher finds its Watch here. It points at
// a local of MakerTest::watch and is valid only during that call.
Watch* current_watch = nullptr;

bool ovirec_running(session::Session& session) {
    return std::any_of(session.tasks().begin(), session.tasks().end(), [](const auto& task) {
        return task->program == "ovirec" && !task->finished;
    });
}

// A maker that has looked at its queue: its window is up.
bool ovirec_started(session::Session& session) {
    // Without the started test, a maker that was queued but has no window yet would count, and the
    // watcher's turn 0 would come too early for FindWindow.
    return std::any_of(session.tasks().begin(), session.tasks().end(), [](const auto& task) {
        return task->program == "ovirec" && task->started && !task->finished;
    });
}

std::vector<HWND> ovirec_windows(session::Session& session) {
    std::vector<HWND> found;
    // The result follows the z-order, so a window's place in it is not the order in which the
    // makers started.
    for (HWND handle : session.windows().z_order()) {
        const session::Window* w = session.windows().get(handle);
        if (w != nullptr && w->window_class != nullptr && w->window_class->name == "Ovirec") {
            found.push_back(handle);
        }
    }
    return found;
}

// Cuts the client area out of the window's surface, whose origin is the corner of the whole
// window. With rect.left 20 and client.left 24, dx is 4, so client column 0 comes from surface
// column 4. Pixels beyond the surface keep what the new Surface held.
gdi::Surface client_of(const session::Window& w) {
    const int width = w.client.right - w.client.left;
    const int height = w.client.bottom - w.client.top;
    gdi::Surface client(width, height);
    if (!w.surface) {
        return client;
    }
    const int dx = w.client.left - w.rect.left;
    const int dy = w.client.top - w.rect.top;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (x + dx < w.surface->width() && y + dy < w.surface->height()) {
                client.set_pixel(x, y, w.surface->pixel(x + dx, y + dy));
            }
        }
    }
    return client;
}

// The watching task. It is in line for the baton before any Ovirec starts,
// so it gets a turn at each of Ovirec's looks at an empty queue whatever
// the host's threads do; the test starts the makers once it runs.
int watcher_main(HINSTANCE, HINSTANCE, char*, int16_t) {
    Watch& watch = *current_watch;
    session::Session& session = *session::Session::current();
    // The starter waits for a change before it sees that the watcher runs.
    session.baton().notify();
    // One less than the current generation, so the first comparison below differs and the first
    // windows are recorded. At generation 0 the unsigned value wraps and still differs.
    uint64_t seen_generation = session.screen_generation() - 1;
    bool started = false;
    bool closed_first = false;
    HWND first_window = 0;
    MSG msg;
    for (size_t turn = 0, spins = 0; spins < kMostSpins; ++spins) {
        // The call matters for giving other tasks their turn, not for the message, which is
        // dropped. It comes first in the loop so that each continue below still passes through it.
        PeekMessage(&msg, 0, 0, 0, PM_REMOVE);
        // Until a maker has started, "none running" would look like the end, so the exit test
        // below is held back. Once set, started stays set even when every maker has finished.
        if (!started) {
            started = ovirec_started(session);
            continue;
        }
        if (!ovirec_running(session)) {
            break;
        }
        // Turn 0 is the first pass after a maker started; earlier passes count as spins only. The
        // handle is kept because a later FindWindow may return the second maker's window.
        if (turn == 0) {
            first_window = FindWindow("Ovirec", nullptr);
            if (!watch.exec_at_first_turn.empty()) {
                watch.exec_results.push_back(WinExec(watch.exec_at_first_turn.c_str(), SW_SHOW));
            }
        }
        // turn grows by one a pass, so the close is posted at most once, and not at all if the
        // makers end before that turn.
        if (watch.close_at_turn && *watch.close_at_turn == turn) {
            PostMessage(FindWindow("Ovirec", nullptr), WM_CLOSE, 0, 0);
        }
        ++turn;
        if (FindWindow("Ovirec", nullptr) != 0) {
            watch.found_while_running = true;
        }
        const std::vector<HWND> windows = ovirec_windows(session);
        watch.most_windows = std::max(watch.most_windows, windows.size());
        if (watch.close_first_beside_second && windows.size() >= 2 && !closed_first) {
            PostMessage(first_window, WM_CLOSE, 0, 0);
            closed_first = true;
        }
        // Records one sighting per window for each new screen generation. The limit is tested
        // before the whole batch, so 1499 sightings and two windows end at 1501.
        if (session.screen_generation() == seen_generation ||
            watch.sightings.size() >= kMostSightings) {
            continue;
        }
        seen_generation = session.screen_generation();
        for (HWND handle : windows) {
            // ovirec_windows took these handles in this same turn and kept only those with a
            // window and a class, which is why neither is tested again.
            const session::Window* w = session.windows().get(handle);
            Sighting sighting;
            sighting.window = handle;
            sighting.title = w->text;
            sighting.iconic = IsIconic(handle) != 0;
            sighting.visible = IsWindowVisible(handle) != 0;
            sighting.class_icon = w->window_class->info.hIcon;
            sighting.client = client_of(*w);
            watch.sightings.push_back(std::move(sighting));
        }
    }
    watch.found_after = FindWindow("Ovirec", nullptr) != 0;
    return 0;
}

std::string upper(std::string text) {
    for (char& c : text) {
        // toupper is undefined for negative values other than EOF, which a plain char above 127
        // can be; hence the cast.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

void MakerTest::boot_maker(const LinkSetup& setup) {
    boot(setup);
    session_->register_program("ovirec", ovirec_main, &ovirec::resources());
    session_->register_program("helper", helper_main);
    session_->register_program("watcher", watcher_main);
}

// Returns the start result in the WinExec manner, where values below 32 are errors; callers
// compare with 32.
UINT MakerTest::start_ovirec(const std::string& tail) {
    session::BatonGuard guard(session_->baton());
    return session_->start("ovirec " + tail, SW_SHOW, machine_->shell());
}

size_t MakerTest::ovirec_tasks() const {
    return static_cast<size_t>(std::count_if(
        session_->tasks().begin(), session_->tasks().end(),
        [](const auto& task) { return task->program == "ovirec" && !task->finished; }));
}

bool MakerTest::run_until_done() {
    const bool done = session_->run(kRunMs, [&] { return ovirec_tasks() == 0; });
    // Faults become test failures even when the run did not finish, so a crashed program is named
    // beside the time-out.
    for (const auto& fault : session_->faults()) {
        ADD_FAILURE() << fault.program << ": " << fault.what;
    }
    return done;
}

void MakerTest::make(const std::string& tail) {
    // A failed ASSERT returns from make only; the calling test carries on unless it checks for
    // itself.
    ASSERT_GE(start_ovirec(tail), 32u);
    ASSERT_FALSE(open_box()) << "unexpected box: " << open_box()->text;
    ASSERT_TRUE(run_until_done());
    EXPECT_FALSE(open_box());
}

Watch MakerTest::watch(std::vector<std::string> commands, std::optional<size_t> close_at_turn) {
    Watch setup;
    setup.commands = std::move(commands);
    setup.close_at_turn = close_at_turn;
    return watch(std::move(setup));
}

Watch MakerTest::watch(Watch setup) {
    // The watcher writes into this local from its own task, so it must stay in place until the run
    // is over.
    Watch seen = std::move(setup);
    current_watch = &seen;
    {
        session::BatonGuard guard(session_->baton());
        EXPECT_GE(session_->start("watcher", SW_SHOW, machine_->shell()), 32u);
        for (const std::string& command : seen.commands) {
            seen.exec_results.push_back(session_->start(command, SW_SHOW, machine_->shell()));
        }
    }
    // Waits for all tasks and not just the makers, because the watcher sets found_after only after
    // the last maker has gone.
    EXPECT_TRUE(session_->run(kRunMs, [&] { return session_->running_tasks() == 0; }));
    for (const auto& fault : session_->faults()) {
        ADD_FAILURE() << fault.program << ": " << fault.what;
    }
    current_watch = nullptr;
    return seen;
}

void MakerTest::in_task(std::function<void()> body) {
    // Must be set before the start: helper_main calls it at once, and calling an empty
    // std::function throws.
    helper_body() = std::move(body);
    {
        session::BatonGuard guard(session_->baton());
        ASSERT_GE(session_->start("helper", SW_SHOW, machine_->shell()), 32u);
    }
    session_->run(kRunMs, [&] {
        const bool helper_left = std::any_of(
            session_->tasks().begin(), session_->tasks().end(),
            [](const auto& task) { return task->program == "helper" && !task->finished; });
        // The body may start a maker with WinExec and return. The run then goes on past the
        // helper's end, until that maker ends too or leaves a box open. The predicate uses
        // box_now, the form for code that already holds the baton.
        return !helper_left && (session_->running_tasks() == 0 || box_now());
    });
    for (const auto& fault : session_->faults()) {
        ADD_FAILURE() << fault.program << ": " << fault.what;
    }
    // Drops the captures, which usually refer to locals of the caller.
    helper_body() = nullptr;
}

std::optional<MakerTest::Box> MakerTest::open_box() {
    session::BatonGuard guard(session_->baton());
    return box_now();
}

std::optional<MakerTest::Box> MakerTest::run_until_box() {
    // Either condition stops the run; open_box then tells them apart, giving nullopt when the
    // makers ended without a box.
    session_->run(kRunMs, [&] { return ovirec_tasks() == 0 || box_now(); });
    return open_box();
}

std::optional<MakerTest::Box> MakerTest::box_now() {
    const HWND window = win16::open_message_box();
    if (window == 0) {
        return std::nullopt;
    }
    const auto text = win16::message_box_text(window);
    return Box{session_->windows().get(window)->text, text.value_or("")};
}

void MakerTest::press_ok() {
    session::Automation automation(*session_);
    ASSERT_TRUE(automation.key("ENTER"));
}

// Each block of 128 dwords is a marker and 127 entries, and markers count from 1. With 128
// entries, marker 1 is at index 0, entries fill 1 to 127, marker 2 lands at 128 and the last entry
// at 129. Exactly 127 entries get no second marker, and no entries give an empty result.
std::vector<uint32_t> MakerTest::with_markers(const std::vector<uint32_t>& entries) {
    std::vector<uint32_t> dwords;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (dwords.size() % 128 == 0) {
            dwords.push_back(static_cast<uint32_t>(dwords.size() / 128 + 1));
        }
        dwords.push_back(entries[i]);
    }
    return dwords;
}

std::filesystem::path MakerTest::host_path(const std::string& dos_path) const {
    std::filesystem::path folder = c_drive();
    std::string rest = dos_path;
    if (rest.size() >= 3 && rest[1] == ':') {
        // Only E selects the other folder; any other letter, like a path with no drive, resolves
        // under C:.
        folder = std::toupper(static_cast<unsigned char>(rest[0])) == 'E' ? e_drive() : c_drive();
        rest = rest.substr(3);
    }
    // The DOS names are case-blind; find the host's spelling.
    std::filesystem::path path = folder;
    size_t start = 0;
    while (start <= rest.size()) {
        const size_t slash = rest.find('\\', start);
        const std::string part =
            rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // A part with no match keeps the spelling given, so the path of a file yet to be created
        // still comes out. The error code keeps a missing folder from throwing; it just yields no
        // items.
        std::filesystem::path next = path / part;
        std::error_code error;
        for (const auto& item : std::filesystem::directory_iterator(path, error)) {
            if (upper(item.path().filename().string()) == upper(part)) {
                next = item.path();
            }
        }
        path = next;
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return path;
}

void MakerTest::write_host(const std::string& dos_path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(host_path(dos_path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good());
}

void MakerTest::write_directory(const std::string& dos_path, uint32_t slots,
                                const std::vector<uint32_t>& dwords) {
    const std::filesystem::path file = host_path(dos_path);
    {
        // This scope closes the emptied file before it is resized by path.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        ASSERT_TRUE(out.good());
    }
    // The header and slots are never read: a sparse file will do.
    const uint64_t directory = kHeaderBytes + (uint64_t{slots} + 1) * kSlotBytes;
    // The directory follows the header and slots + 1 blocks of slot size: for 10 slots, 16384 + 11
    // * 2048 = 38912. Growing the file to that length puts the first dword there.
    std::filesystem::resize_file(file, directory);
    // Opening with in as well as out keeps the contents; out alone would truncate the file and
    // lose the length just set.
    std::ofstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(directory));
    for (const uint32_t dword : dwords) {
        // Lowest byte first whatever the host's own order: entry(1, 100) is 0x01000064 and is
        // written as 64 00 00 01.
        const char bytes[4] = {static_cast<char>(dword), static_cast<char>(dword >> 8),
                               static_cast<char>(dword >> 16), static_cast<char>(dword >> 24)};
        out.write(bytes, 4);
    }
    ASSERT_TRUE(out.good());
}

Seeklog MakerTest::read_seeklog(const std::string& dos_path) const {
    Seeklog log;
    const std::filesystem::path file = host_path(dos_path);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return log;
    }
    log.exists = true;
    log.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // 2 reserved bytes and 32 of title. A shorter file still has exists and bytes set, but the
    // parsed fields keep their defaults.
    if (log.bytes.size() >= 34) {
        log.reserved = static_cast<uint16_t>(log.bytes[0] | log.bytes[1] << 8);
        log.title.assign(log.bytes.begin() + 2, log.bytes.begin() + 34);
        // Sectors are 3 bytes, lowest first. A 40-byte file holds two, at 34 and 37; a 41-byte
        // file also gives two, its odd last byte showing only in bytes.
        for (size_t at = 34; at + 3 <= log.bytes.size(); at += 3) {
            log.sectors.push_back(uint32_t{log.bytes[at]} | uint32_t{log.bytes[at + 1]} << 8 |
                                  uint32_t{log.bytes[at + 2]} << 16);
        }
    }
    return log;
}

MakerTest::TextPicture MakerTest::draw_text_picture(const std::string& text, int width,
                                                    int height) {
    TextPicture picture;
    picture.width = width;
    picture.height = height;
    in_task([&] {
        HDC screen = GetDC(0);
        HDC dc = CreateCompatibleDC(screen);
        // Made from the screen's DC because a fresh memory DC holds a monochrome bitmap, and one
        // compatible with that would lose the colours.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, static_cast<int16_t>(width),
                                                static_cast<int16_t>(height));
        HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
        RECT all = {0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
        FillRect(dc, &all, COLOR_BTNFACE + 1);
        RECT rect = kTextRect;
        // DrawText paints the cells behind the letters in the background colour, white by default,
        // which would not match the button face.
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        DrawText(dc, text.c_str(), -1, &rect, DT_CENTER | DT_VCENTER);
        // Row by row, so that shows can find a pixel at y * width + x.
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                picture.pixels.push_back(
                    GetPixel(dc, static_cast<int16_t>(x), static_cast<int16_t>(y)));
            }
        }
        // A bitmap must be out of its DC before it can be deleted.
        SelectObject(dc, old_bitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(0, screen);
    });
    return picture;
}

bool MakerTest::shows(const Sighting& sighting, const TextPicture& picture) {
    const int width = sighting.client.width();
    const int height = sighting.client.height();
    // The pixel count is checked too, since a picture whose drawing task never ran has its size
    // set but no pixels.
    if (width != picture.width || height != picture.height ||
        picture.pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        return false;
    }
    int inked = 0;
    for (int y = kTextRect.top; y < std::min<int>(kTextRect.bottom, height); ++y) {
        for (int x = kTextRect.left; x < std::min<int>(kTextRect.right, width); ++x) {
            const COLORREF want = picture.pixels[static_cast<size_t>(y * width + x)];
            if (sighting.client.color_at(x, y).colorref() != want) {
                return false;
            }
            inked += want == 0 ? 1 : 0;
        }
    }
    // At least one black pixel is required; otherwise a blank text, or a client area too small to
    // reach the rectangle, would match without showing anything.
    return inked > 0;
}

std::optional<size_t> MakerTest::find_text(const std::vector<Sighting>& sightings,
                                           const std::string& text) {
    if (sightings.empty()) {
        return std::nullopt;
    }
    // Drawn once, at the first sighting's size; sightings of another size are turned down by
    // shows.
    const TextPicture picture = draw_text_picture(text, sightings.front().client.width(),
                                                  sightings.front().client.height());
    for (size_t i = 0; i < sightings.size(); ++i) {
        if (shows(sightings[i], picture)) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace maker_test
