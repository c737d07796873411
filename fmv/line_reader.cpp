// The line reader over one open file.

#include "fmv/line_reader.h"

#include "fmv/config_line.h"
#include "platform/api/crt_stdio.h"

namespace fmv {

namespace {

constexpr int16_t kNothingPeeked = -2;

thread_local crt::FILE* reader_file = nullptr;
thread_local int16_t look_ahead = kNothingPeeked;

}  // namespace

int16_t OpenLineReader(const char* path) {
    CloseLineReader();
    reader_file = crt::fopen(path, "rb");
    look_ahead = kNothingPeeked;
    return reader_file == nullptr ? -1 : 0;
}

void CloseLineReader() {
    if (reader_file != nullptr) {
        crt::fclose(reader_file);
        reader_file = nullptr;
    }
    look_ahead = kNothingPeeked;
}

int16_t PeekByte() {
    if (reader_file == nullptr) {
        return kEndOfFile;
    }
    if (look_ahead == kNothingPeeked) {
        unsigned char byte = 0;
        look_ahead = crt::fread(&byte, 1, 1, reader_file) == 1 ? byte : kEndOfFile;
    }
    return look_ahead;
}

int16_t TakeByte() {
    const int16_t byte = PeekByte();
    if (byte != kEndOfFile) {
        look_ahead = kNothingPeeked;
    }
    return byte;
}

bool ReadFailed() {
    return reader_file != nullptr && crt::ferror(reader_file) != 0;
}

int16_t ReadLine(char* buffer, int16_t& length) {
    length = 0;
    if (reader_file == nullptr || PeekByte() == kEndOfFile) {
        return kEndOfFile;
    }
    for (int16_t byte = PeekByte(); byte != kEndOfFile && byte != '\n' && byte != '\r';
         byte = PeekByte()) {
        TakeByte();
        // Bytes past the buffer are taken and dropped.
        if (length < kLineBytes - 1) {
            buffer[length++] = static_cast<char>(byte);
        }
    }
    buffer[length] = '\0';
    while (PeekByte() == '\r') {
        TakeByte();
    }
    if (PeekByte() == '\n') {
        TakeByte();
    }
    return 0;
}

}  // namespace fmv
