#pragma once
// Ovimon's frame: the program-wide state of the main window, the window
// procedure and the steps of start-up, the tick and the exit. The chart
// has its own header (chart.h).
//
// One copy of everything per running program (thread_local); one thread.

#include <cstdint>

#include "platform/win16/windows.h"

namespace ovimon {

// The private message the certification run posts when it is over.
inline constexpr UINT kCertificationDone = WM_USER + 0x66;

inline constexpr UINT kTimerId = 1;
inline constexpr UINT kTimerPeriodMs = 3000;

inline constexpr char kClassName[] = "ovimon";
inline constexpr char kWindowTitle[] = "Ovira Statistics";
inline constexpr char kProfileFile[] = "OVIRA95.INI";

extern thread_local HINSTANCE instance;
extern thread_local HWND main_window;
extern thread_local HBRUSH background_brush;
extern thread_local char help_file_name[12];
extern thread_local int16_t help_used;
// The CD-ROM drive whose statistics are charted, 2 = C: .. 25 = Z:.
extern thread_local int16_t monitored_drive;

// The pictures of the FMV dialog ("fmv1", "fmv2") and of the About box
// ("logo"), loaded at window creation for the program's life.
extern thread_local HBITMAP fmv1_bitmap;
extern thread_local HBITMAP fmv2_bitmap;
extern thread_local HBITMAP logo_bitmap;

// The main window's procedure (winproc.cpp).
LRESULT WNDPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Window creation (create.cpp): the start-up checks and the set-up; -1
// when a check failed (the quit message is posted then), else 0.
LRESULT CreateMainWindow(HWND window);

// The CD-ROM drives C: to Z: (drive_choice.cpp): how many the CD-ROM
// extensions serve, and the drive to monitor: the first accelerated by the
// Windows driver, else the first accelerated by the DOS device, else 0.
int16_t CountCdromDrives();
int16_t ChooseMonitoredDrive();

// True for the command line "CERTIFY" in any letter case, and nothing
// else; the line is turned to upper case in place (command_line.cpp).
bool IsCertifyCommand(char* command_line);

// The tick (tick.cpp), every 3 seconds and once at creation.
void Tick(HWND window);

// Menu commands (commands.cpp): true for an id of the menu, which is then
// handled; false for any other id.
bool HandleCommand(HWND window, WPARAM id);

// The program watch, first step of every tick (program_watch.cpp): greys
// the commands whose programs run, enables them again when their windows
// are gone, and then ends the FMV hold that Load Seeklog starts, putting
// back the FMV parameter it saved.
extern thread_local int16_t fmv_hold_pending;
extern thread_local int32_t fmv_hold_saved;
void WatchProgramsAndMenu(HWND window);

// The ends of Ovimon's dialogs (dialog_ends.cpp): a dialog's Help opens a
// topic of the help file and marks Help as used; a dialog closes by
// releasing its mark-up, ending, and showing the right cursor again.
void OpenHelpTopic(DWORD context);
void CloseMonitorDialog(HWND dialog, int16_t result);

// The About box (about_box.cpp): modal, its result not used.
BOOL ABOUTTSPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void ShowAboutBox();

// The FMV dialog (fmv_dialog.cpp): modal, its result not used.
BOOL FMVPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void RunFmvDialog();

// Always on Top, off at every start (commands.cpp).
extern thread_local int16_t always_on_top_flag;

// The automatic flags of the profile and their check marks (settings.cpp).
extern thread_local int16_t automatic_loading_flag;
extern thread_local int16_t automatic_creation_flag;
void ReadAutomaticFlags(HWND window);

// Certification (certify_step.cpp): the loop's step, run while
// certify::certification_drive is set; the menu command, which hides the
// window for the run; the result once the run has posted kCertificationDone.
void RunCertificationStep();
void StartCertifyCommand(HWND window);
void ShowCertificationResult(HWND window);

}  // namespace ovimon
