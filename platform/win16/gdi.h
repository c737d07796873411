#pragma once
// GDI: device contexts, drawing objects, lines, rectangles, bitmaps and text
// of the 16-bit Windows interface, with the system colours, DrawText,
// MulDiv and wsprintf that go with them.
//
// Handles of GDI objects and device contexts are 16-bit numbers of their own;
// 0 is no object. A bad handle or a null pointer makes a call fail with its
// documented error value and changes nothing. Callers hold the session's
// baton, as every task does, or run while no task runs.

#include <cstdint>

#include "platform/win16/gdi_constants.h"
#include "platform/win16/gdi_wsprintf.h"
#include "platform/win16/types.h"

using HRGN = uint16_t;

// --- Structures -------------------------------------------------------------

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;  // the background still needs erasing: WM_ERASEBKGND did not
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
};

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;  // x is the width; y is not used
    COLORREF lopnColor;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    int16_t lbHatch;
};

inline constexpr int LF_FACESIZE = 32;

struct LOGFONT {
    int16_t lfHeight;
    int16_t lfWidth;
    int16_t lfEscapement;
    int16_t lfOrientation;
    int16_t lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};

struct BITMAP {
    int16_t bmType;  // always 0
    int16_t bmWidth;
    int16_t bmHeight;
    int16_t bmWidthBytes;  // bytes of one row, a whole number of 16-bit words
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    void* bmBits;  // always null: the bits are not in the program's memory
};

struct TEXTMETRIC {
    int16_t tmHeight;
    int16_t tmAscent;
    int16_t tmDescent;
    int16_t tmInternalLeading;
    int16_t tmExternalLeading;
    int16_t tmAveCharWidth;
    int16_t tmMaxCharWidth;
    int16_t tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    int16_t tmOverhang;
    int16_t tmDigitizedAspectX;
    int16_t tmDigitizedAspectY;
};

// --- Device contexts --------------------------------------------------------

// GetDC(0) gives a context of the screen that measures (GetDeviceCaps, text
// metrics and extents, CreateCompatibleDC and CreateCompatibleBitmap from
// it) but draws nowhere: the desktop is composed from the windows.
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
int16_t ReleaseDC(HWND window, HDC dc);
// A memory context, with the 1 x 1 monochrome default bitmap selected.
HDC CreateCompatibleDC(HDC dc);
// Only for memory contexts; a window's context is released with ReleaseDC.
BOOL DeleteDC(HDC dc);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
void EndPaint(HWND window, const PAINTSTRUCT* paint);
// SaveDC returns the new depth of the stack (0 on failure); RestoreDC takes
// a depth, or a negative count back from the latest.
int16_t SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int16_t saved);

int16_t GetDeviceCaps(HDC dc, int16_t index);
int16_t SetMapMode(HDC dc, int16_t mode);
int16_t GetMapMode(HDC dc);
BOOL DPtoLP(HDC dc, POINT* points, int16_t count);
BOOL LPtoDP(HDC dc, POINT* points, int16_t count);
// The previous origin, x in the low word and y in the high word.
DWORD SetViewportOrg(HDC dc, int16_t x, int16_t y);
DWORD SetWindowOrg(HDC dc, int16_t x, int16_t y);
DWORD GetViewportOrg(HDC dc);
DWORD GetWindowOrg(HDC dc);

COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int16_t SetBkMode(HDC dc, int16_t mode);
int16_t GetBkMode(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
UINT SetTextAlign(HDC dc, UINT flags);
UINT GetTextAlign(HDC dc);
int16_t SetROP2(HDC dc, int16_t mix);
int16_t GetROP2(HDC dc);
int16_t IntersectClipRect(HDC dc, int16_t left, int16_t top, int16_t right, int16_t bottom);
int16_t GetClipBox(HDC dc, RECT* rect);

// --- Objects ----------------------------------------------------------------

HGDIOBJ GetStockObject(int16_t index);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
// Every style but PS_NULL draws solid lines; width 0 is one pixel.
HPEN CreatePen(int16_t style, int16_t width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
// The width, escapement, orientation, character set and precision fields
// are kept (GetObject returns them) but do not change the face.
HFONT CreateFontIndirect(const LOGFONT* font);
HFONT CreateFont(int16_t height, int16_t width, int16_t escapement, int16_t orientation,
                 int16_t weight, BYTE italic, BYTE underline, BYTE strike_out, BYTE char_set,
                 BYTE out_precision, BYTE clip_precision, BYTE quality, BYTE pitch_and_family,
                 const char* face);
// Returns the object of the same kind selected before, or 0 when the object
// cannot be selected: a bitmap into anything but a memory context, or a
// bitmap already selected into another context.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Stock objects are never deleted (TRUE, and they stay usable); an object
// still selected into a context is refused (FALSE) and stays usable.
BOOL DeleteObject(HGDIOBJ object);
// Copies the object's LOGPEN, LOGBRUSH, LOGFONT or BITMAP, at most `size`
// bytes; returns the bytes copied, or with a null buffer the bytes needed.
int16_t GetObject(HGDIOBJ object, int16_t size, void* buffer);

// --- Bitmaps ----------------------------------------------------------------

// Colour for a window's or the screen's context and for a memory context
// holding a colour bitmap; monochrome for a memory context holding a
// monochrome one. A zero width or height gives a 1 x 1 monochrome bitmap.
HBITMAP CreateCompatibleBitmap(HDC dc, int16_t width, int16_t height);
// One plane of 1 bit gives a monochrome bitmap, anything else a colour one.
// `bits` (rows of whole 16-bit words, top row first) are read for 1, 24
// and 32 bits per pixel; otherwise, or when null, the bitmap starts black.
HBITMAP CreateBitmap(int16_t width, int16_t height, BYTE planes, BYTE bits_per_pixel,
                     const void* bits);
// A BITMAP resource of the instance's program, named by a string ("#12"
// for an integer id) or by an integer id in the pointer's low word. A 1-bit
// resource gives a monochrome bitmap.
HBITMAP LoadBitmap(HINSTANCE instance, const char* name);

BOOL PatBlt(HDC dc, int16_t x, int16_t y, int16_t width, int16_t height, DWORD rop);
BOOL BitBlt(HDC dest, int16_t x, int16_t y, int16_t width, int16_t height, HDC source,
            int16_t source_x, int16_t source_y, DWORD rop);
// Negative extents (mirroring) are refused.
BOOL StretchBlt(HDC dest, int16_t x, int16_t y, int16_t width, int16_t height, HDC source,
                int16_t source_x, int16_t source_y, int16_t source_width, int16_t source_height,
                DWORD rop);
// Regions are not kept: `update_region` is not filled in.
BOOL ScrollDC(HDC dc, int16_t dx, int16_t dy, const RECT* scroll, const RECT* clip,
              HRGN update_region, RECT* update);

// --- Drawing ----------------------------------------------------------------

// Both accept a system colour index + 1 in place of a brush.
int16_t FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int16_t FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
void InvertRect(HDC dc, const RECT* rect);
BOOL Rectangle(HDC dc, int16_t left, int16_t top, int16_t right, int16_t bottom);
// The previous current position, x in the low word and y in the high word.
DWORD MoveTo(HDC dc, int16_t x, int16_t y);
BOOL MoveToEx(HDC dc, int16_t x, int16_t y, POINT* previous);
DWORD GetCurrentPosition(HDC dc);
BOOL LineTo(HDC dc, int16_t x, int16_t y);
// The colour set, or CLR_INVALID outside the clip.
COLORREF SetPixel(HDC dc, int16_t x, int16_t y, COLORREF color);
COLORREF GetPixel(HDC dc, int16_t x, int16_t y);

// --- Text -------------------------------------------------------------------

BOOL TextOut(HDC dc, int16_t x, int16_t y, const char* text, int16_t count);
// `widths`, when given, are the distances from each character to the next.
BOOL ExtTextOut(HDC dc, int16_t x, int16_t y, UINT options, const RECT* rect, const char* text,
                UINT count, const int16_t* widths);
// Width in the low word, height in the high word.
DWORD GetTextExtent(HDC dc, const char* text, int16_t count);
BOOL GetTextExtentPoint(HDC dc, const char* text, int16_t count, SIZE* size);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
// Copies the face name; returns the bytes copied with the NUL, or with a
// null buffer the bytes needed.
int16_t GetTextFace(HDC dc, int16_t size, char* buffer);
// A count of -1 draws up to the NUL. Returns the text's height (0 on
// failure); DT_CALCRECT only measures and sets the rectangle.
int16_t DrawText(HDC dc, const char* text, int16_t count, RECT* rect, UINT format);

// (a * b) / c with a 32-bit product, rounded to the nearest integer (halves
// away from zero). A zero divisor or a result that does not fit gives 32767
// or -32768, by the sign the result would have.
int16_t MulDiv(int16_t a, int16_t b, int16_t c);

// --- System colours ---------------------------------------------------------

// Black for an index past the table.
COLORREF GetSysColor(int16_t index);
// A brush of the system colour that lives as long as the session's GDI: it
// is never deleted. 0 for an index past the table.
HBRUSH GetSysColorBrush(int16_t index);
