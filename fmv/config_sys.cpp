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

// How the swap ended.
enum class Swap {
    done,         // the new file is CONFIG.SYS, the old one is gone
    backup_kept,  // the new file is CONFIG.SYS, the old one kept under the backup name
    not_done,     // the old file is CONFIG.SYS again
    lost,         // C: has no CONFIG.SYS: the old one is only under the backup name
};

// After the new file failed to stay CONFIG.SYS: the old one takes its
// place again or, failing that, the new one.
Swap PutBack(const char* temp_name, const char* backup_name) {
    if (crt::rename(backup_name, "CONFIG.SYS") == 0) {
        return Swap::not_done;
    }
    return crt::rename(temp_name, "CONFIG.SYS") == 0 ? Swap::backup_kept : Swap::lost;
}

// Puts the new file in place of CONFIG.SYS. Every step that fails is undone
// before the next, so that C: keeps a whole CONFIG.SYS, old or new; only
// failures while undoing leave the old one under the backup name.
Swap SwapIn(const char* temp_name, const char* backup_name) {
    if (crt::rename("CONFIG.SYS", backup_name) != 0) {
        return Swap::not_done;
    }
    if (crt::rename(temp_name, "CONFIG.SYS") != 0) {
        return PutBack(temp_name, backup_name);
    }
    if (!Exists("CONFIG.SYS")) {
        // The new file goes back to its temporary name (the caller deletes
        // it) and the old one takes its place again.
        if (crt::rename("CONFIG.SYS", temp_name) != 0) {
            return Swap::backup_kept;
        }
        return PutBack(temp_name, backup_name);
    }
    // The old content is not kept.
    return crt::remove(backup_name) == 0 ? Swap::done : Swap::backup_kept;
}

// Where the old content went when only the backup holds it.
void ShowBackupKept(const char* backup_name, bool updated) {
    char text[100];
    if (updated) {
        wsprintf(text, "CONFIG.SYS updated, but the old one could not be deleted: it is kept as %s",
                 backup_name);
    } else {
        wsprintf(text, "Error updating CONFIG.SYS: the old one is kept as %s", backup_name);
    }
    ShowError(text);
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
    switch (SwapIn(temp_name, backup_name)) {
        case Swap::done:
            return answer;
        case Swap::backup_kept:
            ShowBackupKept(backup_name, true);
            return answer;
        case Swap::not_done:
            ShowError("Error updating CONFIG.SYS: no change will take place");
            break;
        case Swap::lost:
            ShowBackupKept(backup_name, false);
            break;
    }
    crt::remove(temp_name);
    return IDCANCEL;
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
