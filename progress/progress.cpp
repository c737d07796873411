#include "progress/progress.h"

#include "platform/win16/gdi.h"
#include "platform/win16/user.h"

namespace progress {

void MakeProgressLook(ProgressLook* look) {
    look->bar_brush = CreateSolidBrush(kBarColor);
    look->background_brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    look->bar = kBarRect;
    look->text = kTextRect;
}

void FreeProgressLook(ProgressLook* look) {
    DeleteObject(look->bar_brush);
    DeleteObject(look->background_brush);
    look->bar_brush = 0;
    look->background_brush = 0;
}

void DrawProgress(HWND window, const ProgressLook* look, int32_t percent, const char* text) {
    HDC dc = GetDC(window);
    const RECT& bar = look->bar;
    const HBRUSH black = GetStockObject(BLACK_BRUSH);
    if (percent != kTextOnly) {
        FrameRect(dc, &bar, black);
        HGDIOBJ previous = 0;
        if (percent >= 0) {
            // The count may pass the total by one at the end of a scan;
            // the bar stays inside its frame.
            const int32_t shown = percent > 100 ? 100 : percent;
            previous = SelectObject(dc, look->bar_brush);
            const int32_t right = bar.left + (bar.right - bar.left) * shown / 100;
            Rectangle(dc, bar.left, bar.top, static_cast<int16_t>(right), bar.bottom);
        } else {
            previous = SelectObject(dc, look->background_brush);
            Rectangle(dc, bar.left, bar.top, bar.right, bar.bottom);
            FrameRect(dc, &bar, black);
        }
        SelectObject(dc, previous);
    }
    // A shorter text than the last would leave the ends of the last one
    // standing beside it: the lines the text takes are cleared first.
    RECT text_rect = look->text;
    RECT lines = look->text;
    DrawText(dc, text, -1, &lines, DT_CENTER | DT_VCENTER | DT_CALCRECT);
    lines.left = look->text.left;
    lines.right = look->text.right;
    if (lines.bottom > look->text.bottom) {
        lines.bottom = look->text.bottom;
    }
    FillRect(dc, &lines, look->background_brush);
    const COLORREF old_background = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    DrawText(dc, text, -1, &text_rect, DT_CENTER | DT_VCENTER);
    SetBkColor(dc, old_background);
    ReleaseDC(window, dc);
}

}  // namespace progress
