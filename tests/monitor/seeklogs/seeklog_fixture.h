#pragma once
// Ovimon with its Seeklogs: Seeklog files and seeklog.dir in its current
// directory (the root of C:), a product CD with Seeklogs of its own, and
// stand-ins for Ovipre and Ovirec that note how they were started and may
// keep a window of their class open. Everything is driven through the
// menu, the dialogs' buttons, lists and typing, on the virtual clock.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/monitor/monitor_fixture.h"

namespace seeklogs_test {

using monitor_test::MonitorSetup;
using monitor_test::MonitorTest;

// What the stand-ins saw; reset for every test.
struct StartedPrograms {
    std::vector<std::string> ovipre;  // command tails, in order
    std::vector<std::string> ovirec;
    std::vector<std::string> order;  // "ovipre" / "ovirec" as started
    bool keep_window = false;        // a started stand-in stays until closed
};
extern StartedPrograms started;

class SeeklogTest : public MonitorTest {
  protected:
    void SetUp() override;

    // Boots, registers the stand-ins (or, with `real`, Ovipre and Ovirec
    // themselves, or with `none` neither) and leaves Ovimon to start().
    enum class Programs { stand_ins, real, none };
    void boot_with(const MonitorSetup& setup, bool real = false);
    void boot_with(const MonitorSetup& setup, Programs programs);

    [[nodiscard]] std::filesystem::path machine_folder() const;
    [[nodiscard]] std::filesystem::path c() const { return machine_folder() / "drives/c"; }

    // A Seeklog file of the title with these sectors, on the host.
    static void write_seeklog(const std::filesystem::path& file, const std::string& title,
                              const std::vector<uint32_t>& sectors = {});
    void write_dir(const std::vector<std::pair<std::string, std::string>>& records);
    // A product CD (label OVIRA95) holding these Seeklogs under
    // OVIRA95\SEEKLOGS, put into `drive`.
    void insert_product_cd(char drive, const std::vector<std::pair<std::string, std::string>>& logs,
                           const std::vector<uint32_t>& sectors = {16, 17, 18, 40});
    // The bytes of a file, "" when there is none.
    [[nodiscard]] std::string file(const std::filesystem::path& path);
    // The cache driver's FMV parameter.
    [[nodiscard]] int32_t fmv_parameter();
    // The load limit of the test machines' 500-slot acceleration file.
    static constexpr int kLoadLimit = 450;
    void insert(char drive, const std::filesystem::path& image);
    void eject(char drive);
    [[nodiscard]] std::filesystem::path pattern_image(uint32_t disc);

    // The manual Seeklog name of pattern disc `disc`: "%lX.QVX" of its identifier.
    [[nodiscard]] static std::string manual_name(uint32_t disc);

    void choose(const std::string& path);
    [[nodiscard]] std::string caption();  // of the active dialog, "" for none
    [[nodiscard]] session::ControlInfo control(int16_t id);
    void press(const std::string& button);
    void select(int16_t id, const std::string& item);
    void type(const std::string& text);
    // The list of D_SEEKLOG, as shown.
    [[nodiscard]] std::vector<std::string> items() { return control(804).items; }
    void close_stand_in(const std::string& class_name);
    // Lets the ticks pass until no Ovipre and no Ovirec window is left.
    void wait_programs_gone();
};

}  // namespace seeklogs_test
