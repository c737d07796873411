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
#include "tests/pc/app_machine.h"
#include "tests/pc/child_process.h"
#include "tests/pc/web/http_get.h"

namespace web_test {

namespace {

using pc_run_test::ChildProcess;

// Samples by "name{labels}"; fails the test on a line that is not the
// text format, a sample whose family has no TYPE before it, or a repeat.
std::map<std::string, double> parse_prometheus(const std::string& text) {
    // Group 1 is the name, group 2 the labels with their braces (empty if there are none), group 5
    // the value. Exponents and timestamps, which the format allows, are not accepted here. The
    // three patterns are static, so they are built once and not at each call.
    static const std::regex sample(
        R"(^([a-zA-Z_:][a-zA-Z0-9_:]*)(\{([a-zA-Z_][a-zA-Z0-9_]*="[^"]*"(,[a-zA-Z_][a-zA-Z0-9_]*="[^"]*")*)?\})? (-?[0-9]+(\.[0-9]+)?)$)");
    // Only the two types that are expected here; a histogram or summary would be reported as a bad
    // line.
    static const std::regex type(R"(^# TYPE ([a-zA-Z_:][a-zA-Z0-9_:]*) (counter|gauge)$)");
    static const std::regex help(R"(^# HELP ([a-zA-Z_:][a-zA-Z0-9_:]*) .+$)");
    std::map<std::string, double> samples;
    std::set<std::string> typed;
    std::istringstream lines(text);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, m, type)) {
            // insert reports false for a name that is already in the set, which makes a second
            // TYPE line for one family fail.
            EXPECT_TRUE(typed.insert(m[1]).second) << "TYPE twice: " << line;
        } else if (std::regex_match(line, m, help)) {
        } else if (std::regex_match(line, m, sample)) {
            // Holds the order as well: the family's name is in the set only if its TYPE line has
            // already gone by.
            EXPECT_TRUE(typed.contains(m[1])) << "no TYPE before " << line;
            // The key is the name with its labels, such as ovira_cache_drive_disc_tag{drive="D:"},
            // so samples of one family stay apart and only the same labels twice count as a
            // repeat.
            EXPECT_TRUE(samples.emplace(m[1].str() + m[2].str(), std::stod(m[5])).second)
                << "twice: " << line;
        } else {
            ADD_FAILURE() << "not the text format: '" << line << "'";
        }
    }
    // The format wants the last line ended too, which getline alone would not notice.
    EXPECT_TRUE(text.empty() || text.back() == '\n');
    return samples;
}

// The first whole number after `label` in `text`.
uint32_t number_after(const std::string& text, const std::string& label) {
    const auto at = text.find(label);
    EXPECT_NE(at, std::string::npos) << label << " in\n" << text;
    // stoul skips blanks before the number and stops at the first character after it. A missing
    // label has already failed the test above; the 0 lets the test go on to its other checks.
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
    // Walks back over the digits before the label. The labels in use begin with the blank after
    // the number: for " Flushes." in "12 Flushes." the walk ends at the '1'.
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) {
        --start;
    }
    return static_cast<uint32_t>(std::stoul(text.substr(start, at - start)));
}

// The machine of AppMachine with a web view started on its console. A test changes the machine
// through run and then looks at it over HTTP through get.
class WebViewTest : public pc_run_test::AppMachine {
  protected:
    void SetUp() override {
        // Filled before the base's SetUp, so that the DOS programs are already there when it runs.
        programs_ = pc::dos_programs();
        AppMachine::SetUp();
        web::Endpoint endpoint;  // the loopback address, any free port
        std::string error;
        view_ = pc::WebView::start(*console_, endpoint, error);
        ASSERT_NE(view_, nullptr) << error;
        // The endpoint left the choice of the port to the system, so the real number has to be
        // asked of the server.
        port_ = view_->server().port();
    }
    void TearDown() override {
        // GoogleTest calls TearDown also when an ASSERT in SetUp has failed, and then there may be
        // no view.
        if (view_) {
            // The view was started on *console_, so it is stopped and released before the base
            // takes the machine down.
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

// Compares three accounts of the same reads: the tool's short report, its DEBUG report and
// /metrics. The file read twice is there to give hits, and the last read is one request of a known
// size, 3 sectors.
TEST_F(WebViewTest, MetricsCountWhatTheDosToolCounts) {
    run("read D: \\DATA\\MAPS.DAT");
    run("read D: \\DATA\\MAPS.DAT");
    run("read D: \\DATA\\SKY\\STARS.DAT");
    run("read D: 100 3");
    // Both reports are taken after the last read command and right before /metrics, so that all
    // three describe the same counters.
    const std::string report = run("run ovimon");
    const std::string debug = run("run ovimon DEBUG");
    const HttpReply reply = get("/metrics");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.content_type, "text/plain; version=0.0.4; charset=utf-8");
    const auto m = parse_prometheus(reply.body);

    // The short report: "Misses Hits" over their numbers.
    std::istringstream figures(report.substr(report.find("Hits\n") + 5));
    uint32_t sectors_left = 0, agings = 0, misses = 0, hits = 0;
    // The numbers stand in this order on the line after the headings; the 5 above skips "Hits\n".
    figures >> sectors_left >> agings >> misses >> hits;
    // With no misses or no hits the comparisons below could hold between zeros and show nothing.
    ASSERT_GT(misses, 0u) << report;
    ASSERT_GT(hits, 0u) << report;
    EXPECT_EQ(m.at("ovira_cache_hits_total"), hits);
    EXPECT_EQ(m.at("ovira_cache_misses_total"), misses);
    // The tool prints the sectors that are left, the metrics give all and used, so the difference
    // is compared.
    EXPECT_EQ(m.at("ovira_cache_ram_sectors") - m.at("ovira_cache_ram_sectors_used"), sectors_left);

    // The full report: the size histogram "k:count" (buckets of 0 left
    // out), the CD commands, flushes.
    const auto from = debug.find("Total Requests");
    // Cuts out the lines between the "Total Requests" line and "Transfer Rate", so that the
    // pattern below does not pick up pairs of numbers from other parts of the report.
    const std::string sizes =
        debug.substr(debug.find('\n', from), debug.find("Transfer Rate") - debug.find('\n', from));
    std::map<std::string, uint32_t> shown;
    // Matches entries such as "3:2" and ">32:1": the size in group 1, the count in group 2.
    static const std::regex bucket(R"((>?[0-9]+):([0-9]+))");
    for (std::sregex_iterator it(sizes.begin(), sizes.end(), bucket), end; it != end; ++it) {
        shown[(*it)[1]] = static_cast<uint32_t>(std::stoul((*it)[2]));
    }
    ASSERT_FALSE(shown.empty()) << debug;
    double requests = 0;
    // 1 to 32 are sizes in sectors; 33 stands for everything larger, which the tool calls ">32"
    // and the metrics "more".
    for (uint32_t k = 1; k <= 33; ++k) {
        const std::string name = k == 33 ? ">32" : std::to_string(k);
        const std::string key = "ovira_cache_requests_by_size_total{sectors=\"" +
                                (k == 33 ? std::string("more") : name) + "\"}";
        // The block's first entry shares its top byte with the disc tag; the
        // count is its low 24 bits.
        const uint32_t dos = shown.contains(name) ? shown[name] : 0;
        // With disc tag 1 and a count of 5 the first entry reads 0x01000005, and the mask leaves
        // 5. A size that the tool left out is expected as 0.
        EXPECT_EQ(m.at(key), k == 1 ? dos & 0xFFFFFF : dos) << key;
        requests += m.at(key);
    }
    // Each request has one size and is either a hit or a miss, so both ways of counting give the
    // same sum.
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

// Returns the rows as numbers and gives the first line back through `header`. A cell that does not
// start with a number makes stoul throw, which fails the test.
std::vector<std::vector<uint32_t>> parse_csv(const std::string& text, std::string& header) {
    std::istringstream lines(text);
    std::getline(lines, header);
    std::vector<std::vector<uint32_t>> rows;
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<uint32_t> row;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ',')) {
            row.push_back(static_cast<uint32_t>(std::stoul(cell)));
        }
        // One cell for each of the six columns that the header names.
        EXPECT_EQ(row.size(), 6u) << line;
        rows.push_back(row);
    }
    return rows;
}

TEST_F(WebViewTest, StatsCsvHasThePeriodsOfKnownReads) {
    // Period 1: the first reads, mostly misses; period 2: nothing; period
    // 3: the same file again, all hits.
    run("read D: \\DATA\\MAPS.DAT");
    // The counters after the first read; the rows below are worked out from this and the second
    // snapshot.
    const pc_run_test::Figures first = figures();
    // From a time within period 1 this passes 3000 and 6000 and ends in period 3. The advance
    // after the second read then passes 9000 and closes that period, so there are three rows in
    // all.
    run("clock advance 6000");
    run("read D: \\DATA\\MAPS.DAT");
    const pc_run_test::Figures second = figures();
    run("clock advance 3000");
    ASSERT_GT(first.misses, 0u);
    // No new miss: the second read was served from the cache as a whole, which is why the third
    // row expects 0 misses.
    EXPECT_EQ(second.misses, first.misses);
    ASSERT_GT(second.hits, first.hits);

    const HttpReply reply = get("/stats.csv");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.content_type, "text/csv; charset=utf-8");
    std::string header;
    const auto rows = parse_csv(reply.body, header);
    EXPECT_EQ(header, "time_ms,hits,misses,total_hits,total_misses,hit_rate_percent");
    // Has to stop the test when it fails: the loop below uses the row's number as an index into
    // `expected`, which has three entries.
    ASSERT_EQ(rows.size(), 3u) << reply.body;
    // Whole percent, rounded down as in the CSV: 1 hit and 2 misses give 33. The check that
    // first.misses is above 0 also keeps the divisor from being 0.
    const auto rate = [](const pc_run_test::Figures& f) { return f.hits * 100 / (f.hits + f.misses); };
    // A row's own hits and misses are the growth within its period, the totals run on. So the
    // quiet second period has 0 and 0 but repeats the totals and the rate of the first.
    const std::vector<uint32_t> expected[] = {
        {3000, first.hits, first.misses, first.hits, first.misses, rate(first)},
        {6000, 0, 0, first.hits, first.misses, rate(first)},
        {9000, second.hits - first.hits, 0, second.hits, second.misses, rate(second)},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i], expected[i]) << "row " << i << "\n" << reply.body;
    }
    // The DOS tool's counters are the last row's totals.
    const std::string report = run("run ovimon");
    std::istringstream figures_line(report.substr(report.find("Hits\n") + 5));
    uint32_t left = 0, agings = 0, misses = 0, hits = 0;
    figures_line >> left >> agings >> misses >> hits;
    // Cells 3 and 4 are total_hits and total_misses.
    EXPECT_EQ(rows.back()[3], hits);
    EXPECT_EQ(rows.back()[4], misses);

    // "stats csv FILE" writes the same series.
    const auto file = dir_.path() / "stats.csv";
    EXPECT_EQ(run("stats csv " + file.string()), "Wrote 3 rows of 3 s to " + file.string() + "\n");
    // Byte for byte the same as the answer above, which needs that no further period ends between
    // the request and the command.
    EXPECT_EQ(testing_support::read_file(file), reply.body);
}

TEST_F(WebViewTest, ThePageAndWhatIsNotServed) {
    const HttpReply page = get("/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
    // These two texts stand for the whole page: the canvas that shows the desktop and the script
    // that opens the connection for it.
    EXPECT_NE(page.body.find("<canvas id=\"screen\""), std::string::npos);
    EXPECT_NE(page.body.find("new WebSocket("), std::string::npos);
    const struct {
        const char* method;
        const char* target;
        int status;
        // null: the body is not compared, as the figures in it are not fixed.
        const char* body;
    } cases[] = {
        {"GET", "/nothing", 404, "no such page: /nothing\n"},
        {"GET", "/metrics/x", 404, "no such page: /metrics/x\n"},
        {"POST", "/metrics", 405, "only GET is served here\n"},
        {"DELETE", "/", 405, "only GET is served here\n"},
        {"HEAD", "/metrics", 200, ""},
        {"GET", "/windows", 200, "[]\n"},  // no Windows yet
        {"GET", "/metrics?x=1", 200, nullptr},
    };
    // An unknown path gives 404 with its name, another method than GET or HEAD gives 405 even on a
    // known path, and HEAD gives the status without the body. A query behind the path does not
    // change which page is served.
    for (const auto& c : cases) {
        const HttpReply reply = http_get(port_, c.target, c.method);
        EXPECT_EQ(reply.status, c.status) << c.method << " " << c.target;
        if (c.body != nullptr) {
            EXPECT_EQ(reply.body, c.body) << c.method << " " << c.target;
        }
    }
}

// Browsers do not hold WebSockets to the same-origin rule, so a page from anywhere could try to
// connect. They do send the Origin header along, and the server decides by it.
TEST_F(WebViewTest, OnlyItsOwnPageMayOpenTheDesktop) {
    const std::string upgrade =
        "Connection: Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Version: 13\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
    // The port is part of an origin, which is why the same address with port 1 is refused below.
    // "null" is what browsers send for pages without an origin of their own, such as sandboxed
    // frames.
    const std::string own = "http://127.0.0.1:" + std::to_string(port_);
    const struct {
        std::string origin;
        int status;
    } cases[] = {
        {"", 101},  // not a browser
        {"Origin: " + own + "\r\n", 101},
        {"Origin: http://elsewhere.example\r\n", 403},
        {"Origin: http://127.0.0.1:1\r\n", 403},
        {"Origin: null\r\n", 403},
    };
    for (const auto& c : cases) {
        // An upgrade needs HTTP/1.1, so the default of 1.0 is replaced. http_get returns after the
        // head of a 101 instead of waiting for a body.
        const HttpReply reply = http_get(port_, "/ws", "GET", upgrade + c.origin, "1.1");
        EXPECT_EQ(reply.status, c.status) << c.origin;
    }
}

TEST_F(WebViewTest, WindowsListsTheSessionsWindowsWhileItRuns) {
    run("win");
    run("cd C:\\OVIRA95");
    run("run ovimon");
    // The command prints nothing once the window is there. Without the wait the list could be
    // asked for before the program has made its window.
    ASSERT_EQ(run("wait-window ovimon"), "");
    std::string list = get("/windows").body;
    EXPECT_NE(list.find("\"class\": \"ovimon\", \"title\": \"Ovira Statistics\""),
              std::string::npos)
        << list;
    // The '/' parts the menu from its entry, and '&' marks the letter that Windows underlines, as
    // in the menu's own text.
    run("menu ovimon &Help/&About Ovimon...");
    list = get("/windows").body;
    // "#32770" is the class that Windows gives to dialog boxes.
    EXPECT_NE(list.find("\"class\": \"#32770\", \"title\": \"About Ovira Statistics\""),
              std::string::npos)
        << list;
    console_->stop_windows();
    // The session is over but the server goes on, and it answers with an empty list instead of an
    // error.
    EXPECT_EQ(get("/windows").body, "[]\n");
    // A new session is shown as well.
    run("win");
    run("run ovimon");
    ASSERT_EQ(run("wait-window ovimon"), "");
    // The view was started before either session, so it has to ask for the current one at each
    // request.
    EXPECT_NE(get("/windows").body.find("\"class\": \"ovimon\""), std::string::npos);
}

TEST_F(WebViewTest, StatsCommandShowsTheFigures) {
    // The same three sectors twice: the first read is the miss, the second the hit. That makes the
    // 50% and, with both requests of size 3, the "3:2" below.
    run("read D: 100 3");
    run("read D: 100 3");
    const std::string text = run("stats");
    for (const char* line :
         {"hits 1  misses 1  hit rate 50%  partial hits 0\n",
          "requests by size (sectors:count): 3:2\n",
          "RAM cache 2048 KB, ", "FMV off\n", "D: disc tag 1 (current)\n",
          "E: disc tag 0\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    // The same text, but for whether the file is being written just then.
    const auto settled = [](std::string shown) {
        if (const auto at = shown.find(", writing"); at != std::string::npos) {
            // ", writing" has 9 characters. It is taken out of both texts, because the state may
            // change between the command and the request.
            shown.erase(at, 9);
        }
        return shown;
    };
    EXPECT_EQ(settled(get("/stats").body), settled(text));
    // A missing file name and an unknown format get the same usage line.
    EXPECT_EQ(run("stats csv"), "error: usage: stats | stats csv FILE\n");
    EXPECT_EQ(run("stats pdf x"), "error: usage: stats | stats csv FILE\n");
    // The folder is not made, so the file cannot be opened for writing.
    const auto nowhere = dir_.path() / "nofolder" / "s.csv";
    EXPECT_EQ(run("stats csv " + nowhere.string()), "error: cannot write " + nowhere.string() + "\n");
}

// The launcher's option, as a person gives it.
TEST(WebOption, BadAddressesAreRefusedAndOthersSaid) {
    testing_support::TempDir dir;
    pc_run_test::write_app_machine(dir.path() / "m");
    const std::string folder = (dir.path() / "m").string();
    {
        ChildProcess child({OVIRAPC_PATH, "--machine", folder, "--web", "localhost:80"}, "");
        // Status 2 is for an option that cannot be understood; an address that is well formed but
        // cannot be used gives 1, as in the last block.
        EXPECT_EQ(child.wait_exit(20000), 2);
        EXPECT_NE(child.output().find("ovirapc: --web: 'localhost' is not an IP address"),
                  std::string::npos)
            << child.output();
    }
    {
        // Port 0 lets the system choose, so the test needs no particular port to be free. The -c
        // command makes the launcher end by itself.
        ChildProcess child({OVIRAPC_PATH, "--machine", folder, "--web", "127.0.0.1:0", "-c",
                            "drives"},
                           "");
        EXPECT_EQ(child.wait_exit(20000), 0);
        EXPECT_NE(child.output().find("The desktop in a browser: http://127.0.0.1:"),
                  std::string::npos)
            << child.output();
        // On the loopback address no other computer can connect, so the warning must not appear.
        EXPECT_EQ(child.output().find("Anyone who can reach"), std::string::npos);
    }
    {
        ChildProcess child({OVIRAPC_PATH, "--machine", folder, "--web", "0.0.0.0:0", "-c",
                            "drives"},
                           "");
        EXPECT_EQ(child.wait_exit(20000), 0);
        EXPECT_NE(child.output().find("can see and use this desktop and read the figures: it "
                                      "asks for no password."),
                  std::string::npos)
            << child.output();
    }
    {
        // A port that is taken, named: an error, not another port.
        web::Endpoint endpoint;
        std::string error;
        // Holds the port until the end of the block, so it is still taken while the child tries to
        // listen on it. The server gets null as its second argument because no request is sent to
        // it.
        auto taken = web::WebServer::start(endpoint, nullptr, error);
        ASSERT_NE(taken, nullptr) << error;
        const std::string where = "127.0.0.1:" + std::to_string(taken->port());
        ChildProcess child({OVIRAPC_PATH, "--machine", folder, "--web", where, "-c", "drives"},
                           "");
        EXPECT_EQ(child.wait_exit(20000), 1);
        EXPECT_NE(child.output().find("ovirapc: web view: cannot listen on " + where),
                  std::string::npos)
            << child.output();
    }
}

}  // namespace

}  // namespace web_test
