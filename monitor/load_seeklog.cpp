// Loading the Seeklog chosen in D_SEEKLOG: a product-CD Seeklog is copied
// to the hard disk first, the disc is looked for in the accelerated
// drives (the user is asked for it while it is not there), and Ovipre is
// started on the local file.

#include <cstdio>
#include <cstring>

#include "dialogs/message_dialog.h"
#include "driverlink/driverlink.h"
#include "monitor/seeklogs.h"
#include "platform/api/crt_stdio.h"
#include "seeklog/disc_signature.h"

namespace ovimon {

namespace {

constexpr char kTemporaryName[] = "slog.tmp";
constexpr char kCopyFailed[] =
    "We could not create a temporary file on your hard disk.  Seeklog load aborted.";
constexpr size_t kCopyChunk = 512;

// The prompt text lives until the message dialog has taken it.
thread_local char prompt_text[kPromptBytes];

bool Accelerated(int16_t d) {
    return driverlink::is_cdrom_drive(d) != 0 && driverlink::acceleration_state(d) != 0;
}

bool IsFmvMark(const char* at) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return at[0] == '(' && lower(at[1]) == 'f' && lower(at[2]) == 'm' && lower(at[3]) == 'v' &&
           at[4] == ')';
}

// Copies the product-CD Seeklog to `local`. A copy cut short by a failed
// read or write (a full disk) is removed, so that no half Seeklog is kept
// under the user's name or loaded.
bool CopySeeklog(crt::FILE* source, const char* local) {
    crt::FILE* target = crt::fopen(local, "wb");
    if (target == nullptr) {
        return false;
    }
    char chunk[kCopyChunk];
    bool whole = true;
    for (;;) {
        const size_t got = crt::fread(chunk, 1, sizeof chunk, source);
        if (got > 0 && crt::fwrite(chunk, 1, got, target) != got) {
            whole = false;
            break;
        }
        if (got < sizeof chunk) {
            whole = crt::ferror(source) == 0;
            break;
        }
    }
    if (crt::fclose(target) != 0) {
        whole = false;
    }
    if (!whole) {
        crt::remove(local);
    }
    return whole;
}

// The disc of `entry` in the first accelerated CD-ROM drive from C: on.
int16_t FindDisc(const CatalogueEntry& entry) {
    for (int16_t d = driverlink::kFirstSearchedDrive; d <= driverlink::kLastSearchedDrive; ++d) {
        uint32_t signature = 0;
        if (Accelerated(d) && ReadDiscSignature(d, &signature) &&
            seeklog::same_identifier(signature, entry.identifier)) {
            return d;
        }
    }
    return -1;
}

}  // namespace

// "Make sure that the <title> CD-ROM is in an accelerated CD-ROM drive..."
// with the title up to its last non-blank, less an "(FMV)" mark at its end.
void BuildLoadPrompt(const CatalogueEntry& entry, char* prompt_text) {
    int16_t last = 31;
    while (last > 0 && (entry.title[last] == ' ' || entry.title[last] == '\0')) {
        --last;
    }
    std::strcpy(prompt_text, "Make sure that the ");
    size_t n = std::strlen(prompt_text);
    for (int16_t i = 0; i <= last && entry.title[i] != '\0'; ++i) {
        if (last - i >= 4 && IsFmvMark(&entry.title[i])) {
            break;
        }
        prompt_text[n++] = entry.title[i];
    }
    prompt_text[n] = '\0';
    std::strcat(prompt_text,
                " CD-ROM is in an accelerated CD-ROM drive.  Then press OK to start loading the "
                "seeklog.  Accelerated CD-ROM drives are:");
    for (int16_t d = driverlink::kFirstSearchedDrive; d <= driverlink::kLastSearchedDrive; ++d) {
        if (Accelerated(d)) {
            char drive[5];
            std::snprintf(drive, sizeof drive, " %c:", 'A' + d);
            std::strcat(prompt_text, drive);
        }
    }
}

int32_t LoadLimit(int16_t drive) {
    driverlink::refresh_statistics(drive);
    return (driverlink::statistics.slot_count / 10) * 9;
}

bool ReadDiscSignature(int16_t drive, uint32_t* signature) {
    uint8_t sector[driverlink::kSectorBytes];
    if (driverlink::read_sector16(drive, sector) != 0) {
        return false;
    }
    *signature = seeklog::disc_signature(std::span<const uint8_t, seeklog::kSectorBytes>(sector));
    return true;
}

int16_t LoadSeeklog(HWND, int16_t index, UINT save) {
    const CatalogueEntry& entry = catalogue[index];
    const int32_t limit = LoadLimit(current_drive);
    char local[13] = {};
    std::memcpy(local, entry.file_name, 12);

    if (entry.source_flag == kOnProductCd) {
        int16_t cd = driverlink::product_cd_drive();
        while (cd == 0) {
            if (dialogs::ShowMessageDialog("M_20", 127) != IDOK) {
                return 0;
            }
            cd = driverlink::product_cd_drive();
        }
        char path[40];
        std::snprintf(path, sizeof path, "%c:\\OVIRA95\\SEEKLOGS\\%.12s", 'A' + cd,
                      entry.file_name);
        crt::FILE* source = crt::fopen(path, "rb");
        if (source == nullptr) {
            MessageBox(0, "The specified Seeklog is missing", "Error", MB_OK);
            return 0;
        }
        if (save == 0) {
            std::strcpy(local, kTemporaryName);
        }
        const bool copied = CopySeeklog(source, local);
        crt::fclose(source);
        if (!copied) {
            MessageBox(0, kCopyFailed, "Error", MB_OK);
            return 0;
        }
    }

    int16_t attempts = 0;
    for (;;) {
        const int16_t found = FindDisc(entry);
        if (found >= 0) {
            current_drive = found;
            break;
        }
        ++attempts;
        BuildLoadPrompt(entry, prompt_text);
        dialogs::pending_text = prompt_text;
        const int16_t answer = attempts == 1 ? dialogs::ShowMessageDialog("M_21", 128)
                                             : dialogs::ShowMessageDialog("M_45", 152);
        uint32_t signature = 0;
        if (!ReadDiscSignature(current_drive, &signature)) {
            attempts = 0;
        }
        if (answer != IDOK) {
            return 0;
        }
    }

    char command[80];
    std::snprintf(command, sizeof command, "ovipre manual %ld %ld %s", long{current_drive},
                  static_cast<long>(limit), local);
    if (WinExec(command, SW_SHOW) < 32) {
        MessageBox(0, "Could not find or run OVIPRE", "Error", MB_OK);
    }
    return 1;
}

}  // namespace ovimon
