#pragma once
// GDI's constants: stock objects, pen and brush styles, fonts, raster
// operations and mixes, text alignment and DrawText formats, mapping modes,
// region kinds, device capabilities and the system colours' indices.

#include "platform/win16/types.h"

// GetStockObject.
inline constexpr int16_t WHITE_BRUSH = 0;
inline constexpr int16_t LTGRAY_BRUSH = 1;
inline constexpr int16_t GRAY_BRUSH = 2;
inline constexpr int16_t DKGRAY_BRUSH = 3;
inline constexpr int16_t BLACK_BRUSH = 4;
inline constexpr int16_t NULL_BRUSH = 5;
inline constexpr int16_t HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int16_t WHITE_PEN = 6;
inline constexpr int16_t BLACK_PEN = 7;
inline constexpr int16_t NULL_PEN = 8;
inline constexpr int16_t OEM_FIXED_FONT = 10;
inline constexpr int16_t ANSI_FIXED_FONT = 11;
inline constexpr int16_t ANSI_VAR_FONT = 12;
inline constexpr int16_t SYSTEM_FONT = 13;
inline constexpr int16_t DEVICE_DEFAULT_FONT = 14;
inline constexpr int16_t DEFAULT_PALETTE = 15;
inline constexpr int16_t SYSTEM_FIXED_FONT = 16;
inline constexpr int16_t DEFAULT_GUI_FONT = 17;

// Pen styles.
inline constexpr int16_t PS_SOLID = 0;
inline constexpr int16_t PS_DASH = 1;
inline constexpr int16_t PS_DOT = 2;
inline constexpr int16_t PS_DASHDOT = 3;
inline constexpr int16_t PS_DASHDOTDOT = 4;
inline constexpr int16_t PS_NULL = 5;
inline constexpr int16_t PS_INSIDEFRAME = 6;

// Brush styles.
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;

// Font weights, pitches and families.
inline constexpr int16_t FW_DONTCARE = 0;
inline constexpr int16_t FW_NORMAL = 400;
inline constexpr int16_t FW_BOLD = 700;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_PITCH = 0x00;
inline constexpr BYTE FIXED_PITCH = 0x01;
inline constexpr BYTE VARIABLE_PITCH = 0x02;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;

// Raster operations of BitBlt, StretchBlt and PatBlt.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// SetROP2 mixes; the others draw as R2_COPYPEN.
inline constexpr int16_t R2_BLACK = 1;
inline constexpr int16_t R2_NOTCOPYPEN = 4;
inline constexpr int16_t R2_NOT = 6;
inline constexpr int16_t R2_XORPEN = 7;
inline constexpr int16_t R2_NOP = 11;
inline constexpr int16_t R2_COPYPEN = 13;
inline constexpr int16_t R2_WHITE = 16;

// Background modes.
inline constexpr int16_t TRANSPARENT = 1;
inline constexpr int16_t OPAQUE = 2;

// Text alignment.
inline constexpr UINT TA_NOUPDATECP = 0x0000;
inline constexpr UINT TA_UPDATECP = 0x0001;
inline constexpr UINT TA_LEFT = 0x0000;
inline constexpr UINT TA_RIGHT = 0x0002;
inline constexpr UINT TA_CENTER = 0x0006;
inline constexpr UINT TA_TOP = 0x0000;
inline constexpr UINT TA_BOTTOM = 0x0008;
inline constexpr UINT TA_BASELINE = 0x0018;

// ExtTextOut.
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;

// DrawText formats.
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;  // only with DT_SINGLELINE
inline constexpr UINT DT_BOTTOM = 0x0008;   // only with DT_SINGLELINE
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr UINT DT_TABSTOP = 0x0080;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_EXTERNALLEADING = 0x0200;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;

// Mapping modes. Every mode is kept as set, and every mode maps as MM_TEXT:
// one logical unit is one pixel.
inline constexpr int16_t MM_TEXT = 1;
inline constexpr int16_t MM_LOMETRIC = 2;
inline constexpr int16_t MM_HIMETRIC = 3;
inline constexpr int16_t MM_LOENGLISH = 4;
inline constexpr int16_t MM_HIENGLISH = 5;
inline constexpr int16_t MM_TWIPS = 6;
inline constexpr int16_t MM_ISOTROPIC = 7;
inline constexpr int16_t MM_ANISOTROPIC = 8;

// Region kinds that clipping calls return.
inline constexpr int16_t ERROR = 0;
inline constexpr int16_t NULLREGION = 1;
inline constexpr int16_t SIMPLEREGION = 2;

// GetDeviceCaps.
inline constexpr int16_t DRIVERVERSION = 0;
inline constexpr int16_t TECHNOLOGY = 2;
inline constexpr int16_t HORZSIZE = 4;
inline constexpr int16_t VERTSIZE = 6;
inline constexpr int16_t HORZRES = 8;
inline constexpr int16_t VERTRES = 10;
inline constexpr int16_t BITSPIXEL = 12;
inline constexpr int16_t PLANES = 14;
inline constexpr int16_t NUMBRUSHES = 16;
inline constexpr int16_t NUMPENS = 18;
inline constexpr int16_t NUMFONTS = 22;
inline constexpr int16_t NUMCOLORS = 24;
inline constexpr int16_t RASTERCAPS = 38;
inline constexpr int16_t ASPECTX = 40;
inline constexpr int16_t ASPECTY = 42;
inline constexpr int16_t ASPECTXY = 44;
inline constexpr int16_t LOGPIXELSX = 88;
inline constexpr int16_t LOGPIXELSY = 90;
inline constexpr int16_t SIZEPALETTE = 104;
inline constexpr int16_t COLORRES = 108;
inline constexpr int16_t DT_RASDISPLAY = 1;
inline constexpr int16_t RC_BITBLT = 0x0001;
inline constexpr int16_t RC_BITMAP64 = 0x0008;
inline constexpr int16_t RC_GDI20_OUTPUT = 0x0010;
inline constexpr int16_t RC_BIGFONT = 0x0400;
inline constexpr int16_t RC_STRETCHBLT = 0x0800;

// System colours.
inline constexpr int16_t COLOR_SCROLLBAR = 0;
inline constexpr int16_t COLOR_BACKGROUND = 1;
inline constexpr int16_t COLOR_DESKTOP = 1;
inline constexpr int16_t COLOR_ACTIVECAPTION = 2;
inline constexpr int16_t COLOR_INACTIVECAPTION = 3;
inline constexpr int16_t COLOR_MENU = 4;
inline constexpr int16_t COLOR_WINDOW = 5;
inline constexpr int16_t COLOR_WINDOWFRAME = 6;
inline constexpr int16_t COLOR_MENUTEXT = 7;
inline constexpr int16_t COLOR_WINDOWTEXT = 8;
inline constexpr int16_t COLOR_CAPTIONTEXT = 9;
inline constexpr int16_t COLOR_ACTIVEBORDER = 10;
inline constexpr int16_t COLOR_INACTIVEBORDER = 11;
inline constexpr int16_t COLOR_APPWORKSPACE = 12;
inline constexpr int16_t COLOR_HIGHLIGHT = 13;
inline constexpr int16_t COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int16_t COLOR_BTNFACE = 15;
inline constexpr int16_t COLOR_3DFACE = 15;
inline constexpr int16_t COLOR_BTNSHADOW = 16;
inline constexpr int16_t COLOR_3DSHADOW = 16;
inline constexpr int16_t COLOR_GRAYTEXT = 17;
inline constexpr int16_t COLOR_BTNTEXT = 18;
inline constexpr int16_t COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int16_t COLOR_BTNHIGHLIGHT = 20;
inline constexpr int16_t COLOR_BTNHILIGHT = 20;
inline constexpr int16_t COLOR_3DHILIGHT = 20;
inline constexpr int16_t COLOR_3DDKSHADOW = 21;
inline constexpr int16_t COLOR_3DLIGHT = 22;
inline constexpr int16_t COLOR_INFOTEXT = 23;
inline constexpr int16_t COLOR_INFOBK = 24;

// What colour functions return when they fail.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
