// The program's resources, compiled from its script into the program, are
// found by the session under the program's name, as Windows finds those of
// an executable.

#include "monitor/monitor.h"
#include "platform/resources/resource_table.h"

namespace ovimon {
const ovira::resources::ResourceTable& resources();

void RegisterProgramResources() {
    ovira::resources::register_resources(kClassName, resources());
}

}  // namespace ovimon
