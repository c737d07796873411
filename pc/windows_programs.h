#pragma once
// The Windows programs of the session's table: what WinExec can start.

#include "platform/session/session.h"

namespace pc {

void register_windows_programs(session::Session& session);

}  // namespace pc
