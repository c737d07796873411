#include "platform/cachedriver/options.h"

#include <charconv>
#include <vector>

#include "platform/base/text.h"
#include "platform/cachedriver/fmv.h"

namespace cachedriver {

std::optional<Flavour> flavour_of(std::string_view file_name) {
    const auto slash = file_name.find_last_of("\\/:");
    const std::string name =
        base::upper(slash == std::string_view::npos ? file_name : file_name.substr(slash + 1));
    if (name == "VIRA10.386") {
        return Flavour::vira10;
    }
    if (name == "VIRA95.386") {
        return Flavour::vira95;
    }
    return std::nullopt;
}

std::string_view extension(Flavour flavour) {
    return flavour == Flavour::vira10 ? "QVX" : "KWZ";
}

std::string_view driver_name(Flavour flavour) {
    return flavour == Flavour::vira10 ? "VIRA10.386" : "VIRA95.386";
}

namespace {

std::optional<uint32_t> number(std::string_view text, uint32_t max) {
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value > max) {
        return std::nullopt;
    }
    return value;
}

// The value of "/L=value" or "/L:value"; nothing without a separator.
std::optional<std::string_view> value_of(std::string_view word) {
    const auto separator = word.find_first_of("=:");
    if (separator == std::string_view::npos) {
        return std::nullopt;
    }
    return word.substr(separator + 1);
}

bool apply(std::string_view word, Options& options, std::optional<uint16_t>& t,
           std::optional<uint16_t>& x, std::string& error) {
    const auto bad = [&](std::string_view why) {
        error = "bad option " + std::string(word) + ": " + std::string(why);
        return false;
    };
    if (word.size() < 2 || word[0] != '/') {
        return bad("options begin with '/'");
    }
    const char letter = base::upper(word[1]);
    if (letter == 'T' || letter == 'X') {
        const auto value = value_of(word);
        const auto parsed = value ? number(*value, 0xFFFF) : std::nullopt;
        if (!parsed) {
            return bad("expected a number 0 to 65535 after '='");
        }
        (letter == 'T' ? t : x) = static_cast<uint16_t>(*parsed);
        return true;
    }
    // Our own options: one letter, then '=' or ':'.
    if (word.size() < 3 || (word[2] != '=' && word[2] != ':')) {
        return bad("unknown option");
    }
    const std::string_view value = word.substr(3);
    switch (letter) {
        case 'D':
            if (value.empty() || value.size() > 8) {
                return bad("a device name has 1 to 8 characters");
            }
            options.device = base::upper(value);
            return true;
        case 'R': {
            const auto kb = number(value, kMaxRamKb);
            if (!kb) {
                return bad("expected the RAM cache size in KB, 0 to 65536");
            }
            options.ram_kb = *kb;
            return true;
        }
        case 'V': {
            const std::string variant = base::upper(value);
            if (variant != "XT" && variant != "STD") {
                return bad("the variant is XT or STD");
            }
            options.xt = variant == "XT";
            return true;
        }
        case 'A': {
            const std::string drive = base::upper(value);
            const bool letter_only = drive.size() == 1 || (drive.size() == 2 && drive[1] == ':');
            if (!letter_only || drive[0] < 'C' || drive[0] > 'Z') {
                return bad("expected a drive letter C to Z");
            }
            options.file_drive = static_cast<uint8_t>(drive[0] - 'A');
            return true;
        }
        default:
            return bad("unknown option");
    }
}

}  // namespace

std::optional<Options> parse_options(std::string_view text, std::string& error) {
    Options options;
    std::optional<uint16_t> t;
    std::optional<uint16_t> x;
    for (const std::string_view word : base::split_words(text)) {
        if (!apply(word, options, t, x, error)) {
            return std::nullopt;
        }
    }
    if (options.device.empty()) {
        error = "no /D:NAME option naming the CD-ROM device to accelerate";
        return std::nullopt;
    }
    options.fmv = fmv::from_options(t, x);
    return options;
}

}  // namespace cachedriver
