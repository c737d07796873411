// The DPMI host: real-mode interrupt simulation, protected-mode INT 31h and
// INT 2Fh, and virtual-device driver entry points.

#include <cstring>
#include <string>
#include <vector>

#include "platform/win16/dpmi.h"
#include "platform/win16/dpmi_vxd.h"
#include "platform/win16/kernel.h"
#include "tests/platform/win16/kernel/kernel_fixture.h"
#include "tests/support/test_program.h"

namespace kernel_test {
namespace {

using DpmiTest = KernelTest;

constexpr uint16_t kCacheDriverId = 0x35B7;

// Reads the name from a DOS device header: 8 characters, padded with blanks, after the 10 bytes of
// link, attributes and routine offsets. The ninth byte of the buffer keeps the text terminated.
// "CON" and five blanks give "CON"; a name of blanks alone gives an empty string, since npos + 1
// is 0.
std::string device_name(UINT header) {
    char name[9] = {};
    FarRead(MAKELP(header, 0), 10, name, 8);
    std::string text(name);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST_F(DpmiTest, ListOfListsLeadsAlongTheDeviceChain) {
    WORD error = 1;
    std::vector<std::string> names;
    run_program([&] {
        REALMODECALL call{};
        // Function 52h returns the address of the list of lists in ES:BX.
        call.eax = 0x5200;
        error = SimulateRealModeInterrupt(0x21, 0, &call);
        // The NUL device sits at offset 22h of the list of lists.
        DWORD address = DWORD{call.es} * 16 + call.ebx + 0x22;
        // One selector is moved along the chain by resetting its base for each header, so the
        // headers in real-mode memory can be read with the far functions.
        const UINT header = AllocSelector(DataSegmentSelector());
        // The bound keeps a chain without an end mark from looping forever; the expected chain has
        // three devices.
        for (int i = 0; i < 8; ++i) {
            SetSelectorBase(header, address);
            SetSelectorLimit(header, 597);
            names.push_back(device_name(header));
            const FARPTR16 at = MAKELP(header, 0);
            // An offset of FFFFh in the link marks the last device. Its name has already been
            // recorded by then.
            if (FarReadWord(at, 0) == 0xFFFF) {
                break;
            }
            // The link is stored offset first, then segment, and becomes a linear address as
            // segment * 16 + offset.
            address = DWORD{FarReadWord(at, 2)} * 16 + FarReadWord(at, 0);
        }
        FreeSelector(header);
    });
    EXPECT_EQ(error, 0);
    EXPECT_EQ(names, (std::vector<std::string>{"NUL", "CON", "MSCD001"}));
}

TEST_F(DpmiTest, RealModeCallsReachTheCdromExtensionsAndDos) {
    REALMODECALL count{};
    REALMODECALL open_missing{};
    REALMODECALL open_present{};
    REALMODECALL current{};
    uint8_t task_drive = 0;
    add_program("calls", [&] {
        // Function 1500h returns the number of CD-ROM drives in BX and the first one's number in
        // CX, counted from A: = 0. With D: and F: that makes 2 and 3.
        count.eax = 0x1500;
        SimulateRealModeInterrupt(0x2F, 0, &count);

        // Names go in DOS memory, at DS:DX of the structure.
        const DWORD block = GlobalDosAlloc(64);
        const FARPTR16 name = MAKELP(LOWORD(block), 0);
        FarWrite(name, 0, "C:\\NOFILE.TXT", 14);
        open_missing.eax = 0x3D00;
        // Real-mode DOS needs the segment here, not the selector. DX stays 0 because the name
        // starts the block.
        open_missing.ds = HIWORD(block);
        SimulateRealModeInterrupt(0x21, 0, &open_missing);
        FarWrite(name, 0, "c:\\config.sys", 14);
        // The copy keeps DS pointing at the name buffer, but it also brings the carry of the
        // failed open along, so the flags are cleared before the call.
        open_present = open_missing;
        open_present.eax = 0x3D00;
        open_present.flags = 0;
        SimulateRealModeInterrupt(0x21, 0, &open_present);
        REALMODECALL close{};
        close.eax = 0x3E00;
        close.ebx = open_present.eax & 0xFFFF;
        SimulateRealModeInterrupt(0x21, 0, &close);
        GlobalDosFree(LOWORD(block));

        // DOS calls act on the task's own drive, not the shell's.
        current.eax = 0x1900;
        SimulateRealModeInterrupt(0x21, 0, &current);
        REALMODECALL select{};
        select.eax = 0x0E00;
        select.edx = 3;
        SimulateRealModeInterrupt(0x21, 0, &select);
        task_drive = session::Session::current_task()->process.current_drive;
    });
    dos::Process process;
    // Drive 4 is E:, while the shell stays on C: (2), so the answer to function 19h shows whose
    // drive was used. Selecting drive 3 must then change the task's process and leave the shell's
    // alone.
    process.current_drive = 4;
    start("calls", process);
    run_until_done();
    EXPECT_EQ(count.ebx, 2u);
    EXPECT_EQ(count.ecx, 3u);  // D:
    // A failed open sets carry and leaves the DOS error in AX; 2 means file not found.
    EXPECT_EQ(open_missing.flags & 1, 1);
    EXPECT_EQ(open_missing.eax & 0xFFFF, 2u);
    EXPECT_EQ(open_present.flags & 1, 0);
    // Handles 0 to 4 are the standard ones of a DOS process, so a newly opened file gets 5 or
    // higher.
    EXPECT_GE(open_present.eax & 0xFFFF, 5u);
    EXPECT_EQ(current.eax & 0xFF, 4u);
    EXPECT_EQ(task_drive, 3);
    EXPECT_EQ(machine_->shell().current_drive, 2);
}

// The loader's sector read: absolute read of sector 16 into DOS memory.
TEST_F(DpmiTest, SectorReadThroughTheSimulationLandsInDosMemory) {
    const auto image = dir_.path() / "disc.iso";
    ASSERT_TRUE(testing_support::make_iso(testing_support::DiscFiles{{"README.TXT", "hello"}},
                                          image, "OVIRA95"));
    // The fixture's default machine has no discs, so another is booted with the image in D:.
    auto spec = default_layout();
    spec.cdroms['D'] = image;
    open(spec);
    std::vector<int> got;
    std::string identifier;
    run_program([&] {
        const DWORD buffer = GlobalDosAlloc(2048);
        for (WORD drive : {3, 5}) {
            REALMODECALL call{};
            // Absolute read: CX is the drive, DX the number of sectors, SI:DI the first sector and
            // ES:BX the buffer. One sector of 2048 bytes fills the block exactly.
            call.eax = 0x1508;
            call.ecx = drive;
            call.edx = 1;
            call.esi = 0;
            call.edi = 16;
            call.es = HIWORD(buffer);
            got.push_back(SimulateRealModeInterrupt(0x2F, 0, &call));
            got.push_back(call.flags & 1);
        }
        char text[6] = {};
        // Sector 16 holds the volume descriptor, whose identifier follows a type byte, hence
        // offset 1. It is read after the attempt on F:, so the failed read must leave the buffer
        // as it was.
        FarRead(MAKELP(LOWORD(buffer), 0), 1, text, 5);
        identifier = text;
        GlobalDosFree(LOWORD(buffer));
    });
    // D: holds the disc; F: is empty, which only the call's carry tells.
    EXPECT_EQ(got, (std::vector<int>{0, 0, 0, 1}));
    EXPECT_EQ(identifier, "CD001");
}

// One simulated interrupt and its expected outcome. An eax_after of 0x1902 means function 19h ran
// and put drive C: (2) in AL; 0x1900 means the registers came back untouched.
struct CallCase {
    const char* name;
    BYTE vector;
    WORD stack_words;
    WORD ss, sp;
    WORD error;
    DWORD eax_after;
};

TEST_F(DpmiTest, TheSimulationFailsOnlyOnBadArguments) {
    // SS:SP of 0:0 asks the host for a stack. FFFFh:0010h is linear 100000h, just at the top of
    // the first megabyte, and is accepted; FFFFh:0100h is 1000F0h and is refused. A vector without
    // a handler is no error: the call succeeds and changes nothing.
    const std::vector<CallCase> cases = {
        {"host stack", 0x21, 0, 0, 0, 0, 0x1902},
        {"own stack", 0x21, 0, 0x9000, 0x0200, 0, 0x1902},
        {"stack at the top of memory", 0x21, 0, 0xFFFF, 0x0010, 0, 0x1902},
        {"stack past memory", 0x21, 0, 0xFFFF, 0x0100, DPMI_INVALID_LINEAR_ADDRESS, 0x1900},
        {"stack words to copy", 0x21, 2, 0, 0, DPMI_INVALID_VALUE, 0x1900},
        {"vector without a handler", 0x66, 0, 0, 0, 0, 0x1900},
    };
    std::vector<WORD> errors;
    std::vector<DWORD> eax;
    std::vector<WORD> flags;
    WORD null_error = 0;
    run_program([&] {
        for (const CallCase& c : cases) {
            REALMODECALL call{};
            call.eax = 0x1900;
            call.ss = c.ss;
            call.sp = c.sp;
            errors.push_back(SimulateRealModeInterrupt(c.vector, c.stack_words, &call));
            eax.push_back(call.eax);
            flags.push_back(call.flags);
        }
        null_error = SimulateRealModeInterrupt(0x21, 0, nullptr);
    });
    ASSERT_EQ(errors.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(errors[i], cases[i].error);
        EXPECT_EQ(eax[i], cases[i].eax_after);
        // Flags stay 0 in the refused cases too, so a caller must look at the returned error and
        // not at carry.
        EXPECT_EQ(flags[i], 0);
    }
    EXPECT_EQ(null_error, DPMI_INVALID_VALUE);
}

TEST_F(DpmiTest, Int31TakesTheStructureFromDosMemory) {
    std::vector<int> results;
    uint16_t es_after = 0;
    uint32_t ebx_after = 0;
    run_program([&] {
        const DWORD block = GlobalDosAlloc(sizeof(REALMODECALL));
        const FARPTR16 call = MAKELP(LOWORD(block), 0);
        FarFill(call, 0, 0, sizeof(REALMODECALL));
        FarWriteDword(call, offsetof(REALMODECALL, eax), 0x5200);
        REGS regs{};
        SREGS segs{};
        // Function 0300h simulates the real-mode interrupt named in BL, with the structure at
        // ES:DI. DI is 0 here, as the structure starts the block.
        regs.x.ax = 0x0300;
        regs.x.bx = 0x0021;
        segs.es = LOWORD(block);
        ProtectedModeInt86x(0x31, &regs, &regs, &segs);
        results.push_back(regs.x.cflag);
        es_after = FarReadWord(call, offsetof(REALMODECALL, es));
        ebx_after = FarReadDword(call, offsetof(REALMODECALL, ebx));

        // A structure that does not fit its segment, or no segment at all.
        const DWORD small = GlobalDosAlloc(40);
        // Both cases give error 8021h with carry set: 40 bytes are too few for the structure, and
        // 2345h names no segment.
        for (WORD es : {LOWORD(small), WORD{0x2345}}) {
            regs = {};
            regs.x.ax = 0x0300;
            regs.x.bx = 0x0021;
            segs.es = es;
            results.push_back(ProtectedModeInt86x(0x31, &regs, &regs, &segs));
            results.push_back(regs.x.cflag);
        }
        regs = {};
        // Function 0301h is not offered. ES still holds the bad selector from the loop, yet the
        // answer is 8001h, unsupported function, rather than 8021h.
        regs.x.ax = 0x0301;
        results.push_back(ProtectedModeInt86x(0x31, &regs, &regs, &segs));
        results.push_back(regs.x.cflag);
    });
    EXPECT_EQ(results, (std::vector<int>{0, 0x8021, 1, 0x8021, 1, 0x8001, 1}));
    EXPECT_EQ(es_after, pcsys::layout::kDosSegment);
    EXPECT_EQ(ebx_after, pcsys::layout::kListOfListsOffset);
}

TEST_F(DpmiTest, ProtectedModeCdromFunctionsWithoutBuffers) {
    std::vector<int> got;
    run_program([&] {
        REGS regs{};
        regs.x.ax = 0x1500;
        ProtectedModeInt86(0x2F, &regs, &regs);
        got.push_back(regs.x.bx);
        got.push_back(regs.x.cx);
        // Function 150Bh tells in AX whether a drive is a CD-ROM drive: no for C: (2), yes for D:
        // (3) and F: (5), even without discs.
        for (WORD drive : {2, 3, 5}) {
            regs = {};
            regs.x.ax = 0x150B;
            regs.x.cx = drive;
            got.push_back(ProtectedModeInt86(0x2F, &regs, &regs) != 0);
        }
        // The drive-device list needs a real-mode buffer.
        regs = {};
        regs.x.ax = 0x1501;
        // Refused with error 1 in AX and carry set.
        got.push_back(ProtectedModeInt86(0x2F, &regs, &regs));
        got.push_back(regs.x.cflag);
    });
    EXPECT_EQ(got, (std::vector<int>{2, 3, 0, 1, 1, 1, 1}));
}

TEST_F(DpmiTest, EntryPointsAreFoundByIdentifierAndCalledWithTheirBlock) {
    std::vector<DWORD> seen;
    auto registration = win16::register_vxd_entry(*machine_, kCacheDriverId, [&](VXDREGS& r) {
        seen = {r.eax, r.ebx, r.ecx, r.edx, r.esi, r.edi};
        // Each register is changed differently, so a swapped or dropped one would show: {8, 2, 3,
        // 4, 5, 6} must come back as {9, 4, 6, FFFFFFFFh, 5, 0}.
        r = {r.eax + 1, r.ebx + 2, r.ecx + 3, 0xFFFFFFFF, r.esi, 0};
    });
    ASSERT_TRUE(registration.active());
    // An identifier can be held only once; the second attempt yields an inactive registration and
    // leaves the first in force.
    EXPECT_FALSE(win16::register_vxd_entry(*machine_, kCacheDriverId, [](VXDREGS&) {}).active());

    FARPTR16 cache{};
    FARPTR16 unknown{};
    VXDREGS block{8, 2, 3, 4, 5, 6};
    run_program([&] {
        cache = testing_support::vxd_entry_point(kCacheDriverId);
        unknown = testing_support::vxd_entry_point(0x1234);
        CallVxdEntry(cache, &block);
    });
    EXPECT_NE(cache, FARNULL);
    EXPECT_EQ(unknown, FARNULL);
    EXPECT_EQ(seen, (std::vector<DWORD>{8, 2, 3, 4, 5, 6}));
    EXPECT_EQ(block.eax, 9u);
    EXPECT_EQ(block.ebx, 4u);
    EXPECT_EQ(block.ecx, 6u);
    EXPECT_EQ(block.edx, 0xFFFFFFFFu);
    EXPECT_EQ(block.esi, 5u);
    EXPECT_EQ(block.edi, 0u);

    // Assigning an empty registration ends the one held, after which the lookup gives a null entry
    // point.
    registration = win16::VxdRegistration();
    run_program([&] { cache = testing_support::vxd_entry_point(kCacheDriverId); });
    EXPECT_EQ(cache, FARNULL);
}

TEST_F(DpmiTest, AFarCallThroughABadEntryPointEndsTheTask) {
    // Held for the whole test so that the last case names an entry point that exists and fails
    // only for want of a register block.
    auto registration = win16::register_vxd_entry(*machine_, kCacheDriverId, [](VXDREGS&) {});
    const std::vector<std::pair<FARPTR16, bool>> calls = {
        {FARNULL, true},
        {MAKELP(win16::kVxdEntrySelector, 0x1234), true},
        {MAKELP(0x0207, kCacheDriverId), true},
        {MAKELP(win16::kVxdEntrySelector, kCacheDriverId), false},
    };
    // Each call gets a program of its own, because the fault ends the task. The cases are a null
    // address, an unknown offset, a wrong selector and a missing block.
    for (const auto& [entry, with_block] : calls) {
        const size_t faults_before = session_->faults().size();
        run_program([&] {
            VXDREGS block{};
            CallVxdEntry(entry, with_block ? &block : nullptr);
        });
        ASSERT_EQ(session_->faults().size(), faults_before + 1);
        EXPECT_NE(session_->faults().back().what.find("far call"), std::string::npos);
    }
}

}  // namespace
}  // namespace kernel_test
