#include "platform/cachedriver/windows_driver.h"

#include <string>

#include "platform/base/text.h"
#include "platform/cachedriver/disc_tags.h"

namespace cachedriver {

namespace {

constexpr uint32_t kNoAnswer = 0xFFFF;

enum Function : uint32_t {
    kOpenOff = 1,
    kOpenOn = 2,
    kSetFmv = 3,
    kGetFmv = 4,
    kStatistics = 6,
    kFileCommand = 7,
    kDriveMask = 8,
    kDiscQuery = 9,
    kDirectory = 11,
};

constexpr uint32_t low16(uint32_t value) {
    return value & 0xFFFF;
}

constexpr uint32_t high16(uint32_t value) {
    return value >> 16;
}

void switch_open(Cache& cache, machine::VxdRegisters& regs, bool on) {
    regs.eax = cache.is_open() ? 1 : 0;
    cache.set_open(on);
}

void disc_query(Cache& cache, machine::VxdRegisters& regs) {
    const uint32_t n = regs.ebx;
    if (n > kLastTag) {
        regs.eax = kNoAnswer;
        return;
    }
    regs.eax = 0;
    regs.ebx = cache.tag_signature(n).value_or(0);
    regs.ecx = cache.change_indicator(n);
}

void directory(Cache& cache, machine::VxdRegisters& regs) {
    const auto dwords = cache.directory_dwords(regs.ebx);
    if (!dwords) {
        regs.eax = kNoAnswer;
        return;
    }
    regs.eax = 0;
    regs.ebx = (*dwords)[0];
    regs.ecx = (*dwords)[1];
    regs.edx = (*dwords)[2];
    regs.esi = (*dwords)[3];
    regs.edi = (*dwords)[4];
}

void answer(Cache& cache, machine::VxdRegisters& regs) {
    cache.notice_changes();
    switch (regs.eax) {
        case kOpenOff:
            switch_open(cache, regs, false);
            return;
        case kOpenOn:
            switch_open(cache, regs, true);
            return;
        case kSetFmv:
            cache.set_fmv(low16(regs.esi) << 16 | low16(regs.edx));
            regs.eax = 0;
            return;
        case kGetFmv:
            regs.eax = 0;
            regs.edx = high16(cache.fmv());
            regs.ecx = low16(cache.fmv());
            return;
        case kStatistics: {
            const Cache::StatusReply reply = cache.status_reply();
            regs.eax = reply.status;
            regs.ebx = reply.busy;
            regs.ecx = high16(reply.hits);
            regs.edx = low16(reply.hits);
            regs.esi = high16(reply.misses);
            regs.edi = low16(reply.misses);
            return;
        }
        case kFileCommand: {
            std::string error;
            cache.use_file(nullptr, error);
            regs.eax = 0;
            return;
        }
        case kDriveMask:
            regs.eax = 0;
            regs.edx = cache.drive_mask();
            return;
        case kDiscQuery:
            disc_query(cache, regs);
            return;
        case kDirectory:
            directory(cache, regs);
            return;
        default:
            regs.eax = kNoAnswer;
            return;
    }
}

}  // namespace

std::optional<Offers> parse_offers(std::string_view text) {
    if (base::iequals(text, "both")) {
        return Offers::both;
    }
    if (base::iequals(text, "dos")) {
        return Offers::dos;
    }
    if (base::iequals(text, "windows")) {
        return Offers::windows;
    }
    return std::nullopt;
}

WindowsDriver::WindowsDriver(Cache& cache, const machine::Interrupts& vectors)
    : cache_(std::make_shared<Cache*>(&cache)),
      registration_(
          machine::register_vxd(vectors, kVxdId, [link = cache_](machine::VxdRegisters& regs) {
              if (*link == nullptr) {
                  regs.eax = kNoAnswer;
                  return;
              }
              answer(**link, regs);
          })) {}

WindowsDriver::~WindowsDriver() {
    *cache_ = nullptr;
}

}  // namespace cachedriver
