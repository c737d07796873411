// The setup program's start-up, message loop and end. Its main window is
// never shown: it carries the class Ovimon looks for while the program
// runs, and owns the window the user sees.

#include <cstring>

#include "driverlink/driverlink.h"
#include "platform/win16/windows.h"
#include "setup/ovinst95.h"
#include "setup/setup.h"

namespace ovinst95 {

thread_local HINSTANCE instance = 0;
thread_local HWND main_window = 0;

namespace {

constexpr char kUsage[] =
    "Ovira Setup was started with an unknown command.\n\n"
    "It knows \"bench\" (the CD-ROM benchmark) and \"file QVX\" or \"file KWZ\" "
    "(a new acceleration file).";

// Destroying the main window is what ends the program: it posts the quit message that makes
// GetMessage in RunMessageLoop return 0.
LRESULT SETUPPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

// The first word of the command line in `word` (upper case) and the rest
// after the blanks that follow it.
const char* NextWord(const char* text, char* word, int16_t size) {
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    int16_t n = 0;
    while (*text != '\0' && *text != ' ' && *text != '\t') {
        // Leaves room for the terminator. Letters beyond that are dropped but still consumed: with
        // size 8, "benchmarks" gives "BENCHMA", and the next call does not start in the middle of
        // the word.
        if (n + 1 < size) {
            char c = *text;
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
            word[n++] = c;
        }
        ++text;
    }
    word[n] = '\0';
    // Points at the blank or the end of the text; the next call skips the blanks itself, and at
    // the end it yields an empty word.
    return text;
}

void RunMessageLoop(HWND dialog) {
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        // Gives the modeless dialog its keyboard handling. IsWindow is asked each time because the
        // dialog can be destroyed while the loop still runs.
        if (dialog != 0 && IsWindow(dialog) && IsDialogMessage(dialog, &msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

}  // namespace

}  // namespace ovinst95

int ovinst95_main(HINSTANCE instance, HINSTANCE previous, char* command_line, int16_t) {
    using namespace ovinst95;
    // The parameter hides the program-wide variable of the same name, hence the full
    // qualification.
    ovinst95::instance = instance;

    char command[8];
    char extension[8];
    const char* rest = NextWord(command_line, command, sizeof command);
    rest = NextWord(rest, extension, sizeof extension);
    char extra[8];
    NextWord(rest, extra, sizeof extra);
    // "bench" must stand alone and "file" takes exactly one word more, so "file QVX x" is refused.
    // Case does not matter, since NextWord has made the words upper case.
    const bool bench = std::strcmp(command, "BENCH") == 0 && extension[0] == '\0';
    const bool file = std::strcmp(command, "FILE") == 0 && extra[0] == '\0' &&
                      (std::strcmp(extension, "QVX") == 0 || std::strcmp(extension, "KWZ") == 0);
    if (!bench && !file) {
        MessageBox(0, kUsage, kCaption, MB_OK);
        return 0;
    }

    // Instances share the window class: the first one registers it, and the same test at the end
    // lets only that one remove it.
    if (previous == 0) {
        WNDCLASS wc{};
        wc.lpfnWndProc = SETUPPROC;
        wc.hInstance = instance;
        wc.hbrBackground = COLOR_BTNFACE + 1;
        wc.lpszClassName = kClassName;
        RegisterClass(&wc);
    }
    main_window = CreateWindow(kClassName, kCaption, WS_OVERLAPPED | WS_CAPTION, 0, 0, 10, 10, 0, 0,
                               instance, nullptr);
    driverlink::detect();
    driverlink::reset_inventory();
    driverlink::read_inventory();

    if (file) {
        RunFileDialog(extension);
        // The dialog has already closed, so the window goes first and the loop then only runs down
        // to the quit message.
        DestroyWindow(main_window);
        RunMessageLoop(0);
    } else {
        const int16_t drive = BenchmarkDrive();
        // A zero handle has two causes, no accelerated drive or a window that did not open; only
        // the first gets a message, but both end the program.
        const HWND dialog = drive < 0 ? HWND{0} : OpenBenchmark(drive);
        if (dialog == 0) {
            if (drive < 0) {
                MessageBox(main_window,
                           "Ovira accelerates no CD-ROM drive, so there is nothing to measure.",
                           kCaption, MB_OK);
            }
            DestroyWindow(main_window);
        }
        RunMessageLoop(dialog);
    }
    if (previous == 0) {
        UnregisterClass(kClassName, instance);
    }
    return 0;
}
