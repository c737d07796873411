#include "platform/system/config_sys.h"

#include <cctype>

#include "platform/base/text.h"

namespace pcsys {

std::vector<DeviceLine> device_lines(std::string_view config_sys) {
    std::vector<DeviceLine> lines;
    int number = 0;
    for (std::string_view line : base::split_lines(config_sys)) {
        ++number;
        line = base::trim(line, base::kWhitespace);
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string keyword =
            base::lower(base::trim(line.substr(0, equals), base::kWhitespace));
        if (keyword != "device" && keyword != "devicehigh") {
            continue;
        }
        std::string_view rest = base::trim(line.substr(equals + 1), base::kWhitespace);
        const auto blank = rest.find_first_of(" \t");
        DeviceLine entry;
        entry.line_number = number;
        entry.path = std::string(rest.substr(0, blank));
        entry.options = blank == std::string_view::npos
                            ? ""
                            : std::string(base::trim(rest.substr(blank), base::kWhitespace));
        const auto slash = entry.path.find_last_of("\\/:");
        entry.file_name =
            base::lower(slash == std::string::npos ? entry.path : entry.path.substr(slash + 1));
        lines.push_back(std::move(entry));
    }
    return lines;
}

}  // namespace pcsys
