// USER's system colours: the standard Windows 95 scheme.

#include "platform/gdi/classic_look.h"
#include "platform/win16/gdi.h"
#include "platform/win16/gdi_objects.h"

// The indices are the standard scheme's own, passed through as they come.
static_assert(COLOR_SCROLLBAR == static_cast<int>(gdi::classic::SysColor::scroll_bar) &&
              COLOR_INFOBK == static_cast<int>(gdi::classic::SysColor::info_background) &&
              COLOR_INFOBK + 1 == gdi::classic::kSysColorCount);

COLORREF GetSysColor(int16_t index) {
    if (index < 0 || index >= gdi::classic::kSysColorCount) {
        return 0;
    }
    return gdi::classic::sys_color(index).colorref();
}

HBRUSH GetSysColorBrush(int16_t index) {
    return win16::gdi_objects::ObjectTable::current().sys_color_brush(index);
}
