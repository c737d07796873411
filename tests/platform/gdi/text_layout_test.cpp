/*
 * Checks how text is laid out and drawn in a rectangle: where lines are placed and broken, what &
 * and tabs do, and how text is measured and clipped. Some tests call layout_text and inspect the
 * lines, runs and underlines it returns. The others call draw_text and look at its return value,
 * at the rectangle it may change, or at the pixels. Where an expected position depends on the
 * font, it is computed from the font's own widths and heights, not written down as a number.
 */
#include "platform/gdi/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/gdi/font_fixture.h"
#include "tests/platform/gdi/pixels.h"
#include "tests/support/case_names.h"

namespace gdi {
namespace {

class TextLayoutTest : public ::testing::Test {
  protected:
    // Must stay above line_height, which is initialised from it: members are set up in the order
    // of their declaration.
    const Font font = test::make_font({"Arial", -12});
    const int line_height = font.metrics().height;

    [[nodiscard]] int width(std::string_view s) const { return font.text_extent(s).width; }

    // Joins the runs of a line into the text a reader would see. Characters that layout takes out,
    // such as a mnemonic's &, are missing from it.
    static std::string shown(const TextLine& line) {
        std::string text;
        for (const TextRun& run : line.runs) {
            text += run.text;
        }
        return text;
    }
    static std::vector<std::string> lines_of(const TextLayout& layout) {
        std::vector<std::string> lines;
        for (const TextLine& line : layout.lines) {
            lines.push_back(shown(line));
        }
        return lines;
    }
};

// --- Placement of one line --------------------------------------------------

enum class X { left, centre, right };
enum class Y { top, middle, bottom };

// One format and the edge or middle it should place the line at, across and down. `what` also
// serves as the test's name.
struct PlacementCase {
    const char* what;
    uint32_t format;
    X x;
    Y y;
};

class PlacementTest : public TextLayoutTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, PlacesTheLineAsTheFormatSays) {
    const PlacementCase c = GetParam();
    // The rectangle is 200 wide and 40 high and starts away from 0, so a layout that forgot to add
    // its left or top would be noticed.
    const Rect rect{10, 20, 210, 60};
    const TextLayout layout = layout_text("Seeklog", font, rect, c.format);
    ASSERT_EQ(layout.lines.size(), 1u);
    const int w = width("Seeklog");
    // Halves are rounded down: a text 41 wide would be centred at 10 + 159 / 2 = 89.
    const int x = c.x == X::left ? 10 : c.x == X::centre ? 10 + (200 - w) / 2 : 210 - w;
    const int y = c.y == Y::top      ? 20
                  : c.y == Y::middle ? 20 + (40 - line_height) / 2
                                     : 60 - line_height;
    EXPECT_EQ(layout.lines[0].at, (Point{x, y})) << c.what;
}

// Vertical centring and bottom alignment take effect only together with kSingleLine. The two
// "needs single line" cases leave that flag out and expect the line at the top.
INSTANTIATE_TEST_SUITE_P(
    Formats, PlacementTest,
    ::testing::Values(
        PlacementCase{"left top", dt::kLeft | dt::kTop, X::left, Y::top},
        PlacementCase{"centre", dt::kCenter | dt::kSingleLine, X::centre, Y::top},
        PlacementCase{"right", dt::kRight, X::right, Y::top},
        PlacementCase{"vcenter single line", dt::kVCenter | dt::kSingleLine, X::left, Y::middle},
        PlacementCase{"vcenter needs single line", dt::kVCenter, X::left, Y::top},
        PlacementCase{"bottom single line", dt::kBottom | dt::kSingleLine, X::left, Y::bottom},
        PlacementCase{"bottom needs single line", dt::kBottom | dt::kWordBreak, X::left, Y::top},
        PlacementCase{"centred both ways", dt::kCenter | dt::kVCenter | dt::kSingleLine, X::centre,
                      Y::middle}),
    ovira::test::named_by(&PlacementCase::what));

TEST_F(TextLayoutTest, ReturnsTheHeightOrTheBottomOfACentredLine) {
    Surface surface(100, 50);
    Painter painter(surface);
    Rect rect{0, 10, 100, 50};
    EXPECT_EQ(draw_text(painter, "a\nb", font, rect, 0, kWhite), 2 * line_height);
    EXPECT_EQ(draw_text(painter, "a", font, rect, dt::kSingleLine | dt::kVCenter, kWhite),
              (40 - line_height) / 2 + line_height);
}

// --- Line breaking ----------------------------------------------------------

struct BreakCase {
    // Used both as the test's name and as the message of a failed check, so it must differ from
    // case to case.
    const char* what;
    std::string text;
    std::string fits;  // the rectangle is just wide enough for this
    uint32_t format;
    std::vector<std::string> lines;
};

class BreakTest : public TextLayoutTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(BreakTest, BreaksLinesAsTheFormatSays) {
    const BreakCase& c = GetParam();
    // The width matches `fits` to the pixel, so a line that fills the rectangle exactly must still
    // count as fitting.
    const Rect rect{0, 0, width(c.fits), 200};
    const TextLayout layout = layout_text(c.text, font, rect, c.format);
    EXPECT_EQ(lines_of(layout), c.lines) << c.what;
    // The rectangle's top is 0, so line i sits at i line heights. Empty lines take up a full
    // height too.
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        EXPECT_EQ(layout.lines[i].at.y, static_cast<int>(i) * line_height) << c.what;
    }
}

// CR LF counts as one break, and a lone CR or LF as one each, so the text with every kind gives
// four lines. Cases with format 0 use a rectangle far too narrow for their text, which shows that
// width alone does not cause wrapping.
INSTANTIATE_TEST_SUITE_P(
    Cases, BreakTest,
    ::testing::Values(
        BreakCase{
            "wraps at a blank", "one two three", "one two", dt::kWordBreak, {"one two", "three"}},
        BreakCase{"a long word overflows whole",
                  "a verylongword b",
                  "verylong",
                  dt::kWordBreak,
                  {"a", "verylongword", "b"}},
        BreakCase{
            "blanks at a break are dropped", "one   two", "one", dt::kWordBreak, {"one", "two"}},
        BreakCase{"no wrap without word break", "one two three", "one", 0, {"one two three"}},
        BreakCase{
            "line breaks of every kind", "cr\r\nlf\nold\rend", "x", 0, {"cr", "lf", "old", "end"}},
        BreakCase{
            "an empty line keeps its place", "above\n\nbelow", "x", 0, {"above", "", "below"}},
        BreakCase{"a final line break adds no line", "last\r\n", "x", 0, {"last"}},
        BreakCase{"single line ignores breaks and wrapping",
                  "one two",
                  "one",
                  dt::kSingleLine | dt::kWordBreak,
                  {"one two"}},
        BreakCase{"wrapped and broken",
                  "Hits and\nmisses here",
                  "Hits and",
                  dt::kWordBreak,
                  {"Hits and", "misses", "here"}}),
    ovira::test::named_by(&BreakCase::what));

TEST_F(TextLayoutTest, OverflowingWordIsWiderThanTheRectangle) {
    const Rect rect{0, 0, width("verylong"), 100};
    const TextLayout layout = layout_text("a verylongword b", font, rect, dt::kWordBreak);
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_GT(layout.lines[1].width, rect.width());
    // The bounds follow the text, not the rectangle, so they stick out as far as the long word
    // does.
    EXPECT_EQ(layout.bounds.right, width("verylongword"));
}

TEST_F(TextLayoutTest, CentresEachWrappedLineOnItsOwnWidth) {
    // The 20 spare pixels are too few for another blank and "three", so the text still wraps. They
    // put the first line at 20 / 2 = 10.
    const Rect rect{0, 0, width("one two") + 20, 100};
    const TextLayout layout =
        layout_text("one two three", font, rect, dt::kWordBreak | dt::kCenter);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(layout.lines[0].at.x, 10);
    EXPECT_EQ(layout.lines[1].at.x, (rect.width() - width("three")) / 2);
}

// --- Mnemonic prefixes ------------------------------------------------------

struct PrefixCase {
    // The raw text, with its & signs still in it; `shown` is what should be left after layout.
    std::string text;
    uint32_t format;
    std::string shown;
    std::string before_underline;  // "" with no underline expected: see `underlined`
    char underlined;               // 0: none
};

class PrefixTest : public TextLayoutTest, public ::testing::WithParamInterface<PrefixCase> {};

TEST_P(PrefixTest, AmpersandMarksTheMnemonic) {
    const PrefixCase& c = GetParam();
    const TextLayout layout = layout_text(c.text, font, {0, 0, 300, 50}, c.format);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(shown(layout.lines[0]), c.shown);
    if (c.underlined == 0) {
        EXPECT_TRUE(layout.lines[0].underlines.empty()) << c.text;
        return;
    }
    ASSERT_EQ(layout.lines[0].underlines.size(), 1u) << c.text;
    // The underline starts where the text before the letter ends: for "Save &As" that is the width
    // of "Save ", without the &.
    EXPECT_EQ(layout.lines[0].underlines[0].x, width(c.before_underline));
    // The cast keeps a character above 127 from turning negative where char is signed.
    EXPECT_EQ(layout.lines[0].underlines[0].width,
              font.char_width(static_cast<uint8_t>(c.underlined)));
}

// Two & signs in a row stand for one that is shown. In "&&&x" the first pair does so and the third
// marks the x, so the underline starts after the visible &. In "end&" no letter follows, so the &
// vanishes and nothing is underlined.
INSTANTIATE_TEST_SUITE_P(Cases, PrefixTest,
                         ::testing::Values(PrefixCase{"&File", 0, "File", "", 'F'},
                                           PrefixCase{"Save &As", 0, "Save As", "Save ", 'A'},
                                           PrefixCase{"A&&B", 0, "A&B", "", 0},
                                           PrefixCase{"&File", dt::kNoPrefix, "&File", "", 0},
                                           PrefixCase{"end&", 0, "end", "", 0},
                                           PrefixCase{"&&&x", 0, "&x", "&", 'x'}),
                         ovira::test::named([](const PrefixCase& c) {
                             // & is not allowed in a name: "A&&B" is A_amp_amp_B.
                             std::string name;
                             for (const char ch : c.text) {
                                 name += ch == '&' ? std::string("_amp_") : std::string(1, ch);
                             }
                             // "&File" is listed twice with different formats. The suffix keeps
                             // the two names apart, as GoogleTest demands unique ones.
                             return name + (c.format & dt::kNoPrefix ? "_NoPrefix" : "");
                         }));

TEST_F(TextLayoutTest, PrefixUnderlineIsDrawnUnderItsLetter) {
    Surface surface(60, 30, Depth::colour, kWhite);
    Painter painter(surface);
    Rect rect{0, 0, 60, 30};
    draw_text(painter, "&File", font, rect, 0, kBlack);
    // Counted from the top of the line. The rectangle starts at 0, so it is also the row on the
    // surface.
    const int row = font.decorations().underline_row;
    for (int x = 0; x < font.char_width('F'); ++x) {
        EXPECT_EQ(surface.color_at(x, row), kBlack) << x;
    }
    // Past the "F" the row is the baseline's neighbour: no letter reaches it.
    EXPECT_EQ(surface.color_at(font.char_width('F') + 2, row), kWhite);
}

// --- Tabs -------------------------------------------------------------------

TEST_F(TextLayoutTest, ExpandedTabsStopEveryEightAverageWidths) {
    // With an average width of 5 the stops would be at 40 and 80. The tabs themselves appear in no
    // run: each one ends a run, and the next starts at the following stop.
    const int stop = 8 * font.metrics().average_char_width;
    const TextLayout layout =
        layout_text("a\tb\tc", font, {0, 0, 500, 50}, dt::kExpandTabs | dt::kSingleLine);
    ASSERT_EQ(layout.lines.size(), 1u);
    const auto& runs = layout.lines[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].x, stop);
    EXPECT_EQ(runs[2].x, 2 * stop);
    EXPECT_EQ(layout.lines[0].width, 2 * stop + font.char_width('c'));
}

TEST_F(TextLayoutTest, TabStopFormatGivesTheTabSize) {
    // With kTabStop the tab size sits in the format itself, from bit 8 up; here it is 4 characters
    // instead of the usual 8.
    const uint32_t format = dt::kExpandTabs | dt::kTabStop | (4u << 8);
    const TextLayout layout = layout_text("a\tb", font, {0, 0, 500, 50}, format);
    ASSERT_EQ(layout.lines[0].runs.size(), 2u);
    EXPECT_EQ(layout.lines[0].runs[1].x, 4 * font.metrics().average_char_width);
}

TEST_F(TextLayoutTest, TabsStayCharactersWithoutExpandTabs) {
    const TextLayout layout = layout_text("a\tb", font, {0, 0, 500, 50}, 0);
    ASSERT_EQ(layout.lines[0].runs.size(), 1u);
    EXPECT_EQ(layout.lines[0].runs[0].text, "a\tb");
}

// --- Measuring --------------------------------------------------------------

TEST_F(TextLayoutTest, CalcRectMeasuresWithoutDrawing) {
    Surface surface(100, 60, Depth::colour, kWhite);
    Painter painter(surface);
    // Only 1 pixel high on purpose: measuring replaces the bottom, and also pulls the right edge
    // in to the widest line. Left and top stay.
    Rect rect{5, 7, 100, 8};
    const int height = draw_text(painter, "ab\ncdef", font, rect, dt::kCalcRect, kBlack);
    EXPECT_EQ(height, 2 * line_height);
    EXPECT_EQ(rect, (Rect{5, 7, 5 + width("cdef"), 7 + 2 * line_height}));
    EXPECT_EQ(test::count_of(surface, kBlack), 0);
}

TEST_F(TextLayoutTest, CalcRectOfWrappedTextKeepsTheWidestLine) {
    Surface surface(10, 10);
    Painter painter(surface);
    // The width passed in still decides where the text wraps, so it has to be set before the call.
    // On return it has shrunk by the 6 spare pixels.
    Rect rect{0, 0, width("one two") + 6, 0};
    draw_text(painter, "one two three", font, rect, dt::kCalcRect | dt::kWordBreak, kBlack);
    EXPECT_EQ(rect, (Rect{0, 0, width("one two"), 2 * line_height}));
}

TEST_F(TextLayoutTest, EmptyTextHasNoHeight) {
    Surface surface(10, 10);
    Painter painter(surface);
    Rect rect{3, 4, 50, 50};
    EXPECT_EQ(draw_text(painter, "", font, rect, dt::kCalcRect, kBlack), 0);
    // The rectangle collapses onto its top left corner.
    EXPECT_EQ(rect, (Rect{3, 4, 3, 4}));
}

// --- Clipping ---------------------------------------------------------------

TEST_F(TextLayoutTest, DrawingClipsToTheRectangleUnlessNoClip) {
    Surface surface(120, 40, Depth::colour, kWhite);
    Painter painter(surface);
    Rect rect{10, 10, 30, 30};
    draw_text(painter, "WWWWWWWW", font, rect, 0, kBlack);
    const Rect clipped = test::ink_bounds(surface, kWhite);
    // Comes before the check below, so that a blank surface can't pass for well clipped text.
    EXPECT_FALSE(clipped.empty()) << "nothing drawn inside the rectangle";
    EXPECT_TRUE(rect.encloses(clipped));
    // The text runs past the right edge, so the ink reaches it.
    EXPECT_EQ(clipped.right, rect.right);
    // Wiped so that the next measurement sees just the ink of the second drawing.
    surface.fill(kWhite);

    draw_text(painter, "WWWWWWWW", font, rect, dt::kNoClip, kBlack);
    // 60 is twice the rectangle's right edge and still well inside the surface of 120.
    EXPECT_GT(test::ink_bounds(surface, kWhite).right, 60);
    EXPECT_EQ(painter.clip(), surface.bounds());  // restored afterwards
}

}  // namespace
}  // namespace gdi
