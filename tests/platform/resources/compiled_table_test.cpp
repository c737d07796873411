// The table that the build compiled from data/test.rc: what the dialog
// manager, the menu code and LoadString will find in a program.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/resource_table.h"
#include "tests/platform/resources/data/test_ids.h"

namespace resources_test {
// Compares the resource table built from a script with expected values written out by hand. The
// tests reach the one shared table through table(), look up dialogs, menus, strings, bitmaps and
// icons by name or number, and compare the entries field by field. They only read the table, so
// their order does not matter. dialog() and menu() turn a failed lookup into a test failure and an
// empty template, which is why the tests check a size before they index. Most cases are rows of a
// local array, with SCOPED_TRACE naming the row that failed.
const ovira::resources::ResourceTable& compiled_table();
}

namespace ovira::resources {
namespace {

// Lets the tests in this namespace reach the table, whose accessor is declared in resources_test.
const ResourceTable& table() {
    return resources_test::compiled_table();
}

// What a lookup found; a test failure and an empty one when nothing.
template <class Found>
const Found& found(const Found* entry, std::string_view kind, std::string_view name) {
    // ADD_FAILURE records the failure without leaving the function, so a reference still has to be
    // returned. The static empty entry, one for each type, outlives the call, and the caller can
    // go on to its other cases.
    if (entry == nullptr) {
        ADD_FAILURE() << "no " << kind << " " << name;
        static const Found kNone;
        return kNone;
    }
    return *entry;
}

const DialogTemplate& dialog(std::string_view name) {
    return found(table().find_dialog(name), "dialog", name);
}

const MenuTemplate& menu(std::string_view name) {
    return found(table().find_menu(name), "menu", name);
}

// Reads a whole file as raw bytes; binary mode keeps line ends from being translated. A file that
// cannot be opened gives an empty vector rather than an error, so the caller has to check for
// that.
std::vector<uint8_t> data_file(const std::string& name) {
    std::ifstream in(std::string(RESOURCES_TEST_DATA) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One expected dialog header. An empty point_size means that the dialog has no font, and face is
// then not compared.
struct HeaderCase {
    std::string_view name;
    DWORD style;
    DWORD ex_style;
    int16_t x, y, cx, cy;
    std::string_view caption;
    std::optional<uint16_t> point_size;
    std::string_view face;
    std::string_view menu;
    std::string_view class_name;
};

// The style is the sum of what the script states and what its statements imply. For ABOUTTS,
// 0x10000000 (WS_VISIBLE) + 0x00C00000 (WS_CAPTION) + 0x00080000 (WS_SYSMENU) + 0x80
// (DS_MODALFRAME) + 0x40 (DS_SETFONT) = 0x10C800C0. For #300, the default 0x80880000 becomes
// 0x80C80000 because a caption adds WS_CAPTION; #42 has no caption and keeps the default.
TEST(CompiledDialog, HeaderKeepsUnitsStylesCaptionAndFont) {
    const HeaderCase cases[] = {
        // WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, from a macro.
        {"ABOUTTS", 0x10C800C0, 0, 67, -57, 243, 182, "About Ovira Statistics", 8, "MS Sans Serif",
         "", ""},
        {"TS_FMV", 0x10C800C0, 0, 20, 20, 185, 124, "Full Motion Video", 8, "Helv", "", ""},
        // No FONT: no DS_SETFONT.
        {"D_SEEKLOG", 0x90C80080, 0, 30, 20, 220, 150, "Select Seeklog", std::nullopt, "", "", ""},
        // No STYLE: WS_POPUP | WS_BORDER | WS_SYSMENU, and CAPTION adds WS_CAPTION.
        {"#300", 0x80C80000, 0, 1, 2, 3, 4, "Numbered", std::nullopt, "", "MYMENUS", "OviraDialog"},
        {"#42", 0x80880000, 0, 0, 0, 10, 10, "", std::nullopt, "", "", ""},
        // NOT clears what came before it: WS_CHILD remains.
        {"ALLKINDS", 0x40000000, 0x00000008, 0, 0, 100, 100, "", std::nullopt, "", "", ""},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DialogTemplate& d = dialog(c.name);
        EXPECT_EQ(d.style, c.style);
        EXPECT_EQ(d.ex_style, c.ex_style);
        EXPECT_EQ(d.x, c.x);
        EXPECT_EQ(d.y, c.y);
        EXPECT_EQ(d.cx, c.cx);
        EXPECT_EQ(d.cy, c.cy);
        EXPECT_EQ(d.caption, c.caption);
        // Both sides must agree on whether there is a font before either is dereferenced below. A
        // mismatch ends the whole test, not just this row.
        ASSERT_EQ(d.font.has_value(), c.point_size.has_value());
        if (d.font) {
            EXPECT_EQ(d.font->point_size, *c.point_size);
            EXPECT_EQ(d.font->face_name, c.face);
        }
        EXPECT_EQ(d.menu, c.menu);
        EXPECT_EQ(d.class_name, c.class_name);
    }
}

// One expected control, found by its position in the dialog and not by its id, since ids may
// repeat and several controls use -1.
struct ControlCase {
    std::string_view dialog;
    size_t index;
    std::string_view class_name;
    std::string_view text;
    int16_t id;
    int16_t x, y, cx, cy;
    DWORD style;
    DWORD ex_style;
};

// The styles are written out as numbers, so that a wrong constant or a
// wrong default shows.
TEST(CompiledDialog, ControlsCarryTheStylesTheirStatementsImply) {
    // Most styles start with 0x50000000, WS_CHILD and WS_VISIBLE. The OK button adds WS_TABSTOP
    // (0x00010000) and BS_DEFPUSHBUTTON (1) to make 0x50010001, and a left-aligned text adds
    // WS_GROUP (0x00020000) instead. ALLKINDS 12 has 0x40000004: the visible bit is gone, while
    // WS_CHILD stays.
    const ControlCase cases[] = {
        {"ABOUTTS", 0, "BUTTON", "OK", 1, 95, 164, 40, 14, 0x50010001, 0},
        {"ABOUTTS", 1, "STATIC", "#@ff0000Notice", 102, 0, 147, 243, 10, 0x50020000, 0},
        {"TS_FMV", 1, "BUTTON", "Help", 3, 6, 105, 40, 14, 0x50010000, 0},
        {"TS_FMV", 2, "BUTTON", "On", 1400, 49, 49, 24, 10, 0x50010009, 0},
        // LBS_NOTIFY | WS_BORDER by default, plus what the script adds.
        {"D_SEEKLOG", 0, "LISTBOX", "", 804, 10, 30, 200, 70, 0x50A00043, 0},
        {"D_SEEKLOG", 1, "BUTTON", "Check this box to save a copy of the Seeklog on the hard disk.",
         801, 10, 104, 200, 10, 0x50010003, 0},
        {"D_SEEKLOG", 2, "COMBOBOX", "", 808, 10, 118, 60, 40, 0x50210003, 0},
        {"D_SEEKLOG", 3, "EDIT", "", 809, 80, 118, 60, 12, 0x50810080, 0},
        {"D_SEEKLOG", 4, "BUTTON", "Obtaining New Seeklogs", 101, 150, 118, 60, 14, 0x50000000, 0},
        {"ALLKINDS", 0, "STATIC", "c", 1, 0, 0, 10, 10, 0x50020001, 0},
        {"ALLKINDS", 1, "STATIC", "r", 2, 0, 0, 10, 10, 0x50020002, 0},
        {"ALLKINDS", 2, "BUTTON", "g", 3, 0, 0, 10, 10, 0x50000007, 0},
        {"ALLKINDS", 3, "BUTTON", "k", 4, 0, 0, 10, 10, 0x50010002, 0},
        {"ALLKINDS", 4, "BUTTON", "o", 5, 0, 0, 10, 10, 0x50010004, 0},
        {"ALLKINDS", 5, "BUTTON", "3", 6, 0, 0, 10, 10, 0x50010005, 0},
        {"ALLKINDS", 6, "BUTTON", "a3", 7, 0, 0, 10, 10, 0x50010006, 0},
        {"ALLKINDS", 7, "BUTTON", "pb", 8, 0, 0, 10, 10, 0x5001000A, 0},
        {"ALLKINDS", 8, "SCROLLBAR", "", 9, 0, 0, 10, 10, 0x50000001, 0},
        // ICON names its icon; without a size the control is sized later.
        {"ALLKINDS", 9, "STATIC", "minimzied", -1, 5, 6, 0, 0, 0x50000003, 0},
        {"ALLKINDS", 10, "STATIC", "#7", -1, 5, 6, 18, 20, 0x50000003, 0},
        // CONTROL: predefined classes in upper case however written, by name
        // or number; a program's own class as written.
        {"ALLKINDS", 11, "BUTTON", "ctl", 10, 1, 2, 3, 4, 0x50010003, 0},
        {"ALLKINDS", 12, "EDIT", "", 11, 1, 2, 3, 4, 0x40000004, 0x00000200},
        {"ALLKINDS", 13, "OviraChart", "custom", 12, 1, 2, 3, 4, 0x50000005, 0},
        {"ALLKINDS", 14, "STATIC", "ordinal", 13, 1, 2, 3, 4, 0x50000001, 0},
        {"ALLKINDS", 15, "STATIC", "styled", 14, 1, 2, 3, 4, 0x50000080, 0x00020000},
        {"ALLKINDS", 16, "BUTTON", "math", 15, 7, 3, 5, 17, 0x58010000, 0},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " control " + std::to_string(c.index));
        const DialogTemplate& d = dialog(c.dialog);
        // operator[] does not check its index, and a dialog that was not found comes back with no
        // items, so the test has to stop here.
        ASSERT_LT(c.index, d.items.size());
        const DialogItem& item = d.items[c.index];
        EXPECT_EQ(item.class_name, c.class_name);
        EXPECT_EQ(item.text, c.text);
        EXPECT_EQ(item.id, c.id);
        EXPECT_EQ(item.x, c.x);
        EXPECT_EQ(item.y, c.y);
        EXPECT_EQ(item.cx, c.cx);
        EXPECT_EQ(item.cy, c.cy);
        EXPECT_EQ(item.style, c.style);
        EXPECT_EQ(item.ex_style, c.ex_style);
    }
}

// The order of the items is that of the statements in the script, which also sets the tab order of
// a dialog. The ids 1, 3, 2 show that nothing sorts them.
TEST(CompiledDialog, ControlsKeepCreationOrder) {
    std::vector<int16_t> ids;
    for (const DialogItem& item : dialog("M_45").items) {
        ids.push_back(item.id);
    }
    EXPECT_EQ(ids, (std::vector<int16_t>{1, 3, 2, 100, 100}));
    // 17 matches the rows 0 to 16 for ALLKINDS in the table of controls above, so no control of
    // that dialog goes unchecked.
    EXPECT_EQ(dialog("allkinds").items.size(), 17u);
    // A dialog without controls is valid. This cannot pass by accident when #300 is missing,
    // because dialog() has then already recorded a failure.
    EXPECT_TRUE(dialog("#300").items.empty());
}

TEST(CompiledDialog, TwoControlsMayShareAnId) {
    const DialogTemplate& d = dialog("M_45");
    // The pointers refer to items inside the shared table, which does not change while the test
    // runs.
    std::vector<const DialogItem*> shared;
    for (const DialogItem& item : d.items) {
        if (item.id == IDC_LOGO_AREA) {
            shared.push_back(&item);
        }
    }
    ASSERT_EQ(shared.size(), 2u);
    // The first created, which a run-time text replaces, is the upper one.
    EXPECT_EQ(shared[0]->text, " ");
    EXPECT_EQ(shared[0]->y, 10);
    // The first control covers y 10 to 33 and so ends above the second, which starts at 47.
    EXPECT_EQ(shared[0]->cy, 23);
    EXPECT_TRUE(shared[1]->text.starts_with("@ff0000If you are sure"));
    EXPECT_EQ(shared[1]->y, 47);
}

TEST(CompiledDialog, TwoDefaultButtonsStayAsWritten) {
    const DialogTemplate& d = dialog("M_22");
    ASSERT_EQ(d.items.size(), 3u);
    // BS_TYPEMASK keeps only the low bits, which hold the kind of button as a number, so that bits
    // such as WS_TABSTOP do not disturb the comparison.
    EXPECT_EQ(d.items[0].style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(d.items[2].style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(d.items[2].text, "Cancel");
}

// One expected menu entry. Popups and separators carry the id 0, and flags are left out because
// expect_entries requires them to be 0.
struct EntryCase {
    MenuItemKind kind;
    std::string_view text;
    uint16_t id;
};

// Compares one level of a menu and does not descend into popups; the caller passes the children of
// each popup separately. A wrong size stops only this helper, since ASSERT_EQ returns from the
// function it stands in, and the caller goes on.
void expect_entries(const std::vector<MenuItem>& items, const std::vector<EntryCase>& expected) {
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(items[i].kind, expected[i].kind);
        EXPECT_EQ(items[i].text, expected[i].text);
        EXPECT_EQ(items[i].id, expected[i].id);
        EXPECT_EQ(items[i].flags, 0);
    }
}

TEST(CompiledMenu, MenuBarIsATreeWithMnemonicsAndIds) {
    const MenuTemplate& m = menu("MYMENUS");
    using K = MenuItemKind;
    expect_entries(m.items, {{K::item, "&Exit", IDM_EXIT},
                             {K::popup, "&TurboMode", 0},
                             {K::popup, "&Advanced", 0},
                             {K::popup, "\x08&Help", 0}});
    // Repeats the check from expect_entries, because a failure there does not end this test and
    // the lines below index up to 3.
    ASSERT_EQ(m.items.size(), 4u);
    expect_entries(m.items[1].children, {{K::item, "&Load Seeklog...", 11},
                                         {K::item, "&Automatic Seeklog Loading", 35},
                                         {K::separator, "", 0},
                                         {K::item, "&Create Seeklog...", 12},
                                         {K::item, "A&utomatic Seeklog Creation", 36}});
    expect_entries(m.items[2].children, {{K::item, "&Full Motion Video...", 29},
                                         {K::item, "&Acceleration File...", 30},
                                         {K::separator, "", 0},
                                         {K::item, "&Benchmark...", 28},
                                         {K::item, "&Certify CD-ROM...", 31},
                                         {K::separator, "", 0},
                                         {K::item, "Always on &Top", 34}});
    expect_entries(
        m.items[3].children,
        {{K::item, "&Contents...", 3}, {K::separator, "", 0}, {K::item, "&About Ovimon...", 5}});
}

// Both escapes end up as the same leading character, 0x08, which marks the entry as right-aligned.
// menu_label leaves that character out but keeps the ampersand of the mnemonic, and returns the
// text of an unmarked entry unchanged.
TEST(CompiledMenu, PopupRightAlignedByEitherEscape) {
    const MenuItem& help = menu("MYMENUS").items.at(3);  // written "\a&Help"
    const MenuItem& right = menu("FLAGS").items.back();  // written "\b&Right"
    EXPECT_TRUE(is_right_aligned(help));
    EXPECT_EQ(menu_label(help), "&Help");
    EXPECT_TRUE(is_right_aligned(right));
    EXPECT_EQ(menu_label(right), "&Right");
    const MenuItem& turbo = menu("MYMENUS").items.at(1);
    EXPECT_FALSE(is_right_aligned(turbo));
    EXPECT_EQ(menu_label(turbo), "&TurboMode");
}

// Each option word sets its own MF_ bit and several are combined, whether commas or blanks
// separate them. An entry without options has flags 0.
TEST(CompiledMenu, OptionsBecomeFlags) {
    struct Case {
        std::string_view text;
        uint16_t id;
        WORD flags;
    };
    const Case cases[] = {
        {"checked", 1, MF_CHECKED},
        {"grayed", 2, MF_GRAYED},
        {"inactive", 3, MF_DISABLED},
        {"barbreak", 4, MF_MENUBARBREAK},
        {"break", 5, MF_MENUBREAK},
        {"help", 6, MF_HELP},
        {"two after commas", 7, MF_CHECKED | MF_GRAYED},
        {"two after a blank", 8, MF_CHECKED | MF_GRAYED},
        // -1 is the id 65535; "\t" separates the accelerator text.
        {"&Open\tCtrl+O", 0xFFFF, 0},
    };
    // The lower-case name finds the same menu that other tests ask for as FLAGS.
    const MenuTemplate& m = menu("flags");
    // The menu has more entries than there are cases: 9 plain ones are compared here, and two
    // popups follow them.
    ASSERT_GE(m.items.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(m.items[i].kind, MenuItemKind::item);
        EXPECT_EQ(m.items[i].text, cases[i].text);
        EXPECT_EQ(m.items[i].id, cases[i].id);
        EXPECT_EQ(m.items[i].flags, cases[i].flags);
    }
}

// The entry at index 9 comes right after the nine that the test of the options compares. Its
// MF_GRAYED stays on it alone: the popup inside it has flags 0, so options are not handed down to
// children.
TEST(CompiledMenu, PopupsNestWithTheirOwnFlags) {
    const MenuTemplate& m = menu("FLAGS");
    ASSERT_EQ(m.items.size(), 11u);
    const MenuItem& nested = m.items[9];
    EXPECT_EQ(nested.kind, MenuItemKind::popup);
    EXPECT_EQ(nested.flags, MF_GRAYED);
    // Each level is checked for exactly one child before children[0] is read.
    ASSERT_EQ(nested.children.size(), 1u);
    const MenuItem& deeper = nested.children[0];
    EXPECT_EQ(deeper.kind, MenuItemKind::popup);
    EXPECT_EQ(deeper.flags, 0);
    ASSERT_EQ(deeper.children.size(), 1u);
    EXPECT_EQ(deeper.children[0].text, "leaf");
    EXPECT_EQ(deeper.children[0].id, 9);
}

TEST(CompiledStrings, EscapesDecodeAsTheResourceCompilersDid) {
    struct Case {
        uint16_t id;
        std::string_view text;
    };
    // Some expected texts are split into two literals because a C++ hex escape takes as many hex
    // digits as follow: "\x08" directly before "back" or "1" would swallow those characters. The
    // escaped question marks keep C++ from reading a trigraph in the expected text.
    const Case cases[] = {
        {IDS_TITLE, "Ovira Statistics"},
        {2, "without a comma"},
        {10, "doubled \" quote"},
        {11, "escaped \" quote"},
        {12, "new\nline"},
        {13, "tab\there"},
        {14, "\x08right"},  // "\a" is the backspace, not the bell
        {15,
         "\x08"
         "back"},
        {16, "back\\slash"},
        {17, "cr\rhere"},
        // At most two hex digits and three octal digits.
        {18, "hex Az\x04"},
        {19,
         "octal A\nx\x08"
         "1"},
        {20, "high \xE9 byte"},
        {21, "wide"},
        {22, ""},
        {23, "question \?\?= mark"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto text = table().find_string(c.id);
        // An id that is not in the table gives an empty optional, which must not be dereferenced
        // below.
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.text);
    }
}

// Strings are kept sorted by id, whatever order the script gives them in. The largest 16-bit id is
// still found, and an id in a gap, such as 3 between 2 and 10, gives no value and not a neighbour.
TEST(CompiledStrings, TablesMergeInIdOrder) {
    std::vector<uint16_t> ids;
    for (const StringEntry& s : table().strings) {
        ids.push_back(s.id);
    }
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(table().find_string(65535), "last id");
    EXPECT_EQ(table().find_string(3), std::nullopt);
}

TEST(CompiledScript, HeaderDefinesAndConditionalsApply) {
    // A '#define' inside a comment of the header is not one.
    EXPECT_EQ(table().find_string(90), "comments hide directives");
    // #if sees the header's macros, defined() and RC_INVOKED.
    EXPECT_EQ(table().find_string(91), "conditions see the header");
    // A dialog named by a macro is named by its number.
    EXPECT_NE(table().find_dialog(IDD_NUMBERED), nullptr);
    // The macro is replaced before the dialog gets its name, so the macro's own spelling is not a
    // key in the table.
    EXPECT_EQ(table().find_dialog("IDD_NUMBERED"), nullptr);
}

// The stored bytes equal the complete file. For a bitmap that includes the BMP file header, which
// a bitmap resource in a Windows executable does not have, so code that reads these bytes must
// expect it.
TEST(CompiledScript, BitmapsAndIconsHoldTheFilesBytes) {
    // Passes a failed lookup on as a null pointer, so the array can be built without a crash and
    // the loop reports the missing entry by name. The auto parameter lets it take bitmaps and
    // icons alike.
    const auto bytes_of = [](const auto* entry) {
        return entry == nullptr ? nullptr : &entry->bytes;
    };
    const struct {
        const char* what;
        const std::vector<uint8_t>* bytes;
        const char* file;
    } cases[] = {
        {"bitmap LOGO", bytes_of(table().find_bitmap("LOGO")), "tiny.bmp"},
        {"bitmap fmv1", bytes_of(table().find_bitmap("fmv1")), "tiny.bmp"},
        {"icon minimzied", bytes_of(table().find_icon("minimzied")), "tiny.ico"},
        // An icon may be a BMP file.
        {"icon 7", bytes_of(table().find_icon(7)), "tiny.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> file = data_file(c.file);
        // data_file gives an empty vector when the file cannot be read; without this check an
        // empty entry would then count as a match.
        ASSERT_FALSE(file.empty());
        ASSERT_NE(c.bytes, nullptr);
        EXPECT_EQ(*c.bytes, file);
    }
}

TEST(CompiledScript, LookupsIgnoreCaseAndTakeNumbers) {
    EXPECT_EQ(table().find_dialog("abouttS"), table().find_dialog("ABOUTTS"));
    // Two failed lookups would also compare equal as null pointers, so the equality above proves
    // something only together with this line. The lookups of 42 below are paired in the same way.
    EXPECT_NE(table().find_dialog("abouttS"), nullptr);
    EXPECT_NE(table().find_menu("mymenus"), nullptr);
    EXPECT_NE(table().find_bitmap("FMV1"), nullptr);
    EXPECT_NE(table().find_icon("MINIMZIED"), nullptr);
    // A number and its "#42" spelling lead to the same entry, not merely to an equal one, since
    // the pointers are compared.
    EXPECT_EQ(table().find_dialog(42), table().find_dialog("#42"));
    EXPECT_NE(table().find_dialog(42), nullptr);
    EXPECT_EQ(table().find_dialog(43), nullptr);
    // Names of one kind are not names of another.
    EXPECT_EQ(table().find_menu("ABOUTTS"), nullptr);
    // The name exists, but as an icon.
    EXPECT_EQ(table().find_bitmap("minimzied"), nullptr);
}

}  // namespace
}  // namespace ovira::resources
