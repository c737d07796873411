#include "platform/win16/profile_text.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/base/text.h"

namespace win16 {
namespace {

enum class LineKind { other, header, key };

// One line of the file, as offsets into the text so that writes can splice.
struct Line {
    size_t begin = 0;        // first character
    size_t content_end = 0;  // end of the line without its CR LF or LF
    size_t end = 0;          // just past the line's ending
    LineKind kind = LineKind::other;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // a key's value, trimmed, quotes kept
    size_t value_begin = 0;  // where a key's value starts (after blanks)
};

Line classify(std::string_view text, size_t begin, size_t content_end, size_t end) {
    Line line;
    line.begin = begin;
    line.content_end = content_end;
    line.end = end;
    const std::string_view content = text.substr(begin, content_end - begin);
    const std::string_view body = base::trim(content);
    if (body.empty() || body.front() == ';') {
        return line;
    }
    if (body.front() == '[') {
        const std::string_view inside = body.substr(1);
        line.kind = LineKind::header;
        line.name = base::trim(inside.substr(0, inside.find(']')));
        return line;
    }
    const size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
        return line;
    }
    const std::string_view name = base::trim(content.substr(0, equals));
    if (name.empty()) {
        return line;
    }
    const std::string_view value = base::trim_start(content.substr(equals + 1));
    const size_t value_at = content.size() - value.size();
    line.kind = LineKind::key;
    line.name = name;
    line.value = base::trim_end(value);
    line.value_begin = begin + value_at;
    return line;
}

// Lines end in CR LF, in LF or in CR alone.
std::vector<Line> split(std::string_view text) {
    std::vector<Line> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t stop = text.find_first_of("\r\n", at);
        size_t content_end = stop == std::string_view::npos ? text.size() : stop;
        size_t end = stop == std::string_view::npos ? text.size() : stop + 1;
        if (stop != std::string_view::npos && text[stop] == '\r' && end < text.size() &&
            text[end] == '\n') {
            ++end;
        }
        lines.push_back(classify(text, at, content_end, end));
        at = end;
    }
    return lines;
}

// A section: its header line and the lines up to the next header.
struct Section {
    size_t header = 0;  // index of the header line
    size_t end = 0;     // index past its last line
};

std::vector<Section> sections_named(const std::vector<Line>& lines, std::string_view name) {
    std::vector<Section> found;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != LineKind::header || !base::iequals(lines[i].name, name)) {
            continue;
        }
        size_t end = i + 1;
        while (end < lines.size() && lines[end].kind != LineKind::header) {
            ++end;
        }
        found.push_back({i, end});
    }
    return found;
}

std::optional<Section> first_section(const std::vector<Line>& lines, std::string_view name) {
    if (base::trim(name).empty()) {
        return std::nullopt;
    }
    const std::vector<Section> found = sections_named(lines, base::trim(name));
    if (found.empty()) {
        return std::nullopt;
    }
    return found.front();
}

std::optional<size_t> find_key(const std::vector<Line>& lines, Section section,
                               std::string_view key) {
    for (size_t i = section.header + 1; i < section.end; ++i) {
        if (lines[i].kind == LineKind::key && base::iequals(lines[i].name, key)) {
            return i;
        }
    }
    return std::nullopt;
}

std::string_view unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

void add_once(std::vector<std::string>& names, std::string_view name) {
    const bool known = std::any_of(names.begin(), names.end(),
                                   [&](const std::string& n) { return base::iequals(n, name); });
    if (!known) {
        names.emplace_back(name);
    }
}

ProfileRead copy_string(std::string_view s, uint16_t buffer_size) {
    if (buffer_size == 0) {
        return {};
    }
    const size_t copied = std::min<size_t>(s.size(), buffer_size - 1u);
    ProfileRead read;
    read.buffer.assign(s.substr(0, copied));
    read.buffer.push_back('\0');
    read.count = static_cast<uint16_t>(copied);
    return read;
}

ProfileRead copy_list(const std::vector<std::string>& names, uint16_t buffer_size) {
    std::string all;
    for (const std::string& name : names) {
        all += name;
        all.push_back('\0');
    }
    all.push_back('\0');
    ProfileRead read;
    if (all.size() <= buffer_size) {
        read.buffer = std::move(all);
        read.count = static_cast<uint16_t>(read.buffer.size() - 1);
    } else if (buffer_size < 2) {
        read.buffer.assign(buffer_size, '\0');
    } else {
        // Cut the list, last name included, and end it as a list again.
        read.buffer = all.substr(0, buffer_size - 2u);
        read.buffer.append(2, '\0');
        read.count = static_cast<uint16_t>(buffer_size - 2u);
    }
    return read;
}

bool has_control(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool writable_section(std::string_view name) {
    return !name.empty() && !has_control(name) && name.find(']') == std::string_view::npos;
}

bool writable_key(std::string_view name) {
    return !name.empty() && !has_control(name) && name.find('=') == std::string_view::npos &&
           name.front() != ';' && name.front() != '[';
}

// The text without the lines of each range [first, last); ranges in file order.
std::string without_lines(std::string_view text, const std::vector<Line>& lines,
                          const std::vector<std::pair<size_t, size_t>>& ranges) {
    std::string out;
    size_t kept_from = 0;
    for (const auto& [first, last] : ranges) {
        out.append(text.substr(kept_from, lines[first].begin - kept_from));
        kept_from = lines[last - 1].end;
    }
    out.append(text.substr(kept_from));
    return out;
}

std::string key_line(std::string_view key, std::string_view value) {
    std::string line(key);
    line.push_back('=');
    line.append(value);
    line.append("\r\n");
    return line;
}

}  // namespace

std::optional<std::string> find_profile_value(std::string_view text, std::string_view section,
                                              std::string_view key) {
    const std::vector<Line> lines = split(text);
    const std::optional<Section> found = first_section(lines, section);
    if (!found || base::trim(key).empty()) {
        return std::nullopt;
    }
    const std::optional<size_t> line = find_key(lines, *found, base::trim(key));
    if (!line) {
        return std::nullopt;
    }
    return std::string(unquote(lines[*line].value));
}

std::vector<std::string> profile_section_names(std::string_view text) {
    std::vector<std::string> names;
    for (const Line& line : split(text)) {
        if (line.kind == LineKind::header && !line.name.empty()) {
            add_once(names, line.name);
        }
    }
    return names;
}

std::vector<std::string> profile_key_names(std::string_view text, std::string_view section) {
    const std::vector<Line> lines = split(text);
    std::vector<std::string> names;
    if (const std::optional<Section> found = first_section(lines, section)) {
        for (size_t i = found->header + 1; i < found->end; ++i) {
            if (lines[i].kind == LineKind::key) {
                add_once(names, lines[i].name);
            }
        }
    }
    return names;
}

ProfileRead get_profile_string(std::string_view text, std::optional<std::string_view> section,
                               std::optional<std::string_view> key, std::string_view default_value,
                               uint16_t buffer_size) {
    if (!section) {
        return copy_list(profile_section_names(text), buffer_size);
    }
    if (!key) {
        return copy_list(profile_key_names(text, *section), buffer_size);
    }
    if (const std::optional<std::string> value = find_profile_value(text, *section, *key)) {
        return copy_string(*value, buffer_size);
    }
    return copy_string(base::trim_end(default_value), buffer_size);
}

uint16_t get_profile_int(std::string_view text, std::string_view section, std::string_view key,
                         int16_t default_value) {
    const auto fallback = static_cast<uint16_t>(default_value);
    const std::optional<std::string> value = find_profile_value(text, section, key);
    if (!value || value->empty()) {
        return fallback;
    }
    std::string_view digits = base::trim_start(*value);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative) {
        digits.remove_prefix(1);
    }
    uint16_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            break;
        }
        number = static_cast<uint16_t>(number * 10u + static_cast<unsigned>(c - '0'));
    }
    return negative ? static_cast<uint16_t>(0u - number) : number;
}

std::optional<std::string> write_profile_string(std::string_view text, std::string_view section,
                                                std::optional<std::string_view> key,
                                                std::optional<std::string_view> value) {
    const std::string_view section_name = base::trim(section);
    if (!writable_section(section_name)) {
        return std::nullopt;
    }
    const std::vector<Line> lines = split(text);

    if (!key) {
        std::vector<std::pair<size_t, size_t>> ranges;
        for (const Section& found : sections_named(lines, section_name)) {
            ranges.emplace_back(found.header, found.end);
        }
        return without_lines(text, lines, ranges);
    }
    const std::string_view key_name = base::trim(*key);
    if (!writable_key(key_name) || (value && has_control(*value))) {
        return std::nullopt;
    }
    const std::optional<Section> found = first_section(lines, section_name);

    if (!value) {
        std::vector<std::pair<size_t, size_t>> ranges;
        if (found) {
            for (size_t i = found->header + 1; i < found->end; ++i) {
                if (lines[i].kind == LineKind::key && base::iequals(lines[i].name, key_name)) {
                    ranges.emplace_back(i, i + 1);
                }
            }
        }
        return without_lines(text, lines, ranges);
    }

    if (!found) {
        std::string out(text);
        if (!out.empty() && out.back() != '\n') {
            out.append("\r\n");
        }
        if (!lines.empty()) {
            const Line& last = lines.back();
            if (!base::trim(text.substr(last.begin, last.content_end - last.begin)).empty()) {
                out.append("\r\n");
            }
        }
        out.push_back('[');
        out.append(section_name);
        out.append("]\r\n");
        out.append(key_line(key_name, *value));
        return out;
    }

    if (const std::optional<size_t> existing = find_key(lines, *found, key_name)) {
        const Line& line = lines[*existing];
        std::string out(text.substr(0, line.value_begin));
        out.append(*value);
        out.append("\r\n");
        out.append(text.substr(line.end));
        return out;
    }

    size_t after = found->header;
    for (size_t i = found->header + 1; i < found->end; ++i) {
        if (lines[i].kind == LineKind::key) {
            after = i;
        }
    }
    const Line& anchor = lines[after];
    std::string out(text.substr(0, anchor.end));
    if (anchor.end == anchor.content_end) {
        out.append("\r\n");  // the file's last line had no ending
    }
    out.append(key_line(key_name, *value));
    out.append(text.substr(anchor.end));
    return out;
}

}  // namespace win16
