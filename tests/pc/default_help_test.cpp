// The default machine's help file: it reads as a help file, and it has a
// topic for every help context the tools open.

#include <gtest/gtest.h>

#include <cstdint>

#include "pc/default_help.h"
#include "platform/win16/help_text.h"

namespace {

TEST(DefaultHelp, EveryContextTheToolsOpenHasATopic) {
    std::string error;
    const auto help = win16::parse_help_text(pc::ovira_help_text(), error);
    ASSERT_TRUE(help) << error;
    EXPECT_EQ(help->title, "Ovira Help");
    const uint32_t contexts[] = {253, 105, 214, 247, 249, 251, 230, 123,
                                 127, 128, 152, 129, 252, 258, 259};
    for (const uint32_t context : contexts) {
        const win16::HelpTopic* topic = help->find(context);
        ASSERT_NE(topic, nullptr) << context;
        EXPECT_FALSE(topic->title.empty()) << context;
        EXPECT_GT(topic->body.size(), 40u) << context;
    }
}

TEST(DefaultHelp, TheDesktopsHelpReadsAsAHelpFile) {
    std::string error;
    const auto help = win16::parse_help_text(pc::desktop_help_text(), error);
    ASSERT_TRUE(help) << error;
    EXPECT_EQ(help->title, "Windows Help");
    const win16::HelpTopic* topic = help->find(1);
    ASSERT_NE(topic, nullptr);
    EXPECT_NE(topic->body.find("MS-DOS Prompt"), std::string::npos);
}

}  // namespace
