// File streams over the machine's DOS file services. Each stream keeps a
// buffer, so that programs reading a few bytes at a time (a Seeklog's
// 3-byte entries, a slot directory's dwords) cost a copy, not a DOS call.

#include "platform/api/crt_stdio.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>

#include "platform/dos/dos_services.h"
#include "platform/system/machine.h"
#include "platform/system/programs.h"

namespace crt {

struct FILE {
    pcsys::Machine* machine = nullptr;
    uint16_t handle = 0;
    bool readable = false;
    bool writable = false;
    bool append = false;
    bool at_end = false;
    bool failed = false;
    size_t read_pos = 0;   // next unread byte of a read buffer
    size_t read_end = 0;   // bytes read into the buffer
    size_t write_len = 0;  // bytes waiting to be written
    // Of a fixed size, inside the stream: where it is and how large costs
    // no load on the way of a small read or write.
    std::array<uint8_t, 8192> buffer{};
};

}  // namespace crt

namespace {

// The streams a program has open; closing one frees it.
thread_local std::list<std::unique_ptr<crt::FILE>> open_streams;

pcsys::ProgramContext* program() {
    pcsys::ProgramContext& context = pcsys::current_program();
    if (context.machine == nullptr || context.process == nullptr) {
        return nullptr;
    }
    return &context;
}

struct Mode {
    bool read = false;
    bool write = false;
    bool create = false;  // empties an existing file
    bool append = false;
};

bool parse_mode(std::string_view text, Mode& mode) {
    if (text.empty()) {
        return false;
    }
    const bool plus = text.find('+') != std::string_view::npos;
    switch (text[0]) {
        case 'r':
            mode = {true, plus, false, false};
            break;
        case 'w':
            mode = {plus, true, true, false};
            break;
        case 'a':
            mode = {plus, true, false, true};
            break;
        default:
            return false;
    }
    return text.substr(1).find_first_not_of("+bt") == std::string_view::npos;
}

uint16_t dos_seek(crt::FILE& f, dos::SeekOrigin origin, int32_t offset, uint32_t& position) {
    pcsys::MachineGuard guard(f.machine->lock());
    return f.machine->dos().seek(f.handle, origin, offset, position);
}

bool flush_writes(crt::FILE& f) {
    if (f.write_len == 0) {
        return true;
    }
    pcsys::MachineGuard guard(f.machine->lock());
    uint32_t position = 0;
    if (f.append && f.machine->dos().seek(f.handle, dos::SeekOrigin::end, 0, position) != 0) {
        f.failed = true;
    }
    uint32_t written = 0;
    const uint16_t error =
        f.machine->dos().write(f.handle, std::span(f.buffer.data(), f.write_len), written);
    const bool whole = error == 0 && written == f.write_len;
    f.write_len = 0;
    if (!whole) {
        f.failed = true;
    }
    return whole;
}

// Gives back the bytes read ahead, so that the DOS position is the
// stream's own again.
bool drop_read_ahead(crt::FILE& f) {
    const size_t unread = f.read_end - f.read_pos;
    f.read_pos = f.read_end = 0;
    if (unread == 0) {
        return true;
    }
    uint32_t position = 0;
    return dos_seek(f, dos::SeekOrigin::current, -static_cast<int32_t>(unread), position) == 0;
}

size_t dos_read(crt::FILE& f, uint8_t* out, size_t bytes) {
    pcsys::MachineGuard guard(f.machine->lock());
    uint32_t got = 0;
    if (f.machine->dos().read(f.handle, std::span(out, bytes), got) != 0) {
        f.failed = true;
        return 0;
    }
    if (got < bytes) {
        f.at_end = true;
    }
    return got;
}

// A few bytes (1 to 16) as two copies of a fixed size that overlap, which
// the compiler makes into moves: a call of the library's copy would cost
// more than the rest of a small write. Below 4 bytes, byte by byte: the
// caller has often just stored them one by one, and a wider load across
// two such stores waits for both to reach the cache.
void copy_few(uint8_t* to, const uint8_t* from, size_t bytes) {
    if (bytes < 4) {
        to[0] = from[0];
        to[bytes / 2] = from[bytes / 2];
        to[bytes - 1] = from[bytes - 1];
    } else if (bytes < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + bytes - 4, from + bytes - 4, 4);
    } else {
        std::memcpy(to, from, 8);
        std::memcpy(to + bytes - 8, from + bytes - 8, 8);
    }
}

// fwrite's way for all but a few bytes that fit: read-ahead given back,
// then the buffer filled and written as often as needed. Whole items taken.
[[gnu::noinline]] size_t write_through(crt::FILE& f, const uint8_t* in, size_t size,
                                       size_t count) {
    if (!drop_read_ahead(f)) {
        f.failed = true;
        return 0;
    }
    const size_t wanted = size * count;
    size_t done = 0;
    while (done < wanted) {
        const size_t n = std::min(wanted - done, f.buffer.size() - f.write_len);
        std::memcpy(f.buffer.data() + f.write_len, in + done, n);
        f.write_len += n;
        done += n;
        if (f.write_len == f.buffer.size() && !flush_writes(f)) {
            return 0;
        }
    }
    return done / size;
}

}  // namespace

namespace crt {

FILE* fopen(const char* path, const char* mode_text) {
    pcsys::ProgramContext* p = program();
    Mode mode;
    if (p == nullptr || path == nullptr || mode_text == nullptr || !parse_mode(mode_text, mode)) {
        return nullptr;
    }
    const uint8_t access = mode.read && mode.write ? dos::kOpenReadWrite
                           : mode.write            ? dos::kOpenWrite
                                                   : dos::kOpenRead;
    uint16_t handle = 0;
    {
        pcsys::MachineGuard guard(p->machine->lock());
        dos::DosServices& services = p->machine->dos();
        uint16_t error = 0;
        if (mode.create) {
            error = services.create(*p->process, path, 0, handle);
            // A file created for writing can be read back only with "+"; DOS
            // gives a read/write handle either way, which is harmless.
        } else {
            error = services.open(*p->process, path, access, handle);
            if (error == dos::kErrorFileNotFound && mode.append) {
                error = services.create(*p->process, path, 0, handle);
            }
        }
        if (error != 0) {
            return nullptr;
        }
    }
    auto stream = std::make_unique<FILE>();
    stream->machine = p->machine;
    stream->handle = handle;
    stream->readable = mode.read;
    stream->writable = mode.write;
    stream->append = mode.append;
    open_streams.push_back(std::move(stream));
    return open_streams.back().get();
}

int fclose(FILE* stream) {
    auto it = std::find_if(open_streams.begin(), open_streams.end(),
                           [stream](const auto& s) { return s.get() == stream; });
    if (it == open_streams.end()) {
        return EOF;
    }
    const bool written = flush_writes(*stream);
    {
        pcsys::MachineGuard guard(stream->machine->lock());
        (void)stream->machine->dos().close(stream->handle);
    }
    open_streams.erase(it);
    return written ? 0 : EOF;
}

size_t fread(void* buffer, size_t size, size_t count, FILE* stream) {
    if (stream == nullptr || buffer == nullptr || !stream->readable || size == 0 || count == 0) {
        return 0;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    const size_t wanted = size * count;
    // Most reads are a few bytes that the buffer already holds.
    if (stream->write_len == 0 && stream->read_end - stream->read_pos >= wanted) {
        std::memcpy(out, stream->buffer.data() + stream->read_pos, wanted);
        stream->read_pos += wanted;
        return count;
    }
    if (!flush_writes(*stream)) {
        return 0;
    }
    size_t done = 0;
    while (done < wanted) {
        if (stream->read_pos < stream->read_end) {
            const size_t n = std::min(wanted - done, stream->read_end - stream->read_pos);
            std::memcpy(out + done, stream->buffer.data() + stream->read_pos, n);
            stream->read_pos += n;
            done += n;
            continue;
        }
        if (stream->at_end || stream->failed) {
            break;
        }
        if (wanted - done >= stream->buffer.size()) {
            const size_t got = dos_read(*stream, out + done, wanted - done);
            done += got;
            if (got == 0) {
                stream->at_end = true;
            }
            continue;
        }
        stream->read_pos = 0;
        stream->read_end = dos_read(*stream, stream->buffer.data(), stream->buffer.size());
        if (stream->read_end == 0) {
            stream->at_end = true;
        }
    }
    return done / size;
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream) {
    if (stream == nullptr || buffer == nullptr || !stream->writable || size == 0 || count == 0) {
        return 0;
    }
    const auto* in = static_cast<const uint8_t*>(buffer);
    const size_t wanted = size * count;
    // Most writes are a few bytes that fit behind what is waiting: copied
    // here, without a call, so that this way saves no registers.
    if (wanted <= 16 && stream->read_end == 0 && stream->buffer.size() - stream->write_len > wanted) {
        copy_few(stream->buffer.data() + stream->write_len, in, wanted);
        stream->write_len += wanted;
        return count;
    }
    return write_through(*stream, in, size, count);
}

int fflush(FILE* stream) {
    if (stream == nullptr) {
        return EOF;
    }
    return flush_writes(*stream) ? 0 : EOF;
}

long ftell(FILE* stream) {
    if (stream == nullptr) {
        return -1;
    }
    uint32_t position = 0;
    if (dos_seek(*stream, dos::SeekOrigin::current, 0, position) != 0) {
        return -1;
    }
    const size_t unread = stream->read_end - stream->read_pos;
    return static_cast<long>(position) - static_cast<long>(unread) +
           static_cast<long>(stream->write_len);
}

int fseek(FILE* stream, long offset, int origin) {
    if (stream == nullptr || origin < SEEK_SET || origin > SEEK_END) {
        return -1;
    }
    const long here = ftell(stream);
    if (!flush_writes(*stream) || here < 0) {
        return -1;
    }
    stream->read_pos = stream->read_end = 0;
    long target = offset;
    if (origin == SEEK_CUR) {
        target = here + offset;
    } else if (origin == SEEK_END) {
        uint32_t end = 0;
        if (dos_seek(*stream, dos::SeekOrigin::end, 0, end) != 0) {
            return -1;
        }
        target = static_cast<long>(end) + offset;
    }
    uint32_t position = 0;
    if (target < 0 || target > INT32_MAX) {
        // Leave the stream where it was, as the runtime does.
        (void)dos_seek(*stream, dos::SeekOrigin::begin, static_cast<int32_t>(here), position);
        return -1;
    }
    if (dos_seek(*stream, dos::SeekOrigin::begin, static_cast<int32_t>(target), position) != 0) {
        return -1;
    }
    stream->at_end = false;
    return 0;
}

void rewind(FILE* stream) {
    if (fseek(stream, 0, SEEK_SET) == 0) {
        stream->failed = false;
    }
}

int feof(FILE* stream) {
    return stream != nullptr && stream->at_end && stream->read_pos == stream->read_end ? 1 : 0;
}

int ferror(FILE* stream) {
    return stream != nullptr && stream->failed ? 1 : 0;
}

int remove(const char* path) {
    pcsys::ProgramContext* p = program();
    if (p == nullptr || path == nullptr) {
        return -1;
    }
    pcsys::MachineGuard guard(p->machine->lock());
    return p->machine->dos().remove(*p->process, path) == 0 ? 0 : -1;
}

int rename(const char* from, const char* to) {
    pcsys::ProgramContext* p = program();
    if (p == nullptr || from == nullptr || to == nullptr) {
        return -1;
    }
    pcsys::MachineGuard guard(p->machine->lock());
    return p->machine->dos().rename(*p->process, from, to) == 0 ? 0 : -1;
}

}  // namespace crt
