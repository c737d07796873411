#pragma once
// The help file the default machine's Windows directory holds,
// OVIRA95.HLP, in the machine's own help text form: one topic for each
// help context the tools open.

#include <string_view>

namespace pc {

[[nodiscard]] std::string_view ovira_help_text();
// WINDOWS.HLP beside it: the desktop's own help, which the Start menu's
// Help shows.
[[nodiscard]] std::string_view desktop_help_text();

}  // namespace pc
