// The Start menu and what its items do: Ovira's programs, the MS-DOS
// Prompt, help, the Run dialog and the Shut Down dialog.

#include <string>

#include "platform/base/text.h"
#include "platform/session/frame.h"
#include "platform/session/session.h"
#include "platform/shell/shell_internal.h"
#include "platform/system/machine.h"
#include "platform/win16/menu_objects.h"
#include "platform/win16/windows.h"
#include "platform/win16/winhelp.h"

namespace shell::detail {

namespace {

constexpr int16_t kRunText = 12;
constexpr int16_t kShutDownChoice = 20;
constexpr int16_t kRestartChoice = 21;

HMENU make_start_menu() {
    const HMENU ovira = CreatePopupMenu();
    AppendMenu(ovira, MF_STRING, kOviraStatistics, "Ovira Statistics");
    AppendMenu(ovira, MF_STRING, kOviraSetup, "Ovira Setup");
    AppendMenu(ovira, MF_STRING, kOviraHelp, "Ovira Help");
    const HMENU programs = CreatePopupMenu();
    AppendMenu(programs, MF_POPUP, ovira, "Ovira");
    AppendMenu(programs, MF_STRING, kDosPrompt, "MS-DOS Prompt");
    const HMENU start = CreatePopupMenu();
    AppendMenu(start, MF_POPUP, programs, "&Programs");
    AppendMenu(start, MF_STRING, kHelp, "&Help");
    AppendMenu(start, MF_STRING, kRun, "&Run...");
    AppendMenu(start, MF_SEPARATOR, 0, nullptr);
    AppendMenu(start, MF_STRING, kShutDown, "Sh&ut Down...");
    return start;
}

void cannot_find(HWND owner, const std::string& name) {
    const std::string text = "Cannot find the file '" + name +
                             "' (or one of its components). Make sure the path and filename are "
                             "correct and that all required libraries are available.";
    MessageBox(owner, text.c_str(), name.c_str(), MB_OK | MB_ICONSTOP);
}

// Makes `folder` the process's current drive and directory.
bool change_to(pcsys::Machine& machine, dos::Process& process, const std::string& folder) {
    pcsys::MachineGuard guard(machine.lock());
    const bool has_drive = folder.size() >= 2 && folder[1] == ':';
    const auto drive =
        has_drive ? static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(folder[0])) - 'A')
                  : process.current_drive;
    return machine.dos().set_current_drive(process, drive) == 0 && process.current_drive == drive &&
           machine.dos().change_directory(process, folder) == 0;
}

// Starts a program of the session's table with the DOS prompt's drives
// and directories, in `folder` when one is named.
bool start_program(HWND owner, const std::string& command_line, const std::string& folder) {
    session::Session& s = *session::Session::current();
    dos::Process process = [&s] {
        pcsys::MachineGuard guard(s.machine().lock());
        return s.machine().shell();
    }();
    const std::string_view trimmed = base::trim(command_line, base::kWhitespace);
    const std::string name(trimmed.substr(0, trimmed.find_first_of(" \t")));
    if (!folder.empty() && !change_to(s.machine(), process, folder)) {
        cannot_find(owner, name);
        return false;
    }
    if (s.start(command_line, SW_SHOWNORMAL, process) < 32) {
        cannot_find(owner, name);
        return false;
    }
    return true;
}

// Run starts the program in the folder its path names, if it names one.
void run_command(HWND owner, const std::string& command_line) {
    const std::string_view trimmed = base::trim(command_line, base::kWhitespace);
    if (trimmed.empty()) {
        return;
    }
    const std::string program(trimmed.substr(0, trimmed.find_first_of(" \t")));
    const auto slash = program.find_last_of('\\');
    std::string folder;
    if (slash != std::string::npos) {
        folder = program.substr(0, slash == 2 && program[1] == ':' ? 3 : slash);
    }
    start_program(owner, std::string(trimmed), folder);
}

BOOL run_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            SetFocus(GetDlgItem(dialog, kRunText));
            return FALSE;
        case WM_COMMAND:
            if (wparam == IDOK) {
                char text[260] = {};
                GetDlgItemText(dialog, kRunText, text, sizeof text);
                // The dialog goes first: what it starts comes up in front.
                const std::string command_line = text;
                const HWND owner = GetParent(dialog);
                EndDialog(dialog, IDOK);
                run_command(owner, command_line);
                return TRUE;
            }
            if (wparam == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

BOOL shut_down_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            CheckRadioButton(dialog, kShutDownChoice, kRestartChoice, kShutDownChoice);
            return TRUE;
        case WM_COMMAND:
            if (wparam == IDOK) {
                EndDialog(dialog, IsDlgButtonChecked(dialog, kRestartChoice) != 0
                                      ? kRestartChoice
                                      : kShutDownChoice);
                return TRUE;
            }
            if (wparam == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

void show_help(HWND owner, const std::string& file) {
    if (WinHelp(owner, file.c_str(), HELP_CONTENTS, 0) == FALSE) {
        const std::string text = "Cannot open the help file " + file + ".";
        MessageBox(owner, text.c_str(), "Help", MB_OK | MB_ICONSTOP);
    }
}

HINSTANCE instance_of(HWND window) {
    return static_cast<HINSTANCE>(GetWindowWord(window, GWW_HINSTANCE));
}

}  // namespace

void open_start_menu(HWND tray_window) {
    const HMENU menu = make_start_menu();
    win16::menus::PopupLook look;
    look.banner_width = 21;
    look.banner = draw_banner;
    look.item_height = 36;
    look.icon_size = 32;
    look.icon = draw_menu_icon;
    win16::menus::PopupLook nested;
    nested.item_height = 20;
    nested.icon_size = 16;
    nested.icon = draw_menu_icon;
    win16::menus::track_popup(tray_window, menu,
                              {0, session::frame::kScreenHeight - kTaskbarHeight + 2}, true, look,
                              nested);
    DestroyMenu(menu);
}

void start_menu_command(HWND tray_window, UINT id) {
    const ShellOptions& o = options();
    switch (id) {
        case kOviraStatistics:
            start_program(tray_window, "ovimon", o.monitor_folder);
            return;
        case kOviraSetup:
            start_program(tray_window, "ovinst95", o.monitor_folder);
            return;
        case kOviraHelp:
            show_help(tray_window, o.ovira_help);
            return;
        case kHelp:
            show_help(tray_window, o.windows_help);
            return;
        case kDosPrompt:
            start_program(tray_window, "command", "");
            return;
        case kRun:
            DialogBox(instance_of(tray_window), "RUNDLG", tray_window, run_dialog_proc);
            return;
        case kShutDown: {
            const int16_t choice =
                DialogBox(instance_of(tray_window), "SHUTDOWNDLG", tray_window, shut_down_proc);
            if (choice == kShutDownChoice) {
                ExitWindows(EW_EXITWINDOWS, 0);
            } else if (choice == kRestartChoice) {
                ExitWindows(EW_REBOOTSYSTEM, 0);
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace shell::detail
