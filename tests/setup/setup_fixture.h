#pragma once
// A machine with the cache driver, a pattern disc in D: and a Windows
// session on the virtual clock, on which the setup program is started by
// hand or from Ovimon's menu, and driven through its dialogs.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/session/automation.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/win16/menu_automation.h"
#include "platform/win16/windows.h"
#include "tests/support/test_machine.h"

namespace setup_test {

inline constexpr char kVira95Line[] = "DEVICE=C:\\OVIRA95\\VIRA95.386 /D:MSCD001\r\n";
inline constexpr uint32_t kImageSectors = 2000;

inline constexpr char kVira10Line[] = "DEVICE=C:\\OVIRA\\VIRA10.386 /D:MSCD001\r\n";

struct SetupMachine {
    std::string config_sys = kVira95Line;
    std::map<std::string, std::string> settings;  // [machine] keys
    std::string speed = "4x/150ms";               // of D:
    uint32_t disc_sectors = kImageSectors;        // of D:'s pattern disc
    std::map<std::string, std::string> c_keys;    // more keys of [C:]
    std::optional<uint64_t> free_bytes;           // of C:
    std::map<char, std::string> extra_fixed;      // drive letter -> folder name
    std::optional<uint32_t> file_slots = 500;     // an acceleration file in C:'s root
    std::string file_name = "CVIRA10.KWZ";
};

class SetupTest : public testing_support::MachineTest {
  protected:
    void SetUp() override { boot(SetupMachine{}); }

    void boot(const SetupMachine& setup);
    [[nodiscard]] bool running(const std::string& program);

    // The active dialog's or message box's button; false when it has none.
    bool press(const std::string& label);
    [[nodiscard]] std::string text(int16_t id);
    [[nodiscard]] session::ControlInfo control(int16_t id);
    [[nodiscard]] std::optional<std::string> message_box_text();

    // Ovimon's menu.
    void choose(const std::string& path);
    [[nodiscard]] bool enabled(int id);

    // Runs `body` as a task of its own, to its end.
    void probe(std::function<void()> body);

    [[nodiscard]] std::filesystem::path c_drive() const;
    [[nodiscard]] std::filesystem::path drive_folder(const std::string& name) const;
};

}  // namespace setup_test
