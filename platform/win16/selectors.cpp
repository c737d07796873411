// KERNEL: selectors, DOS memory and checked far access, over one selector
// table per program. Programs run one to a thread, so the table is
// thread_local; the session's end-of-task hook gives back the DOS memory
// that a program still holds.

#include "platform/win16/selectors.h"

#include <memory>
#include <mutex>
#include <span>

#include "platform/session/session.h"
#include "platform/system/machine.h"
#include "platform/system/programs.h"
#include "platform/win16/selectors_table.h"
#include "platform/win16/selectors_task.h"

using win16::Descriptor;
using win16::SelectorFault;
using win16::SelectorUse;

namespace {

constexpr uint32_t kDataSegmentLimit = 0xFFFF;
// The most one DOS block can hold: 0xFFFF paragraphs.
constexpr DWORD kLargestDosBlock = 0xFFFF0;

struct ProgramSelectors {
    pcsys::Machine* machine = nullptr;
    win16::SelectorTable table;
    uint16_t data = 0;
};

thread_local std::unique_ptr<ProgramSelectors> program_selectors;

void release_program_selectors() {
    if (!program_selectors) {
        return;
    }
    pcsys::Machine& machine = *program_selectors->machine;
    pcsys::MachineGuard guard(machine.lock());
    for (uint16_t selector : program_selectors->table.selectors_in_use(SelectorUse::dos_memory)) {
        machine.dos_memory().free(program_selectors->table.find(selector)->dos_segment);
    }
    program_selectors.reset();
}

// The calling program's selectors; null on a thread that runs no program.
ProgramSelectors* find_selectors() {
    pcsys::Machine* machine = pcsys::current_program().machine;
    if (machine == nullptr) {
        return nullptr;
    }
    if (!program_selectors) {
        program_selectors = std::make_unique<ProgramSelectors>();
        program_selectors->machine = machine;
        program_selectors->data = program_selectors->table.allocate(
            {kDataSegmentBase, kDataSegmentLimit, SelectorUse::data, 0});
        if (session::Task* task = session::Session::current_task()) {
            task->at_end.push_back(release_program_selectors);
        }
    }
    return program_selectors.get();
}

// For accesses: a platform call outside a running program is a fault of
// the caller, as in the DOS interface.
ProgramSelectors& selectors() {
    ProgramSelectors* found = find_selectors();
    if (found == nullptr) {
        throw machine::MemoryFault(0, 0);
    }
    return *found;
}

uint32_t checked_address(ProgramSelectors& s, uint16_t selector, uint32_t offset, uint32_t size) {
    const uint32_t linear = s.table.address(selector, offset, size);
    if (!s.machine->memory().contains(linear, size)) {
        throw SelectorFault(selector, offset, size, "which maps no memory of the machine");
    }
    return linear;
}

uint32_t far_offset(FARPTR16 pointer, WORD at) {
    return uint32_t{pointer.offset} + at;
}

// The selector's descriptor when programs may change it.
Descriptor* changeable(UINT selector) {
    ProgramSelectors* s = find_selectors();
    Descriptor* descriptor = s == nullptr ? nullptr : s->table.find(selector);
    return descriptor == nullptr || descriptor->use == SelectorUse::data ? nullptr : descriptor;
}

}  // namespace

namespace win16 {

uint32_t selector_address(uint16_t selector, uint32_t offset, uint32_t size) {
    return checked_address(selectors(), selector, offset, size);
}

bool selector_reaches(uint16_t selector, uint32_t offset, uint32_t size) {
    ProgramSelectors* s = find_selectors();
    if (s == nullptr) {
        return false;
    }
    try {
        (void)checked_address(*s, selector, offset, size);
        return true;
    } catch (const SelectorFault&) {
        return false;
    }
}

}  // namespace win16

UINT DataSegmentSelector() {
    ProgramSelectors* s = find_selectors();
    return s == nullptr ? 0 : s->data;
}

UINT AllocSelector(UINT source) {
    ProgramSelectors* s = find_selectors();
    if (s == nullptr) {
        return 0;
    }
    Descriptor copy{0, 0, SelectorUse::allocated, 0};
    if (source != 0) {
        const Descriptor* from = s->table.find(source);
        if (from == nullptr) {
            return 0;
        }
        copy.base = from->base;
        copy.limit = from->limit;
    }
    return s->table.allocate(copy);
}

UINT FreeSelector(UINT selector) {
    ProgramSelectors* s = find_selectors();
    const Descriptor* descriptor = s == nullptr ? nullptr : s->table.find(selector);
    if (descriptor == nullptr || descriptor->use != SelectorUse::allocated) {
        return selector;
    }
    s->table.free(selector);
    return 0;
}

UINT SetSelectorBase(UINT selector, DWORD base) {
    Descriptor* descriptor = changeable(selector);
    if (descriptor == nullptr) {
        return 0;
    }
    descriptor->base = base;
    return selector;
}

UINT SetSelectorLimit(UINT selector, DWORD limit) {
    if (Descriptor* descriptor = changeable(selector)) {
        descriptor->limit = limit;
    }
    return 0;
}

DWORD GetSelectorBase(UINT selector) {
    ProgramSelectors* s = find_selectors();
    const Descriptor* descriptor = s == nullptr ? nullptr : s->table.find(selector);
    return descriptor == nullptr ? 0 : descriptor->base;
}

DWORD GetSelectorLimit(UINT selector) {
    ProgramSelectors* s = find_selectors();
    const Descriptor* descriptor = s == nullptr ? nullptr : s->table.find(selector);
    return descriptor == nullptr ? 0 : descriptor->limit;
}

DWORD GlobalDosAlloc(DWORD bytes) {
    ProgramSelectors* s = find_selectors();
    if (s == nullptr || bytes == 0 || bytes > kLargestDosBlock) {
        return 0;
    }
    pcsys::MachineGuard guard(s->machine->lock());
    auto& dos_memory = s->machine->dos_memory();
    const auto segment = dos_memory.allocate(static_cast<uint16_t>((bytes + 15) / 16));
    if (!segment) {
        return 0;
    }
    const uint16_t selector = s->table.allocate(
        {machine::linear(*segment, 0), bytes - 1, SelectorUse::dos_memory, *segment});
    if (selector == 0) {
        dos_memory.free(*segment);
        return 0;
    }
    return DWORD{*segment} << 16 | selector;
}

UINT GlobalDosFree(UINT selector) {
    ProgramSelectors* s = find_selectors();
    const Descriptor* descriptor = s == nullptr ? nullptr : s->table.find(selector);
    if (descriptor == nullptr || descriptor->use != SelectorUse::dos_memory) {
        return selector;
    }
    pcsys::MachineGuard guard(s->machine->lock());
    s->machine->dos_memory().free(descriptor->dos_segment);
    s->table.free(selector);
    return 0;
}

BYTE FarReadByte(FARPTR16 pointer, WORD at) {
    ProgramSelectors& s = selectors();
    pcsys::MachineGuard guard(s.machine->lock());
    return s.machine->memory().read8(
        checked_address(s, pointer.selector, far_offset(pointer, at), 1));
}

WORD FarReadWord(FARPTR16 pointer, WORD at) {
    ProgramSelectors& s = selectors();
    pcsys::MachineGuard guard(s.machine->lock());
    return s.machine->memory().read16(
        checked_address(s, pointer.selector, far_offset(pointer, at), 2));
}

DWORD FarReadDword(FARPTR16 pointer, WORD at) {
    ProgramSelectors& s = selectors();
    pcsys::MachineGuard guard(s.machine->lock());
    return s.machine->memory().read32(
        checked_address(s, pointer.selector, far_offset(pointer, at), 4));
}

void FarWriteByte(FARPTR16 pointer, WORD at, BYTE value) {
    ProgramSelectors& s = selectors();
    pcsys::MachineGuard guard(s.machine->lock());
    s.machine->memory().write8(checked_address(s, pointer.selector, far_offset(pointer, at), 1),
                               value);
}

void FarWriteWord(FARPTR16 pointer, WORD at, WORD value) {
    ProgramSelectors& s = selectors();
    pcsys::MachineGuard guard(s.machine->lock());
    s.machine->memory().write16(checked_address(s, pointer.selector, far_offset(pointer, at), 2),
                                value);
}

void FarWriteDword(FARPTR16 pointer, WORD at, DWORD value) {
    ProgramSelectors& s = selectors();
    pcsys::MachineGuard guard(s.machine->lock());
    s.machine->memory().write32(checked_address(s, pointer.selector, far_offset(pointer, at), 4),
                                value);
}

void FarRead(FARPTR16 pointer, WORD at, void* out, WORD count) {
    ProgramSelectors& s = selectors();
    pcsys::MachineGuard guard(s.machine->lock());
    const uint32_t linear = checked_address(s, pointer.selector, far_offset(pointer, at), count);
    if (count != 0) {
        s.machine->memory().read(linear, std::span(static_cast<uint8_t*>(out), count));
    }
}

void FarWrite(FARPTR16 pointer, WORD at, const void* in, WORD count) {
    ProgramSelectors& s = selectors();
    pcsys::MachineGuard guard(s.machine->lock());
    const uint32_t linear = checked_address(s, pointer.selector, far_offset(pointer, at), count);
    if (count != 0) {
        s.machine->memory().write(linear, std::span(static_cast<const uint8_t*>(in), count));
    }
}

void FarFill(FARPTR16 pointer, WORD at, BYTE value, WORD count) {
    ProgramSelectors& s = selectors();
    pcsys::MachineGuard guard(s.machine->lock());
    s.machine->memory().fill(checked_address(s, pointer.selector, far_offset(pointer, at), count),
                             count, value);
}
