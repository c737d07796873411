#include "platform/cdrom/faulty_media.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <utility>

#include "platform/base/text.h"
#include "platform/cdrom/iso9660.h"

namespace cdrom {

namespace {

bool parse_number(std::string_view text, uint32_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc{} && end == text.data() + text.size();
}

// "123", "\DIR\FILE" or "\DIR\FILE+7".
bool parse_sector(std::string_view text, SectorRef& out) {
    text = base::trim(text);
    if (text.empty() || text.front() != '\\') {
        out.file.clear();
        return parse_number(text, out.offset);
    }
    const auto plus = text.rfind('+');
    out.offset = 0;
    if (plus != std::string_view::npos && !parse_number(text.substr(plus + 1), out.offset)) {
        return false;
    }
    out.file = std::string(base::trim(text.substr(0, plus)));
    return out.file.size() > 1;
}

// Splits "WORD REST" at the first blank.
std::pair<std::string_view, std::string_view> first_word(std::string_view text) {
    text = base::trim(text);
    const auto blank = text.find_first_of(" \t");
    if (blank == std::string_view::npos) {
        return {text, {}};
    }
    return {text.substr(0, blank), base::trim(text.substr(blank + 1))};
}

bool parse_item(std::string_view item, DriveFault& fault, std::string& error) {
    const auto [word, rest] = first_word(item);
    if (word == "deliver") {
        fault.kind = DriveFault::Kind::deliver;
        const auto for_at = rest.find(" for ");
        if (for_at == std::string_view::npos ||
            !parse_sector(rest.substr(0, for_at), fault.second) ||
            !parse_sector(rest.substr(for_at + 5), fault.first)) {
            error = "use 'deliver M for N'";
            return false;
        }
        return true;
    }
    if (word == "corrupt") {
        fault.kind = DriveFault::Kind::corrupt;
        if (!parse_sector(rest, fault.first)) {
            error = "use 'corrupt N'";
            return false;
        }
        return true;
    }
    if (word == "fail") {
        fault.kind = DriveFault::Kind::fail;
        // A range's dash is the last one, after any file name.
        const auto dash = rest.rfind('-');
        const bool range = dash != std::string_view::npos && dash > 0;
        const bool parsed = range ? parse_sector(rest.substr(0, dash), fault.first) &&
                                        parse_sector(rest.substr(dash + 1), fault.second)
                                  : parse_sector(rest, fault.first);
        if (!parsed) {
            error = "use 'fail N' or 'fail A-B'";
            return false;
        }
        if (!range) {
            fault.second = fault.first;
        }
        if (fault.first.file == fault.second.file && fault.second.offset < fault.first.offset) {
            error = "'fail A-B' needs A at most B";
            return false;
        }
        return true;
    }
    if (word == "slow") {
        fault.kind = DriveFault::Kind::slow;
        std::string_view ms = rest;
        if (ms.size() > 2 && ms.substr(ms.size() - 2) == "ms") {
            ms.remove_suffix(2);
        }
        if (!parse_number(ms, fault.delay_ms) || fault.delay_ms > 600'000) {
            error = "use 'slow MS' with at most 600000 ms";
            return false;
        }
        return true;
    }
    error = "unknown fault '" + std::string(word) + "' (deliver, corrupt, fail, slow)";
    return false;
}

// The plan with its file sectors found on one disc.
struct Resolved {
    std::map<uint32_t, uint32_t> delivered;  // asked -> delivered
    std::vector<uint32_t> corrupted;
    std::vector<std::pair<uint32_t, uint32_t>> failed;  // inclusive ranges
    uint32_t delay_ms = 0;
};

class FaultyMedia final : public Media {
  public:
    FaultyMedia(std::unique_ptr<Media> disc, Resolved faults, machine::Clock& clock)
        : disc_(std::move(disc)), faults_(std::move(faults)), clock_(clock) {}

    uint32_t sector_count() const override { return disc_->sector_count(); }

    ReadStatus read(uint32_t lba, std::span<uint8_t> out) override {
        if (faults_.delay_ms != 0) {
            clock_.pass_ms(faults_.delay_ms);
        }
        const auto count = static_cast<uint32_t>(out.size() / kSectorSize);
        if (count == 0) {
            return disc_->read(lba, out);
        }
        const uint32_t last = lba + count - 1;
        for (const auto& [from, to] : faults_.failed) {
            if (from <= last && lba <= to) {
                return ReadStatus::read_fault;
            }
        }
        if (const ReadStatus status = disc_->read(lba, out); status != ReadStatus::ok) {
            return status;
        }
        for (const auto& [asked, delivered] : faults_.delivered) {
            if (asked >= lba && asked <= last) {
                const auto slot = out.subspan(size_t{asked - lba} * kSectorSize, kSectorSize);
                if (const ReadStatus status = disc_->read(delivered, slot);
                    status != ReadStatus::ok) {
                    return status;
                }
            }
        }
        for (uint32_t sector : faults_.corrupted) {
            if (sector >= lba && sector <= last) {
                uint8_t* block = out.data() + size_t{sector - lba} * kSectorSize;
                for (size_t i = 4; i < kSectorSize; ++i) {
                    block[i] = static_cast<uint8_t>(~block[i]);
                }
            }
        }
        return ReadStatus::ok;
    }

    std::string description() const override { return disc_->description() + " (faulty drive)"; }

  private:
    std::unique_ptr<Media> disc_;
    Resolved faults_;
    machine::Clock& clock_;
};

}  // namespace

std::optional<FaultPlan> parse_faults(std::string_view text, std::string& error) {
    FaultPlan plan;
    text = base::trim(text);
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view item = base::trim(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        DriveFault fault;
        if (!parse_item(item, fault, error)) {
            error = "fault '" + std::string(item) + "': " + error;
            return std::nullopt;
        }
        plan.push_back(std::move(fault));
    }
    return plan;
}

std::unique_ptr<Media> make_faulty(std::unique_ptr<Media> disc, const FaultPlan& plan,
                                   machine::Clock& clock, std::string& error) {
    if (plan.empty() || disc == nullptr) {
        return disc;
    }
    const iso9660::SectorReader reader = [&disc](uint32_t lba, std::span<uint8_t> out) {
        return disc->read(lba, out);
    };
    std::optional<iso9660::Volume> volume;
    std::map<std::string, uint32_t> starts;
    const auto sector = [&](const SectorRef& ref, uint32_t& out) {
        if (ref.file.empty()) {
            out = ref.offset;
            return true;
        }
        auto start = starts.find(ref.file);
        if (start == starts.end()) {
            if (!volume) {
                volume.emplace();
                if (iso9660::read_volume(reader, *volume) != ReadStatus::ok) {
                    error = "fault: the disc has no ISO 9660 volume to find " + ref.file + " on";
                    return false;
                }
            }
            std::optional<iso9660::Entry> entry;
            if (iso9660::find_path(reader, *volume, ref.file, entry) != ReadStatus::ok || !entry ||
                entry->directory) {
                error = "fault: " + ref.file + " is not a file of " + disc->description();
                return false;
            }
            start = starts.emplace(ref.file, entry->lba).first;
        }
        out = start->second + ref.offset;
        return true;
    };
    Resolved resolved;
    for (const DriveFault& fault : plan) {
        uint32_t a = 0;
        uint32_t b = 0;
        switch (fault.kind) {
            case DriveFault::Kind::deliver:
                if (!sector(fault.first, a) || !sector(fault.second, b)) {
                    return nullptr;
                }
                resolved.delivered[a] = b;
                break;
            case DriveFault::Kind::corrupt:
                if (!sector(fault.first, a)) {
                    return nullptr;
                }
                resolved.corrupted.push_back(a);
                break;
            case DriveFault::Kind::fail:
                if (!sector(fault.first, a) || !sector(fault.second, b)) {
                    return nullptr;
                }
                resolved.failed.emplace_back(std::min(a, b), std::max(a, b));
                break;
            case DriveFault::Kind::slow:
                resolved.delay_ms += fault.delay_ms;
                break;
        }
    }
    return std::make_unique<FaultyMedia>(std::move(disc), std::move(resolved), clock);
}

}  // namespace cdrom
