#pragma once
// Entry points of virtual-device drivers. A driver that a machine carries
// registers the protected-mode entry point it offers under its 16-bit
// identifier; the DPMI host of the machine's Windows session
// (platform/win16/dpmi_vxd.h) looks it up for INT 2Fh AX=1684h and calls it.
//
// The table lives down here, below the drivers and the session, so that a
// driver loaded at boot can register without knowing the session. Each
// machine has its own, held by its interrupt vectors: a machine has one
// Interrupts object for its whole life, and both the drivers (through their
// boot context) and the host (through the machine) reach it.
//
// A registration lasts as long as its VxdRegistration object, or as the
// machine if that goes first.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/machine/interrupts.h"

namespace machine {

// The six registers an entry point is called with and returns.
struct VxdRegisters {
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0;
};

using VxdHandler = std::function<void(VxdRegisters& regs)>;

class VxdRegistration;

// One machine's entry points by identifier. Drivers register while the
// machine boots; the session's tasks look them up on their own threads.
class VxdTable : public std::enable_shared_from_this<VxdTable> {
  public:
    VxdTable() = default;
    VxdTable(const VxdTable&) = delete;
    VxdTable& operator=(const VxdTable&) = delete;

  private:
    friend class VxdRegistration;
    friend VxdRegistration register_vxd(const Interrupts&, uint16_t, VxdHandler);
    friend std::shared_ptr<const VxdHandler> find_vxd(const Interrupts&, uint16_t);

    std::mutex lock_;
    std::map<uint16_t, std::shared_ptr<const VxdHandler>> entries_;
};

class VxdRegistration {
  public:
    VxdRegistration() = default;
    ~VxdRegistration();
    VxdRegistration(VxdRegistration&& other) noexcept;
    VxdRegistration& operator=(VxdRegistration&& other) noexcept;
    VxdRegistration(const VxdRegistration&) = delete;
    VxdRegistration& operator=(const VxdRegistration&) = delete;

    // False when the identifier was already taken on that machine, or there
    // was no handler.
    [[nodiscard]] bool active() const { return token_ != nullptr; }

  private:
    friend VxdRegistration register_vxd(const Interrupts&, uint16_t, VxdHandler);
    void release();
    std::shared_ptr<const VxdHandler> token_;
    std::weak_ptr<VxdTable> table_;
    uint16_t id_ = 0;
};

// Registers `handler` as the entry point of driver `id` on the machine whose
// vectors are `owner`. An identifier in use is refused (an inactive
// registration).
[[nodiscard]] VxdRegistration register_vxd(const Interrupts& owner, uint16_t id,
                                           VxdHandler handler);

// The entry point of driver `id` on that machine, or null.
[[nodiscard]] std::shared_ptr<const VxdHandler> find_vxd(const Interrupts& owner, uint16_t id);

}  // namespace machine
