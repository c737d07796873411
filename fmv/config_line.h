#pragma once
// The words of a CONFIG.SYS line and the rewriting of the cache driver's
// line for the FMV mode. Nothing here touches a file.

#include <cstdint>

namespace fmv {

// One line as read: at most 999 characters and a terminator.
inline constexpr int16_t kLineBytes = 1000;
// One line as written: a driver line can double in length when every
// word in it is a short option, plus the appended options and CR LF.
inline constexpr int16_t kWrittenBytes = 2100;

// The characters a DOS file name may hold (no blank, dot, colon, slashes
// or equals sign), which bound a file name found in a line.
inline constexpr char kFileNameChars[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%^&()-_{}~";

// Skips control characters and delimiters, copies the word that follows
// into `destination` (at most `size` - 1 characters, terminated) and
// returns the position after the word. Null delimiters mean " ".
const char* NextToken(const char* text, char* destination, int16_t size, const char* delimiters);

// The first position where `word` stands as a whole word in `text`, in
// any letter case, or -1. Null delimiters mean " "; control characters
// always delimit.
int16_t FindWord(const char* text, const char* word, const char* delimiters);

// The first position where `name` stands in `text` with no file-name
// character on either side, in any letter case, or -1.
int16_t FindFileName(const char* text, const char* name);

// Whether a /T and a /X option were met in a driver line of the file so
// far; cleared once per file.
struct OptionsSeen {
    bool t_seen;
    bool x_seen;
};

// Writes the `length` bytes of `line` into `out` (kWrittenBytes) as they
// go to the new file: unchanged unless the line is the driver line for
// `device`, whose /T and /X words are replaced and, while not yet seen in
// this file, appended; then CR LF. Returns the number of bytes written
// (a terminator follows them).
int16_t RewriteLine(const char* line, int16_t length, const char* device, bool fmv_on,
                    OptionsSeen& seen, char* out);

}  // namespace fmv
