#include "loader/command_line.h"

#include <cctype>
#include <cstring>

#include "seeklog/seeklog_file.h"

namespace ovipre {

namespace {

BOOL IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

const char* SkipBlanks(const char* p) {
    while (*p != '\0' && IsBlank(*p)) {
        ++p;
    }
    return p;
}

// One word into `out` (at most `size` - 1 characters); the rest of a longer
// word is passed over, so that it never becomes the next field. FALSE at
// the end of the line.
BOOL ScanWord(const char*& p, char* out, int16_t size, BOOL* cut) {
    p = SkipBlanks(p);
    if (*p == '\0') {
        return FALSE;
    }
    int16_t n = 0;
    *cut = FALSE;
    while (*p != '\0' && !IsBlank(*p)) {
        if (n < size - 1) {
            out[n++] = *p;
        } else {
            *cut = TRUE;
        }
        ++p;
    }
    out[n] = '\0';
    return TRUE;
}

// A decimal number: optional sign, at least one digit. The value wraps at
// 32 bits, as the 16-bit runtime's own conversion did; callers narrow it.
BOOL ScanNumber(const char*& p, uint32_t* value) {
    const char* q = SkipBlanks(p);
    BOOL negative = FALSE;
    if (*q == '+' || *q == '-') {
        negative = *q == '-';
        ++q;
    }
    if (!std::isdigit(static_cast<unsigned char>(*q))) {
        return FALSE;
    }
    uint32_t v = 0;
    while (std::isdigit(static_cast<unsigned char>(*q))) {
        v = v * 10u + static_cast<uint32_t>(*q - '0');
        ++q;
    }
    *value = negative ? 0u - v : v;
    p = q;
    return TRUE;
}

}  // namespace

int16_t ScanCommandLine(const char* line, LoaderCommand* command) {
    std::memset(command, 0, sizeof *command);
    if (line == nullptr) {
        return 0;
    }
    const char* p = line;
    BOOL cut = FALSE;
    uint32_t number = 0;
    if (!ScanWord(p, command->mode, sizeof command->mode, &cut)) {
        return 0;
    }
    if (!ScanNumber(p, &number)) {
        return 1;
    }
    command->drive = static_cast<int16_t>(number);
    if (!ScanNumber(p, &number)) {
        return 2;
    }
    command->limit = static_cast<int32_t>(number);
    if (!ScanWord(p, command->path, sizeof command->path, &cut)) {
        return 3;
    }
    command->path_too_long = cut;
    return 4;
}

BOOL IsAutomaticMode(const char* mode) {
    char upper[kModeChars + 1];
    int16_t n = 0;
    for (; mode[n] != '\0' && n < kModeChars; ++n) {
        upper[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(mode[n])));
    }
    upper[n] = '\0';
    return std::strcmp(upper, "AUTO") == 0;
}

int32_t LoadCount(int32_t size, int32_t limit) {
    const auto header = static_cast<int32_t>(seeklog::kHeaderSize);
    const auto entry = static_cast<int32_t>(seeklog::kEntrySize);
    // The subtraction wraps in 32 bits, as the runtime's did: a size near
    // the bottom of the signed range (a file of 2 GB) stays defined.
    const auto after_header =
        static_cast<int32_t>(static_cast<uint32_t>(size) - static_cast<uint32_t>(header));
    int32_t count = after_header / entry;
    if (static_cast<uint32_t>(count) > static_cast<uint32_t>(limit)) {
        count = limit;
    }
    if (count == 0) {
        count = 1;
    }
    return count;
}

}  // namespace ovipre
