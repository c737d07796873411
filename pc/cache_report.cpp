/*
 * Copies the cache driver's figures into a plain report and turns such a report into text, either
 * as Prometheus metrics or as lines for the console. The copy is made under the machine's lock;
 * both formatters then work on the report alone and need no lock or driver. An empty report stands
 * for "no cache driver" and both accept it. The two texts derive their shared figures, such as
 * used sectors and request sizes, in the same way, so a change to one usually belongs in the other
 * too.
 */
#include "pc/cache_report.h"

#include <mutex>

#include "platform/cachedriver/cache_driver.h"
#include "platform/cachedriver/fmv.h"

namespace pc {

std::optional<CacheReport> read_cache_report(pcsys::Machine& machine) {
    // Held until the return, so that the counters, gauges, flags and disc tags all belong to the
    // same moment.
    std::lock_guard guard(machine.lock());
    cachedriver::Cache* cache = cachedriver::find_cache(machine.mscdex(), machine.chain());
    if (cache == nullptr) {
        return std::nullopt;
    }
    CacheReport report;
    report.counters = cache->counters();
    report.gauges = cache->gauges();
    report.fmv = cache->fmv();
    report.open = cache->is_open();
    report.busy = cache->busy();
    // Without an acceleration file both fields keep their default of 0, and stats_text() takes 0
    // slots to mean that there is none.
    if (const cachedriver::AccelerationFile* file = cache->file()) {
        report.file_slots = file->slots();
        report.file_bytes = file->size();
    }
    for (const cachedriver::CachedDrive& drive : cache->drives()) {
        report.drives.push_back({drive.drive, cache->change_indicator(drive.drive)});
    }
    return report;
}

namespace {

// Collects metrics in the Prometheus text format. family() writes the HELP and TYPE lines and
// remembers the name; each value() after it adds one sample under that name, so family() has to
// come first and a family's samples must follow it directly.
class Metrics {
  public:
    void family(const char* name, const char* type, const char* help) {
        name_ = name;
        text_ += std::string("# HELP ") + name + " " + help + "\n";
        text_ += std::string("# TYPE ") + name + " " + type + "\n";
    }
    // The labels come ready-made without braces: 5 with sectors="2" ends the line as {sectors="2"}
    // 5, and without labels the braces are left out.
    void value(uint64_t number, const std::string& labels = {}) {
        text_ += name_;
        if (!labels.empty()) {
            text_ += "{" + labels + "}";
        }
        text_ += " " + std::to_string(number) + "\n";
    }
    void one(const char* name, const char* type, const char* help, uint64_t number) {
        family(name, type, help);
        value(number);
    }
    // Moves the text out, so this is the last call on the object.
    [[nodiscard]] std::string take() { return std::move(text_); }

  private:
    std::string name_;
    std::string text_;
};

// Drive 3 gives drive="D:" with the quotes included, since value() adds only the braces.
std::string drive_label(uint8_t drive) {
    return std::string("drive=\"") + static_cast<char>('A' + drive) + ":\"";
}

}  // namespace

std::string metrics_text(const std::optional<CacheReport>& report) {
    Metrics m;
    m.one("ovira_cache_driver_loaded", "gauge", "1 while a cache driver is loaded.",
          report ? 1 : 0);
    // The loaded gauge, at 0, is then the whole answer; the other metrics are absent rather than
    // zero.
    if (!report) {
        return m.take();
    }
    const auto& c = report->counters;
    const auto& g = report->gauges;
    m.one("ovira_cache_hits_total", "counter", "Requests served wholly from the caches.", c.hits);
    m.one("ovira_cache_misses_total", "counter",
          "Requests that needed the CD for at least one sector.", c.misses);
    m.one("ovira_cache_partial_hits_total", "counter",
          "Misses of which some sectors came from the caches.", c.partial_hits);
    m.one("ovira_cache_partial_hit_sectors_total", "counter",
          "Sectors the partial hits took from the caches.", c.partial_hit_sectors);
    m.family("ovira_cache_requests_by_size_total", "counter",
             "Requests by their length in sectors (\"more\": over 32).");
    for (uint32_t k = 0; k < cachedriver::kSizeBuckets; ++k) {
        // Bucket k counts requests of k + 1 sectors, so k = 0 is labelled "1"; the last bucket
        // gathers all longer requests and is labelled "more".
        const std::string size = k + 1 < cachedriver::kSizeBuckets ? std::to_string(k + 1) : "more";
        // The block keeps the first entry in 24 bits, as the tools read it.
        m.value(k == 0 ? c.sizes[0] & 0xFFFFFF : c.sizes[k], "sectors=\"" + size + "\"");
    }
    m.one("ovira_cache_cd_reads_total", "counter", "Reads passed to the CD-ROM device driver.",
          c.cd_commands);
    m.one("ovira_cache_red_book_reads_total", "counter",
          "Red Book reads passed to the CD-ROM device driver uncached.", c.red_book_reads);
    m.one("ovira_cache_flushes_total", "counter",
          "Flushes of the RAM cache or the acceleration file.", c.flushes);
    m.one("ovira_cache_counter_resets_total", "counter", "Statistics resets.", c.counter_resets);
    m.one("ovira_cache_ram_kilobytes", "gauge", "The RAM cache's size in KB.", g.ram_kb);
    m.one("ovira_cache_ram_sectors", "gauge", "The RAM cache's capacity in sectors.",
          g.ram_total);
    // The gauges hold the free sectors, so use is the difference: 100 in total with 30 free gives
    // 70.
    m.one("ovira_cache_ram_sectors_used", "gauge", "RAM-cache sectors in use.",
          g.ram_total - g.ram_free);
    m.one("ovira_cache_file_in_use", "gauge", "1 while the acceleration file is in use.",
          g.file_in_use ? 1 : 0);
    m.one("ovira_cache_file_bytes", "gauge", "The acceleration file's size in bytes.",
          report->file_bytes);
    m.one("ovira_cache_file_slots", "gauge", "The acceleration file's slots, a sector each.",
          report->file_slots);
    m.one("ovira_cache_file_slots_used", "gauge", "Acceleration-file slots in use.",
          g.used_slots);
    m.one("ovira_cache_file_written_kilobytes_total", "counter",
          "KB written to the acceleration file.", c.kb_written);
    // Only the file's bit is tested; other bits set in the mask do not count here.
    m.one("ovira_cache_file_failed", "gauge",
          "1 once the acceleration file failed and was given up.",
          (g.fatals & cachedriver::kFatalFile) != 0 ? 1 : 0);
    m.one("ovira_cache_busy", "gauge", "1 while acceleration-file writes are pending.",
          report->busy ? 1 : 0);
    m.one("ovira_cache_open", "gauge", "1 while the cache stands aside (open state).",
          report->open ? 1 : 0);
    m.one("ovira_cache_fmv_on", "gauge", "1 while FMV mode is on.",
          cachedriver::fmv::is_on(report->fmv) ? 1 : 0);
    // Given whether FMV mode is on or off, unlike in stats_text(), which names the length only
    // while it is on.
    m.one("ovira_cache_fmv_stream_sectors", "gauge",
          "Consecutive sectors after which FMV counts a stream.",
          cachedriver::fmv::stream_sectors(report->fmv));
    m.one("ovira_cache_current_disc_tag", "gauge", "The current disc's tag.", g.disc_tag);
    m.family("ovira_cache_drive_disc_tag", "gauge",
             "The tag of the disc in each accelerated drive (0: no disc).");
    for (const DriveReport& drive : report->drives) {
        m.value(drive.disc_tag, drive_label(drive.drive));
    }
    return m.take();
}

std::string stats_text(const std::optional<CacheReport>& report) {
    if (!report) {
        return "No cache driver is loaded.\n";
    }
    const auto& c = report->counters;
    const auto& g = report->gauges;
    // Widened to 64 bits before adding, and again before multiplying by 100 below, because a
    // 32-bit product would overflow above 42,949,672 hits. The division drops the fraction: 2 hits
    // and 1 miss give 66%. With no requests yet the rate is set to 0 to avoid dividing by zero.
    const uint64_t total = uint64_t{c.hits} + c.misses;
    std::string text = "hits " + std::to_string(c.hits) + "  misses " +
                       std::to_string(c.misses) + "  hit rate " +
                       std::to_string(total == 0 ? 0 : uint64_t{c.hits} * 100 / total) + "%" +
                       "  partial hits " + std::to_string(c.partial_hits) + "\n";
    text += "requests by size (sectors:count):";
    bool any = false;
    for (uint32_t k = 0; k < cachedriver::kSizeBuckets; ++k) {
        // The first entry is cut to 24 bits as in metrics_text(), or the two outputs would differ.
        // Empty buckets are skipped: 12 requests of one sector and 2 of four give " 1:12 4:2".
        const uint32_t count = k == 0 ? c.sizes[0] & 0xFFFFFF : c.sizes[k];
        if (count != 0) {
            text += " " + (k + 1 < cachedriver::kSizeBuckets ? std::to_string(k + 1) : ">32") +
                    ":" + std::to_string(count);
            any = true;
        }
    }
    text += any ? "\n" : " none\n";
    text += "RAM cache " + std::to_string(g.ram_kb) + " KB, " +
            std::to_string(g.ram_total - g.ram_free) + " of " + std::to_string(g.ram_total) +
            " sectors used\n";
    if (report->file_slots != 0) {
        text += "acceleration file " + std::to_string(g.used_slots) + " of " +
                std::to_string(report->file_slots) + " slots used, " +
                std::to_string(c.kb_written) + " KB written" +
                ((g.fatals & cachedriver::kFatalFile) != 0 ? ", failed" : "") +
                (report->busy ? ", writing" : "") + "\n";
    } else {
        text += "acceleration file none\n";
    }
    text += "CD reads " + std::to_string(c.cd_commands) + "  flushes " +
            std::to_string(c.flushes) + "  resets " + std::to_string(c.counter_resets) +
            (report->open ? "  open (the cache stands aside)" : "") + "\n";
    text += cachedriver::fmv::is_on(report->fmv)
                ? "FMV on, streams after " +
                      std::to_string(cachedriver::fmv::stream_sectors(report->fmv)) + " sectors\n"
                : std::string("FMV off\n");
    for (const DriveReport& drive : report->drives) {
        // Tag 0 means no disc, so it is ruled out before the comparison; otherwise each empty
        // drive would be marked as current whenever the current tag is 0 too.
        text += std::string(1, static_cast<char>('A' + drive.drive)) + ": disc tag " +
                std::to_string(drive.disc_tag) +
                (drive.disc_tag != 0 && drive.disc_tag == g.disc_tag ? " (current)" : "") + "\n";
    }
    return text;
}

}  // namespace pc
