// Interrupt vectors with chained handlers, the register set, the clock.

#include "platform/machine/interrupts.h"

#include <gtest/gtest.h>

#include "platform/machine/clock.h"
#include "platform/machine/registers.h"

namespace {

using machine::Interrupts;
using machine::Registers;

// Checks how a software interrupt travels through hooked handlers, and the registers and clock
// that go with it. hook adds a handler to one vector; call runs that vector's handlers from the
// newest to the oldest until one returns true, and returns false if none does. The handlers share
// one Registers object by reference, so what a handler writes there is what the caller reads
// afterwards. The register tests cover partial writes and the carry flag as the error signal, the
// clock tests a time that advances only on request.
TEST(Interrupts, NoHandlerLeavesRegistersAsTheyWere) {
    const Interrupts interrupts;
    Registers regs;
    regs.set_ax(0x1234);
    regs.flags = 0x0202;
    EXPECT_FALSE(interrupts.call(0x21, regs));
    EXPECT_EQ(regs.ax(), 0x1234);
    EXPECT_EQ(regs.flags, 0x0202);
}

TEST(Interrupts, NewestHandlerFirstAndPassingOn) {
    Interrupts interrupts;
    std::vector<std::string> calls;
    interrupts.hook(0x2F, [&](Registers& regs) {
        calls.push_back("first");
        regs.set_bx(1);
        return true;
    });
    interrupts.hook(0x2F, [&](Registers& regs) {
        calls.push_back("second");
        return regs.ah() == 0x15;  // takes only its own functions
    });
    Registers regs;
    regs.set_ax(0x1500);
    EXPECT_TRUE(interrupts.call(0x2F, regs));
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
    // The older handler would have set BX to 1; it did not run because the newer one took AH 0x15.
    EXPECT_EQ(regs.bx(), 0);

    calls.clear();
    regs.set_ax(0x1600);
    EXPECT_TRUE(interrupts.call(0x2F, regs));
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(regs.bx(), 1);
}

TEST(Interrupts, NobodyTakesTheCall) {
    Interrupts interrupts;
    int calls = 0;
    // The comma operator counts the call and then returns false, which passes it on to the next
    // handler.
    interrupts.hook(0x2F, [&](Registers&) { return ++calls, false; });
    interrupts.hook(0x2F, [&](Registers&) { return ++calls, false; });
    Registers regs;
    EXPECT_FALSE(interrupts.call(0x2F, regs));
    EXPECT_EQ(calls, 2);
}

TEST(Interrupts, VectorsAreSeparateAndClearEmptiesThem) {
    Interrupts interrupts;
    int on_21 = 0;
    interrupts.hook(0x21, [&](Registers&) { return ++on_21, true; });
    Registers regs;
    EXPECT_FALSE(interrupts.call(0x2F, regs));
    EXPECT_FALSE(interrupts.call(0x20, regs));
    EXPECT_TRUE(interrupts.call(0x21, regs));
    EXPECT_TRUE(interrupts.call(0x21, regs));
    EXPECT_EQ(on_21, 2);
    // 0xFF is the highest vector number a byte can hold.
    interrupts.hook(0xFF, [](Registers&) { return true; });
    EXPECT_TRUE(interrupts.call(0xFF, regs));
    interrupts.clear();
    EXPECT_FALSE(interrupts.call(0x21, regs));
    EXPECT_FALSE(interrupts.call(0xFF, regs));
}

TEST(Registers, HalvesAndCarry) {
    Registers regs;
    regs.eax = 0xAABBCCDD;
    EXPECT_EQ(regs.ax(), 0xCCDD);
    EXPECT_EQ(regs.ah(), 0xCC);
    EXPECT_EQ(regs.al(), 0xDD);
    regs.set_ax(0x1234);
    EXPECT_EQ(regs.eax, 0xAABB1234u) << "the high half is kept";
    regs.set_ah(0x56);
    regs.set_al(0x78);
    EXPECT_EQ(regs.eax, 0xAABB5678u);
    regs.ecx = 0xFFFF0000;
    regs.set_cl(0x12);
    EXPECT_EQ(regs.ecx, 0xFFFF0012u);

    // Set beforehand to show that fail and succeed change the carry flag alone and keep the other
    // flags.
    regs.flags = machine::kZeroFlag;
    regs.fail(21);
    EXPECT_TRUE(regs.carry());
    EXPECT_EQ(regs.ax(), 21);
    EXPECT_EQ(regs.flags, machine::kZeroFlag | machine::kCarryFlag);
    regs.succeed();
    EXPECT_FALSE(regs.carry());
    EXPECT_EQ(regs.flags, machine::kZeroFlag);
    EXPECT_EQ(regs.ax(), 21) << "success leaves AX to the handler";
}

TEST(VirtualClock, MovesOnlyWhenTold) {
    machine::VirtualClock clock;
    EXPECT_TRUE(clock.is_virtual());
    EXPECT_EQ(clock.now_ms(), 0u);
    clock.pass_ms(3000);
    clock.pass_ms(3000);
    EXPECT_EQ(clock.now_ms(), 6000u);
    // The tick count wraps like GetTickCount after 49.7 days.
    clock.set_ms((uint64_t{1} << 32) + 5);
    // 2^32 + 5 needs 33 bits; the tick count keeps the low 32, which are 5.
    EXPECT_EQ(clock.now_ms(), 5u);
    EXPECT_TRUE(machine::make_clock(true)->is_virtual());
    EXPECT_FALSE(machine::make_clock(false)->is_virtual());
}

}  // namespace
