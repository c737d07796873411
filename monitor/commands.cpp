// The menu commands of Ovimon's main window.

#include <cstring>

#include "monitor/monitor.h"
#include "monitor/seeklogs.h"
#include "platform/win16/winhelp.h"
#include "resources/ovimon_ids.h"

namespace ovimon {

// Holds 0 or 1 only, since FlipAlwaysOnTop toggles it as 1 - flag. It starts at 0 and, unlike the
// two automatic flags, is not written to the profile when flipped.
thread_local int16_t always_on_top_flag = 0;

namespace {

constexpr DWORD kContentsContext = 253;

// A greyed item sends no WM_COMMAND, so greying it before the setup program starts keeps a second
// copy from being launched from the menu.
void GreyItem(HWND window, UINT id) {
    EnableMenuItem(GetMenu(window), id, MF_BYCOMMAND | MF_GRAYED);
}

void MarkItem(HWND window, UINT id, int16_t on) {
    CheckMenuItem(GetMenu(window), id, MF_BYCOMMAND | (on != 0 ? MF_CHECKED : MF_UNCHECKED));
}

// The product's setup program lies outside Ovimon; all it relies on is
// whether WinExec could start it.
void RunSetupProgram(const char* command_line) {
    // WinExec reports failure with a value below 32.
    if (WinExec(command_line, SW_SHOW) < 32) {
        MessageBox(0, "Could not find or run OVINST95", "Error", MB_OK);
    }
}

// Sets help_used whatever WinHelp returned. CreateMainWindow hands the same flag's address to the
// message dialogs.
void ShowContents(HWND window) {
    WinHelp(window, help_file_name, HELP_CONTEXT, kContentsContext);
    help_used = 1;
}

// Chooses the kind of acceleration file from the State entry in ovira95.ini. Legacy in any letter
// case becomes LEGACY and asks for QVX; any other value asks for KWZ.
void StartAccelerationFileSetup(HWND window) {
    GreyItem(window, IDM_ACCELERATION_FILE);
    char state[1024];
    // With no State entry the default "Run" is folded to RUN, which leads to KWZ.
    GetPrivateProfileString("Init", "State", "Run", state, sizeof state, "ovira95.ini");
    for (char* c = state; *c != '\0'; ++c) {
        if (*c >= 'a' && *c <= 'z') {
            *c = static_cast<char>(*c - 'a' + 'A');
        }
    }
    RunSetupProgram(std::strcmp(state, "LEGACY") == 0 ? "ovinst95.exe file QVX"
                                                      : "ovinst95.exe file KWZ");
}

// SWP_NOSIZE and SWP_NOMOVE make the zero position and size ignored, so only the stacking order
// changes.
void FlipAlwaysOnTop(HWND window) {
    always_on_top_flag = static_cast<int16_t>(1 - always_on_top_flag);
    SetWindowPos(window, always_on_top_flag != 0 ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE);
    MarkItem(window, IDM_ALWAYS_ON_TOP, always_on_top_flag);
}

// Works on whichever flag it is given, which must hold 0 or 1. Menu mark and profile entry are
// both taken from the new value, so the three agree: a flag of 1 becomes 0, the item is unchecked
// and "0" is stored under key.
void FlipAutomaticFlag(HWND window, int16_t* flag, UINT id, const char* key) {
    *flag = static_cast<int16_t>(1 - *flag);
    MarkItem(window, id, *flag);
    WritePrivateProfileString("Ovimon", key, *flag != 0 ? "1" : "0", kProfileFile);
}

}  // namespace

// Returns true once a command has been carried out, even if the user cancelled it or a program
// failed to start; false means only that the id is not one of this menu's.
bool HandleCommand(HWND window, WPARAM id) {
    switch (id) {
        case IDM_CONTENTS:
            ShowContents(window);
            return true;
        case IDM_EXIT:
            // WM_DESTROY stops the timer and posts the quit message.
            DestroyWindow(window);
            return true;
        case IDM_BENCHMARK:
            GreyItem(window, IDM_BENCHMARK);
            RunSetupProgram("ovinst95.exe bench");
            return true;
        case IDM_ACCELERATION_FILE:
            StartAccelerationFileSetup(window);
            return true;
        case IDM_ALWAYS_ON_TOP:
            FlipAlwaysOnTop(window);
            return true;
        case IDM_AUTOMATIC_LOADING:
            FlipAutomaticFlag(window, &automatic_loading_flag, IDM_AUTOMATIC_LOADING, "Autoload");
            return true;
        case IDM_AUTOMATIC_CREATION:
            FlipAutomaticFlag(window, &automatic_creation_flag, IDM_AUTOMATIC_CREATION, "Autosave");
            return true;
        case IDM_ABOUT:
            ShowAboutBox();
            return true;
        case IDM_FULL_MOTION_VIDEO:
            RunFmvDialog();
            return true;
        case IDM_LOAD_SEEKLOG:
            RunLoadCommand(window);
            return true;
        case IDM_CREATE_SEEKLOG:
            RunCreateCommand(window);
            return true;
        case IDM_CERTIFY:
            StartCertifyCommand(window);
            return true;
        default:
            return false;
    }
}

}  // namespace ovimon
