// The words of a CONFIG.SYS line, and the driver line's FMV options.

#include "fmv/config_line.h"

#include <cstring>

namespace fmv {

namespace {

constexpr char kBlank[] = " ";
constexpr char kDriverFiles[2][11] = {"vira10.386", "vira95.386"};

bool is_control(char c) {
    return static_cast<unsigned char>(c) < 0x20;
}

bool is_delimiter(char c, const char* delimiters) {
    return c != '\0' && std::strchr(delimiters, c) != nullptr;
}

bool ends_word(char c, const char* delimiters) {
    return c == '\0' || is_control(c) || is_delimiter(c, delimiters);
}

bool is_name_char(char c) {
    return c != '\0' && std::strchr(kFileNameChars, c) != nullptr;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `word` at `text` in any letter case; the text may end first.
bool matches_at(const char* text, const char* word) {
    for (; *word != '\0'; ++text, ++word) {
        if (*text == '\0' || lower(*text) != lower(*word)) {
            return false;
        }
    }
    return true;
}

// Appends to the written line; what would not fit is dropped, though a
// line of 999 characters always fits.
struct Writer {
    char* out;
    int16_t length;

    void put(char c) {
        if (length < kWrittenBytes - 1) {
            out[length++] = c;
        }
    }
    void put(const char* text) {
        for (; *text != '\0'; ++text) {
            put(*text);
        }
    }
};

bool is_driver_line(const char* line, const char* device) {
    char first_word[kLineBytes];
    NextToken(line, first_word, kLineBytes, nullptr);
    // Section headings of a multi-configuration file, comments and REM
    // lines stay as they are even when they name the driver.
    if (first_word[0] == '[' || first_word[0] == ';' ||
        FindWord(first_word, "rem", nullptr) != -1) {
        return false;
    }
    if (FindFileName(line, kDriverFiles[0]) == -1 && FindFileName(line, kDriverFiles[1]) == -1) {
        return false;
    }
    // The driver line of another CD-ROM drive is not ours to change.
    return FindFileName(line, device) != -1;
}

}  // namespace

const char* NextToken(const char* text, char* destination, int16_t size, const char* delimiters) {
    if (delimiters == nullptr) {
        delimiters = kBlank;
    }
    while (*text != '\0' && (is_control(*text) || is_delimiter(*text, delimiters))) {
        ++text;
    }
    int16_t n = 0;
    while (!ends_word(*text, delimiters)) {
        if (n < size - 1) {
            destination[n++] = *text;
        }
        ++text;
    }
    destination[n] = '\0';
    return text;
}

int16_t FindWord(const char* text, const char* word, const char* delimiters) {
    if (delimiters == nullptr) {
        delimiters = kBlank;
    }
    const size_t length = std::strlen(word);
    if (length == 0) {
        return -1;
    }
    for (const char* p = text; *p != '\0'; ++p) {
        if (ends_word(*p, delimiters)) {
            continue;
        }
        if (p != text && !ends_word(p[-1], delimiters)) {
            continue;
        }
        if (matches_at(p, word) && ends_word(p[length], delimiters)) {
            return static_cast<int16_t>(p - text);
        }
    }
    return -1;
}

int16_t FindFileName(const char* text, const char* name) {
    const size_t length = std::strlen(name);
    if (length == 0) {
        return -1;
    }
    for (const char* p = text; *p != '\0'; ++p) {
        if (!is_name_char(*p) || (p != text && is_name_char(p[-1]))) {
            continue;
        }
        if (matches_at(p, name) && !is_name_char(p[length])) {
            return static_cast<int16_t>(p - text);
        }
    }
    return -1;
}

int16_t RewriteLine(const char* line, int16_t length, const char* device, bool fmv_on,
                    OptionsSeen& seen, char* out) {
    Writer w{out, 0};
    const char* end = line + length;
    if (!is_driver_line(line, device)) {
        for (const char* p = line; p < end; ++p) {
            w.put(*p);
        }
        w.put("\r\n");
        out[w.length] = '\0';
        return w.length;
    }
    const char* t_option = fmv_on ? "/T=18" : "/T=0";
    for (const char* p = line; p < end;) {
        const char letter = p[0] == '/' && p + 1 < end ? lower(p[1]) : '\0';
        if (letter == 't' || letter == 'x') {
            // The whole word goes, whatever follows the letter; the blanks
            // before it stay as they stood.
            while (p < end && *p != ' ' && *p != '\t') {
                ++p;
            }
            if (letter == 't') {
                w.put(t_option);
                seen.t_seen = true;
            } else {
                w.put("/X=35");
                seen.x_seen = true;
            }
            continue;
        }
        w.put(*p++);
    }
    if (!seen.t_seen) {
        w.put(' ');
        w.put(t_option);
    }
    if (!seen.x_seen) {
        w.put(" /X=35");
    }
    w.put("\r\n");
    out[w.length] = '\0';
    return w.length;
}

}  // namespace fmv
