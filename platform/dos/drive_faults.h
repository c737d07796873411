#pragma once
// Faults set on a fixed drive, to see what programs do when DOS fails them.
//
// Two kinds, each counted from the moment it is set:
// - the n-th open, read, write, rename or delete on the drive fails with a
//   DOS error (the usual one for that call unless another is given), once;
// - the drive fills up after n more bytes: a write that grows files beyond
//   that stores what still fits and reports fewer bytes written, as DOS
//   does on a full disk (0 once nothing fits); deletes and truncation give
//   room back. The free space DOS reports is not changed: this is a disk
//   that fills while programs write, where the drive's free_bytes setting
//   is one that is full before they start.
//
// Opens count every call that opens a file: open and create. Calls are
// counted once their path names a file of the drive (device names aside),
// before the drive is looked at. Faults are set from tests (on
// dos::Drive::faults), from a drive's section of machine.ini and from the
// console ("fault C: write 3"); they last until cleared or the machine
// ends, reboots included.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

enum class FaultOp : uint8_t { open, read, write, rename, remove };
inline constexpr size_t kFaultOpCount = 5;

// "open", "read", "write", "rename", "delete".
[[nodiscard]] std::string_view fault_op_name(FaultOp op);
[[nodiscard]] std::optional<FaultOp> parse_fault_op(std::string_view name);
// The error a failed call gets unless the fault names another: access
// denied for open, rename and delete, read fault for reads and write fault
// for writes (what DOS answers when the critical-error handler fails them).
[[nodiscard]] uint16_t default_fault_error(FaultOp op);

class DriveFaults {
public:
    // The `nth` call of `op` from now (1 = the next) fails with `error`
    // (0: default_fault_error). `nth` 0 clears the fault of `op`.
    void fail(FaultOp op, uint32_t nth, uint16_t error = 0);
    // The drive is full after `bytes` more bytes.
    void fill_after(uint64_t bytes) { room_ = bytes; }
    void clear();
    [[nodiscard]] bool any() const;

    // For DOS services: counts a call of `op`; 0, or the error it fails with.
    [[nodiscard]] uint16_t check(FaultOp op);
    // How many of `bytes` of growth still fit; takes them.
    [[nodiscard]] uint64_t take_room(uint64_t bytes);
    void give_room(uint64_t bytes);
    [[nodiscard]] std::optional<uint64_t> room() const { return room_; }

    // One line for the console: "write 3 (error 29), full after 100 bytes",
    // "none".
    [[nodiscard]] std::string describe() const;

private:
    struct Pending {
        uint32_t calls_left = 0;  // 0: no fault
        uint16_t error = 0;
    };
    std::array<Pending, kFaultOpCount> pending_{};
    std::optional<uint64_t> room_;
};

}  // namespace dos
