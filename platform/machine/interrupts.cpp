#include "platform/machine/interrupts.h"

#include "platform/machine/vxd_registry.h"

namespace machine {

Interrupts::Interrupts() : vxds_(std::make_shared<VxdTable>()) {}

Interrupts::~Interrupts() = default;

void Interrupts::hook(uint8_t vector, ChainedHandler handler) {
    handlers_[vector].push_back(std::move(handler));
}

bool Interrupts::call(uint8_t vector, Registers& regs) const {
    const auto& chain = handlers_[vector];
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)(regs)) {
            return true;
        }
    }
    return false;
}

void Interrupts::clear() {
    for (auto& chain : handlers_) {
        chain.clear();
    }
}

}  // namespace machine
