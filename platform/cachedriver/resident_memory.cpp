#include "platform/cachedriver/resident_memory.h"

#include <sys/mman.h>

#include <cstring>
#include <new>

namespace cachedriver {

namespace {
constexpr size_t kLargePage = size_t{2} << 20;
}  // namespace

ResidentMemory::ResidentMemory(size_t bytes) {
    // Room to start on a large page's boundary.
    mapped_ = bytes + kLargePage;
    mapping_ = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED) {
        mapping_ = nullptr;
        throw std::bad_alloc();
    }
    const auto at = reinterpret_cast<uintptr_t>(mapping_);
    data_ = reinterpret_cast<uint8_t*>((at + kLargePage - 1) & ~(kLargePage - 1));
    // A hint only: where the host has no large pages, small ones serve.
    ::madvise(data_, bytes, MADV_HUGEPAGE);
    // Touching every page maps it now; the bytes are the host's zeros anyway.
    std::memset(data_, 0, bytes);
}

ResidentMemory::~ResidentMemory() {
    if (mapping_ != nullptr) {
        ::munmap(mapping_, mapped_);
    }
}

}  // namespace cachedriver
