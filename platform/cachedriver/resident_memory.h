#pragma once
// Memory that is there from the start, as a PC's extended memory is: the
// pages are mapped when it is allocated, so that the first sectors copied
// into the RAM cache after a boot do not each wait for the host to find
// and clear a page. The block starts on a boundary of the host's large
// pages, which also spares the lookups' address translations.

#include <cstddef>
#include <cstdint>

namespace cachedriver {

class ResidentMemory {
  public:
    explicit ResidentMemory(size_t bytes);
    ~ResidentMemory();
    ResidentMemory(const ResidentMemory&) = delete;
    ResidentMemory& operator=(const ResidentMemory&) = delete;

    [[nodiscard]] uint8_t* data() const { return data_; }

  private:
    void* mapping_ = nullptr;
    size_t mapped_ = 0;
    uint8_t* data_ = nullptr;
};

}  // namespace cachedriver
