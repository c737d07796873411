#pragma once
// The C runtime's file streams, over the machine's DOS file services with
// the calling program's own current drive and directories. DOS and Windows
// programs open, read and write their files through these.
//
// Streams are binary whatever the mode says ("b" and "t" are accepted and
// change nothing): the programs only ever open files in binary mode.
// Outside a running program every call fails.

#include <cstddef>
#include <cstdio>  // SEEK_SET, SEEK_CUR, SEEK_END and EOF, with their usual values

namespace crt {

struct FILE;

// "r" opens for reading, "w" creates or empties for writing, "a" opens or
// creates for writing at the end; "+" adds the other direction. Null when
// DOS refuses or the mode is not one of these.
FILE* fopen(const char* path, const char* mode);
// Writes what is buffered and closes; 0, or EOF when a write failed.
int fclose(FILE* stream);

// Whole items transferred; fewer at the end of the file or on an error.
size_t fread(void* buffer, size_t size, size_t count, FILE* stream);
size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream);
int fflush(FILE* stream);

// 0, or -1 when the position cannot be reached (before the start).
int fseek(FILE* stream, long offset, int origin);
long ftell(FILE* stream);
void rewind(FILE* stream);

int feof(FILE* stream);
int ferror(FILE* stream);

// Removes a file; 0, or -1 when DOS refuses.
int remove(const char* path);
// Renames a file, on the same drive, to a name no file has yet; 0, or -1
// when DOS refuses.
int rename(const char* from, const char* to);

}  // namespace crt
