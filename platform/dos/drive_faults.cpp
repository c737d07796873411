#include "platform/dos/drive_faults.h"

#include <algorithm>

#include "platform/dos/dos_services.h"

namespace dos {

namespace {

constexpr std::array<std::string_view, kFaultOpCount> kNames = {"open", "read", "write", "rename",
                                                                "delete"};

size_t index(FaultOp op) {
    return static_cast<size_t>(op);
}

}  // namespace

std::string_view fault_op_name(FaultOp op) {
    return kNames.at(index(op));
}

std::optional<FaultOp> parse_fault_op(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) {
            return static_cast<FaultOp>(i);
        }
    }
    return std::nullopt;
}

uint16_t default_fault_error(FaultOp op) {
    switch (op) {
        case FaultOp::read:
            return kErrorReadFault;
        case FaultOp::write:
            return kErrorWriteFault;
        default:
            return kErrorAccessDenied;
    }
}

void DriveFaults::fail(FaultOp op, uint32_t nth, uint16_t error) {
    pending_.at(index(op)) = Pending{nth, error == 0 ? default_fault_error(op) : error};
}

void DriveFaults::clear() {
    pending_ = {};
    room_.reset();
}

bool DriveFaults::any() const {
    return room_ || std::any_of(pending_.begin(), pending_.end(),
                                [](const Pending& p) { return p.calls_left != 0; });
}

uint16_t DriveFaults::check(FaultOp op) {
    Pending& pending = pending_.at(index(op));
    if (pending.calls_left == 0) {
        return 0;
    }
    if (--pending.calls_left != 0) {
        return 0;
    }
    return pending.error;
}

uint64_t DriveFaults::take_room(uint64_t bytes) {
    if (!room_) {
        return bytes;
    }
    const uint64_t taken = std::min(bytes, *room_);
    *room_ -= taken;
    return taken;
}

void DriveFaults::give_room(uint64_t bytes) {
    if (room_) {
        *room_ = bytes > UINT64_MAX - *room_ ? UINT64_MAX : *room_ + bytes;
    }
}

std::string DriveFaults::describe() const {
    std::string out;
    const auto add = [&out](const std::string& part) {
        out += out.empty() ? part : ", " + part;
    };
    for (size_t i = 0; i < pending_.size(); ++i) {
        const Pending& p = pending_[i];
        if (p.calls_left != 0) {
            add(std::string(kNames[i]) + " " + std::to_string(p.calls_left) + " (error " +
                std::to_string(p.error) + ")");
        }
    }
    if (room_) {
        add("full after " + std::to_string(*room_) + " bytes");
    }
    return out.empty() ? "none" : out;
}

}  // namespace dos
