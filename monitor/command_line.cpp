// The command line's one mode word: CERTIFY, in any letter case, alone.

#include <cstring>

#include "monitor/monitor.h"

namespace ovimon {

bool IsCertifyCommand(char* command_line) {
    // Only the letters a to z are folded, as the program has always done;
    // the line is left in upper case.
    for (char* c = command_line; *c != '\0'; ++c) {
        if (*c >= 'a' && *c <= 'z') {
            *c = static_cast<char>(*c - 'a' + 'A');
        }
    }
    return std::strcmp(command_line, "CERTIFY") == 0;
}

}  // namespace ovimon
