#pragma once
// Ovirec's inside: the program state, one copy per running Ovirec, and the
// steps that WinMain (winmain.cpp) runs in order.
//
//   command_line.cpp  the six fields of the command line and the title
//   source.cpp        the slot directory, from the file or from the driver
//   optimize.cpp      the optimizing pass over drive C:
//   scan.cpp          the directory scan: its message loop and its step
//   window.cpp        the class, the window, its procedure and its drawing

#include <cstdint>

#include "progress/progress.h"
#include "platform/api/crt_stdio.h"
#include "platform/win16/types.h"

namespace ovirec {

inline constexpr const char* kClassName = "Ovirec";
inline constexpr const char* kErrorCaption = "Ovirec Error";
inline constexpr int16_t kTitleChars = 32;

// --- The command line (command_line.cpp) -------------------------------------

// Room for each word; a path longer than DOS allows does not fit.
inline constexpr int16_t kModeBytes = 16;
inline constexpr int16_t kPathBytes = 128;

struct CommandLine {
    char mode[kModeBytes];
    char title[kTitleChars + 1];  // the first 32 characters of the word
    char acceleration_path[kPathBytes];
    char output_path[kPathBytes];
    int32_t slot_count;
    int32_t tag;
};

// Reads "%s %s %s %s %ld %ld" as sscanf would and returns how many fields
// were converted; a field that fails ends the reading. A title word longer
// than 32 characters gives its first 32; a path word too long for its
// buffer counts as not converted, since a cut path names another file.
int16_t ReadCommandLine(const char* line, CommandLine* fields);

// The mode word, upper-cased, against "AUTO".
BOOL IsAutomaticMode(const char* mode);

// Backslashes back to blanks, then blanks up to 32 characters.
void MakeTitle(const char* word, char* title);

// --- Program state ---------------------------------------------------------

// constinit: each thread's copy starts with its constant value, so that a
// use from another file is a plain thread-local read, with no check that
// would run an initialiser first (the scan reads them at every step).
extern constinit thread_local BOOL automatic;
extern constinit thread_local char title[kTitleChars + 1];
extern constinit thread_local uint8_t disc_tag;
extern constinit thread_local int32_t slot_count;
extern constinit thread_local crt::FILE* seeklog;
extern constinit thread_local progress::ProgressLook look;
extern constinit thread_local HWND main_window;
extern constinit thread_local BOOL optimizing;
extern constinit thread_local BOOL user_quit;
extern constinit thread_local BOOL quit_posted;
extern constinit thread_local int32_t last_percent;
extern constinit thread_local DWORD last_refresh;

// The scan: the running dword index and the slot entries examined.
extern constinit thread_local uint32_t dword_index;
extern constinit thread_local int32_t examined;

// --- The acceleration source (source.cpp) ------------------------------------

inline constexpr int16_t kSourceFailed = -1;
inline constexpr int16_t kSourceDriver = 0;  // read through the Windows driver
inline constexpr int16_t kSourceFile = 1;    // read from the file: optimize first

// Picks the flavour from the path's last character and opens the file
// (positioned at its slot directory) or readies the driver reads.
int16_t OpenSource(const char* path, int32_t slots);
void CloseSource();

// The next directory dword, 0 at the end. Inline for the file's way, which
// the scan takes at every step: `directory_file` is the open file while
// its directory can be read, and null for the driver's way or a directory
// that could not be reached, which NextOtherDword answers.
extern constinit thread_local crt::FILE* directory_file;
DWORD NextOtherDword();
inline DWORD NextDword() {
    if (directory_file == nullptr) {
        return NextOtherDword();
    }
    uint8_t bytes[4];
    if (crt::fread(bytes, 1, sizeof bytes, directory_file) < sizeof bytes) {
        return 0;
    }
    return DWORD{bytes[0]} | DWORD{bytes[1]} << 8 | DWORD{bytes[2]} << 16 | DWORD{bytes[3]} << 24;
}

// --- The work ---------------------------------------------------------------

// Reads files of C: until as many bytes were read as the machine has
// memory (optimize.cpp).
void RunOptimizingPass();

// The scan (scan.cpp): until the scan is done or the user quits, a message
// whenever there is one, and otherwise one step of the scan. The sectors
// found are gathered and written to the Seeklog in blocks; the loop writes
// what it gathered before it returns.
void RunMessageLoop();

// examined * 100 / slot count; an empty directory is all done.
int32_t PercentExamined();

// --- The window (window.cpp) -------------------------------------------------

LRESULT OVIRECPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
ATOM RegisterOvirecClass(HINSTANCE instance);
HWND CreateOvirecWindow(HINSTANCE instance);
// The progress with the text of the moment (progress.h for `percent`).
void DrawOvirecProgress(int32_t percent);

}  // namespace ovirec
