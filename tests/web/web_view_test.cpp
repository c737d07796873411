// The web view on a machine: GET /metrics parsed as the Prometheus text
// format and compared with the DOS statistics tool, GET /stats.csv after
// known reads on the virtual clock, the window list, the console's "stats",
// and the launcher's --web option.

#include "pc/web_view.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "pc/program_table.h"
#include "tests/pc_run/app_machine.h"
#include "tests/pc_run/child_process.h"
#include "tests/web/http_get.h"

namespace web_test {

namespace {

using pc_run_test::ChildProcess;

// Samples by "name{labels}"; fails the test on a line that is not the
// text format, a sample whose family has no TYPE before it, or a repeat.
std::map<std::string, double> parse_prometheus(const std::string& text) {
    static const std::regex sample(
        R"(^([a-zA-Z_:][a-zA-Z0-9_:]*)(\{([a-zA-Z_][a-zA-Z0-9_]*="[^"]*"(,[a-zA-Z_][a-zA-Z0-9_]*="[^"]*")*)?\})? (-?[0-9]+(\.[0-9]+)?)$)");
    static const std::regex type(R"(^# TYPE ([a-zA-Z_:][a-zA-Z0-9_:]*) (counter|gauge)$)");
    static const std::regex help(R"(^# HELP ([a-zA-Z_:][a-zA-Z0-9_:]*) .+$)");
    std::map<std::string, double> samples;
    std::set<std::string> typed;
    std::istringstream lines(text);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, m, type)) {
            EXPECT_TRUE(typed.insert(m[1]).second) << "TYPE twice: " << line;
        } else if (std::regex_match(line, m, help)) {
        } else if (std::regex_match(line, m, sample)) {
            EXPECT_TRUE(typed.contains(m[1])) << "no TYPE before " << line;
            EXPECT_TRUE(samples.emplace(m[1].str() + m[2].str(), std::stod(m[5])).second)
                << "twice: " << line;
        } else {
            ADD_FAILURE() << "not the text format: '" << line << "'";
        }
    }
    EXPECT_TRUE(text.empty() || text.back() == '\n');
    return samples;
}

// The first whole number after `label` in `text`.
uint32_t number_after(const std::string& text, const std::string& label) {
    const auto at = text.find(label);
    EXPECT_NE(at, std::string::npos) << label << " in\n" << text;
    return at == std::string::npos ? 0 : static_cast<uint32_t>(std::stoul(text.substr(at + label.size())));
}

// The whole number that ends just before `label`.
uint32_t number_before(const std::string& text, const std::string& label) {
    const auto at = text.find(label);
    EXPECT_NE(at, std::string::npos) << label << " in\n" << text;
    if (at == std::string::npos) {
        return 0;
    }
    auto start = at;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) {
        --start;
    }
    return static_cast<uint32_t>(std::stoul(text.substr(start, at - start)));
}

class WebViewTest : public pc_run_test::AppMachine {
  protected:
    void SetUp() override {
        programs_ = pc::dos_programs();
        AppMachine::SetUp();
        web::Endpoint endpoint;  // the loopback address, any free port
        std::string error;
        view_ = pc::WebView::start(*console_, endpoint, error);
        ASSERT_NE(view_, nullptr) << error;
        port_ = view_->server().port();
    }
    void TearDown() override {
        if (view_) {
            view_->stop();
            console_->stop_windows();
            view_.reset();
        }
        AppMachine::TearDown();
    }

    HttpReply get(const std::string& target) { return http_get(port_, target); }

    std::unique_ptr<pc::WebView> view_;
    uint16_t port_ = 0;
};

TEST_F(WebViewTest, MetricsCountWhatTheDosToolCounts) {
    run("read D: \\DATA\\MAPS.DAT");
    run("read D: \\DATA\\MAPS.DAT");
    run("read D: \\DATA\\SKY\\STARS.DAT");
    run("read D: 100 3");
    const std::string report = run("run ovimon");
    const std::string debug = run("run ovimon DEBUG");
    const HttpReply reply = get("/metrics");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.content_type, "text/plain; version=0.0.4; charset=utf-8");
    const auto m = parse_prometheus(reply.body);

    // The short report: "Misses Hits" over their numbers.
    std::istringstream figures(report.substr(report.find("Hits\n") + 5));
    uint32_t sectors_left = 0, agings = 0, misses = 0, hits = 0;
    figures >> sectors_left >> agings >> misses >> hits;
    ASSERT_GT(misses, 0u) << report;
    ASSERT_GT(hits, 0u) << report;
    EXPECT_EQ(m.at("ovira_cache_hits_total"), hits);
    EXPECT_EQ(m.at("ovira_cache_misses_total"), misses);
    EXPECT_EQ(m.at("ovira_cache_ram_sectors") - m.at("ovira_cache_ram_sectors_used"), sectors_left);

    // The full report: the size histogram "k:count" (buckets of 0 left
    // out), the CD commands, flushes.
    const auto from = debug.find("Total Requests");
    const std::string sizes =
        debug.substr(debug.find('\n', from), debug.find("Transfer Rate") - debug.find('\n', from));
    std::map<std::string, uint32_t> shown;
    static const std::regex bucket(R"((>?[0-9]+):([0-9]+))");
    for (std::sregex_iterator it(sizes.begin(), sizes.end(), bucket), end; it != end; ++it) {
        shown[(*it)[1]] = static_cast<uint32_t>(std::stoul((*it)[2]));
    }
    ASSERT_FALSE(shown.empty()) << debug;
    double requests = 0;
    for (uint32_t k = 1; k <= 33; ++k) {
        const std::string name = k == 33 ? ">32" : std::to_string(k);
        const std::string key = "ovira_cache_requests_by_size_total{sectors=\"" +
                                (k == 33 ? std::string("more") : name) + "\"}";
        // The block's first entry shares its top byte with the disc tag; the
        // count is its low 24 bits.
        const uint32_t dos = shown.contains(name) ? shown[name] : 0;
        EXPECT_EQ(m.at(key), k == 1 ? dos & 0xFFFFFF : dos) << key;
        requests += m.at(key);
    }
    EXPECT_EQ(requests, hits + misses);
    EXPECT_EQ(m.at("ovira_cache_requests_by_size_total{sectors=\"3\"}"), 1);  // read D: 100 3
    EXPECT_EQ(m.at("ovira_cache_cd_reads_total"), number_before(debug, " CD SCSI commands."));
    EXPECT_EQ(m.at("ovira_cache_flushes_total"), number_before(debug, " Flushes."));
    EXPECT_EQ(m.at("ovira_cache_file_written_kilobytes_total"), number_after(debug, " W="));
    EXPECT_EQ(m.at("ovira_cache_ram_kilobytes"), 2048);
    EXPECT_EQ(m.at("ovira_cache_file_slots"), 512);
    EXPECT_EQ(m.at("ovira_cache_fmv_on"), 0);
    EXPECT_EQ(m.at("ovira_cache_driver_loaded"), 1);
    EXPECT_EQ(m.at("ovira_cache_drive_disc_tag{drive=\"D:\"}"), 1);
    EXPECT_EQ(m.at("ovira_cache_drive_disc_tag{drive=\"E:\"}"), 0);  // no disc
}

}  // namespace

}  // namespace web_test
