#pragma once
// Mark-up text of dialog statics: Ovimon draws the text of every static of
// its dialogs itself, so that a text can be right-aligned ("!R"), centred
// ("#"), coloured ("@rrggbb") and carry the raised product tag ("^").
//
// A dialog captures its statics when it initialises (their texts go into
// a table and the controls are left empty), paints them on each WM_PAINT
// and releases them before it ends. Single thread.

#include <cstdint>

#include "platform/win16/types.h"

namespace dialogs {

// The modes of ApplyMarkup.
inline constexpr int16_t kMarkupCapture = 1;
inline constexpr int16_t kMarkupRelease = 2;
inline constexpr int16_t kMarkupPaint = 3;
inline constexpr int16_t kMarkupPaintChanged = 4;

// The renderer's alignment flags; right wins over centre.
inline constexpr int16_t kAlignCentre = 1;
inline constexpr int16_t kAlignRight = 2;

// The table of captured statics, shared by every open dialog.
inline constexpr int16_t kMarkupEntries = 50;
struct MarkupEntry {
    HWND control;          // 0 for a free entry
    uint16_t text_length;  // of the copy, its terminating zero included
    char* text;            // heap copy, mark-up included
    int16_t changed;       // set by SetMarkupText, cleared by painting
};
extern thread_local MarkupEntry markup_table[kMarkupEntries];

// Runs `mode` on every static child of the dialog.
void ApplyMarkup(HWND dialog, int16_t mode);
// The enumeration callback of ApplyMarkup; the mode travels in `mode`.
BOOL ENUMPROC(HWND child, LPARAM mode);

// Gives static `id` a new text: painted at once when the static is
// captured, else its window text (so a later capture takes it). A null
// text changes nothing.
void SetMarkupText(HWND dialog, int16_t id, const char* text);

// Draws `text` wrapped at blanks into `rect`, with the text font selected
// in `dc`; carets become the tag.
void DrawMarkupText(HDC dc, const char* text, const RECT* rect, int16_t flags);

// The tag a caret stands for: "95 " on Windows 95, else "10 ".
[[nodiscard]] const char* MarkupTag();

}  // namespace dialogs
