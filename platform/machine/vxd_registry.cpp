// The table of a machine's virtual-device entry points.

#include "platform/machine/vxd_registry.h"

#include <utility>

namespace machine {

VxdRegistration register_vxd(const Interrupts& owner, uint16_t id, VxdHandler handler) {
    VxdRegistration registration;
    if (!handler) {
        return registration;
    }
    VxdTable& table = owner.vxds();
    std::lock_guard guard(table.lock_);
    auto [it, added] = table.entries_.try_emplace(id);
    if (!added) {
        return registration;
    }
    it->second = std::make_shared<const VxdHandler>(std::move(handler));
    registration.token_ = it->second;
    registration.table_ = table.weak_from_this();
    registration.id_ = id;
    return registration;
}

std::shared_ptr<const VxdHandler> find_vxd(const Interrupts& owner, uint16_t id) {
    VxdTable& table = owner.vxds();
    std::lock_guard guard(table.lock_);
    const auto it = table.entries_.find(id);
    return it == table.entries_.end() ? nullptr : it->second;
}

void VxdRegistration::release() {
    if (token_ == nullptr) {
        return;
    }
    if (const std::shared_ptr<VxdTable> table = table_.lock()) {
        std::lock_guard guard(table->lock_);
        const auto it = table->entries_.find(id_);
        if (it != table->entries_.end() && it->second == token_) {
            table->entries_.erase(it);
        }
    }
    token_.reset();
    table_.reset();
}

VxdRegistration::~VxdRegistration() {
    release();
}

VxdRegistration::VxdRegistration(VxdRegistration&& other) noexcept
    : token_(std::move(other.token_)), table_(std::move(other.table_)), id_(other.id_) {}

VxdRegistration& VxdRegistration::operator=(VxdRegistration&& other) noexcept {
    if (this != &other) {
        release();
        token_ = std::move(other.token_);
        table_ = std::move(other.table_);
        id_ = other.id_;
    }
    return *this;
}

}  // namespace machine
