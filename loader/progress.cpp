#include "loader/progress.h"

#include "platform/win16/gdi.h"
#include "platform/win16/user.h"

namespace ovipre {

void DrawProgress(HWND window, const ProgressLook* look, int32_t percent, const char* text) {
    const HDC dc = GetDC(window);
    const RECT& bar = look->bar;
    if (percent != kProgressTextOnly) {
        const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        FrameRect(dc, &bar, black);
        HGDIOBJ previous = 0;
        if (percent >= 0) {
            // A held-back sector read at the count takes the loaded count
            // one past it; the bar stays inside its frame.
            const int32_t shown = percent > 100 ? 100 : percent;
            previous = SelectObject(dc, look->bar_brush);
            const int32_t width = int32_t{bar.right} - bar.left;
            const auto right = static_cast<int16_t>(bar.left + width * shown / 100);
            Rectangle(dc, bar.left, bar.top, right, bar.bottom);
        } else {
            // Emptied by painting it over, then framed again.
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
    const COLORREF background = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    DrawText(dc, text, -1, &text_rect, DT_CENTER | DT_VCENTER);
    SetBkColor(dc, background);
    ReleaseDC(window, dc);
}

}  // namespace ovipre
