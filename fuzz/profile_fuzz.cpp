// Profile text (OVIRA95.INI) as KERNEL's profile calls read and write it.
// The input's first line is "section=key=value" for the calls; the rest is
// the file's text.

#include "fuzz/fuzz_input.h"
#include "platform/win16/profile_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = fuzz::text_of(data, size);
    std::string_view request = fuzz::first_line(text);
    // "section=key=value": the parts, any of them empty.
    std::string_view parts[3];
    for (auto& part : parts) {
        const size_t end = request.find('=');
        part = request.substr(0, end);
        request = end == std::string_view::npos ? std::string_view() : request.substr(end + 1);
    }
    const auto& [sec, key, value] = parts;
    (void)win16::find_profile_value(text, sec, key);
    (void)win16::profile_section_names(text);
    (void)win16::profile_key_names(text, sec);
    for (uint16_t buffer : {0, 1, 2, 16, 4096}) {
        (void)win16::get_profile_string(text, sec, key, value, buffer);
        (void)win16::get_profile_string(text, sec, std::nullopt, value, buffer);
        (void)win16::get_profile_string(text, std::nullopt, std::nullopt, value, buffer);
    }
    (void)win16::get_profile_int(text, sec, key, -1);
    (void)win16::write_profile_string(text, sec, key, value);
    (void)win16::write_profile_string(text, sec, key, std::nullopt);
    (void)win16::write_profile_string(text, sec, std::nullopt, std::nullopt);
    return 0;
}
