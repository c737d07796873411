// Painting one captured static: the control paints its empty self first,
// then the text goes over a button-face background in the text font.

#include "dialogs/markup_paint.h"
#include "dialogs/helpers.h"
#include "dialogs/markup.h"
#include "platform/win16/gdi.h"
#include "platform/win16/user.h"

namespace dialogs {

namespace {

int16_t HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<int16_t>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<int16_t>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<int16_t>(c - 'A' + 10);
    }
    return 0;
}

// True when the text holds at least `count` characters.
bool Holds(const char* text, int count) {
    for (int i = 0; i < count; ++i) {
        if (text[i] == '\0') {
            return false;
        }
    }
    return true;
}

// Reads the prefixes, in their order and each at most once; returns the
// text after them. A prefix cut short by the end of the text takes the
// rest of it, so nothing past the terminating zero is read.
const char* ReadPrefixes(HDC dc, const char* text, int16_t* flags) {
    if (text[0] == '!') {
        if (!Holds(text, 2)) {
            return text + 1;
        }
        if (text[1] == 'r' || text[1] == 'R') {
            *flags = static_cast<int16_t>(*flags | kAlignRight);
        }
        text += 2;
    }
    if (text[0] == '#') {
        *flags = static_cast<int16_t>(*flags | kAlignCentre);
        text += 1;
    }
    if (text[0] == '@') {
        if (!Holds(text, 7)) {
            while (*text != '\0') {
                ++text;
            }
            return text;
        }
        SetTextColor(dc,
                     RGB(static_cast<BYTE>(HexPair(text + 1)), static_cast<BYTE>(HexPair(text + 3)),
                         static_cast<BYTE>(HexPair(text + 5))));
        text += 7;
    }
    return text;
}

}  // namespace

int16_t HexPair(const char* digits) {
    return static_cast<int16_t>(16 * HexDigit(digits[0]) + HexDigit(digits[1]));
}

void PaintMarkupStatic(HWND child, const char* text) {
    InvalidateRect(child, nullptr, TRUE);
    UpdateWindow(child);

    const HDC dc = GetDC(child);
    RECT client;
    GetClientRect(child, &client);
    // One pixel further left and up than the client area, as the control's
    // own background reaches.
    RECT fill = client;
    fill.left = static_cast<int16_t>(fill.left - 1);
    fill.top = static_cast<int16_t>(fill.top - 1);
    const HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &fill, face);
    DeleteObject(face);

    const HGDIOBJ old_font = SelectObject(dc, text_font);
    const COLORREF old_background = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    const COLORREF old_text = GetTextColor(dc);

    int16_t flags = 0;
    const char* rest = ReadPrefixes(dc, text, &flags);
    DrawMarkupText(dc, rest, &client, flags);

    SetTextColor(dc, old_text);
    SetBkColor(dc, old_background);
    SelectObject(dc, old_font);
    ReleaseDC(child, dc);
}

}  // namespace dialogs
