// Ovimon's command line for Ovirec: mode, title, acceleration path, output
// path, slot count and disc tag, blank-separated. The words are read with
// the semantics of sscanf's "%s %s %s %s %ld %ld", but never past their
// buffers.

#include <cstdint>
#include <cstring>

#include "maker/maker.h"

namespace ovirec {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void SkipBlanks(const char** cursor) {
    while (IsBlank(**cursor)) {
        ++*cursor;
    }
}

constexpr int16_t kNoWord = 0;
constexpr int16_t kWholeWord = 1;
constexpr int16_t kCutWord = 2;

// One "%s": the word after any blanks. At most size - 1 characters are
// kept; the rest of the word is passed over all the same, so that the next
// field starts at the next word.
int16_t ReadWord(const char** cursor, char* out, int16_t size) {
    SkipBlanks(cursor);
    if (**cursor == '\0') {
        return kNoWord;
    }
    int16_t kept = 0;
    bool cut = false;
    while (**cursor != '\0' && !IsBlank(**cursor)) {
        if (kept < size - 1) {
            out[kept++] = **cursor;
        } else {
            cut = true;
        }
        ++*cursor;
    }
    out[kept] = '\0';
    return cut ? kCutWord : kWholeWord;
}

// One "%ld": blanks, an optional sign, decimal digits. A value past 32 bits
// is held at the nearest limit, as strtol holds it.
bool ReadLong(const char** cursor, int32_t* out) {
    SkipBlanks(cursor);
    const char* p = *cursor;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (*p < '0' || *p > '9') {
        return false;
    }
    int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        if (value <= INT32_MAX) {
            value = value * 10 + (*p - '0');
        }
        ++p;
    }
    if (negative) {
        value = -value;
    }
    if (value > INT32_MAX) {
        value = INT32_MAX;
    } else if (value < INT32_MIN) {
        value = INT32_MIN;
    }
    *out = static_cast<int32_t>(value);
    *cursor = p;
    return true;
}

}  // namespace

int16_t ReadCommandLine(const char* line, CommandLine* fields) {
    std::memset(fields, 0, sizeof *fields);
    if (line == nullptr) {
        return 0;
    }
    const char* cursor = line;
    if (ReadWord(&cursor, fields->mode, kModeBytes) == kNoWord) {
        return 0;
    }
    if (ReadWord(&cursor, fields->title, kTitleChars + 1) == kNoWord) {
        return 1;
    }
    if (ReadWord(&cursor, fields->acceleration_path, kPathBytes) != kWholeWord) {
        return 2;
    }
    if (ReadWord(&cursor, fields->output_path, kPathBytes) != kWholeWord) {
        return 3;
    }
    if (!ReadLong(&cursor, &fields->slot_count)) {
        return 4;
    }
    if (!ReadLong(&cursor, &fields->tag)) {
        return 5;
    }
    return 6;
}

BOOL IsAutomaticMode(const char* mode) {
    char upper[kModeBytes];
    int16_t i = 0;
    for (; mode[i] != '\0' && i < kModeBytes - 1; ++i) {
        const char c = mode[i];
        upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    upper[i] = '\0';
    return std::strcmp(upper, "AUTO") == 0 ? TRUE : FALSE;
}

void MakeTitle(const char* word, char* out) {
    std::memset(out, 0, kTitleChars + 1);
    int16_t i = 0;
    for (; word[i] != '\0' && i < kTitleChars; ++i) {
        out[i] = word[i] == '\\' ? ' ' : word[i];
    }
    for (; i < kTitleChars; ++i) {
        out[i] = ' ';
    }
}

}  // namespace ovirec
