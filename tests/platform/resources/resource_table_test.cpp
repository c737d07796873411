// Lookups in a resource table and the session's registry of tables,
// over tables built by hand.

#include "platform/resources/resource_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace ovira::resources {
namespace {

// A '#' name is compared by its number when it parses as one, which is why "#0300" equals "#300"
// (both 300). Any other name is compared as text, ignoring case.
TEST(ResourceName, SameNameByCaseOrByNumber) {
    struct Case {
        std::string_view a;
        std::string_view b;
        bool same;
    };
    const Case cases[] = {
        {"ABOUTTS", "abouttS", true},
        {"ABOUTTS", "ABOUTTS2", false},
        {"M_45", "m_45", true},
        {"#300", "#300", true},
        {"#300", "#0300", true},
        {"#300", "#301", false},
        // "300" without '#' is a name, not the number.
        {"#300", "300", false},
        {"300", "300", true},
        // Not numbers, so names: compared as text.
        {"#65536", "#65536", true},
        {"#12a", "#12A", true},
        {"#12a", "#12", false},
        {"", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
        EXPECT_EQ(same_resource_name(c.a, c.b), c.same);
        // Asked again with the sides swapped, so an answer that depends on which argument comes
        // first fails.
        EXPECT_EQ(same_resource_name(c.b, c.a), c.same);
    }
}

// An id is '#' followed by nothing but decimal digits, at most 65535. A lone '#', a sign or a
// trailing blank gives nullopt rather than the number read so far.
TEST(ResourceName, IntegerIdsRoundTrip) {
    struct Case {
        std::string_view name;
        std::optional<uint16_t> id;
    };
    const Case cases[] = {
        {"#0", 0},           {"#7", 7},           {"#65535", 65535},     {"#65536", std::nullopt},
        {"#", std::nullopt}, {"7", std::nullopt}, {"#-1", std::nullopt}, {"#1 ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(integer_resource_id(c.name), c.id);
    }
    EXPECT_EQ(integer_resource_name(300), "#300");
    EXPECT_EQ(integer_resource_id(integer_resource_name(65535)), 65535);
}

class HandMadeTable : public ::testing::Test {
  protected:
    HandMadeTable() {
        table.bitmaps = {{"LOGO", {1, 2}}, {"#5", {3}}};
        table.icons = {{"minimzied", {4}}};
        // The first and third names differ only in case, so either spelling has two candidates and
        // the order of the list decides.
        table.dialogs = {{.name = "ABOUTTS"}, {.name = "#300"}, {.name = "abouttS"}};
        table.menus = {{.name = "MYMENUS"}};
        // Id 2 is left out and id 3 is empty, a gap and an empty text for the string lookup to
        // tell apart.
        table.strings = {{1, "one"}, {3, ""}};
    }
    ResourceTable table;
};

TEST_F(HandMadeTable, FindsEachKindByName) {
    ASSERT_NE(table.find_bitmap("logo"), nullptr);
    EXPECT_EQ(table.find_bitmap("logo")->bytes, (std::vector<uint8_t>{1, 2}));
    ASSERT_NE(table.find_icon("MINIMZIED"), nullptr);
    EXPECT_EQ(table.find_icon("MINIMZIED")->bytes, (std::vector<uint8_t>{4}));
    // Compares addresses: the lookup must point into the table itself, not at a copy.
    EXPECT_EQ(table.find_menu("MyMenus"), &table.menus[0]);
    EXPECT_EQ(table.find_dialog("#300"), &table.dialogs[1]);
}

// An integer id finds the entry whose name spells it with '#': 5 finds "#5" and 300 finds "#300".
TEST_F(HandMadeTable, FindsByIntegerId) {
    EXPECT_EQ(table.find_bitmap(5), &table.bitmaps[1]);
    EXPECT_EQ(table.find_dialog(300), &table.dialogs[1]);
    EXPECT_EQ(table.find_bitmap(6), nullptr);
    EXPECT_EQ(table.find_menu(1), nullptr);
}

TEST_F(HandMadeTable, FirstOfNamesDifferingInCaseWins) {
    EXPECT_EQ(table.find_dialog("ABOUTTS"), &table.dialogs[0]);
    EXPECT_EQ(table.find_dialog("abouttS"), &table.dialogs[0]);
}

TEST_F(HandMadeTable, MissingResourcesAreNull) {
    EXPECT_EQ(table.find_bitmap("NOLOGO"), nullptr);
    // "LOGO" exists, but as a bitmap; each kind is searched only in its own list.
    EXPECT_EQ(table.find_icon("LOGO"), nullptr);
    EXPECT_EQ(table.find_dialog(""), nullptr);
    EXPECT_EQ(table.find_menu("#0"), nullptr);
}

TEST_F(HandMadeTable, StringsByIdTellEmptyFromMissing) {
    EXPECT_EQ(table.find_string(1), "one");
    // Stops the test before the dereference below if the string is missing.
    ASSERT_TRUE(table.find_string(3).has_value());
    EXPECT_EQ(*table.find_string(3), "");
    EXPECT_EQ(table.find_string(2), std::nullopt);
}

// The byte 8 counts as the mark only as the first character, and the label then drops it. Further
// in, it stays part of the label. In these literals the hex escape runs on over any hex digit, so
// a text starting with a to f right after it would need a split literal.
TEST(MenuItemLabel, RightAlignMarkOnlyAtTheStart) {
    struct Case {
        std::string_view text;
        bool right;
        std::string_view label;
    };
    const Case cases[] = {
        {"\x08&Help", true, "&Help"}, {"&Help", false, "&Help"}, {"&He\x08lp", false, "&He\x08lp"},
        {"\x08", true, ""},           {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MenuItem item;
        item.kind = MenuItemKind::popup;
        item.text = std::string(c.text);
        EXPECT_EQ(is_right_aligned(item), c.right);
        EXPECT_EQ(menu_label(item), c.label);
    }
}

}  // namespace
}  // namespace ovira::resources
