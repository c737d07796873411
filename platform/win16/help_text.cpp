#include "platform/win16/help_text.h"

#include <charconv>

#include "platform/base/text.h"

namespace win16 {

const HelpTopic* HelpFile::find(uint32_t context) const {
    for (const HelpTopic& topic : topics) {
        if (topic.context == context) {
            return &topic;
        }
    }
    return nullptr;
}

namespace {

void add_line(HelpTopic& topic, std::string_view line, bool& paragraph_ended) {
    if (line.empty()) {
        paragraph_ended = !topic.body.empty();
        return;
    }
    if (!topic.body.empty()) {
        topic.body += paragraph_ended ? "\n\n" : " ";
    }
    topic.body += line;
    paragraph_ended = false;
}

}  // namespace

std::optional<HelpFile> parse_help_text(std::string_view text, std::string& error) {
    HelpFile file;
    HelpTopic* topic = nullptr;
    bool paragraph_ended = false;
    int number = 0;
    for (std::string_view line : base::split_lines(text)) {
        ++number;
        const std::string_view trimmed = base::trim(line, base::kWhitespace);
        if (!trimmed.empty() && trimmed.front() == ';') {
            continue;
        }
        if (trimmed.starts_with("#TITLE")) {
            file.title = std::string(base::trim(trimmed.substr(6), base::kWhitespace));
            continue;
        }
        if (trimmed.starts_with("#TOPIC")) {
            std::string_view rest = base::trim(trimmed.substr(6), base::kWhitespace);
            uint32_t context = 0;
            const auto [end, failure] =
                std::from_chars(rest.data(), rest.data() + rest.size(), context);
            if (failure != std::errc{} || end == rest.data()) {
                error = "line " + std::to_string(number) + ": #TOPIC needs a context number";
                return std::nullopt;
            }
            if (file.find(context) != nullptr) {
                error = "line " + std::to_string(number) + ": topic " + std::to_string(context) +
                        " is there twice";
                return std::nullopt;
            }
            rest.remove_prefix(static_cast<size_t>(end - rest.data()));
            file.topics.push_back({context, std::string(base::trim(rest, base::kWhitespace)), {}});
            topic = &file.topics.back();
            paragraph_ended = false;
            continue;
        }
        if (trimmed.starts_with("#")) {
            error = "line " + std::to_string(number) + ": unknown statement " +
                    std::string(trimmed.substr(0, trimmed.find(' ')));
            return std::nullopt;
        }
        if (topic == nullptr) {
            if (!trimmed.empty()) {
                error = "line " + std::to_string(number) + ": text before the first #TOPIC";
                return std::nullopt;
            }
            continue;
        }
        add_line(*topic, trimmed, paragraph_ended);
    }
    return file;
}

}  // namespace win16
