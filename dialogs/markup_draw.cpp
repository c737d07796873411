// The renderer of mark-up text: lines wrapped at blanks, aligned, with each
// caret drawn as the small tag raised above the line.

#include "dialogs/helpers.h"
#include "dialogs/markup.h"
#include "driverlink/driverlink.h"
#include "platform/win16/gdi.h"

namespace dialogs {

namespace {

bool IsWordEnd(char next) {
    return next == ' ' || next == '\n' || next == '\0';
}

void MoveBy(HDC dc, int16_t dy) {
    const DWORD at = GetCurrentPosition(dc);
    MoveTo(dc, static_cast<int16_t>(LOWORD(at)), static_cast<int16_t>(HIWORD(at) + dy));
}

// Draws the characters from `start` through `last` with the current point:
// carets as the tag at the line's top, other runs lowered by the raise.
void DrawWithTags(HDC dc, const char* start, const char* last, int16_t x, int16_t y) {
    MoveTo(dc, x, y);
    SetTextAlign(dc, TA_UPDATECP);
    const char* at = start;
    while (at <= last) {
        if (*at == '^') {
            SelectObject(dc, tag_font);
            TextOut(dc, 0, 0, MarkupTag(), 3);
            SelectObject(dc, text_font);
            ++at;
            continue;
        }
        const char* run_end = at;
        while (run_end < last && run_end[1] != '^') {
            ++run_end;
        }
        MoveBy(dc, raise);
        TextOut(dc, 0, 0, at, static_cast<int16_t>(run_end - at + 1));
        MoveBy(dc, static_cast<int16_t>(-raise));
        at = run_end + 1;
    }
    SetTextAlign(dc, TA_NOUPDATECP);
}

}  // namespace

const char* MarkupTag() {
    return driverlink::windows95_flag != 0 ? "95 " : "10 ";
}

void DrawMarkupText(HDC dc, const char* text, const RECT* rect, int16_t flags) {
    const int16_t width = static_cast<int16_t>(rect->right - rect->left);
    int16_t y = rect->top;
    const char* line = text;
    for (;;) {
        if (*line == '\0') {
            return;
        }
        while (*line == '\n') {
            y = static_cast<int16_t>(y + line_height);
            ++line;
        }
        while (*line == ' ') {
            ++line;
        }
        if (*line == '\0' || *line == '\n') {
            continue;
        }

        // The longest run of whole words that fits; a tag is wider than
        // the caret that stands for it.
        const char* brk = nullptr;
        int16_t line_width = 0;
        int16_t carets_seen = 0;
        int16_t carets_in_line = 0;
        for (const char* at = line; *at != '\0'; ++at) {
            if (*at == '^') {
                ++carets_seen;
            }
            if (!IsWordEnd(at[1])) {
                continue;
            }
            const int16_t measured = static_cast<int16_t>(
                LOWORD(GetTextExtent(dc, line, static_cast<int16_t>(at - line + 1))) +
                carets_seen * (tag_width - caret_width));
            if (measured > width) {
                break;
            }
            brk = at;
            line_width = measured;
            carets_in_line = carets_seen;
            if (at[1] != ' ') {
                break;
            }
        }

        if (brk == nullptr) {
            // A first word too wide for the control hides its paragraph.
            while (*line != '\0' && *line != '\n') {
                ++line;
            }
            continue;
        }

        int16_t offset = 0;
        if ((flags & kAlignRight) != 0) {
            offset = static_cast<int16_t>(width - line_width);
        } else if ((flags & kAlignCentre) != 0) {
            offset = static_cast<int16_t>((width - line_width) / 2);
        }
        const auto x = static_cast<int16_t>(rect->left + offset);
        if (carets_in_line == 0) {
            TextOut(dc, x, static_cast<int16_t>(y + raise), line,
                    static_cast<int16_t>(brk - line + 1));
        } else {
            DrawWithTags(dc, line, brk, x, y);
        }

        y = static_cast<int16_t>(y + line_height);
        line = brk + 1;
        // A newline right after a wrapped line ends it, and adds no line.
        if (*line == '\n') {
            ++line;
        }
    }
}

}  // namespace dialogs
