#include "pc/windows_programs.h"

#if defined(OVIRA_HAVE_MONITOR)
#include "monitor/ovimon.h"
#endif
#if defined(OVIRA_HAVE_MAKER)
#include "maker/ovirec.h"
#endif
#if defined(OVIRA_HAVE_LOADER)
#include "loader/ovipre.h"
#endif

namespace pc {

void register_windows_programs([[maybe_unused]] session::Session& session) {
#if defined(OVIRA_HAVE_MONITOR)
    session.register_program("ovimon", ovimon_main);
#endif
#if defined(OVIRA_HAVE_MAKER)
    session.register_program("ovirec", ovirec_main);
#endif
#if defined(OVIRA_HAVE_LOADER)
    session.register_program("ovipre", ovipre_main);
#endif
}

}  // namespace pc
