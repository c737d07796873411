#pragma once
// Software interrupt vectors of the machine. Handlers are C++ functions that
// see the registers as a real-mode handler would.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/machine/registers.h"

namespace machine {

using InterruptHandler = std::function<void(Registers&)>;

class VxdTable;

class Interrupts {
public:
    Interrupts();
    ~Interrupts();
    Interrupts(const Interrupts&) = delete;
    Interrupts& operator=(const Interrupts&) = delete;

    // Several handlers may chain on one vector: the newest is called first and
    // returns false to pass the call on to the previous one.
    using ChainedHandler = std::function<bool(Registers&)>;

    void hook(uint8_t vector, ChainedHandler handler);
    // Calls the vector; returns false when no handler took the call, which
    // leaves the registers as they were (an IRET with nothing behind it).
    bool call(uint8_t vector, Registers& regs) const;
    void clear();

    // The entry points of the machine's virtual-device drivers
    // (vxd_registry.h). They stay as the vectors are cleared, and go with
    // the machine.
    [[nodiscard]] VxdTable& vxds() const { return *vxds_; }

private:
    std::array<std::vector<ChainedHandler>, 256> handlers_;
    // Shared with the registrations, which may outlive the machine.
    std::shared_ptr<VxdTable> vxds_;
};

}  // namespace machine
