// Console commands that look at and change the machine's memory.

#include <cstdio>
#include <set>
#include <string>

#include "pc/console.h"

namespace pc {

namespace {

using Result = std::optional<CommandError>;

Result fail(std::string text) { return CommandError{std::move(text)}; }

// "SEG:OFF" in hexadecimal.
std::optional<uint32_t> parse_address(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const auto segment = parse_number("0x" + std::string(text.substr(0, colon)));
    const auto offset = parse_number("0x" + std::string(text.substr(colon + 1)));
    if (!segment || !offset || *segment > 0xFFFF || *offset > 0xFFFF) {
        return std::nullopt;
    }
    return machine::linear(static_cast<uint16_t>(*segment), static_cast<uint16_t>(*offset));
}

std::string address_text(uint16_t segment, uint16_t offset) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", segment, offset);
    return text;
}

Result devices(Console& console, const Args&) {
    auto& machine = console.machine();
    std::lock_guard guard(machine.lock());
    const auto entries = machine.chain().walk();
    std::set<uint32_t> seen;
    for (const auto& entry : entries) {
        if (!seen.insert(machine::linear(entry.segment, entry.offset)).second) {
            // The walk came back to a header it listed: the chain loops.
            console.out() << "The chain loops: the next header, "
                          << address_text(entry.segment, entry.offset) << " (" << entry.name
                          << "), is listed above; the walk stops here.\n";
            return {};
        }
        char line[80];
        std::snprintf(line, sizeof line, "%04X:%04X  %-8s  attribute %04X  %s\n", entry.segment,
                      entry.offset, entry.name.c_str(), entry.attribute,
                      (entry.attribute & machine::kCharacterDevice) != 0 ? "character" : "block");
        console.out() << line;
    }
    // Why the walk ended somewhere else than at the end of the chain.
    const auto& last = entries.back();
    const uint32_t at = machine::linear(last.segment, last.offset) + machine::header::kNext;
    const uint16_t next_offset = machine.memory().read16(at);
    if (next_offset != machine::kEndOfChain) {
        const uint16_t next_segment = machine.memory().read16(at + 2);
        const bool inside = machine.memory().contains(
            machine::linear(next_segment, next_offset), machine::header::kName + 8);
        console.out() << "The chain goes on at " << address_text(next_segment, next_offset)
                      << (inside ? ", past the " + std::to_string(entries.size()) +
                                       " headers a walk reads"
                                 : std::string(", outside real-mode memory"))
                      << "; the walk stops here.\n";
    }
    return {};
}

Result peek(Console& console, const Args& args) {
    if (args.size() != 2) {
        return fail("usage: peek SEG:OFF LEN (hexadecimal address, decimal or 0x length)");
    }
    const auto address = parse_address(args[0]);
    const auto length = parse_number(args[1]);
    if (!address) {
        return fail("'" + args[0] + "' is not an address like 0070:0026");
    }
    if (!length || *length == 0 || *length > 65536) {
        return fail("'" + args[1] + "' is not a length from 1 to 65536");
    }
    auto& machine = console.machine();
    std::lock_guard guard(machine.lock());
    if (!machine.memory().contains(*address, *length)) {
        return fail("that range is outside real-mode memory");
    }
    const auto bytes = machine.memory().view(*address, *length);
    for (uint32_t row = 0; row < *length; row += 16) {
        char line[100];
        int used = std::snprintf(line, sizeof line, "%05X ", *address + row);
        std::string ascii;
        for (uint32_t i = row; i < row + 16 && i < *length; ++i) {
            used += std::snprintf(line + used, sizeof line - used, " %02X", bytes[i]);
            ascii.push_back(bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.');
        }
        console.out() << line << std::string(3 * (16 - ascii.size()) + 2, ' ') << ascii << "\n";
    }
    return {};
}

Result poke(Console& console, const Args& args) {
    if (args.size() < 2) {
        return fail("usage: poke SEG:OFF HEXBYTES (for example poke 0070:0100 BEEF00)");
    }
    const auto address = parse_address(args[0]);
    if (!address) {
        return fail("'" + args[0] + "' is not an address like 0070:0026");
    }
    std::string hex;
    for (size_t i = 1; i < args.size(); ++i) {
        hex += args[i];
    }
    if (hex.size() % 2 != 0) {
        return fail("the bytes need two hexadecimal digits each");
    }
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const auto value = parse_number("0x" + hex.substr(i, 2));
        if (!value) {
            return fail("'" + hex.substr(i, 2) + "' is not a hexadecimal byte");
        }
        bytes.push_back(static_cast<uint8_t>(*value));
    }
    auto& machine = console.machine();
    std::lock_guard guard(machine.lock());
    if (!machine.memory().contains(*address, static_cast<uint32_t>(bytes.size()))) {
        return fail("that range is outside real-mode memory");
    }
    machine.memory().write(*address, bytes);
    return {};
}

}  // namespace

std::vector<Command> memory_commands() {
    return {
        {"devices", "devices", "walk the DOS device chain from the list of lists", devices},
        {"peek", "peek SEG:OFF LEN", "show memory in hexadecimal", peek},
        {"poke", "poke SEG:OFF HEXBYTES", "write bytes into memory", poke},
    };
}

}  // namespace pc
