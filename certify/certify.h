#pragma once
// CD-ROM certification: a drive reads blocks of a data file of known
// content from the product CD in random stretches, each block's first word
// is checked, and what was read is copied to a scratch file on a hard
// disk, while a small window shows the progress. The verdict goes into the
// failure mask and, scrambled, into the profile file.
//
// One run at a time, on the thread of the program that starts it.

#include <cstdint>

#include "platform/win16/types.h"

namespace certify {

// What a run needs of the program that starts it: its instance, its main
// window (owner of the boxes, receiver of the completion message), its
// background brush and its monitored drive, which the run replaces with
// the drive it certifies. Linked when the main window is created.
void LinkCertification(HINSTANCE instance, HWND main_window, HBRUSH background,
                       int16_t* monitored_drive);

// 0 = no run, 2 = C: .. 25 = Z:: the drive being certified. The program's
// loops run CertificationStep while it is non-zero.
extern thread_local int16_t certification_drive;
// Bit d set: drive d failed; 0 after a run means passed.
extern thread_local uint32_t certification_failure_mask;
// 1: nobody is told that the run ended; above 1: a message of that id is
// posted to the main window.
extern thread_local uint16_t completion_message_id;
// Set when a run ended because the program was asked to quit; the quit
// message is in the queue again for the program's own loop.
extern thread_local int16_t quit_requested;

// Finds the product CD (asking for it while there is none): 0 when a run
// is ready (the certification drive is set), -1 when the user cancelled.
int16_t StartCertification(uint16_t completion_id);

// The whole run for the certification drive; returns with the drive back
// at 0.
void CertificationStep();

// The certify window's procedure.
LRESULT CERTPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The scrambled record's pass marker: fields 1, 2 and 4 of CDStatus XOR
// to it after a passed run, to 0 after a failed one.
inline constexpr uint32_t kPassMarker = 0x5A;

}  // namespace certify
