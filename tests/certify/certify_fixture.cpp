/*
 * Boots a virtual machine with a product CD image, works Ovimon's menu and dialogs, and records
 * what a certification run shows at each step. watch_run fills the shared `watch`, starts
 * watcher_main as a second program and runs the session until `watch.done`. The watcher posts the
 * certify command and stores one Turn per look, and watch_run hands the list back. boot_and_start
 * has to come first, because it boots the machine and registers the watcher. The record and the
 * scratch files are read from the folder that serves as drive C:.
 */
#include "tests/certify/certify_fixture.h"

#include <chrono>
#include <cstdio>
#include <sstream>

#include "platform/win16/menu_automation.h"
#include "platform/win16/profile_text.h"
#include "resources/ovimon_ids.h"

namespace certify_test {

namespace {

// Both rectangles are in client coordinates, with right and bottom exclusive. The bar covers
// columns 10 to 389; without the frame, 11 to 388 remain, which makes the 378 columns of a full
// bar.
constexpr RECT kBar{10, 10, 390, 30};
constexpr RECT kText{10, 40, 390, 95};
constexpr int kMostTurns = 20000;

// The watcher's job; set while no task runs.
struct Watch {
    session::Session* session = nullptr;
    std::filesystem::path c_drive;
    std::function<void(const Turn&)> each_turn;
    std::vector<Turn> turns;
    bool done = false;
};
// Global because watcher_main is a plain program entry point, so nothing else can be passed to it.
Watch watch;

std::map<std::string, uint64_t> scratch_files(const std::filesystem::path& c) {
    std::map<std::string, uint64_t> files;
    for (const auto& entry : std::filesystem::directory_iterator(c)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 only tests the start of the name. Both tests are case-sensitive.
        if (name.rfind("CERT", 0) == 0 && entry.path().extension() == ".KWZ") {
            files[name] = entry.file_size();
        }
    }
    return files;
}

// Runs under the baton, as the task it is.
Turn look_at(HWND window) {
    Turn turn;
    char caption[64] = {};
    GetWindowText(window, caption, sizeof caption);
    turn.caption = caption;
    turn.style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
    const session::Window* w = watch.session->windows().get(window);
    // The surface starts at the window's outer corner, so the offset of the client area is added:
    // with rect.left 100 and client.left 104, client column 10 is surface column 14.
    const auto at = [&](int x, int y) {
        return w->surface->color_at(w->client.left - w->rect.left + x,
                                    w->client.top - w->rect.top + y);
    };
    turn.frame_black = true;
    // The frame is judged by its top and bottom rows; a single pixel of another colour there makes
    // it false.
    for (int x = kBar.left; x < kBar.right; ++x) {
        turn.frame_black = turn.frame_black && at(x, kBar.top) == monitor_test::kBlack &&
                           at(x, kBar.bottom - 1) == monitor_test::kBlack;
    }
    // Starts one pixel inside the frame. bar_teal counts pixels, while a column counts once
    // however many of its pixels are teal.
    for (int x = kBar.left + 1; x < kBar.right - 1; ++x) {
        bool column = false;
        for (int y = kBar.top + 1; y < kBar.bottom - 1; ++y) {
            if (at(x, y) == kTeal) {
                ++turn.bar_teal;
                column = true;
            }
        }
        turn.bar_teal_columns += column ? 1 : 0;
    }
    for (int y = kText.top; y < kText.bottom && !turn.text_ink; ++y) {
        for (int x = kText.left; x < kText.right; ++x) {
            if (at(x, y) == monitor_test::kBlack) {
                turn.text_ink = true;
                break;
            }
        }
    }
    turn.scratch = scratch_files(watch.c_drive);
    return turn;
}

int watcher_main(HINSTANCE, HINSTANCE, char*, int16_t) {
    // Posted, not sent: the watcher must go on at once, to be there while the command runs.
    PostMessage(FindWindow("ovimon", nullptr), WM_COMMAND, IDM_CERTIFY, 0);
    bool seen = false;
    // Until Ovimon, woken by the command, is in line for the baton, the
    // watcher's turns come back at once: those are not counted.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The count rises only when the window was found, so waiting for it uses up no turns; that
    // wait is limited by give_up, in real time and not on the virtual clock.
    for (int turn = 0; turn < kMostTurns;) {
        // Hands the baton to the run, which hands it back at its next step;
        // a message of the watcher's own (a quit) is taken and ignored.
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        }
        const HWND window = FindWindow("CertifyClass", nullptr);
        if (window == 0) {
            // A missing window means the end of the run once it has been seen, and before that
            // only that it has not opened yet.
            if (seen || std::chrono::steady_clock::now() > give_up) {
                break;
            }
            continue;
        }
        seen = true;
        ++turn;
        // The look is stored before the callback runs, so whatever each_turn does shows up in the
        // next Turn at the earliest.
        watch.turns.push_back(look_at(window));
        if (watch.each_turn) {
            watch.each_turn(watch.turns.back());
        }
    }
    watch.done = true;
    return 0;
}

}  // namespace

std::string CertifyTest::pattern(uint32_t blocks) {
    std::string data(size_t{blocks} * 2048, '\0');
    // A block is 2048 bytes or 512 words, lowest byte first. Block 5 therefore starts with word
    // 2560 (0xA00), stored as 00 0A 00 00, and its first word alone tells which block it is.
    for (uint32_t w = 0; w < blocks * 512; ++w) {
        for (int i = 0; i < 4; ++i) {
            data[size_t{w} * 4 + i] = static_cast<char>((w >> (8 * i)) & 0xFF);
        }
    }
    return data;
}

std::filesystem::path CertifyTest::disc(const std::string& label,
                                        std::optional<testing_support::DiscFiles> files) {
    // Counts across all tests of the process, so no two images share a name.
    static int made = 0;
    const auto image = dir_.path() / ("product" + std::to_string(++made) + ".iso");
    if (!files) {
        files = testing_support::DiscFiles{{kDataFile, pattern(kDataBlocks)}};
    }
    EXPECT_TRUE(testing_support::make_iso(*files, image, label));
    return image;
}

void CertifyTest::boot_and_start(const std::function<void(MonitorSetup&)>& change,
                                 const std::string& tail,
                                 const std::function<void()>& before_start) {
    MonitorSetup setup;
    setup.discs.clear();
    setup.images['D'] = disc("OVIRA95");
    setup.free_bytes['C'] = 64ull << 20;
    // Runs after the defaults are set, so a test can replace the disc or the free space as well as
    // add to them.
    if (change) {
        change(setup);
    }
    boot(setup);
    session_->register_program("watcher", watcher_main);
    if (before_start) {
        before_start();
    }
    start(tail);
}

std::filesystem::path CertifyTest::c_drive() const {
    return dir_.path() / ("m" + std::to_string(machines_)) / "drives/c";
}

void CertifyTest::choose_certify() {
    const session::Outcome chosen = win16::menus::choose_menu_item(
        *automation_, *session_, "ovimon", "&Advanced/&Certify CD-ROM...");
    ASSERT_TRUE(chosen.ok()) << chosen.error;
    settle();
}

std::string CertifyTest::dialog_caption() {
    session::DialogInfo info;
    if (!automation_->active_dialog(info).ok()) {
        return "";
    }
    return info.caption;
}

void CertifyTest::press(const std::string& button) {
    const session::Outcome pressed = automation_->press(button);
    ASSERT_TRUE(pressed.ok()) << button << ": " << pressed.error;
    settle();
}

std::optional<std::array<uint32_t, 4>> CertifyTest::cd_status() {
    const auto file = c_drive() / "WINDOWS/OVIRA95.INI";
    if (!std::filesystem::exists(file)) {
        return std::nullopt;
    }
    std::istringstream lines(testing_support::read_file(file));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("CDStatus=", 0) == 0) {
            std::array<uint32_t, 4> fields{};
            std::istringstream text(line.substr(9));
            // Needs four hexadecimal fields; a line with fewer is passed over and the search goes
            // on. The section the line stands in is not checked.
            for (auto& field : fields) {
                text >> std::hex >> field;
            }
            if (!text.fail()) {
                return fields;
            }
        }
    }
    return std::nullopt;
}

std::vector<std::string> CertifyTest::scratch_files_left() const {
    std::vector<std::string> names;
    for (const auto& [name, size] : scratch_files(c_drive())) {
        names.push_back(name);
    }
    return names;
}

std::vector<Turn> CertifyTest::watch_run(const std::function<void(const Turn&)>& each_turn) {
    // A fresh Watch drops the turns of an earlier run and clears `done`, which would otherwise
    // stop the session at once.
    watch = Watch{};
    watch.session = session_.get();
    watch.c_drive = c_drive();
    watch.each_turn = each_turn;
    {
        // The baton is held only for the start. The block ends before session_->run, under which
        // the tasks need it themselves.
        session::BatonGuard guard(session_->baton());
        EXPECT_GE(session_->start("watcher", SW_SHOW, machine_->shell()), 32u);
    }
    EXPECT_TRUE(session_->run(60'000, [] { return watch.done; }));
    settle();
    return std::move(watch.turns);
}

}  // namespace certify_test
