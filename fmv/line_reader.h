#pragma once
// Reads CONFIG.SYS a line at a time, as bytes, with one byte of look-ahead.
// CR LF, a lone LF, a lone CR and CR CR LF each end one line.

#include <cstdint>

namespace fmv {

inline constexpr int16_t kEndOfFile = -1;

// 0, or -1 when the file cannot be opened for reading.
int16_t OpenLineReader(const char* path);
void CloseLineReader();
// The next byte (0 to 255) without taking it, or kEndOfFile.
int16_t PeekByte();
int16_t TakeByte();
// Fills `buffer` (kLineBytes) with the next line, its first 999 bytes and
// a terminator, sets `length` to the bytes kept (a NUL byte in the line is
// kept as well) and returns 0; kEndOfFile when no file is open or nothing
// is left. A read error counts as the end of the file: see ReadFailed.
int16_t ReadLine(char* buffer, int16_t& length);
// Whether a read of the open file failed (as opposed to reaching its end).
bool ReadFailed();

}  // namespace fmv
