// Rewriting C:\CONFIG.SYS for the FMV mode: the new content goes into a
// temporary file in C:'s root, which then takes the place of CONFIG.SYS by
// way of a backup name, so that C: always keeps a CONFIG.SYS.

#include <cstring>

#include "driverlink/driverlink.h"
#include "fmv/config_line.h"
#include "fmv/fmv.h"
#include "fmv/line_reader.h"
#include "platform/api/crt_stdio.h"
#include "platform/win16/dos_calls.h"
#include "platform/win16/gdi_wsprintf.h"
#include "platform/win16/kernel.h"
#include "platform/win16/user.h"

namespace fmv {

namespace {

constexpr int16_t kDirectoryBytes = 300;
constexpr int16_t kTempNames = 999;
constexpr int16_t kBackupNames = 1000;
constexpr unsigned kDriveC = 3;  // 1 = A: for the runtime's drive calls

constexpr char kCaption[] = "Error";

thread_local char saved_directory[kDirectoryBytes];
thread_local char saved_c_directory[kDirectoryBytes];
thread_local char line_buffer[kLineBytes];
thread_local char written_line[kWrittenBytes];
thread_local OptionsSeen options_seen;

void ShowError(const char* text) {
    MessageBox(0, text, kCaption, MB_OK);
}

bool Exists(const char* name) {
    crt::FILE* f = crt::fopen(name, "rb");
    if (f == nullptr) {
        return false;
    }
    crt::fclose(f);
    return true;
}

void SaveDirectory() {
    if (_getcwd(saved_directory, kDirectoryBytes) == nullptr) {
        saved_directory[0] = '\0';
    }
    if (_getdcwd(static_cast<int>(kDriveC), saved_c_directory, kDirectoryBytes) == nullptr) {
        saved_c_directory[0] = '\0';
    }
    unsigned drives = 0;
    _chdir("C:\\");
    _dos_setdrive(kDriveC, &drives);
}

// C:'s own directory goes back too, when the run started on another drive.
void RestoreDirectory() {
    unsigned drives = 0;
    if (saved_c_directory[0] != '\0') {
        _chdir(saved_c_directory);
    }
    if (saved_directory[0] != '\0') {
        _chdir(saved_directory);
        _dos_setdrive(static_cast<unsigned>(saved_directory[0] - 'A' + 1), &drives);
    }
}

// The first "tzs%d.tmp" that does not exist and can be created; null when
// none can.
crt::FILE* CreateTempFile(char* name) {
    for (int16_t i = 0; i < kTempNames; ++i) {
        wsprintf(name, "tzs%d.tmp", i);
        if (Exists(name)) {
            continue;
        }
        crt::FILE* f = crt::fopen(name, "wb");
        if (f != nullptr) {
            return f;
        }
    }
    return nullptr;
}

bool FindBackupName(char* name) {
    for (int16_t n = 0; n < kBackupNames; ++n) {
        wsprintf(name, "con%d.tzs", n);
        if (!Exists(name)) {
            return true;
        }
    }
    return false;
}

// Every line, rewritten where it is the driver line; false when a line
// could not be written in full.
bool WriteLines(crt::FILE* out, const char* device, bool fmv_on) {
    options_seen = {false, false};
    int16_t length = 0;
    while (ReadLine(line_buffer, length) == 0) {
        const int16_t n =
            RewriteLine(line_buffer, length, device, fmv_on, options_seen, written_line);
        if (crt::fwrite(written_line, 1, static_cast<size_t>(n), out) != static_cast<size_t>(n)) {
            return false;
        }
    }
    return true;
}

// Puts the new file in place of CONFIG.SYS; on failure the old one is
// CONFIG.SYS again (or, if even that fails, still under the backup name).
bool SwapIn(const char* temp_name, const char* backup_name) {
    if (crt::rename("CONFIG.SYS", backup_name) != 0) {
        return false;
    }
    if (crt::rename(temp_name, "CONFIG.SYS") != 0) {
        crt::rename(backup_name, "CONFIG.SYS");
        return false;
    }
    if (!Exists("CONFIG.SYS")) {
        crt::remove("CONFIG.SYS");
        crt::rename(backup_name, "CONFIG.SYS");
        return false;
    }
    // The old content is not kept.
    crt::remove(backup_name);
    return true;
}

// The run up to the restart: the answer to the restart question, or
// IDCANCEL when nothing changed.
int16_t Rewrite(int16_t drive, bool fmv_on, bool running_known, bool running_on) {
    if (OpenLineReader("C:\\CONFIG.SYS") != 0) {
        ShowError("Cannot open CONFIG.SYS: mode not changed.");
        return IDCANCEL;
    }
    char temp_name[16];
    crt::FILE* temp = CreateTempFile(temp_name);
    if (temp == nullptr) {
        ShowError("Unable to create temp file: mode not changed");
        CloseLineReader();
        return IDCANCEL;
    }
    // A new file cut short, by a full disk or a failed read, must not
    // take the old one's place.
    bool written = WriteLines(temp, driverlink::device_names[drive], fmv_on);
    const bool read_failed = ReadFailed();
    CloseLineReader();
    if (crt::fclose(temp) != 0) {
        written = false;
    }
    if (read_failed || !written) {
        crt::remove(temp_name);
        ShowError(read_failed ? "Cannot open CONFIG.SYS: mode not changed."
                              : "Unable to create temp file: mode not changed");
        return IDCANCEL;
    }

    int16_t answer = IDNO;
    if (!running_known || running_on != fmv_on) {
        answer = MessageBox(0, "FMV mode change will not take effect until reboot.  Reboot now?",
                            "Reboot Now?", MB_YESNOCANCEL);
    }
    if (answer == IDCANCEL) {
        crt::remove(temp_name);
        return IDCANCEL;
    }
    char backup_name[16];
    if (!FindBackupName(backup_name)) {
        ShowError("Temp file error: no change will take place");
        crt::remove(temp_name);
        return IDCANCEL;
    }
    if (!SwapIn(temp_name, backup_name)) {
        ShowError("Error updating CONFIG.SYS: no change will take place");
        crt::remove(temp_name);
        return IDCANCEL;
    }
    return answer;
}

}  // namespace

void RewriteConfigSys(int16_t drive, BOOL fmv_on) {
    if (drive < driverlink::kFirstSearchedDrive || drive > driverlink::kLastSearchedDrive) {
        return;
    }
    // A failed read (-1) says nothing of the running mode, so the restart
    // question is asked then.
    const int32_t parameter = driverlink::read_fmv_parameter(drive);
    const bool running_known = parameter != -1;
    const bool running_on = parameter != 0;
    if (driverlink::device_names[drive][0] == '\0') {
        driverlink::read_inventory();
    }

    SaveDirectory();
    const int16_t answer = Rewrite(drive, fmv_on != 0, running_known, running_on);
    if (answer == IDYES) {
        ExitWindows(EW_REBOOTSYSTEM, 0);
    }
    RestoreDirectory();
}

}  // namespace fmv
