// The shared fonts at 96 dots per inch and the mark-up metrics made with them.

#include <string>

#include "dialogs/helpers.h"
#include "driverlink/driverlink.h"
#include "tests/dialogs/helpers_fixture.h"

namespace dialogs_helpers_test {
namespace {

struct Measured {
    int16_t character_height = 0;
    LOGFONT logfont{};
};

// The font is selected only while it is measured, and the earlier one is put back before the
// context is released. GetObject needs no context, so the LOGFONT can be read afterwards.
Measured measure(HWND window, HFONT font) {
    Measured m;
    const HDC dc = GetDC(window);
    const HGDIOBJ before = SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // Internal leading is the room for accents inside the cell. Taking it off leaves the character
    // height, so a cell of 13 with 2 of leading counts as 11.
    m.character_height = static_cast<int16_t>(tm.tmHeight - tm.tmInternalLeading);
    SelectObject(dc, before);
    ReleaseDC(window, dc);
    GetObject(font, sizeof m.logfont, &m.logfont);
    return m;
}

TEST(MarkupRaiseTest, RaisesOnlyWhenTheTagWouldCrowdTheLine) {
    struct Case {
        int16_t line;
        int16_t tag;
        int16_t raise;
    };
    // Every case fits the larger of 0 and tag + 5 - line: for 15 and 13 that is 3, for 10 and 14
    // it is 9, and for 20 and 8 it would be -7 and so is 0.
    const Case cases[] = {
        {16, 11, 0},               // exactly 5 to spare
        {20, 8, 0},                // plenty of room
        {16, 12, 1},               // one short
        {15, 13, 3}, {12, 12, 5},  // a tag as tall as the line
        {10, 14, 9},               // a tag taller than the line
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dialogs::MarkupRaise(c.line, c.tag), c.raise) << c.line << " " << c.tag;
    }
}

class FontsTest : public HelpersTest {};

TEST_F(FontsTest, FontsHaveTheCharacterHeightsAndFieldsOfTheirPoints) {
    struct Expected {
        const char* face;
        int16_t pixels;
    };
    // The order is that of the fonts array filled below: dialog, text, tag.
    const Expected expected[] = {{"MS Sans Serif", 11}, {"Arial", 12}, {"Arial", 8}};
    Measured got[3];
    HFONT fonts[3] = {};
    // The shared fonts belong to the running task, so handles and measurements are copied to
    // locals here and compared after the task has ended.
    run([&] {
        const HWND window = make_window(10, 10, 200, 100);
        dialogs::CreateSharedFonts(window);
        fonts[0] = dialogs::dialog_font;
        fonts[1] = dialogs::text_font;
        fonts[2] = dialogs::tag_font;
        for (int i = 0; i < 3; ++i) {
            got[i] = measure(window, fonts[i]);
        }
        DestroyWindow(window);
    });
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(fonts[i], 0);
        EXPECT_EQ(got[i].character_height, expected[i].pixels);
        const LOGFONT& lf = got[i].logfont;
        // A negative lfHeight asks for a character height without internal leading, which is why
        // -11 here goes with a measured 11 above.
        EXPECT_EQ(lf.lfHeight, -expected[i].pixels);
        EXPECT_EQ(lf.lfWidth, 0);
        EXPECT_EQ(lf.lfEscapement, 0);
        EXPECT_EQ(lf.lfOrientation, 0);
        EXPECT_EQ(lf.lfWeight, 0);
        EXPECT_EQ(lf.lfItalic, 0);
        EXPECT_EQ(lf.lfUnderline, 0);
        EXPECT_EQ(lf.lfStrikeOut, 0);
        EXPECT_EQ(lf.lfCharSet, 0);
        EXPECT_EQ(lf.lfOutPrecision, 0);
        EXPECT_EQ(lf.lfClipPrecision, 0);
        EXPECT_EQ(lf.lfQuality, 0);
        // 0x20 is FF_SWISS, a family of proportional sans-serif faces, with the default pitch,
        // whose value is 0.
        EXPECT_EQ(lf.lfPitchAndFamily, 0x20);
        EXPECT_STREQ(lf.lfFaceName, expected[i].face);
    }
    EXPECT_NE(fonts[0], fonts[1]);
    EXPECT_NE(fonts[1], fonts[2]);
}

struct Metrics {
    int16_t line_height = 0;
    int16_t caret_width = 0;
    int16_t tag_width = 0;
    int16_t tag_height = 0;
    int16_t raise = 0;
};

// What the metrics should be, measured afresh with the fonts made.
Metrics expected_metrics(HWND window, const char* tag) {
    Metrics m;
    const HDC dc = GetDC(window);
    const HGDIOBJ before = SelectObject(dc, dialogs::text_font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // The height of a line of text before any room is made for a tag.
    const int16_t unraised = static_cast<int16_t>(tm.tmHeight + tm.tmExternalLeading);
    m.caret_width = static_cast<int16_t>(LOWORD(GetTextExtent(dc, "^", 1)));
    SelectObject(dc, dialogs::tag_font);
    // The length 3 takes in the trailing space of a tag such as "10 ". The result packs the width
    // in the low word and the height in the high word.
    const DWORD extent = GetTextExtent(dc, tag, 3);
    m.tag_width = static_cast<int16_t>(LOWORD(extent));
    m.tag_height = static_cast<int16_t>(HIWORD(extent));
    m.raise = dialogs::MarkupRaise(unraised, m.tag_height);
    // The raise is added to the line itself. With an unraised line of 15 and a tag 13 high the
    // raise is 3 and the line becomes 18.
    m.line_height = static_cast<int16_t>(unraised + m.raise);
    // The object saved before the first selection goes back, so neither shared font is still
    // selected when the context is released.
    SelectObject(dc, before);
    ReleaseDC(window, dc);
    return m;
}

// The values are matched to the fields of Metrics by position, so the two orders must stay the
// same. Call it in the task that made the fonts, after CreateSharedFonts.
Metrics made_metrics() {
    return {dialogs::line_height, dialogs::caret_width, dialogs::tag_width, dialogs::tag_height,
            dialogs::raise};
}

TEST_F(FontsTest, MetricsComeFromTheTextAndTagFonts) {
    struct Case {
        uint16_t windows95_flag;
        const char* tag;
    };
    // The digits are all one width, so either tag text gives the same metrics.
    const Case cases[] = {{0, "10 "}, {1, "95 "}, {0, "95 "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " flag " + std::to_string(c.windows95_flag));
        Metrics made;
        Metrics expected;
        run([&] {
            const HWND window = make_window(10, 10, 200, 100);
            // The flag is set before CreateSharedFonts, after which the metrics are read. The
            // third case pairs flag 0 with the other tag text, which must make no difference.
            driverlink::windows95_flag = c.windows95_flag;
            dialogs::CreateSharedFonts(window);
            made = made_metrics();
            expected = expected_metrics(window, c.tag);
            DestroyWindow(window);
        });
        // Without these two checks, metrics that were zero on both sides would count as equal.
        EXPECT_GT(made.caret_width, 0);
        EXPECT_GT(made.tag_width, 0);
        EXPECT_EQ(made.line_height, expected.line_height);
        EXPECT_EQ(made.caret_width, expected.caret_width);
        EXPECT_EQ(made.tag_width, expected.tag_width);
        EXPECT_EQ(made.tag_height, expected.tag_height);
        EXPECT_EQ(made.raise, expected.raise);
    }
}

}  // namespace
}  // namespace dialogs_helpers_test
