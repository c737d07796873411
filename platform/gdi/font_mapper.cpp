#include "platform/gdi/font_mapper.h"

#include <algorithm>
#include <array>

#include "platform/base/text.h"

namespace gdi {
namespace {

enum class Family { sans, serif, mono };

struct Alias {
    std::string_view name;
    Family family;
    bool always_bold;
};

constexpr std::array<Alias, 12> kAliases = {{
    {"arial", Family::sans, false},
    {"ms sans serif", Family::sans, false},
    {"helv", Family::sans, false},
    {"helvetica", Family::sans, false},
    {"ms shell dlg", Family::sans, false},
    {"system", Family::sans, true},
    {"times new roman", Family::serif, false},
    {"tms rmn", Family::serif, false},
    {"ms serif", Family::serif, false},
    {"courier new", Family::mono, false},
    {"courier", Family::mono, false},
    {"fixedsys", Family::mono, true},
}};

constexpr int kBoldFrom = 600;

}  // namespace

FaceChoice map_face(std::string_view face_name, int weight, bool italic) {
    Family family = Family::sans;
    bool bold = weight >= kBoldFrom;
    for (const Alias& alias : kAliases) {
        if (base::iequals(face_name, alias.name)) {
            family = alias.family;
            bold = bold || alias.always_bold;
            break;
        }
    }
    std::string file = "Liberation";
    file += family == Family::sans ? "Sans" : family == Family::serif ? "Serif" : "Mono";
    if (bold && italic) {
        file += "-BoldItalic";
    } else if (bold) {
        file += "-Bold";
    } else if (italic) {
        file += "-Italic";
    } else {
        file += "-Regular";
    }
    constexpr uint8_t kRoman = 0x10;
    constexpr uint8_t kSwiss = 0x20;
    constexpr uint8_t kModern = 0x30;
    const uint8_t family_bits = family == Family::sans    ? kSwiss
                                : family == Family::serif ? kRoman
                                                          : kModern;
    return {file + ".ttf", bold, family_bits, family == Family::mono};
}

}  // namespace gdi
