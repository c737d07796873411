#include "platform/dos/dos_names.h"

#include "platform/base/text.h"
#include "platform/dos/dos_services.h"

namespace dos {

namespace {

constexpr size_t kNameLength = 8;
constexpr size_t kExtensionLength = 3;

std::optional<std::string> normalise(std::string_view name, bool wildcards) {
    if (name.empty() || name == "." || name == "..") {
        return std::nullopt;
    }
    const auto dot = name.find('.');
    std::string_view stem = name.substr(0, dot);
    std::string_view extension =
        dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (stem.empty() || stem.size() > kNameLength || extension.size() > kExtensionLength ||
        extension.find('.') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(name.size());
    auto take = [&](std::string_view part) {
        for (char c : part) {
            if (!is_name_char(c) && !(wildcards && (c == '?' || c == '*'))) {
                return false;
            }
            out.push_back(base::upper(c));
        }
        return true;
    };
    if (!take(stem)) {
        return std::nullopt;
    }
    if (!extension.empty()) {
        out.push_back('.');
        if (!take(extension)) {
            return std::nullopt;
        }
    }
    return out;
}

void fill_part(std::string_view part, char* out, size_t width) {
    for (size_t i = 0; i < width; ++i) {
        if (i < part.size() && part[i] == '*') {
            for (; i < width; ++i) {
                out[i] = '?';
            }
            return;
        }
        out[i] = i < part.size() ? base::upper(part[i]) : ' ';
    }
}

}  // namespace

bool is_name_char(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        return true;
    }
    constexpr std::string_view kPunctuation = "!#$%&'()-@^_`{}~";
    return kPunctuation.find(c) != std::string_view::npos;
}

std::optional<std::string> to_83(std::string_view name) {
    return normalise(name, false);
}

std::optional<std::string> to_83_pattern(std::string_view name) {
    return normalise(name, true);
}

bool is_device_name(std::string_view name) {
    const std::string_view part = name.substr(0, name.find('.'));
    if (part.size() < 3 || part.size() > 6) {
        return false;
    }
    const std::string text = base::upper(part);
    if (text == "CON" || text == "NUL" || text == "AUX" || text == "PRN" || text == "CLOCK$") {
        return true;
    }
    if (text.size() == 4) {
        const std::string_view stem = std::string_view(text).substr(0, 3);
        const char digit = text[3];
        return (stem == "COM" && digit >= '1' && digit <= '4') ||
               (stem == "LPT" && digit >= '1' && digit <= '3');
    }
    return false;
}

FcbName fcb_form(std::string_view name) {
    FcbName out;
    out.fill(' ');
    if (name == "." || name == "..") {
        for (size_t i = 0; i < name.size(); ++i) {
            out[i] = '.';
        }
        return out;
    }
    const auto dot = name.find('.');
    fill_part(name.substr(0, dot), out.data(), kNameLength);
    if (dot != std::string_view::npos) {
        fill_part(name.substr(dot + 1), out.data() + kNameLength, kExtensionLength);
    }
    return out;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
    const FcbName want = fcb_form(pattern);
    const FcbName have = fcb_form(name);
    for (size_t i = 0; i < want.size(); ++i) {
        if (want[i] != '?' && want[i] != have[i]) {
            return false;
        }
    }
    return true;
}

bool attributes_match(uint8_t entry, uint8_t mask) {
    constexpr uint8_t kSelective = kHidden | kSystem | kDirectory;
    return (entry & kSelective & ~mask) == 0;
}

std::string label_name(std::string_view label) {
    // A label is reported as the disc records it: tools tell "OVIRA95" from
    // "ovira95".
    std::string text(base::trim_end(label.substr(0, kNameLength + kExtensionLength), " "));
    if (text.size() > kNameLength) {
        text.insert(kNameLength, 1, '.');
    }
    return text;
}

}  // namespace dos
