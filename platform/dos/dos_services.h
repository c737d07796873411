#pragma once
// DOS's file and drive services (the INT 21h functions the tools use), over
// the machine's drives. Fixed drives are sandboxed host folders; CD-ROM
// drives are read sector by sector through the CD-ROM extensions.
//
// Every call returns 0 or a DOS error code (below). Paths are DOS paths:
// "C:\DIR\FILE.EXT", "FILE.EXT", "..\X", with either slash, any case.
//
// How this DOS behaves where DOSes differed or the host adds cases:
// - ".." at a root stays at the root. Names are 8.3: a longer name is
//   refused (path not found), not cut short; host files whose names are not
//   8.3 are not there for DOS. New files get upper-case host names.
// - A device name (CON, NUL, AUX, PRN, COM1-4, LPT1-3, CLOCK$, with or
//   without extension, in any directory) is never a file: open and create
//   give the null device (reads find the end, writes vanish); delete,
//   rename and make-directory give access denied, the rest not found.
// - CD-ROM drives refuse every change with access denied.
// - A write that does not fit a set free-space figure fails with disk full
//   and writes nothing.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cdrom/mscdex.h"
#include "platform/dos/drives.h"
#include "platform/machine/memory.h"
#include "platform/machine/registers.h"

namespace dos {

// File attributes.
inline constexpr uint8_t kReadOnly = 0x01;
inline constexpr uint8_t kHidden = 0x02;
inline constexpr uint8_t kSystem = 0x04;
inline constexpr uint8_t kVolumeLabel = 0x08;
inline constexpr uint8_t kDirectory = 0x10;
inline constexpr uint8_t kArchive = 0x20;

// DOS error codes.
inline constexpr uint16_t kErrorInvalidFunction = 1;
inline constexpr uint16_t kErrorFileNotFound = 2;
inline constexpr uint16_t kErrorPathNotFound = 3;
inline constexpr uint16_t kErrorTooManyOpenFiles = 4;
inline constexpr uint16_t kErrorAccessDenied = 5;
inline constexpr uint16_t kErrorInvalidHandle = 6;
inline constexpr uint16_t kErrorInsufficientMemory = 8;
inline constexpr uint16_t kErrorInvalidAccess = 12;
inline constexpr uint16_t kErrorInvalidDrive = 15;
inline constexpr uint16_t kErrorCurrentDirectory = 16;
inline constexpr uint16_t kErrorNotSameDevice = 17;
inline constexpr uint16_t kErrorNoMoreFiles = 18;
inline constexpr uint16_t kErrorWriteProtect = 19;
inline constexpr uint16_t kErrorNotReady = 21;
inline constexpr uint16_t kErrorWriteFault = 29;
inline constexpr uint16_t kErrorReadFault = 30;
inline constexpr uint16_t kErrorDiskFull = 39;  // "handle disk full"
inline constexpr uint16_t kErrorFileExists = 80;

// Open modes (low bits of AL for function 3Dh).
inline constexpr uint8_t kOpenRead = 0;
inline constexpr uint8_t kOpenWrite = 1;
inline constexpr uint8_t kOpenReadWrite = 2;

enum class SeekOrigin : uint8_t { begin = 0, current = 1, end = 2 };

// What a process owns of DOS: its current drive and, per drive, its current
// directory ("" for the root, else "DIR\SUB", upper case, no leading '\'),
// and its disk transfer area for find-first (functions 1Ah/2Fh/4Eh/4Fh).
// A process has no DTA until it sets one (0000:0000 would be the vector
// table); 4Eh without one fails with kErrorInvalidFunction.
struct Process {
    uint8_t current_drive = 2;
    std::array<std::string, kDriveCount> directory{};
    uint16_t dta_segment = 0;
    uint16_t dta_offset = 0;

    [[nodiscard]] bool has_dta() const { return dta_segment != 0 || dta_offset != 0; }
};

struct FindData {
    uint8_t attributes = 0;
    uint16_t time = 0;
    uint16_t date = 0;
    uint32_t size = 0;
    std::string name;  // 8.3, upper case, e.g. "README.TXT"
    // Search state for find_next.
    std::vector<FindData> pending;
};

struct FreeSpace {
    uint16_t sectors_per_cluster = 0;
    uint16_t available_clusters = 0;
    uint16_t bytes_per_sector = 0;
    uint16_t total_clusters = 0;
};

class DosServices {
public:
    // `buffer_segment` is DOS's own sector buffer in real-mode memory
    // (2,048 bytes), through which CD sectors are read.
    DosServices(machine::Memory& memory, Drives& drives, cdrom::CdromExtensions& mscdex,
                uint16_t buffer_segment);
    ~DosServices();
    DosServices(const DosServices&) = delete;
    DosServices& operator=(const DosServices&) = delete;

    uint16_t set_current_drive(Process& process, uint8_t drive);
    // The current directory of `drive` (0 = A:) without drive and leading '\'.
    uint16_t current_directory(const Process& process, uint8_t drive, std::string& out) const;
    uint16_t change_directory(Process& process, std::string_view path);

    uint16_t find_first(const Process& process, std::string_view pattern, uint8_t attributes,
                        FindData& out);
    uint16_t find_next(FindData& data);

    uint16_t open(const Process& process, std::string_view path, uint8_t mode, uint16_t& handle);
    uint16_t create(const Process& process, std::string_view path, uint8_t attributes,
                    uint16_t& handle);
    uint16_t read(uint16_t handle, std::span<uint8_t> out, uint32_t& got);
    uint16_t write(uint16_t handle, std::span<const uint8_t> in, uint32_t& written);
    uint16_t seek(uint16_t handle, SeekOrigin origin, int32_t offset, uint32_t& position);
    uint16_t close(uint16_t handle);
    // Function 68h: the file's data is on the disk when this returns.
    uint16_t commit(uint16_t handle);
    uint16_t remove(const Process& process, std::string_view path);
    uint16_t rename(const Process& process, std::string_view from, std::string_view to);
    uint16_t make_directory(const Process& process, std::string_view path);
    uint16_t remove_directory(const Process& process, std::string_view path);
    uint16_t get_attributes(const Process& process, std::string_view path, uint8_t& attributes);
    // For platform code that rewrites a file programs keep (profiles): the
    // whole of `bytes` as the file's new content, or nothing. The text goes
    // into a new file beside it ("~RW00000.$$$" on), committed, then
    // renamed over the old one; on any failure the new file is deleted,
    // the old one stays as it was and the error is the DOS error the steps
    // met (kErrorDiskFull for a write that did not fit). The steps are DOS
    // calls, so free space and drive faults apply to them as to a
    // program's: an open, writes, a rename (and a delete on failure).
    uint16_t rewrite(const Process& process, std::string_view path,
                     std::span<const uint8_t> bytes);
    // Function 36h figures; the caller turns an error into AX = 0xFFFF.
    uint16_t free_space(const Process& process, uint8_t drive_or_default, FreeSpace& out);
    void disk_reset();
    // Closes every handle (at reboot).
    void close_all();

    // INT 21h at register level over the same services; buffers and names
    // are in real-mode memory at DS:DX and the like.
    bool handle_int21(Process& process, machine::Registers& regs);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dos
