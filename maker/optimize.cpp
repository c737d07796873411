// The optimizing pass: before the directory is read from the acceleration
// file, ordinary files of C: are read until as many bytes went through as
// the machine has memory, so that the disk cache holds the acceleration
// file's directory rather than whatever it held before. The window keeps
// its messages moving, one per file.

#include <cstdint>
#include <cstring>

#include "maker/maker.h"
#include "platform/api/crt_stdio.h"
#include "platform/win16/dos_calls.h"
#include "platform/win16/kernel.h"
#include "platform/win16/user.h"

namespace ovirec {

namespace {

constexpr DWORD kFallbackBudget = 8388608;
constexpr size_t kBlockBytes = 8192;
constexpr unsigned kListed = _A_SUBDIR | _A_HIDDEN | _A_SYSTEM;

thread_local DWORD budget = 0;
thread_local DWORD bytes_read = 0;
thread_local uint8_t scratch[kBlockBytes];

BOOL PassOver() {
    return user_quit || bytes_read >= budget;
}

DWORD MemoryBudget() {
    MEMMANINFO info;
    std::memset(&info, 0, sizeof info);
    info.dwSize = sizeof info;
    if (!MemManInfo(&info)) {
        return kFallbackBudget;
    }
    const uint64_t total = uint64_t{info.dwTotalPages} * info.wPageSize;
    if (total == 0) {
        return kFallbackBudget;  // no figure to go by
    }
    return total > UINT32_MAX ? UINT32_MAX : static_cast<DWORD>(total);
}

// "CVIRA10.QVX", "DVIRA10.KWZ": any drive's acceleration file.
BOOL IsAccelerationFile(const char* name) {
    if (std::strlen(name) < 8) {
        return FALSE;
    }
    char upper[8];
    for (int16_t i = 0; i < 7; ++i) {
        const char c = name[i + 1];
        upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    upper[7] = '\0';
    return std::strcmp(upper, "VIRA10.") == 0 ? TRUE : FALSE;
}

// path\name into `out`; false when it does not fit a DOS path.
bool JoinPath(const char* path, const char* name, char* out) {
    const size_t length = std::strlen(path);
    const bool slash = length > 0 && path[length - 1] == '\\';
    const size_t needed = length + (slash ? 0 : 1) + std::strlen(name) + 1;
    if (needed > static_cast<size_t>(kPathBytes)) {
        return false;
    }
    std::strcpy(out, path);
    if (!slash) {
        std::strcat(out, "\\");
    }
    std::strcat(out, name);
    return true;
}

// Lets the window have one message; the quit message ends the pass.
void TakeOneMessage() {
    MSG msg;
    if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        return;
    }
    if (msg.message == WM_QUIT) {
        user_quit = TRUE;
        bytes_read = budget + 1;
        return;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}

void ReadFile(const char* path) {
    crt::FILE* file = crt::fopen(path, "rb");
    if (file != nullptr) {
        for (;;) {
            const size_t got = crt::fread(scratch, 1, kBlockBytes, file);
            if (got == 0) {
                break;
            }
            bytes_read += static_cast<DWORD>(got);
            if (bytes_read >= budget) {
                break;
            }
        }
        crt::fclose(file);
    }
    DrawOvirecProgress(static_cast<int32_t>(bytes_read * 100.0 / budget));
}

void Walk(const char* path) {
    char pattern[kPathBytes];
    if (!JoinPath(path, "*.*", pattern)) {
        return;
    }
    find_t entry;
    unsigned status = _dos_findfirst(pattern, kListed, &entry);
    for (; status == 0 && !PassOver(); status = _dos_findnext(&entry)) {
        char child[kPathBytes];
        if ((entry.attrib & _A_SUBDIR) != 0) {
            if (std::strcmp(entry.name, ".") != 0 && std::strcmp(entry.name, "..") != 0 &&
                JoinPath(path, entry.name, child)) {
                Walk(child);
            }
            continue;
        }
        TakeOneMessage();
        if (PassOver()) {
            break;
        }
        if (IsAccelerationFile(entry.name) || !JoinPath(path, entry.name, child)) {
            continue;
        }
        ReadFile(child);
    }
}

}  // namespace

void RunOptimizingPass() {
    budget = MemoryBudget();
    bytes_read = 0;
    Walk("C:\\");
}

}  // namespace ovirec
