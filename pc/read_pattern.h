#pragma once
// The reads of the console's background application: an application that
// browses a title disc. It walks the disc's files from the first to the
// last and round again, an area at a time, and keeps the last few areas it
// took as its working set. Most requests read an area of the working set
// again (the cache serves those: hits); now and then it moves on to the
// next area of the walk (new to the cache the first time round: misses).
//
// The same files, options and seed give the same requests, on every host.

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

struct DiscFile {
    std::string path;  // "D:\DATA\PLANETS.DAT"
    uint32_t size = 0;
};

struct PatternOptions {
    uint32_t area_bytes = 8 * 2048;  // one request
    uint32_t working_set = 8;        // areas kept for reading again
    uint32_t new_percent = 15;       // chance that a request moves the walk on
    uint32_t seed = 1;
};

struct ReadRequest {
    uint32_t file = 0;  // index into the files
    uint32_t offset = 0;
    uint32_t length = 0;
    bool new_area = false;  // taken from the walk, not the working set
};

class ReadPattern {
  public:
    // Files of size 0 are never read; with no file of any size, next()
    // returns requests of length 0.
    ReadPattern(std::vector<DiscFile> files, const PatternOptions& options);

    [[nodiscard]] ReadRequest next();
    [[nodiscard]] const std::vector<DiscFile>& files() const { return files_; }
    [[nodiscard]] size_t working_set_size() const { return areas_.size(); }
    // Times the walk came back to the first file.
    [[nodiscard]] uint32_t rounds() const { return rounds_; }

  private:
    ReadRequest next_area();
    uint32_t random_below(uint32_t bound);

    std::vector<DiscFile> files_;
    PatternOptions options_;
    std::vector<ReadRequest> areas_;  // the working set, oldest first
    uint32_t walk_file_ = 0;
    uint32_t walk_offset_ = 0;
    uint32_t rounds_ = 0;
    uint64_t state_ = 0;
};

}  // namespace pc
