// What a control keeps goes with its window, also when its task faults:
// ending a task removes its windows without WM_NCDESTROY, and a later
// window that gets one of their handles must start clean.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/machine/memory.h"
#include "platform/session/automation.h"
#include "platform/session/session.h"
#include "platform/win16/dialog.h"
#include "platform/win16/windows.h"
#include "tests/support/test_machine.h"

namespace {

// The faulted task's controls and what became of their handles; read only
// while no task runs.
struct Seen {
    std::vector<HWND> controls;
    std::vector<HWND> reused;
    int created = 0;
};
Seen seen;

LRESULT CALLBACK_plain(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProc(window, message, wparam, lparam);
}

HWND make_frame(HINSTANCE instance, const char* class_name) {
    WNDCLASS wc{};
    wc.lpfnWndProc = CALLBACK_plain;
    wc.hInstance = instance;
    wc.lpszClassName = class_name;
    RegisterClass(&wc);
    const HWND frame = CreateWindow(class_name, class_name, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                                    10, 300, 200, 0, 0, instance, nullptr);
    ShowWindow(frame, SW_SHOW);
    return frame;
}

HWND make_child(HWND parent, const char* class_name, DWORD style, int16_t id, HINSTANCE instance) {
    return CreateWindow(class_name, "x", WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 60, parent,
                        static_cast<HMENU>(id), instance, nullptr);
}

// A checked check box, a list and a combo box with a selection, an edit
// with text; then a memory fault ends the task.
int faulting_main(HINSTANCE instance, HINSTANCE, char*, int16_t) {
    const HWND frame = make_frame(instance, "Faulty");
    const HWND check = make_child(frame, "BUTTON", BS_AUTOCHECKBOX, 1, instance);
    SendMessage(check, BM_SETCHECK, BST_CHECKED, 0);
    const HWND list = make_child(frame, "LISTBOX", 0, 2, instance);
    SendMessage(list, LB_ADDSTRING, 0, PtrToLParam("stale"));
    SendMessage(list, LB_SETCURSEL, 0, 0);
    const HWND combo = make_child(frame, "COMBOBOX", CBS_DROPDOWNLIST, 3, instance);
    SendMessage(combo, CB_ADDSTRING, 0, PtrToLParam("stale"));
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    const HWND edit = make_child(frame, "EDIT", 0, 4, instance);
    SetWindowText(edit, "stale");
    seen.controls = {check, list, combo, edit};
    throw machine::MemoryFault(0x110000, 1);
}

// Makes windows of its own class until the handle numbers come round to
// the faulted task's controls again, and keeps those.
int reusing_main(HINSTANCE instance, HINSTANCE, char*, int16_t) {
    const HWND frame = make_frame(instance, "Reuser");
    constexpr int kEnough = 0x10000 / 4 + 16;  // every window handle once, and some
    for (int i = 0; i < kEnough && seen.reused.size() < seen.controls.size(); ++i) {
        const HWND child = make_child(frame, "Reuser", 0, static_cast<int16_t>(100 + i), instance);
        ++seen.created;
        if (std::find(seen.controls.begin(), seen.controls.end(), child) != seen.controls.end()) {
            seen.reused.push_back(child);
        } else {
            DestroyWindow(child);
        }
    }
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        DispatchMessage(&msg);
    }
    return 0;
}

class ControlState : public ::testing::Test {
  protected:
    void SetUp() override {
        seen = Seen{};
        testing_support::write_machine(dir_.path() / "m", {});
        machine_ = testing_support::open_machine(dir_.path() / "m");
        ASSERT_NE(machine_, nullptr);
        session_ = std::make_unique<session::Session>(*machine_);
        session_->register_program("faulty", faulting_main);
        session_->register_program("reuser", reusing_main);
    }

    void start(const char* program) {
        {
            session::BatonGuard guard(session_->baton());
            ASSERT_GE(session_->start(program, SW_SHOW, machine_->shell()), 32u);
        }
        session_->settle();
    }

    testing_support::TempDir dir_;
    std::unique_ptr<pcsys::Machine> machine_;
    std::unique_ptr<session::Session> session_;
};

TEST_F(ControlState, AFaultedTasksControlsLeaveNothingToWindowsThatReuseTheirHandles) {
    start("faulty");
    ASSERT_EQ(session_->faults().size(), 1u);
    ASSERT_EQ(seen.controls.size(), 4u);
    start("reuser");
    ASSERT_EQ(seen.reused.size(), seen.controls.size()) << "after " << seen.created << " windows";
    session::Automation automation(*session_);
    session::DialogInfo frame;
    ASSERT_TRUE(automation.active_dialog(frame));
    ASSERT_EQ(frame.class_name, "Reuser");
    ASSERT_EQ(frame.controls.size(), seen.controls.size());
    for (const session::ControlInfo& control : frame.controls) {
        SCOPED_TRACE(control.handle);
        // Windows of the program's class: no check state, no items, no
        // selection.
        EXPECT_EQ(control.class_name, "REUSER");
        EXPECT_FALSE(control.check.has_value());
        EXPECT_FALSE(control.selection.has_value());
        EXPECT_TRUE(control.items.empty());
    }
}

}  // namespace
