#include "pc/windows_programs.h"

#include "loader/ovipre.h"
#include "maker/ovirec.h"
#include "monitor/ovimon.h"
#include "setup/ovinst95.h"

namespace pc {

void register_windows_programs(session::Session& session) {
    session.register_program("ovimon", ovimon_main, &ovimon::resources());
    session.register_program("ovirec", ovirec_main, &ovirec::resources());
    session.register_program("ovipre", ovipre_main, &ovipre::resources());
    session.register_program("ovinst95", ovinst95_main, &ovinst95::resources());
}

}  // namespace pc
