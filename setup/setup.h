#pragma once
// The setup program's parts: its hidden main window (class ov95_setup,
// which Ovimon watches), the CD-ROM benchmark and the acceleration-file
// dialog. Program-wide state is one copy per running program.

#include <cstdint>

#include "platform/win16/types.h"

namespace ovinst95 {

inline constexpr char kClassName[] = "ov95_setup";
inline constexpr char kCaption[] = "Ovira Setup";

extern thread_local HINSTANCE instance;
extern thread_local HWND main_window;

// The CD-ROM drive the benchmark measures: the first drive from C: that
// the Windows driver accelerates, else the first the DOS device does; -1
// when no drive is accelerated.
int16_t BenchmarkDrive();

// Opens the benchmark window, a modeless dialog that runs the measurement
// on its own timer, one read a tick; the program's message loop then runs
// it until the window is closed. 0 when it cannot open.
HWND OpenBenchmark(int16_t drive);

// The acceleration-file dialog for "QVX" or "KWZ"; returns when it closes.
void RunFileDialog(const char* extension);

}  // namespace ovinst95
