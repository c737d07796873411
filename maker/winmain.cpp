// Ovirec's WinMain: the start-up checks, the window, the optimizing pass,
// the scan's message loop (scan.cpp) and the clean-up. Ovirec ends by
// itself when the scan is done; closing its window ends it early with what
// it wrote so far.

#include <cstring>

#include "driverlink/driverlink.h"
#include "maker/maker.h"
#include "maker/ovirec.h"
#include "platform/api/crt_stdio.h"
#include "platform/win16/dpmi.h"
#include "platform/win16/kernel.h"
#include "platform/win16/user.h"

namespace ovirec {

constinit thread_local BOOL automatic = FALSE;
constinit thread_local char title[kTitleChars + 1] = {};
constinit thread_local uint8_t disc_tag = 0;
constinit thread_local int32_t slot_count = 0;
constinit thread_local crt::FILE* seeklog = nullptr;
constinit thread_local progress::ProgressLook look = {};
constinit thread_local HWND main_window = 0;
constinit thread_local BOOL optimizing = FALSE;
constinit thread_local BOOL user_quit = FALSE;
constinit thread_local BOOL quit_posted = FALSE;
constinit thread_local int32_t last_percent = 0;
constinit thread_local DWORD last_refresh = 0;
constinit thread_local uint32_t dword_index = 0;
constinit thread_local int32_t examined = 0;

namespace {

constexpr DWORD kDosBufferBytes = 2048;

void Fail(const char* text, const char* caption) {
    MessageBox(0, text, caption, MB_OK);
}

// INT 21h function 0Dh: DOS and the disk caches write back what they hold,
// so that the acceleration file on disk is complete.
void ResetDisks() {
    REALMODECALL call;
    std::memset(&call, 0, sizeof call);
    call.eax = 0x0D00;
    SimulateRealModeInterrupt(0x21, 0, &call);
}

// The Seeklog: rewritten in place in automatic mode, so that the file
// Ovimon watches never goes missing; made anew in manual mode.
crt::FILE* OpenSeeklog(const char* path) {
    if (automatic) {
        crt::FILE* file = crt::fopen(path, "r+b");
        if (file != nullptr) {
            crt::fseek(file, 0, SEEK_SET);
            return file;
        }
    }
    return crt::fopen(path, "wb");
}

void WriteHeader() {
    const uint8_t reserved[2] = {0, 0};
    crt::fwrite(reserved, 1, sizeof reserved, seeklog);
    crt::fwrite(title, 1, kTitleChars, seeklog);
}

void ClearCounters() {
    optimizing = FALSE;
    user_quit = FALSE;
    quit_posted = FALSE;
    last_percent = 0;
    last_refresh = 0;
    dword_index = 0;
    examined = 0;
}

}  // namespace

}  // namespace ovirec

int ovirec_main(HINSTANCE instance, HINSTANCE previous, char* command_line, int16_t) {
    using namespace ovirec;
    ResetDisks();
    const DWORD dos_buffer = GlobalDosAlloc(kDosBufferBytes);
    if (dos_buffer == 0) {
        Fail("Out of DOS memory.", "Error");
        return 0;
    }
    const UINT dos_selector = LOWORD(dos_buffer);

    CommandLine fields;
    std::memset(title, 0, sizeof title);
    if (ReadCommandLine(command_line, &fields) < 6) {
        Fail("Ovirec: this program is not meant to be run directly!", kErrorCaption);
        GlobalDosFree(dos_selector);
        return 0;
    }
    automatic = IsAutomaticMode(fields.mode);
    disc_tag = static_cast<uint8_t>(fields.tag & 0xFF);
    slot_count = fields.slot_count;
    MakeTitle(fields.title, title);

    driverlink::reset_inventory();
    driverlink::detect();

    const int16_t source = OpenSource(fields.acceleration_path, slot_count);
    if (source == kSourceFailed) {
        Fail("Ovirec: could not access acceleration file!", kErrorCaption);
        GlobalDosFree(dos_selector);
        return 0;
    }
    seeklog = OpenSeeklog(fields.output_path);
    if (seeklog == nullptr) {
        Fail("Ovirec: could not create file!", kErrorCaption);
        CloseSource();
        GlobalDosFree(dos_selector);
        return 0;
    }
    WriteHeader();

    ClearCounters();
    progress::MakeProgressLook(&look);
    if (previous == 0) {
        RegisterOvirecClass(instance);
    }
    main_window = CreateOvirecWindow(instance);
    ShowWindow(main_window, automatic ? SW_MINIMIZE : SW_SHOW);
    UpdateWindow(main_window);

    if (source == kSourceFile) {
        optimizing = TRUE;
        RunOptimizingPass();
        optimizing = FALSE;
    }
    last_percent = 0;
    InvalidateRect(main_window, nullptr, TRUE);
    last_refresh = GetTickCount();
    RunMessageLoop();

    CloseSource();
    // A Seeklog cut short by a full or failing disk would list part of the
    // disc as if it were all: it is deleted, and the user is told.
    const BOOL whole = crt::ferror(seeklog) == 0;
    const BOOL closed = crt::fclose(seeklog) == 0;
    seeklog = nullptr;
    if (!whole || !closed) {
        crt::remove(fields.output_path);
        Fail("Ovirec: could not write the whole Seeklog; the file was deleted.", kErrorCaption);
    }
    GlobalDosFree(dos_selector);
    progress::FreeProgressLook(&look);
    UnregisterClass(kClassName, instance);
    return 0;
}
