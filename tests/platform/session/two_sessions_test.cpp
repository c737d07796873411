// Two machines in one process, each with its session: what one session's
// tasks make (GDI objects, control state, menus), what one machine's drivers offer
// (virtual-device entry points) and what one session's program table
// carries (resources) the other does not see, although the handle numbers
// of both run alike.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/resources/resource_table.h"
#include "platform/session/session.h"
#include "platform/win16/dpmi.h"
#include "platform/win16/dpmi_vxd.h"
#include "platform/win16/windows.h"
#include "tests/support/test_machine.h"
#include "tests/support/test_program.h"

namespace {

using ovira::resources::ResourceTable;

constexpr WORD kDeviceId = 0x35B7;
constexpr COLORREF kFirstColour = RGB(200, 10, 10);

// What the probe task runs, and its instance; set only while no task runs.
std::function<void()> probe_body;
HINSTANCE probe_instance = 0;

int probe_main(HINSTANCE instance, HINSTANCE, char*, int16_t) {
    probe_instance = instance;
    probe_body();
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        DispatchMessage(&msg);
    }
    return 0;
}

LRESULT CALLBACK_frame(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProc(window, message, wparam, lparam);
}

// A frame with one check box; returns the check box.
HWND make_check_box() {
    WNDCLASS wc{};
    wc.lpfnWndProc = CALLBACK_frame;
    wc.hInstance = probe_instance;
    wc.lpszClassName = "Frame";
    RegisterClass(&wc);
    const HWND frame = CreateWindow("Frame", "Frame", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, 0, 0,
                                    probe_instance, nullptr);
    return CreateWindow("BUTTON", "Check", WS_CHILD | BS_AUTOCHECKBOX, 5, 5, 80, 20, frame,
                        static_cast<HMENU>(1), probe_instance, nullptr);
}

struct Side {
    testing_support::TempDir dir;
    std::unique_ptr<pcsys::Machine> machine;
    std::unique_ptr<session::Session> session;
    const ResourceTable* resources = nullptr;
};

// Something a session's tasks make or find: `make` runs in a task of the
// first session and gives a handle; `same_again` makes the like in a task of
// the second (so that its handle numbers run as far); `sees` asks, in a task
// of either, whether that session sees what the first made.
struct Kind {
    const char* name;
    std::function<DWORD()> make;
    std::function<void()> same_again;
    std::function<bool(DWORD)> sees;
};

void PrintTo(const Kind& kind, std::ostream* out) {
    *out << kind.name;
}

class TwoSessions : public ::testing::TestWithParam<Kind> {
  protected:
    void SetUp() override {
        for (Side* side : {&first_, &second_}) {
            testing_support::write_machine(side->dir.path() / "m", {});
            side->machine = testing_support::open_machine(side->dir.path() / "m");
            ASSERT_NE(side->machine, nullptr);
            side->session = std::make_unique<session::Session>(*side->machine);
        }
        // The same program name in both, each with its own resources.
        first_.session->register_program("probe", probe_main, &first_menus_);
        second_.session->register_program("probe", probe_main, &second_menus_);
        // A driver of the first machine only.
        device_ = win16::register_vxd_entry(*first_.machine, kDeviceId, [](VXDREGS&) {});
        ASSERT_TRUE(device_.active());
    }

    // Runs `body` in a new task of the side's session, until every task waits.
    static void in_task(Side& side, std::function<void()> body) {
        probe_body = std::move(body);
        {
            session::BatonGuard guard(side.session->baton());
            ASSERT_GE(side.session->start("probe", SW_SHOW, side.machine->shell()), 32u);
        }
        side.session->settle();
        probe_body = nullptr;
    }

    Side first_;
    Side second_;
    const ResourceTable first_menus_{.menus = {{.name = "FIRSTMENU"}}};
    const ResourceTable second_menus_{.menus = {{.name = "SECONDMENU"}}};
    win16::VxdRegistration device_;
};

TEST_P(TwoSessions, TheSecondDoesNotSeeWhatTheFirstHas) {
    const Kind& kind = GetParam();
    DWORD made = 0;
    in_task(first_, [&] { made = kind.make(); });
    if (kind.same_again) {
        in_task(second_, kind.same_again);
    }
    bool first_sees = false;
    bool second_sees = true;
    in_task(first_, [&] { first_sees = kind.sees(made); });
    in_task(second_, [&] { second_sees = kind.sees(made); });
    EXPECT_TRUE(first_sees);
    EXPECT_FALSE(second_sees);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TwoSessions,
    ::testing::Values(Kind{"gdi_object", [] { return DWORD{CreatePen(PS_SOLID, 1, kFirstColour)}; },
                           [] { CreatePen(PS_SOLID, 1, RGB(0, 0, 0)); },
                           [](DWORD pen) {
                               LOGPEN lp{};
                               return GetObject(static_cast<HGDIOBJ>(pen), sizeof lp, &lp) != 0 &&
                                      lp.lopnColor == kFirstColour;
                           }},
                      Kind{"control_state",
                           [] {
                               const HWND check = make_check_box();
                               SendMessage(check, BM_SETCHECK, BST_CHECKED, 0);
                               return DWORD{check};
                           },
                           [] { make_check_box(); },
                           [](DWORD check) {
                               return IsWindow(static_cast<HWND>(check)) &&
                                      SendMessage(static_cast<HWND>(check), BM_GETCHECK, 0, 0) ==
                                          BST_CHECKED;
                           }},
                      Kind{"menu",
                           [] {
                               const HMENU menu = CreatePopupMenu();
                               AppendMenu(menu, MF_STRING, 7, "First");
                               return DWORD{menu};
                           },
                           [] { CreatePopupMenu(); },
                           [](DWORD menu) {
                               return GetMenuItemCount(static_cast<HMENU>(menu)) == 1;
                           }},
                      Kind{"virtual_device", [] { return DWORD{0}; }, nullptr,
                           [](DWORD) {
                               return testing_support::vxd_entry_point(kDeviceId) != FARNULL;
                           }},
                      Kind{"resources", [] { return DWORD{0}; }, nullptr,
                           [](DWORD) { return LoadMenu(probe_instance, "FIRSTMENU") != 0; }}),
    [](const ::testing::TestParamInfo<Kind>& param) { return std::string(param.param.name); });

}  // namespace
