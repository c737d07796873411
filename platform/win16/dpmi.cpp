// The DPMI host of the Windows session: protected-mode INT 31h and INT 2Fh,
// the real-mode interrupt simulation and the far call of a virtual-device
// driver's entry point.

#include "platform/win16/dpmi.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <span>

#include "platform/api/register_union.h"
#include "platform/machine/registers.h"
#include "platform/system/machine.h"
#include "platform/system/programs.h"
#include "platform/win16/dpmi_vxd.h"
#include "platform/win16/selectors_table.h"
#include "platform/win16/selectors_task.h"

namespace {

constexpr WORD kSimulateRealModeInterrupt = 0x0300;
constexpr WORD kGetVxdEntryPoint = 0x1684;
constexpr uint8_t kCdromExtensions = 0x15;
// An interrupt pushes flags, CS and IP onto the real-mode stack.
constexpr uint16_t kInterruptFrameBytes = 6;

pcsys::Machine* program_machine() {
    return pcsys::current_program().machine;
}

machine::Registers registers_of(const REALMODECALL& call) {
    machine::Registers regs;
    regs.edi = call.edi;
    regs.esi = call.esi;
    regs.ebp = call.ebp;
    regs.ebx = call.ebx;
    regs.edx = call.edx;
    regs.ecx = call.ecx;
    regs.eax = call.eax;
    regs.flags = call.flags;
    regs.es = call.es;
    regs.ds = call.ds;
    regs.fs = call.fs;
    regs.gs = call.gs;
    regs.ip = call.ip;
    regs.cs = call.cs;
    regs.sp = call.sp;
    regs.ss = call.ss;
    return regs;
}

// The handler returns to the host where it was called, on the stack it was
// given, so CS:IP and SS:SP stay as the caller set them.
void store_registers(const machine::Registers& regs, REALMODECALL& call) {
    call.edi = regs.edi;
    call.esi = regs.esi;
    call.ebp = regs.ebp;
    call.ebx = regs.ebx;
    call.edx = regs.edx;
    call.ecx = regs.ecx;
    call.eax = regs.eax;
    call.flags = regs.flags;
    call.es = regs.es;
    call.ds = regs.ds;
    call.fs = regs.fs;
    call.gs = regs.gs;
}

WORD simulate(pcsys::Machine& machine, BYTE vector, WORD stack_words, REALMODECALL& call) {
    if (stack_words != 0) {
        return DPMI_INVALID_VALUE;
    }
    if (call.ss != 0 || call.sp != 0) {
        // The frame goes below SS:SP, wrapping inside the segment as in real mode.
        const auto frame = static_cast<uint16_t>(call.sp - kInterruptFrameBytes);
        if (!machine.memory().contains(machine::linear(call.ss, frame), kInterruptFrameBytes)) {
            return DPMI_INVALID_LINEAR_ADDRESS;
        }
    }
    machine::Registers regs = registers_of(call);
    machine.interrupt(vector, regs);
    store_registers(regs, call);
    return 0;
}

// INT 31h AX=0300h with the structure at ES:DI in the machine's memory.
void simulate_from_memory(pcsys::Machine& machine, machine::Registers& regs) {
    pcsys::MachineGuard guard(machine.lock());
    if (!win16::selector_reaches(regs.es, regs.di(), sizeof(REALMODECALL))) {
        regs.fail(DPMI_INVALID_VALUE);
        return;
    }
    const uint32_t at = win16::selector_address(regs.es, regs.di(), sizeof(REALMODECALL));
    std::array<uint8_t, sizeof(REALMODECALL)> bytes{};
    machine.memory().read(at, bytes);
    REALMODECALL call;
    std::memcpy(&call, bytes.data(), bytes.size());
    const WORD error = simulate(machine, regs.bl(), regs.cx(), call);
    std::memcpy(bytes.data(), &call, bytes.size());
    machine.memory().write(at, bytes);
    if (error != 0) {
        regs.fail(error);
    } else {
        regs.succeed();
    }
}

void int2f(pcsys::Machine& machine, machine::Registers& regs) {
    if (regs.ax() == kGetVxdEntryPoint) {
        const bool known = win16::find_vxd_entry(machine, regs.bx()) != nullptr;
        regs.es = known ? win16::kVxdEntrySelector : 0;
        regs.set_di(known ? regs.bx() : 0);
        return;
    }
    if (regs.ah() == kCdromExtensions) {
        // Only the functions without a buffer mean the same in protected mode.
        if (regs.al() != 0x00 && regs.al() != 0x0B && regs.al() != 0x0C) {
            regs.fail(dos::kErrorInvalidFunction);
            return;
        }
    }
    machine.interrupt(0x2F, regs);
}

void protected_mode_interrupt(pcsys::Machine& machine, uint8_t vector, machine::Registers& regs) {
    switch (vector) {
        case 0x31:
            if (regs.ax() == kSimulateRealModeInterrupt) {
                simulate_from_memory(machine, regs);
            } else {
                regs.fail(DPMI_UNSUPPORTED_FUNCTION);
            }
            return;
        case 0x2F:
            int2f(machine, regs);
            return;
        default:
            machine.interrupt(vector, regs);
            return;
    }
}

[[noreturn]] void bad_far_call(FARPTR16 entry, const char* why) {
    char text[128];
    std::snprintf(text, sizeof text, "General protection fault: far call of %04X:%04X, %s",
                  entry.selector, entry.offset, why);
    throw win16::SelectorFault(text);
}

}  // namespace

WORD SimulateRealModeInterrupt(BYTE vector, WORD stack_words, REALMODECALL* call) {
    pcsys::Machine* machine = program_machine();
    if (machine == nullptr || call == nullptr) {
        return DPMI_INVALID_VALUE;
    }
    return simulate(*machine, vector, stack_words, *call);
}

int ProtectedModeInt86x(int number, const REGS* in, REGS* out, SREGS* segments) {
    pcsys::Machine* machine = program_machine();
    if (machine == nullptr || in == nullptr || out == nullptr) {
        return 0;
    }
    machine::Registers regs = dosapi::to_machine(*in, segments);
    protected_mode_interrupt(*machine, static_cast<uint8_t>(number), regs);
    return dosapi::from_machine(regs, *out, segments);
}

int ProtectedModeInt86(int number, const REGS* in, REGS* out) {
    return ProtectedModeInt86x(number, in, out, nullptr);
}

void CallVxdEntry(FARPTR16 entry, VXDREGS* block) {
    pcsys::Machine* machine = program_machine();
    if (machine == nullptr || entry.selector != win16::kVxdEntrySelector) {
        bad_far_call(entry, "which is no entry point");
    }
    const auto target = win16::find_vxd_entry(*machine, entry.offset);
    if (target == nullptr) {
        bad_far_call(entry, "which is no entry point");
    }
    if (block == nullptr) {
        bad_far_call(entry, "without a register block");
    }
    VXDREGS regs = *block;
    {
        pcsys::MachineGuard guard(machine->lock());
        (*target)(regs);
    }
    *block = regs;
}
