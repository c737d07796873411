#pragma once
// The 16-bit Windows types and constants, as programs include them. They
// live below the session, which speaks them too.

#include "platform/wintypes/types.h"
