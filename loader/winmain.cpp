// Ovipre's start-up, message loop and end. The loader reads one entry of
// the Seeklog each time its message queue is empty, so that painting and
// closing stay possible throughout.

#include "loader/command_line.h"
#include "loader/load_order.h"
#include "loader/loader_state.h"
#include "loader/loader_window.h"
#include "loader/ovipre.h"
#include "loader/sector_read.h"
#include "platform/api/crt_stdio.h"
#include "platform/win16/windows.h"
#include "progress/progress.h"
#include "seeklog/seeklog_file.h"

namespace ovipre {

thread_local LoaderState g_loader;

namespace {

constexpr DWORD kDosBufferBytes = 2048;
constexpr DWORD kTextRefreshMs = 333;
constexpr char kImproperInvocation[] = "Ovipre: internal error: improper invocation";

int16_t ReadListedSector(DWORD sector) {
    return ReadCdSectors(g_loader.drive, HIWORD(g_loader.dos_buffer), sector, 1);
}

// After sectors were read: the bar when the percentage moved, and the text
// at least every third of a second.
void ShowLoadProgress() {
    const int32_t percent = LoadedPercentage(&g_loader.order);
    if (percent != g_loader.last_percent) {
        g_loader.last_percent = percent;
        DrawLoaderProgress(g_loader.window, percent);
    }
    const DWORD now = GetTickCount();
    if (now - g_loader.last_refresh >= kTextRefreshMs) {
        g_loader.last_refresh = now;
        DrawLoaderProgress(g_loader.window, progress::kTextOnly);
    }
}

// One pass with the queue empty: the next entry of the list.
void LoadNextEntry() {
    BYTE entry[seeklog::kEntrySize];
    if (crt::fread(entry, 1, sizeof entry, g_loader.seeklog) < sizeof entry) {
        if (LoadHeldBack(&g_loader.order, ReadListedSector)) {
            ShowLoadProgress();
        }
        PostQuitMessage(0);
        return;
    }
    g_loader.current = DWORD{entry[0]} | DWORD{entry[1]} << 8 | DWORD{entry[2]} << 16;
    const int16_t result = LoadEntry(&g_loader.order, g_loader.current, ReadListedSector);
    if (result == kEntryFailed) {
        if (!g_loader.automatic) {
            MessageBox(0, "Fatal read error on CD-ROM.", "Fatal Read Error", MB_OK);
        }
        PostQuitMessage(0);
        return;
    }
    if (result == kEntryLoaded) {
        ShowLoadProgress();
    }
}

// Opens the Seeklog and takes the count from its size; positioned at the
// first entry. FALSE for a file that cannot be opened.
BOOL OpenSeeklog(const LoaderCommand* command) {
    if (command->path_too_long) {
        return FALSE;
    }
    g_loader.seeklog = crt::fopen(command->path, "rb");
    if (g_loader.seeklog == nullptr) {
        return FALSE;
    }
    crt::fseek(g_loader.seeklog, 0, SEEK_END);
    const auto size = static_cast<int32_t>(crt::ftell(g_loader.seeklog));
    StartLoadOrder(&g_loader.order, LoadCount(size, command->limit));
    crt::fseek(g_loader.seeklog, static_cast<long>(seeklog::kHeaderSize), SEEK_SET);
    return TRUE;
}

void EndLoader(HINSTANCE instance) {
    crt::fclose(g_loader.seeklog);
    GlobalDosFree(LOWORD(g_loader.dos_buffer));
    progress::FreeProgressLook(&g_loader.look);
    UnregisterClass(kLoaderClass, instance);
}

}  // namespace

}  // namespace ovipre

int ovipre_main(HINSTANCE instance, HINSTANCE previous, char* command_line, int16_t) {
    using namespace ovipre;
    g_loader = LoaderState{};

    g_loader.dos_buffer = GlobalDosAlloc(kDosBufferBytes);
    if (g_loader.dos_buffer == 0) {
        MessageBox(0, "Out of DOS memory.", "Error", MB_OK);
        return 0;
    }
    LoaderCommand command;
    const int16_t fields = ScanCommandLine(command_line, &command);
    if (fields < 4) {
        MessageBox(0, kImproperInvocation, "Ovipre Error", MB_OK);
        GlobalDosFree(LOWORD(g_loader.dos_buffer));
        return 0;
    }
    g_loader.automatic = IsAutomaticMode(command.mode);
    g_loader.drive = command.drive;
    if (command.drive == 0 || !OpenSeeklog(&command)) {
        MessageBox(0, kImproperInvocation, "Ovipre Error", MB_OK);
        GlobalDosFree(LOWORD(g_loader.dos_buffer));
        return 0;
    }

    // The brushes and both rectangles.
    progress::MakeProgressLook(&g_loader.look);
    if (previous == 0) {
        RegisterLoaderClass(instance, g_loader.look.background_brush);
    }
    g_loader.last_percent = 0;
    g_loader.window = CreateLoaderWindow(instance, g_loader.automatic);

    g_loader.last_refresh = GetTickCount();
    MSG msg;
    for (;;) {
        if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                break;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            continue;
        }
        LoadNextEntry();
    }
    EndLoader(instance);
    return 0;
}
