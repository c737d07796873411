// The run: set-up, the step loop with one message per step, the clean-up,
// the driver's open state around it and the result record.

#include <cstdlib>
#include <cstring>

#include "certify/certify.h"
#include "certify/certify_state.h"
#include "dialogs/helpers.h"
#include "driverlink/driverlink.h"
#include "platform/api/crt_stdlib.h"
#include "platform/api/dos.h"
#include "platform/win16/windows.h"

namespace certify {

thread_local crt::FILE* data_file = nullptr;
thread_local crt::FILE* scratch_file = nullptr;
thread_local char scratch_name[16] = {};
thread_local uint8_t* block_buffer = nullptr;
thread_local int32_t blocks_read = 0;
thread_local int32_t blocks_written = 0;
thread_local int32_t rewind_limit = 0;
thread_local int32_t last_percentage = 0;
thread_local HWND certify_window = 0;
thread_local HBRUSH bar_brush = 0;
thread_local RECT bar_rect = {};
thread_local RECT text_rect = {};

namespace {

thread_local int16_t class_registered = 0;

void FatalError(const char* text) {
    MessageBox(host_window, text, "Fatal Error", MB_OK);
}

void RegisterCertifyClass() {
    WNDCLASS wc;
    std::memset(&wc, 0, sizeof wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = CERTPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 30;
    wc.hInstance = host_instance;
    wc.hIcon = LoadIcon(host_instance, "minimzied");
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = host_background;
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = kClassName;
    class_registered = RegisterClass(&wc) != 0 ? 1 : 0;
}

// The first drive from C: with more than 6 MB free, else C:.
int16_t ChooseScratchDrive() {
    for (int16_t d = 2; d <= 25; ++d) {
        if (DriveFreeSpace(d) > kScratchThreshold) {
            return d;
        }
    }
    return 2;
}

// The first free name of CERT0.KWZ to CERT998.KWZ, created; false when
// none could be made.
bool MakeScratchFile(int16_t drive) {
    for (int16_t i = 0; i < kScratchNames; ++i) {
        char name[16];
        wsprintf(name, "%c:\\CERT%d.KWZ", static_cast<char>('A' + drive), i);
        crt::FILE* existing = crt::fopen(name, "rb");
        if (existing != nullptr) {
            crt::fclose(existing);
            continue;
        }
        scratch_file = crt::fopen(name, "wb");
        if (scratch_file == nullptr) {
            return false;
        }
        std::strcpy(scratch_name, name);
        return true;
    }
    return false;
}

// Releases what the set-up made, in this order; also what a set-up that
// failed half-way had made so far.
void CleanUp() {
    if (scratch_file != nullptr) {
        crt::fclose(scratch_file);
        scratch_file = nullptr;
    }
    if (data_file != nullptr) {
        crt::fclose(data_file);
        data_file = nullptr;
    }
    if (scratch_name[0] != '\0') {
        crt::remove(scratch_name);
        scratch_name[0] = '\0';
    }
    std::free(block_buffer);
    block_buffer = nullptr;
    if (certify_window != 0) {
        dialogs::RemoveWindow(certify_window);
    }
    last_percentage = 0;
    if (certify_window != 0) {
        DestroyWindow(certify_window);
        certify_window = 0;
    }
    if (bar_brush != 0) {
        DeleteObject(bar_brush);
        bar_brush = 0;
    }
    if (class_registered != 0) {
        UnregisterClass(kClassName, host_instance);
        class_registered = 0;
    }
}

bool SetUp(int16_t drive) {
    const char letter = static_cast<char>('A' + drive);
    scratch_name[0] = '\0';
    block_buffer = static_cast<uint8_t*>(std::malloc(kBufferBytes));
    if (block_buffer == nullptr) {
        return false;
    }
    RegisterCertifyClass();
    bar_brush = CreateSolidBrush(RGB(0, 128, 128));
    bar_rect = RECT{10, 10, 390, 30};
    text_rect = RECT{10, 40, 390, 95};

    char caption[40];
    wsprintf(caption, "Certifying CD-ROM drive %c:", letter);
    certify_window = CreateWindow(kClassName, caption, WS_CAPTION, CW_USEDEFAULT, CW_USEDEFAULT,
                                  400, 100, 0, 0, host_instance, nullptr);
    ShowWindow(certify_window, SW_SHOW);
    UpdateWindow(certify_window);

    crt::srand(static_cast<unsigned>(GetTickCount() & 0xFFFF));

    char data_name[32];
    wsprintf(data_name, "%c:\\OVIRA95\\ENU\\CERTIFY.DAT", letter);
    data_file = crt::fopen(data_name, "rb");
    if (data_file == nullptr) {
        FatalError("Could not open CERTIFY.DAT data file from Ovira CD-ROM");
        return false;
    }

    const int16_t scratch_drive = ChooseScratchDrive();
    rewind_limit = DriveFreeSpace(scratch_drive) / kBlockBytes - kRewindMargin;
    if (!MakeScratchFile(scratch_drive)) {
        FatalError("Could not make temp file.");
        return false;
    }
    blocks_read = 0;
    blocks_written = 0;
    return true;
}

void MarkFailed(int16_t drive) {
    certification_failure_mask |= uint32_t{1} << drive;
}

// Tells the program that the run is over, when it asked to be told.
void Complete() {
    if (completion_message_id > 1) {
        PostMessage(host_window, completion_message_id, 0, 0);
    }
}

}  // namespace

int32_t DriveFreeSpace(int16_t drive) {
    REGS regs;
    std::memset(&regs, 0, sizeof regs);
    regs.h.ah = 0x36;
    regs.h.dl = static_cast<uint8_t>(drive + 1);
    int86(0x21, &regs, &regs);
    if (regs.x.ax == 0xFFFF) {
        return -1;
    }
    return static_cast<int32_t>(regs.x.ax) * regs.x.bx * regs.x.cx;
}

void CertificationStep() {
    const int16_t drive = certification_drive;
    if (!SetUp(drive)) {
        // Nothing of a failed set-up stays behind, and it is no pass: the
        // program reports it as a failed run, without a record.
        CleanUp();
        MarkFailed(drive);
        certification_drive = 0;
        Complete();
        return;
    }

    bool opened = false;
    driverlink::refresh_statistics(drive);
    if (driverlink::statistics.status_word == 0) {
        driverlink::open_state_on(drive);
        opened = true;
    }

    int16_t quit_code = 0;
    for (;;) {
        MSG msg;
        if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The program is asked to end: the run ends as a failure,
                // and the request goes back to the program's own loop.
                quit_requested = 1;
                quit_code = static_cast<int16_t>(msg.wParam);
                MarkFailed(drive);
                CleanUp();
                break;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        const StepResult result = VerificationStep();
        if (result == StepResult::failed) {
            MarkFailed(drive);
            CleanUp();
            break;
        }
        if (result == StepResult::done) {
            CleanUp();
            break;
        }
    }

    if (opened) {
        driverlink::open_state_off(drive);
    }
    if (quit_requested != 0) {
        // An interrupted run says nothing about the drive: no record.
        certification_drive = 0;
        PostQuitMessage(quit_code);
        return;
    }
    WriteResultRecord();
    certification_drive = 0;
    Complete();
}

}  // namespace certify
