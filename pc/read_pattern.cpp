#include "pc/read_pattern.h"

#include <algorithm>

namespace pc {

ReadPattern::ReadPattern(std::vector<DiscFile> files, const PatternOptions& options)
    : files_(std::move(files)), options_(options), state_(options.seed) {
    options_.area_bytes = std::max<uint32_t>(options_.area_bytes, 1);
}

// splitmix64: small, and the same on every standard library, which the
// distributions of <random> are not.
uint32_t ReadPattern::random_below(uint32_t bound) {
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return bound == 0 ? 0 : static_cast<uint32_t>(z % bound);
}

ReadRequest ReadPattern::next_area() {
    for (;;) {
        const DiscFile& file = files_[walk_file_];
        if (walk_offset_ < file.size) {
            ReadRequest area;
            area.file = walk_file_;
            area.offset = walk_offset_;
            area.length = std::min(options_.area_bytes, file.size - walk_offset_);
            walk_offset_ += area.length;
            return area;
        }
        walk_offset_ = 0;
        if (++walk_file_ == files_.size()) {
            walk_file_ = 0;
            ++rounds_;
        }
    }
}

ReadRequest ReadPattern::next() {
    const bool readable =
        std::any_of(files_.begin(), files_.end(), [](const DiscFile& f) { return f.size > 0; });
    if (!readable) {
        return {};
    }
    if (areas_.empty() || options_.working_set == 0 || random_below(100) < options_.new_percent) {
        ReadRequest area = next_area();
        if (options_.working_set > 0) {
            if (areas_.size() >= options_.working_set) {
                areas_.erase(areas_.begin());
            }
            areas_.push_back(area);
        }
        area.new_area = true;
        return area;
    }
    return areas_[random_below(static_cast<uint32_t>(areas_.size()))];
}

}  // namespace pc
