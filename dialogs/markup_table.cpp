// The table of captured statics: capture, release and the run-time texts.

#include <cstdlib>
#include <cstring>

#include "dialogs/markup.h"
#include "dialogs/markup_paint.h"
#include "platform/win16/dialog.h"
#include "platform/win16/gdi.h"
#include "platform/win16/user.h"

namespace dialogs {

thread_local MarkupEntry markup_table[kMarkupEntries] = {};

namespace {

// A program's memory goes with the program: texts still captured when it
// ends (a dialog open as Windows shuts down) are freed then.
struct CapturedTexts {
    ~CapturedTexts() {
        for (MarkupEntry& entry : markup_table) {
            std::free(entry.text);
            entry = MarkupEntry{};
        }
    }
};
thread_local CapturedTexts captured_texts;

MarkupEntry* EntryOf(HWND control) {
    for (MarkupEntry& entry : markup_table) {
        if (entry.control == control) {
            return &entry;
        }
    }
    return nullptr;
}

// A full table, an empty text or no memory leave the control to draw its
// own text, without mark-up.
void Capture(HWND child) {
    MarkupEntry* entry = EntryOf(0);
    if (entry == nullptr) {
        return;
    }
    const int16_t length = GetWindowTextLength(child);
    if (length <= 0) {
        return;
    }
    (void)&captured_texts;  // freed when the program ends, whatever it releases
    char* copy = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
    if (copy == nullptr) {
        return;
    }
    entry->control = child;
    GetWindowText(child, copy, static_cast<int16_t>(length + 1));
    entry->text = copy;
    entry->text_length = static_cast<uint16_t>(length + 1);
    SetWindowText(child, "");
}

void Release(HWND child) {
    for (MarkupEntry& entry : markup_table) {
        if (entry.control == child) {
            entry.control = 0;
            std::free(entry.text);
            entry.text = nullptr;
        }
    }
}

}  // namespace

BOOL ENUMPROC(HWND child, LPARAM mode) {
    char class_name[49];
    class_name[0] = '\0';
    GetClassName(child, class_name, sizeof class_name);
    if (std::strcmp(class_name, "Static") != 0) {
        return TRUE;
    }
    switch (mode) {
        case kMarkupCapture:
            Capture(child);
            break;
        case kMarkupRelease:
            Release(child);
            break;
        case kMarkupPaint:
        case kMarkupPaintChanged: {
            MarkupEntry* entry = EntryOf(child);
            if (entry != nullptr && (mode == kMarkupPaint || entry->changed != 0)) {
                entry->changed = 0;
                PaintMarkupStatic(child, entry->text);
            }
            break;
        }
        default:
            break;
    }
    return TRUE;
}

void ApplyMarkup(HWND dialog, int16_t mode) {
    if (mode == kMarkupPaint) {
        // The dialog erases its background over the statics when its
        // painting begins, which comes after its procedure; so that is
        // done first, or the texts drawn now would be wiped.
        PAINTSTRUCT paint;
        BeginPaint(dialog, &paint);
        EndPaint(dialog, &paint);
    }
    EnumChildWindows(dialog, ENUMPROC, mode);
}

void SetMarkupText(HWND dialog, int16_t id, const char* text) {
    // No text is no change: the static keeps the one it has.
    if (text == nullptr) {
        return;
    }
    const HWND control = GetDlgItem(dialog, id);
    MarkupEntry* entry = control != 0 ? EntryOf(control) : nullptr;
    if (entry == nullptr) {
        SetDlgItemText(dialog, id, text);
        return;
    }
    const size_t length = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(length));
    if (copy == nullptr) {
        return;  // the old text stays
    }
    std::memcpy(copy, text, length);
    std::free(entry->text);
    entry->text = copy;
    entry->text_length = static_cast<uint16_t>(length);
    entry->changed = 1;
    ApplyMarkup(dialog, kMarkupPaintChanged);
}

}  // namespace dialogs
