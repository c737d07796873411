// The console's reading of what is typed: the line editor fed byte by
// byte, each line it completes split into words as a command line is, and
// the words read as drives and numbers.

#include "fuzz/fuzz_input.h"
#include "pc/command_words.h"
#include "pc/line_editor.h"
#include "platform/base/text.h"

namespace {

void read_line(std::string_view line) {
    const auto words = base::split_words(line.substr(0, line.find('#')));
    for (const auto& word : words) {
        (void)pc::parse_drive(word);
        (void)pc::parse_number(word);
        (void)base::lower(word);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::text_of(data, size);
    pc::LineEditor editor;
    for (const char byte : text) {
        if (editor.feed(byte).event == pc::LineEditor::Event::line) {
            read_line(editor.take_line());
        }
    }
    // Lines as a script holds them, without the editor.
    for (const auto line : base::split_lines(text)) {
        read_line(line);
    }
    return 0;
}
