// The mark-up of dialog statics: what is captured, how each prefix, the
// tag and the wrapping look on the screen, run-time texts and a full table.

#include <cstdlib>
#include <string>
#include <vector>

#include "dialogs/helpers.h"
#include "dialogs/markup.h"
#include "dialogs/message_dialog.h"
#include "driverlink/driverlink.h"
#include "tests/dialogs/markup/markup_fixture.h"

namespace markup_test {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class MarkupDialogTest : public MarkupTest {
  protected:
    // Width of `text` in the text font, measured by the program.
    int extent(const std::string& text) {
        int width = 0;
        on_task(world().main, [&](HWND window) {
            const HDC dc = GetDC(window);
            const HGDIOBJ old = SelectObject(dc, dialogs::text_font);
            width = LOWORD(GetTextExtent(dc, text.c_str(), static_cast<int16_t>(text.size())));
            SelectObject(dc, old);
            ReleaseDC(window, dc);
        });
        return width;
    }
    int taken_entries() {
        int taken = 0;
        on_task(world().main, [&](HWND) {
            for (const dialogs::MarkupEntry& e : dialogs::markup_table) {
                taken += e.control != 0 ? 1 : 0;
            }
        });
        return taken;
    }
    std::optional<std::string> captured(HWND control) {
        std::optional<std::string> text;
        on_task(world().main, [&](HWND) { text = captured_text(control); });
        return text;
    }
    Ink ink_of(const session::ControlInfo& c) {
        return ink_in(automation_->frame(), c.rect, face());
    }
};

TEST_F(MarkupDialogTest, PrefixesAlignColourAndShowTheRest) {
    enum class Align { left, centre, right, nothing };
    struct Case {
        int16_t id;
        const char* raw;
        Align align;
        COLORREF colour;
        const char* shown;
    };
    const Case cases[] = {
        {201, "#@ff0000Red", Align::centre, kRed, "Red"},
        // Out of order a prefix is text.
        {202, "@ff0000#Red", Align::left, kRed, "#Red"},
        {203, "!RMax", Align::right, kBlack, "Max"},
        {204, "!xMax", Align::left, kBlack, "Max"},
        {205, "#!RMax", Align::centre, kBlack, "!RMax"},
        {206, "@00C0a0Mix", Align::left, RGB(0, 0xc0, 0xa0), "Mix"},
        {207, "!r#Both", Align::right, kBlack, "Both"},
        {208, "Plain", Align::left, kBlack, "Plain"},
        {209, " ", Align::nothing, kBlack, ""},
        // Cut short by the end of the text: nothing past it is read.
        {210, "@12", Align::nothing, kBlack, ""},
        {211, "!", Align::nothing, kBlack, ""},
    };
    open("PREFIXES");
    const session::DialogInfo d = dialog();
    ASSERT_EQ(d.caption, "Prefixes");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        const session::ControlInfo* control = find(d, c.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->text, "") << "the control's own text is blanked";
        EXPECT_EQ(captured(control->handle), std::string(c.raw));
        const Ink ink = ink_of(*control);
        if (c.align == Align::nothing) {
            EXPECT_TRUE(ink.empty()) << ink.count << " pixels drawn";
            continue;
        }
        ASSERT_FALSE(ink.empty());
        EXPECT_EQ(ink.of(c.colour), ink.count) << "one colour only";
        EXPECT_NEAR(ink.right - ink.left, extent(c.shown), 3);
        const int left_gap = ink.left - control->rect.left;
        const int right_gap = control->rect.right - ink.right;
        switch (c.align) {
            case Align::left:
                EXPECT_LE(left_gap, 2);
                break;
            case Align::right:
                EXPECT_LE(right_gap, 2);
                break;
            case Align::centre:
                EXPECT_NEAR(left_gap, right_gap, 3);
                EXPECT_GT(left_gap, 20);
                break;
            case Align::nothing:
                break;
        }
    }
    ASSERT_TRUE(automation_->press("OK"));
    EXPECT_EQ(world().results, std::vector<int16_t>{IDOK});
    EXPECT_EQ(taken_entries(), 0) << "released before the dialog ended";
}

TEST_F(MarkupDialogTest, CaretIsASmallRaisedTagCountedInTheLineWidth) {
    open("TAGS");
    const session::DialogInfo d = dialog();
    const session::ControlInfo* tagged = find(d, 301);
    const session::ControlInfo* right = find(d, 302);
    const session::ControlInfo* plain = find(d, 303);
    ASSERT_TRUE(tagged != nullptr && right != nullptr && plain != nullptr);
    int tag_width = 0;
    int caret_width = 0;
    on_task(world().main, [&](HWND) {
        tag_width = dialogs::tag_width;
        caret_width = dialogs::caret_width;
    });
    ASSERT_GT(tag_width - caret_width, 2) << "else the width check below could not fail";

    const gdi::Color background = face();
    const int tag_x = tagged->rect.left + extent("Ovira");
    const auto columns = [](const session::ControlInfo& c, int from, int to) {
        return RECT{static_cast<int16_t>(from), c.rect.top, static_cast<int16_t>(to),
                    c.rect.bottom};
    };
    gdi::Surface frame = automation_->frame();
    const Ink word = ink_in(frame, columns(*tagged, tagged->rect.left, tag_x), background);
    const Ink tag = ink_in(frame, columns(*tagged, tag_x, tag_x + tag_width), background);
    const Ink after =
        ink_in(frame, columns(*tagged, tag_x + tag_width, tagged->rect.right), background);
    const Ink plain_after = ink_in(
        frame, columns(*plain, plain->rect.left + extent("Ovira"), plain->rect.right), background);
    ASSERT_FALSE(word.empty());
    ASSERT_FALSE(tag.empty());
    // Small and raised: it ends well above the line's own letters.
    EXPECT_LT(tag.bottom, word.bottom - 2);
    EXPECT_LT(tag.bottom - tag.top, word.bottom - word.top);
    // The rest of the line moves right by the tag, not by a caret.
    EXPECT_NEAR((after.left - tagged->rect.left) - (plain_after.left - plain->rect.left), tag_width,
                1);
    // Right-aligned, the line's width counts the tag: the line ends at the
    // edge and is not cut there.
    const Ink right_ink = ink_of(*right);
    const Ink left_ink = ink_of(*find(d, 304));
    EXPECT_LE(right->rect.right - right_ink.right, 2);
    EXPECT_EQ(right_ink.right - right_ink.left, left_ink.right - left_ink.left);

    // On Windows 3.1 the tag reads "10 ": the same width, other digits.
    on_task(world().main, [&](HWND) {
        driverlink::windows95_flag = 0;
        InvalidateRect(d.handle, nullptr, TRUE);
        UpdateWindow(d.handle);
    });
    frame = automation_->frame();
    const Ink tag10 = ink_in(frame, columns(*tagged, tag_x, tag_x + tag_width), background);
    const Ink after10 =
        ink_in(frame, columns(*tagged, tag_x + tag_width, tagged->rect.right), background);
    EXPECT_FALSE(tag10.empty());
    EXPECT_NE(tag10.count, tag.count) << "the digits differ";
    EXPECT_EQ(after10.left, after.left);
    EXPECT_EQ(after10.count, after.count);
}

TEST_F(MarkupDialogTest, WrapsAtBlanksHidesTooWideWordsAndCountsNewlines) {
    struct Case {
        int16_t id;
        std::vector<int> lines;  // the lines that show ink
    };
    const Case cases[] = {
        {401, {0, 1, 2}},                 // one word a line
        {402, {0, 1}},    {403, {0, 2}},  // the second newline is an empty line
        {404, {1}},                       // the word too wide hides its paragraph
        {405, {0, 1, 2}},                 // a newline right after a wrapped line adds none
        {406, {0}},
    };
    open("WRAP");
    const session::DialogInfo d = dialog();
    int line_height = 0;
    on_task(world().main, [&](HWND) { line_height = dialogs::line_height; });
    ASSERT_GT(line_height, 0);
    const gdi::Surface frame = automation_->frame();
    const gdi::Color background = face();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const session::ControlInfo* control = find(d, c.id);
        ASSERT_NE(control, nullptr);
        ASSERT_GE(control->rect.bottom - control->rect.top, 4 * line_height);
        std::vector<int> lines;
        for (int k = 0; k < 4; ++k) {
            const RECT band{control->rect.left,
                            static_cast<int16_t>(control->rect.top + k * line_height),
                            control->rect.right,
                            static_cast<int16_t>(control->rect.top + (k + 1) * line_height)};
            const Ink ink = ink_in(frame, band, background);
            if (!ink.empty()) {
                lines.push_back(k);
                // Every line starts at the left edge: blanks before it are skipped.
                EXPECT_LE(ink.left - control->rect.left, 2) << "line " << k;
            }
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(MarkupDialogTest, OnlyStaticsWithTextAreCapturedUntilRelease) {
    open("CHILDREN");
    const session::DialogInfo d = dialog();
    struct Case {
        int16_t id;
        const char* window_text;
        std::optional<std::string> captured;
    };
    const Case cases[] = {
        {601, "", "#First"},
        {602, "#Button", std::nullopt},  // a button draws its own text
        {603, "", std::nullopt},         // empty: nothing to capture
        {604, "", "@0000ffLast"},        // after the button: the walk goes on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const session::ControlInfo* control = find(d, c.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->text, c.window_text);
        EXPECT_EQ(captured(control->handle), c.captured);
    }
    EXPECT_EQ(taken_entries(), 2);
    const Ink last = ink_of(*find(d, 604));
    EXPECT_EQ(last.of(kBlue), last.count);
    EXPECT_GT(last.count, 0);

    // Capturing again takes nothing more (the texts are blank now), and a
    // mode that is none of the four does nothing.
    on_task(d.handle, [](HWND dialog) {
        dialogs::ApplyMarkup(dialog, dialogs::kMarkupCapture);
        dialogs::ApplyMarkup(dialog, 7);
    });
    EXPECT_EQ(taken_entries(), 2);
    EXPECT_EQ(captured(find(d, 601)->handle), std::string("#First"));

    ASSERT_TRUE(automation_->press("OK"));
    EXPECT_EQ(taken_entries(), 0);
}

TEST_F(MarkupDialogTest, SetMarkupTextRepaintsCapturedAndSetsUncapturedStatics) {
    open("CHILDREN");
    const session::DialogInfo d = dialog();
    int16_t changed_after = -1;
    on_task(d.handle, [&](HWND dialog) {
        dialogs::SetMarkupText(dialog, 601, "@ff0000Changed");
        dialogs::SetMarkupText(dialog, 603, "Now");
        dialogs::SetMarkupText(dialog, 999, "Nobody");  // no such control
        dialogs::SetMarkupText(dialog, 604, nullptr);   // no text: no change
        for (const dialogs::MarkupEntry& e : dialogs::markup_table) {
            if (e.control == GetDlgItem(dialog, 601)) {
                changed_after = e.changed;
            }
        }
    });
    const session::DialogInfo after = dialog();
    EXPECT_EQ(captured(find(after, 601)->handle), std::string("@ff0000Changed"));
    EXPECT_EQ(changed_after, 0) << "painting clears the flag";
    EXPECT_EQ(find(after, 601)->text, "");
    const Ink changed = ink_of(*find(after, 601));
    EXPECT_EQ(changed.of(kRed), changed.count);
    EXPECT_NEAR(changed.right - changed.left, extent("Changed"), 3);
    // Not captured: it becomes the control's own text, and stays uncaptured.
    EXPECT_EQ(find(after, 603)->text, "Now");
    EXPECT_EQ(captured(find(after, 603)->handle), std::nullopt);
    EXPECT_EQ(captured(find(after, 604)->handle), std::string("@0000ffLast"));
    EXPECT_EQ(taken_entries(), 2);
}

TEST_F(MarkupDialogTest, FullTableLeavesFurtherStaticsTheirRawText) {
    open("MANY");
    const session::DialogInfo many = dialog();
    EXPECT_EQ(taken_entries(), 49);
    // A message dialog over it finds one entry free, for its first static.
    int16_t answer = 0;
    on_task(many.handle, [&](HWND) { answer = dialogs::ShowMessageDialog("M_223", 258); });
    const session::DialogInfo message = dialog();
    ASSERT_EQ(message.caption, "Certification Failed!");
    EXPECT_EQ(taken_entries(), 50);
    EXPECT_EQ(find(message, 100)->text, "");
    EXPECT_EQ(find(message, 101)->text, "Ovira^ cannot be installed for this drive.");
    EXPECT_EQ(captured(find(message, 101)->handle), std::nullopt);
    // Windows draws that text itself, caret and all, in its own place.
    EXPECT_FALSE(ink_of(*find(message, 101)).empty());

    ASSERT_TRUE(automation_->press("Ok"));
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(taken_entries(), 49);
    ASSERT_TRUE(automation_->press("OK"));
    EXPECT_EQ(taken_entries(), 0);
}

}  // namespace
}  // namespace markup_test
