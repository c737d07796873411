#include "tests/monitor/seeklogs/seeklog_fixture.h"

#include <cstdio>

#include "driverlink/driverlink.h"
#include "platform/cachedriver/cache_driver.h"
#include "platform/session/window_manager.h"
#include "loader/ovipre.h"
#include "maker/ovirec.h"
#include "platform/win16/menu_automation.h"
#include "seeklog/disc_signature.h"
#include "seeklog/file_bytes.h"
#include "seeklog/seeklog_dir.h"
#include "seeklog/seeklog_file.h"
#include "tests/platform/cachedriver/discs.h"

namespace seeklogs_test {

StartedPrograms started;

namespace {

LRESULT stand_in_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Closing the window must end the message loop in stand_in, or the program would never be
    // gone.
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

int stand_in(HINSTANCE instance, const char* class_name) {
    // Without keep_window the program is over as soon as its command tail is noted, and no window
    // appears.
    if (!started.keep_window) {
        return 0;
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = stand_in_proc;
    wc.hInstance = instance;
    wc.hbrBackground = COLOR_BTNFACE + 1;
    wc.lpszClassName = class_name;
    RegisterClass(&wc);
    // The class name serves as the caption too. Tests look for the window by this name, so it has
    // to be the one Ovimon's real program uses.
    const HWND window = CreateWindow(class_name, class_name,
                                     WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 20, 20, 200, 80, 0,
                                     0, instance, nullptr);
    ShowWindow(window, SW_SHOW);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        DispatchMessage(&msg);
    }
    UnregisterClass(class_name, instance);
    return 0;
}

int ovipre_stand_in(HINSTANCE instance, HINSTANCE, char* tail, int16_t) {
    started.ovipre.emplace_back(tail);
    started.order.emplace_back("ovipre");
    return stand_in(instance, "Ovipre");
}

int ovirec_stand_in(HINSTANCE instance, HINSTANCE, char* tail, int16_t) {
    started.ovirec.emplace_back(tail);
    started.order.emplace_back("ovirec");
    return stand_in(instance, "Ovirec");
}

}  // namespace

void SeeklogTest::SetUp() {
    // Cleared before the machine is set up, so nothing noted in an earlier test is left.
    started = {};
    MonitorTest::SetUp();
}

// Shorthand for the two usual choices. Programs::none, for a program that cannot be started, has
// to be asked for by name.
void SeeklogTest::boot_with(const MonitorSetup& setup, bool real) {
    boot_with(setup, real ? Programs::real : Programs::stand_ins);
}

void SeeklogTest::boot_with(const MonitorSetup& setup, Programs programs) {
    // Booting comes first, as the programs are registered with the session of the machine just
    // started.
    boot(setup);
    if (programs == Programs::real) {
        session_->register_program("ovipre", ovipre_main, &ovipre::resources());
        session_->register_program("ovirec", ovirec_main, &ovirec::resources());
    } else if (programs == Programs::stand_ins) {
        session_->register_program("ovipre", ovipre_stand_in);
        session_->register_program("ovirec", ovirec_stand_in);
    }
    std::filesystem::create_directories(c() / "WINDOWS");
    // A small help file with the numbered topics the tests can open.
    testing_support::write_file(
        c() / "WINDOWS/OVIRA95.HLP",
        "#TITLE Ovira Help\n#TOPIC 105 Topic 105\nx\n#TOPIC 214 Topic 214\ny\n"
        "#TOPIC 247 Topic 247\nz\n#TOPIC 248 Topic 248\nw\n"
        "#TOPIC 249 Topic 249\nv\n");
}

std::filesystem::path SeeklogTest::machine_folder() const {
    return dir_.path() / ("m" + std::to_string(machines_));
}

void SeeklogTest::write_seeklog(const std::filesystem::path& file, const std::string& title,
                                const std::vector<uint32_t>& sectors) {
    std::vector<uint8_t> bytes = seeklog::write_seeklog_header(title);
    // The sectors go in just as given, without sorting.
    for (const uint32_t s : sectors) {
        seeklog::append_sector(bytes, s);
    }
    ASSERT_TRUE(seeklog::write_file_bytes(file.string(), bytes));
}

// Writes the whole directory, so a second call replaces the first. A record needs no Seeklog
// behind it, which lets a test list a title whose file is missing.
void SeeklogTest::write_dir(const std::vector<std::pair<std::string, std::string>>& records) {
    std::vector<seeklog::DirRecord> dir;
    for (const auto& [name, title] : records) {
        dir.push_back({name, title});
    }
    ASSERT_TRUE(
        seeklog::write_file_bytes((c() / "seeklog.dir").string(), seeklog::write_seeklog_dir(dir)));
}

void SeeklogTest::insert_product_cd(char drive,
                                    const std::vector<std::pair<std::string, std::string>>& logs,
                                    const std::vector<uint32_t>& sectors) {
    // The folder and the image are numbered by machine, so a test that boots twice keeps its CDs
    // apart. A second call on one machine adds to the same folder, and files put there before go
    // into the new image too.
    const auto tree = dir_.path() / ("product-tree-" + std::to_string(machines_));
    std::filesystem::create_directories(tree / "OVIRA95/SEEKLOGS");
    testing_support::write_file(tree / "README.TXT", "Ovira\r\n");
    for (const auto& [name, title] : logs) {
        write_seeklog(tree / "OVIRA95/SEEKLOGS" / name, title, sectors);
    }
    const auto image = dir_.path() / ("product-" + std::to_string(machines_) + ".iso");
    ASSERT_TRUE(testing_support::make_iso(tree, image, "OVIRA95"));
    insert(drive, image);
}

// A file that cannot be read gives the same empty string as an empty one.
std::string SeeklogTest::file(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    if (!seeklog::read_file_bytes(path.string(), bytes)) {
        return "";
    }
    return std::string(bytes.begin(), bytes.end());
}

int32_t SeeklogTest::fmv_parameter() {
    // Read from the driver itself: a program started to ask it could let
    // the virtual clock run on to Ovimon's next tick.
    session::BatonGuard guard(session_->baton());
    std::lock_guard lock(machine_->lock());
    const cachedriver::Cache* cache = cachedriver::find_cache(machine_->chain());
    EXPECT_NE(cache, nullptr);
    // Without a driver the failure is recorded and -1 returned, so the test goes on without
    // following a null pointer.
    return cache != nullptr ? static_cast<int32_t>(cache->fmv()) : -1;
}

void SeeklogTest::insert(char drive, const std::filesystem::path& image) {
    session::BatonGuard guard(session_->baton());
    std::string error;
    // The machine counts drives from A: as 0, so 'D' becomes 3. The letter must be upper case.
    ASSERT_TRUE(machine_->insert(static_cast<uint8_t>(drive - 'A'), image, error)) << error;
}

void SeeklogTest::eject(char drive) {
    session::BatonGuard guard(session_->baton());
    std::string error;
    ASSERT_TRUE(machine_->eject(static_cast<uint8_t>(drive - 'A'), error)) << error;
}

std::filesystem::path SeeklogTest::pattern_image(uint32_t disc) {
    const auto image = dir_.path() / ("disc" + std::to_string(disc) + ".img");
    // Each disc's image is written once and then shared by later calls in the same test folder.
    if (!std::filesystem::exists(image)) {
        cachedriver_test::write_image(image, disc, monitor_test::kImageSectors);
    }
    return image;
}

std::string SeeklogTest::manual_name(uint32_t disc) {
    // At most eight hex digits, ".QVX" and the null make 13 bytes, so 16 are enough. The digits
    // are upper case and without leading zeros.
    char name[16];
    std::snprintf(
        name, sizeof name, "%X.QVX",
        static_cast<unsigned>(seeklog::disc_identifier(cachedriver_test::signature_of(disc))));
    return name;
}

void SeeklogTest::choose(const std::string& path) {
    const session::Outcome chosen =
        win16::menus::choose_menu_item(*automation_, *session_, "ovimon", path);
    ASSERT_TRUE(chosen.ok()) << path << ": " << chosen.error;
    settle();
}

std::string SeeklogTest::caption() {
    session::DialogInfo info;
    // Having no dialog is a normal answer here and not a failure: tests compare with "" to see
    // that all are closed.
    if (!automation_->active_dialog(info).ok()) {
        return "";
    }
    return info.caption;
}

session::ControlInfo SeeklogTest::control(int16_t id) {
    session::ControlInfo info;
    const session::Outcome got = automation_->control(id, info);
    // A missing control is recorded without stopping the test, which then gets an empty
    // description. Check a selection before using it as an index.
    EXPECT_TRUE(got.ok()) << id << ": " << got.error;
    return info;
}

void SeeklogTest::press(const std::string& button) {
    const session::Outcome pressed = automation_->press(button);
    ASSERT_TRUE(pressed.ok()) << button << ": " << pressed.error;
    settle();
}

void SeeklogTest::select(int16_t id, const std::string& item) {
    const session::Outcome chosen = automation_->select(id, item);
    ASSERT_TRUE(chosen.ok()) << item << ": " << chosen.error;
    settle();
}

void SeeklogTest::type(const std::string& text) {
    ASSERT_TRUE(automation_->type(text).ok());
    settle();
}

void SeeklogTest::close_stand_in(const std::string& class_name) {
    // With the close box, as a user closes it: a program started to close
    // it could let the virtual clock run on to Ovimon's next tick.
    const auto window = automation_->find_window(class_name);
    ASSERT_TRUE(window) << class_name;
    std::optional<gdi::Rect> box;
    {
        // The baton is given back before the click, which goes through the automation like a
        // user's.
        session::BatonGuard guard(session_->baton());
        box = session_->window_manager().part_rect(window->handle, session::HitArea::close);
    }
    ASSERT_TRUE(box);
    // The middle of the close box: edges at 180 and 198 give 189.
    ASSERT_TRUE(automation_->click({(box->left + box->right) / 2, (box->top + box->bottom) / 2}));
    settle();
    ASSERT_FALSE(automation_->find_window(class_name)) << class_name;
}

void SeeklogTest::wait_programs_gone() {
    ASSERT_TRUE(automation_->wait_gone("Ovipre", 600'000).ok());
    ASSERT_TRUE(automation_->wait_gone("Ovirec", 600'000).ok());
    // The programs being gone is not enough: Ovimon acts on it at its next tick, so one is run
    // before the test looks at the outcome.
    tick();
}

}  // namespace seeklogs_test
