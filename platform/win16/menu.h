#pragma once
// USER: menus. A menu is a handle to a list of items; a popup is a menu
// that an item of another menu opens. A window's menu bar is the menu its
// class names (or SetMenu gives it), drawn in the window's frame; clicking
// it or pressing Alt or F10 runs the menu loop inside the window's task,
// which posts WM_COMMAND with the chosen item's id.

#include "platform/resources/style_constants.h"
#include "platform/win16/types.h"

inline constexpr UINT MF_INSERT = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
// Item flags: the same values resource scripts use.
using ovira::resources::MF_CHECKED;
using ovira::resources::MF_DISABLED;
using ovira::resources::MF_ENABLED;
using ovira::resources::MF_GRAYED;
using ovira::resources::MF_HELP;
using ovira::resources::MF_MENUBARBREAK;
using ovira::resources::MF_MENUBREAK;
using ovira::resources::MF_POPUP;
using ovira::resources::MF_SEPARATOR;
using ovira::resources::MF_STRING;
using ovira::resources::MF_UNCHECKED;

// WM_SYSCOMMAND: a press on the menu bar (lParam the point on the screen),
// and the keyboard's way into the menu (lParam the mnemonic, or 0).
inline constexpr WPARAM SC_MOUSEMENU = 0xF090;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// `id_or_popup` is the command id, or with MF_POPUP the popup's handle,
// which then belongs to this menu.
BOOL AppendMenu(HMENU menu, UINT flags, UINT id_or_popup, const char* text);
// Destroys the menu and the popups its items open.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// The program's MENU resource of that name (or MAKEINTRESOURCE id).
HMENU LoadMenu(HINSTANCE instance, const char* name);

HMENU GetMenu(HWND window);
// Gives a top-level window another menu bar (0 for none); the old menu is
// the caller's to destroy.
BOOL SetMenu(HWND window, HMENU menu);
void DrawMenuBar(HWND window);

// By position: the popup an item opens (0 if none), the count, the id of
// an item (0xFFFF for a popup or a position past the end).
HMENU GetSubMenu(HMENU menu, int16_t position);
int16_t GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int16_t position);

// `item` is a command id (MF_BYCOMMAND, searched in the popups too) or a
// position (MF_BYPOSITION). Both return the item's previous MF_GRAYED /
// MF_DISABLED or MF_CHECKED bits, or -1 when there is no such item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
BOOL CheckMenuItem(HMENU menu, UINT item, UINT flags);
// The item's flags (a popup's with its item count in the high byte), or
// 0xFFFF when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Copies the item's text ('&' included); returns its length, 0 if none.
int16_t GetMenuString(HMENU menu, UINT item, char* buffer, int16_t size, UINT flags);
