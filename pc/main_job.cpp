#include "pc/main_job.h"

#include <ostream>

namespace pc {

void start_main_job(Console& console) {
    if (console.windows() == nullptr) {
        console.execute("win");
    }
    WindowsSide* side = console.windows();
    if (side == nullptr) {
        return;
    }
    console.execute(std::string("cd ") + kMonitorFolder);
    if (side->session().has_program("ovimon")) {
        console.execute("run ovimon");
        if (!console.last_failed()) {
            console.out() << "Ovimon started in "
                          << console.prompt().substr(0, console.prompt().size() - 1) << "\n";
        }
    } else {
        console.out() << "Ovimon is not in this build yet; the DOS statistics tool (run ovimon "
                         "before win) shows the cache's figures.\n";
    }
    console.execute("app D:");
}

}  // namespace pc
