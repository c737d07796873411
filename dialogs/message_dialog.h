#pragma once
// The message dialogs: small modal dialogs ("M_" templates) sharing one
// procedure, each with a Help button tied to its own help context, mark-up
// texts, centred over the newest window of the program. A caller may put a
// text made at run time into the first static (id 100).
//
// Single thread; one message dialog open at a time.

#include <cstdint>

#include "platform/win16/types.h"

namespace dialogs {

inline constexpr char kHelpFileName[] = "OVIRA95.HLP";
inline constexpr int16_t kHelpButton = 3;
inline constexpr int16_t kRunTimeTextId = 100;

// What the message dialogs need of the program that shows them: its
// instance (for the templates) and its help-used flag, raised when Help
// opens so that the program's exit tells Help to quit. Ovimon links them
// when its main window is created. Help belongs to the oldest window of
// the window stack, the main window.
extern thread_local HINSTANCE message_instance;
extern thread_local int16_t* help_used_flag;
void LinkMessageDialogs(HINSTANCE instance, int16_t* used_flag);

// The help context of the dialog being shown.
extern thread_local int16_t current_help_context;
// A caller's text for the next dialog's static 100 (mark-up allowed); the
// dialog's initialisation takes it and sets it back to null.
extern thread_local const char* pending_text;

// Shows the message dialog `name` with help context `help_context`;
// returns the id of the button that closed it, or -1 when the template
// is missing.
int16_t ShowMessageDialog(const char* name, int16_t help_context);

// The procedure every message dialog shares.
BOOL MESSAGEPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace dialogs
