/*
 * Boots a machine with a prepared disk and drives its shell through console commands, as the tests
 * of this folder need it. Commands go through run(), which captures their output, and ok() adds
 * the check that they succeeded. The other helpers look at the running session: its taskbar, its
 * windows and the active title. They need Windows to be started, which SetUp does unless the test
 * class has cleared start_windows_.
 */
#include "tests/platform/shell/shell_fixture.h"

#include "pc/default_help.h"
#include "pc/program_table.h"
#include "platform/base/text.h"
#include "platform/cachedriver/acceleration_file.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"

namespace shell_test {

void ShellFixture::SetUp() {
    testing_support::MachineBuilder machine;
    machine.config_sys("FILES=40\r\n")
        .driver_line("DEVICE=C:\\OVIRA95\\VIRA95.386 /D:MSCD001")
        .disc('D')
        .directory("OVIRA95")
        .acceleration_file("CVIRA10.KWZ", 200)
        .file("WINDOWS/OVIRA95.HLP", std::string(pc::ovira_help_text()))
        .file("WINDOWS/WINDOWS.HLP", std::string(pc::desktop_help_text()));
    machine_ = machine.boot(folder());
    ASSERT_NE(machine_, nullptr);
    programs_ = pc::dos_programs();
    console_ = std::make_unique<pc::Console>(*machine_, programs_, out_);
    // Without this step the console stays at the DOS prompt, and a test has to give "win" itself
    // before it uses the session.
    if (start_windows_) {
        ok("win");
        ASSERT_NE(console_->windows(), nullptr);
    }
}

std::string ShellFixture::run(const std::string& line) {
    // Emptied first, so that the text returned belongs to this command alone.
    out_.str("");
    console_->execute(line);
    return out_.str();
}

std::string ShellFixture::ok(const std::string& line) {
    const std::string text = run(line);
    // An EXPECT, so a failed command is reported with its output but the test goes on.
    EXPECT_FALSE(console_->last_failed()) << line << ": " << text;
    return text;
}

shell::TaskbarView ShellFixture::taskbar() {
    auto view = shell::taskbar(session());
    EXPECT_TRUE(view.has_value());
    return view.value_or(shell::TaskbarView{});
}

std::optional<shell::TaskbarButton> ShellFixture::button(const std::string& title) {
    // The title has to match exactly, and the first match is returned as a copy.
    for (const auto& b : taskbar().buttons) {
        if (b.title == title) {
            return b;
        }
    }
    return std::nullopt;
}

void ShellFixture::click_button(const std::string& title) {
    const auto b = button(title);
    ASSERT_TRUE(b) << "no button " << title;
    // Clicks the middle of the button, from the place the taskbar reports at this moment.
    const auto clicked = automation().click(
        {(b->rect.left + b->rect.right) / 2, (b->rect.top + b->rect.bottom) / 2});
    ASSERT_TRUE(clicked.ok()) << clicked.error;
}

std::optional<session::WindowInfo> ShellFixture::window(const std::string& class_name) {
    return automation().find_window(class_name);
}

int ShellFixture::count(const std::string& class_name) {
    int n = 0;
    for (const auto& w : automation().list_windows()) {
        // Compares class names without regard to case.
        n += base::iequals(w.class_name, class_name) ? 1 : 0;
    }
    return n;
}

std::string ShellFixture::active_title() {
    session::BatonGuard guard(session().baton());
    const session::Window* w = session().windows().get(session().window_manager().active());
    // With no active window the lookup gives null, which becomes an empty title. The text is
    // copied while the baton is still held.
    return w == nullptr ? "" : w->text;
}

}  // namespace shell_test
