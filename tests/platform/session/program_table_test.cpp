// The session's program table: the resources each program carries, found by
// the program's name in any case, and by its tasks' LoadMenu.

#include <gtest/gtest.h>

#include <memory>

#include "platform/resources/resource_table.h"
#include "platform/session/session.h"
#include "platform/win16/user.h"
#include "tests/support/test_machine.h"

namespace {

using ovira::resources::ResourceTable;

// Written by the task and set back to 0 before each start, so a handle left from one program
// cannot pass for the next one's.
HMENU loaded_menu = 0;

int menu_main(HINSTANCE instance, HINSTANCE, char*, int16_t) {
    loaded_menu = LoadMenu(instance, "MYMENUS");
    return 0;
}

// Boots a machine with no programs added; each test registers its own.
class ProgramTable : public testing_support::MachineTest {
  protected:
    void SetUp() override { boot(testing_support::MachineBuilder()); }
};

TEST_F(ProgramTable, FindsAProgramsResourcesByNameIgnoringCase) {
    // Static because the session keeps the address, not a copy, and lives on until the fixture is
    // torn down after the test body.
    static const ResourceTable ovimon{.menus = {{.name = "MYMENUS"}}};
    session_->register_program("ovimon", menu_main, &ovimon);
    session_->register_program("ovipre", menu_main);
    EXPECT_EQ(session_->resources_of("ovimon"), &ovimon);
    EXPECT_EQ(session_->resources_of("OVIMON"), &ovimon);
    // A program registered without resources and a name never registered both give null.
    EXPECT_EQ(session_->resources_of("ovipre"), nullptr);
    EXPECT_EQ(session_->resources_of("ovirec"), nullptr);
}

TEST_F(ProgramTable, RegisteringAgainReplacesTheResources) {
    static const ResourceTable first;
    static const ResourceTable second;
    session_->register_program("ovirec", menu_main, &first);
    session_->register_program("OVIREC", menu_main, &second);
    EXPECT_EQ(session_->resources_of("ovirec"), &second);
    // Leaving the table out clears the earlier one instead of keeping it.
    session_->register_program("ovirec", menu_main);
    EXPECT_EQ(session_->resources_of("ovirec"), nullptr);
}

TEST_F(ProgramTable, ATaskLoadsTheResourcesItsEntryCarries) {
    static const ResourceTable with_menu{.menus = {{.name = "MYMENUS"}}};
    session_->register_program("menus", menu_main, &with_menu);
    session_->register_program("plain", menu_main);
    for (const char* program : {"menus", "plain"}) {
        SCOPED_TRACE(program);
        loaded_menu = 0;
        {
            // start() is called with the baton held. The block ends before settle() so that the
            // guard lets go and the new task can run.
            session::BatonGuard guard(session_->baton());
            // As with WinExec, a result below 32 is an error code.
            ASSERT_GE(session_->start(program, SW_SHOW, machine_->shell()), 32u);
        }
        session_->settle();
        EXPECT_EQ(loaded_menu != 0, std::string(program) == "menus");
    }
}

}  // namespace
