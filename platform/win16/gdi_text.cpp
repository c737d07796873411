// GDI: text output, measuring, DrawText, and the formatting helpers MulDiv
// and wsprintf.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

#include "platform/gdi/text_layout.h"
#include "platform/win16/gdi_dc.h"

using namespace win16::gdi_objects;

// DrawText hands its format to the layout unchanged: the two sets of flags
// are one set of bits.
static_assert(DT_TOP == gdi::dt::kTop && DT_LEFT == gdi::dt::kLeft &&
              DT_CENTER == gdi::dt::kCenter && DT_RIGHT == gdi::dt::kRight &&
              DT_VCENTER == gdi::dt::kVCenter && DT_BOTTOM == gdi::dt::kBottom &&
              DT_WORDBREAK == gdi::dt::kWordBreak && DT_SINGLELINE == gdi::dt::kSingleLine &&
              DT_EXPANDTABS == gdi::dt::kExpandTabs && DT_TABSTOP == gdi::dt::kTabStop &&
              DT_NOCLIP == gdi::dt::kNoClip && DT_EXTERNALLEADING == gdi::dt::kExternalLeading &&
              DT_CALCRECT == gdi::dt::kCalcRect && DT_NOPREFIX == gdi::dt::kNoPrefix);

namespace {

// The text a count gives: a negative count reads up to the NUL, and no
// count reads past one.
std::string_view text_of(const char* text, int count) {
    if (text == nullptr) {
        return {};
    }
    return count < 0 ? std::string_view(text)
                     : std::string_view(text, strnlen(text, static_cast<size_t>(count)));
}

// The top-left corner of a text cell whose reference point is `at`, as the
// context's text alignment places it.
gdi::Point cell_corner(const DeviceContext& dc, gdi::Point at, int width, const gdi::Font& font) {
    const UINT align = dc.state.text_align;
    if ((align & TA_CENTER) == TA_CENTER) {
        at.x -= width / 2;
    } else if ((align & TA_RIGHT) != 0) {
        at.x -= width;
    }
    if ((align & TA_BASELINE) == TA_BASELINE) {
        at.y -= font.metrics().ascent;
    } else if ((align & TA_BOTTOM) != 0) {
        at.y -= font.metrics().height;
    }
    return at;
}

// Where the current position goes after text of `width` was drawn from it.
int next_position(UINT align, int x, int width) {
    if ((align & TA_CENTER) == TA_CENTER) {
        return x;
    }
    return (align & TA_RIGHT) != 0 ? x - width : x + width;
}

struct TextCall {
    gdi::Point at;
    UINT options = 0;
    const RECT* rect = nullptr;
    std::string_view text;
    const int16_t* widths = nullptr;
};

// TextOut and ExtTextOut: one line of text at a reference point.
BOOL output_text(HDC handle, const TextCall& call) {
    DeviceContext* dc = dc_of(handle);
    const gdi::Font* font = dc == nullptr ? nullptr : font_of(*dc);
    if (font == nullptr) {
        return FALSE;
    }
    int width = 0;
    if (call.widths != nullptr) {
        for (size_t i = 0; i < call.text.size(); ++i) {
            width += call.widths[i];
        }
    } else {
        width = font->text_extent(call.text).width;
    }
    const bool update_cp = (dc->state.text_align & TA_UPDATECP) != 0;
    const gdi::Point reference = update_cp ? dc->state.position : call.at;
    const gdi::Point corner = cell_corner(*dc, reference, width, *font);
    const gdi::Color ink = color_of(dc->state.text_color);
    const gdi::Color paper = color_of(dc->state.bk_color);
    const bool opaque = dc->state.bk_mode == OPAQUE;
    draw_on(handle, [&](gdi::Painter& painter, DeviceContext&) {
        if (call.rect != nullptr) {
            const gdi::Rect r{call.rect->left, call.rect->top, call.rect->right, call.rect->bottom};
            if ((call.options & ETO_OPAQUE) != 0) {
                painter.fill_rect(r, paper);
            }
            if ((call.options & ETO_CLIPPED) != 0) {
                painter.clip_to(r);
            }
        }
        if (opaque) {
            painter.fill_rect(gdi::Rect::from_size(corner, {width, font->metrics().height}), paper);
        }
        if (call.widths == nullptr) {
            painter.draw_text(corner, call.text, *font, ink);
            return;
        }
        gdi::Point pen = corner;
        for (size_t i = 0; i < call.text.size(); ++i) {
            painter.draw_text(pen, call.text.substr(i, 1), *font, ink);
            pen.x += call.widths[i];
        }
    });
    if (update_cp) {
        dc->state.position.x = next_position(dc->state.text_align, reference.x, width);
    }
    return TRUE;
}

const gdi::Font* font_of_handle(HDC handle) {
    const DeviceContext* dc = dc_of(handle);
    return dc == nullptr ? nullptr : font_of(*dc);
}

int16_t narrow(int value) {
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

}  // namespace

BOOL TextOut(HDC dc, int16_t x, int16_t y, const char* text, int16_t count) {
    if (count < 0 || (text == nullptr && count > 0)) {
        return FALSE;
    }
    return output_text(dc, TextCall{{x, y}, 0, nullptr, text_of(text, count), nullptr});
}

BOOL ExtTextOut(HDC dc, int16_t x, int16_t y, UINT options, const RECT* rect, const char* text,
                UINT count, const int16_t* widths) {
    if (text == nullptr && count > 0) {
        return FALSE;
    }
    return output_text(dc, TextCall{{x, y}, options, rect, text_of(text, count), widths});
}

DWORD GetTextExtent(HDC dc, const char* text, int16_t count) {
    SIZE size{};
    if (GetTextExtentPoint(dc, text, count, &size) == FALSE) {
        return 0;
    }
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)));
}

BOOL GetTextExtentPoint(HDC dc, const char* text, int16_t count, SIZE* size) {
    const gdi::Font* font = font_of_handle(dc);
    if (font == nullptr || size == nullptr || count < 0 || (text == nullptr && count > 0)) {
        return FALSE;
    }
    const gdi::Size extent = font->text_extent(text_of(text, count));
    *size = SIZE{narrow(extent.width), narrow(extent.height)};
    return TRUE;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
    const gdi::Font* font = font_of_handle(dc);
    if (font == nullptr || metrics == nullptr) {
        return FALSE;
    }
    const gdi::TextMetrics& m = font->metrics();
    *metrics = TEXTMETRIC{narrow(m.height),
                          narrow(m.ascent),
                          narrow(m.descent),
                          narrow(m.internal_leading),
                          narrow(m.external_leading),
                          narrow(m.average_char_width),
                          narrow(m.max_char_width),
                          narrow(m.weight),
                          static_cast<BYTE>(m.italic ? 1 : 0),
                          static_cast<BYTE>(m.underlined ? 1 : 0),
                          static_cast<BYTE>(m.struck_out ? 1 : 0),
                          m.first_char,
                          m.last_char,
                          m.default_char,
                          m.break_char,
                          m.pitch_and_family,
                          m.char_set,
                          narrow(m.overhang),
                          96,
                          96};
    return TRUE;
}

int16_t GetTextFace(HDC dc, int16_t size, char* buffer) {
    const DeviceContext* context = dc_of(dc);
    const auto* font = context == nullptr
                           ? nullptr
                           : ObjectTable::current().find_as<FontObject>(context->state.font);
    if (font == nullptr) {
        return 0;
    }
    const std::string face = font->face();
    if (buffer == nullptr) {
        return static_cast<int16_t>(face.size() + 1);
    }
    if (size <= 0) {
        return 0;
    }
    const size_t count = std::min(face.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, face.data(), count);
    buffer[count] = '\0';
    return static_cast<int16_t>(count + 1);
}

int16_t DrawText(HDC dc, const char* text, int16_t count, RECT* rect, UINT format) {
    DeviceContext* context = dc_of(dc);
    const gdi::Font* font = context == nullptr ? nullptr : font_of(*context);
    if (font == nullptr || text == nullptr || rect == nullptr) {
        return 0;
    }
    // A count of 0 draws and measures nothing; an empty text is one empty
    // line, zero wide.
    if (count == 0) {
        return 0;
    }
    const std::string_view shown = text_of(text, count);
    if (shown.empty()) {
        const int line = font->metrics().height +
                         ((format & DT_EXTERNALLEADING) != 0 ? font->metrics().external_leading : 0);
        if ((format & DT_CALCRECT) != 0) {
            rect->right = rect->left;
            rect->bottom = narrow(rect->top + line);
        }
        return narrow(line);
    }
    const gdi::Rect box{rect->left, rect->top, rect->right, rect->bottom};
    const gdi::TextLayout layout = gdi::layout_text(shown, *font, box, format);
    if ((format & DT_TABSTOP) == 0 && (format & DT_CALCRECT) != 0) {
        *rect = RECT{narrow(layout.bounds.left), narrow(layout.bounds.top),
                     narrow(layout.bounds.right), narrow(layout.bounds.bottom)};
        return narrow(layout.height);
    }
    const gdi::Color ink = color_of(context->state.text_color);
    const gdi::Color paper = color_of(context->state.bk_color);
    const bool opaque = context->state.bk_mode == OPAQUE;
    draw_on(dc, [&](gdi::Painter& painter, DeviceContext&) {
        if (opaque) {
            // Opaque text fills the cells of its runs first, clipped as the
            // text itself is.
            const gdi::Rect saved = painter.clip();
            if ((format & DT_TABSTOP) != 0 || (format & DT_NOCLIP) == 0) {
                painter.clip_to(box);
            }
            for (const gdi::TextLine& line : layout.lines) {
                for (const gdi::TextRun& run : line.runs) {
                    const gdi::Point at{line.at.x + run.x, line.at.y};
                    painter.fill_rect(gdi::Rect::from_size(at, font->text_extent(run.text)), paper);
                }
            }
            painter.set_clip(saved);
        }
        gdi::draw_text_layout(painter, layout, *font, ink, box, format);
    });
    return narrow(layout.height);
}

int16_t MulDiv(int16_t a, int16_t b, int16_t c) {
    const int32_t product = int32_t{a} * int32_t{b};
    if (c == 0) {
        return product < 0 ? int16_t{-32768} : int16_t{32767};
    }
    const bool negative = (product < 0) != (c < 0);
    const int32_t magnitude = (std::abs(product) + std::abs(int32_t{c}) / 2) / std::abs(int32_t{c});
    const int32_t result = negative ? -magnitude : magnitude;
    if (result > 32767) {
        return 32767;
    }
    if (result < -32768) {
        return -32768;
    }
    return static_cast<int16_t>(result);
}

namespace win16 {

int16_t wsprintf_to(char* out, const char* format, std::span<const WsprintfArg> args) {
    if (out == nullptr) {
        return 0;
    }
    const std::string text = wsprintf_format(format == nullptr ? "" : format, args);
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return static_cast<int16_t>(text.size());
}

}  // namespace win16
