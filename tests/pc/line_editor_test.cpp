// The console's line editing on a terminal: keys in, lines and echo out.

#include "pc/line_editor.h"

#include <gtest/gtest.h>

namespace {

using pc::LineEditor;

// What a run of keys gave: lines finished, text still being typed, everything echoed, and whether
// the end of input was signalled.
struct Typed {
    std::vector<std::string> lines;
    std::string pending;
    std::string echo;
    bool ended = false;
};

// The editor is the caller's, so its history and half-typed text carry over from one call to the
// next, while the result starts empty and its echo covers these keys alone.
Typed type(LineEditor& editor, const std::string& keys) {
    Typed out;
    // Bytes go in one at a time, as from a terminal, so the editor itself must remember a
    // half-received escape sequence or UTF-8 letter.
    for (char key : keys) {
        const LineEditor::Step step = editor.feed(key);
        out.echo += step.echo;
        if (step.event == LineEditor::Event::line) {
            // Each finished line is taken before the next key is fed, so several lines in one run
            // stay apart.
            out.lines.push_back(editor.take_line());
        } else if (step.event == LineEditor::Event::end_of_input) {
            out.ended = true;
        }
    }
    out.pending = editor.pending();
    return out;
}

TEST(LineEditor, KeysMakeTheLinesAsATerminalWould) {
    // Some literals below are split after a hex escape because C++ takes every following hex digit
    // into it: \x7f followed directly by ab would be one number.
    const struct {
        const char* keys;
        std::vector<std::string> lines;
        const char* pending;
    } cases[] = {
        {"dir D:\r", {"dir D:"}, ""},
        {"dir\nread D: 16 1\n", {"dir", "read D: 16 1"}, ""},
        {"dirx\x7f\r", {"dir"}, ""},
        {"dirx\b\r", {"dir"}, ""},
        {"\x7f\x7f"
         "ab\r",
         {"ab"},
         ""},  // Backspace on nothing
        {"insert D: a.iso\x15"
         "eject D:\r",
         {"eject D:"},
         ""},                                          // Ctrl-U
        {"read D: file \x17\x17x\r", {"read x"}, ""},  // Ctrl-W twice
        {"caf\xc3\xa9\x7f"
         "e\r",
         {"cafe"},
         ""},  // one UTF-8 letter
        {"a\x01\x02\x1b[C\x1bOH"
         "b\r",
         {"ab"},
         ""},  // control keys, arrows
        {"a\tb\r", {"a b"}, ""},
        {"half typed", {}, "half typed"},
    };
    for (const auto& c : cases) {
        // A new editor for each case, so that no history or unfinished text leaks into the next.
        LineEditor editor;
        const Typed typed = type(editor, c.keys);
        EXPECT_EQ(typed.lines, c.lines) << c.keys;
        EXPECT_EQ(typed.pending, c.pending) << c.keys;
        EXPECT_FALSE(typed.ended) << c.keys;
    }
}

TEST(LineEditor, EchoesWhatIsTypedAndRubsOutWhatIsErased) {
    LineEditor editor;
    // The erase moves back one column, overwrites the letter with a space and moves back again,
    // because a backspace alone only moves the cursor.
    EXPECT_EQ(type(editor, "ab\x7f").echo, "ab\b \b");
    EXPECT_EQ(type(editor, "\r").echo, "\n");
}

TEST(LineEditor, UpAndDownBringBackEarlierLines) {
    LineEditor editor;
    // Four returns leave two entries, first and second: the repeat is not stored again, and
    // neither is the empty line, or the first Up below would show nothing.
    type(editor, "first\rsecond\rsecond\r\r");
    EXPECT_EQ(type(editor, "\x1b[A").pending, "second");
    EXPECT_EQ(type(editor, "\x1b[A").pending, "first");  // the repeat was kept once
    EXPECT_EQ(type(editor, "\x1b[A").pending, "first");  // the oldest stays
    EXPECT_EQ(type(editor, "\x1b[B").pending, "second");
    // Down past the newest entry goes back to an empty line.
    EXPECT_EQ(type(editor, "\x1b[B").pending, "");
    // From the empty line, two Ups pass second and reach first; the recalled text can then be
    // edited and entered like typed text.
    const Typed again = type(editor, "\x1b[A\x1b[A!\r");
    EXPECT_EQ(again.lines, std::vector<std::string>{"first!"});
}

TEST(LineEditor, CtrlDEndsTheInputOnlyOnAnEmptyLine) {
    LineEditor editor;
    Typed typed = type(editor, "dir\x04");
    EXPECT_FALSE(typed.ended);
    EXPECT_EQ(typed.pending, "dir");
    // Ctrl-U empties the line left by the call before, and only then does Ctrl-D count as the end
    // of input.
    typed = type(editor, "\x15\x04");
    EXPECT_TRUE(typed.ended);
}

}  // namespace
