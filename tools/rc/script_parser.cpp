#include "tools/rc/script_parser.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "tools/rc/compiler.h"
#include "tools/rc/constants.h"
#include "tools/rc/file_reader.h"

namespace ovira::rc {
namespace {

namespace r = ovira::resources;

// Resource types of the resource compilers that this one does not build;
// naming them gives a clearer message than "unknown".
constexpr std::array<std::string_view, 11> kUnsupportedTypes = {
    "ACCELERATORS", "CURSOR", "DIALOGEX", "FONT",        "HTML",        "MENUEX",
    "MESSAGETABLE", "RCDATA", "TOOLBAR",  "VERSIONINFO", "TEXTINCLUDE",
};

constexpr std::array<std::string_view, 9> kMemoryOptions = {
    "DISCARDABLE",    "FIXED",   "IMPURE", "LOADONCALL", "MOVEABLE",
    "NONDISCARDABLE", "PRELOAD", "PURE",   "SHARED",
};

struct MenuOption {
    std::string_view keyword;
    r::WORD flag;
};

constexpr std::array<MenuOption, 6> kMenuOptions = {{
    {"CHECKED", r::MF_CHECKED},
    {"GRAYED", r::MF_GRAYED},
    {"HELP", r::MF_HELP},
    {"INACTIVE", r::MF_DISABLED},
    {"MENUBARBREAK", r::MF_MENUBARBREAK},
    {"MENUBREAK", r::MF_MENUBREAK},
}};

bool is_resource_type(const Token& t) {
    if (t.is_keyword("BITMAP") || t.is_keyword("ICON") || t.is_keyword("DIALOG") ||
        t.is_keyword("MENU")) {
        return true;
    }
    return std::any_of(kUnsupportedTypes.begin(), kUnsupportedTypes.end(),
                       [&t](std::string_view type) { return t.is_keyword(type); });
}

// "line 12" within one file, "file:12" across files.
std::string where(SourcePos first, SourcePos now) {
    if (first.file == now.file) {
        return "line " + std::to_string(first.line);
    }
    return std::string(first.file) + ":" + std::to_string(first.line);
}

std::optional<std::vector<uint8_t>> read_bytes(const std::filesystem::path& path,
                                               std::string& why) {
    const auto bytes = read_whole_file(path, why);
    if (!bytes) {
        return std::nullopt;
    }
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

// A BMP file: the "BM" file header and at least the smallest info header.
bool is_bmp(const std::vector<uint8_t>& b) {
    return b.size() >= 26 && b[0] == 'B' && b[1] == 'M';
}

// An .ico file: reserved word 0, type 1, at least one image entry.
bool is_ico(const std::vector<uint8_t>& b) {
    return b.size() >= 22 && b[0] == 0 && b[1] == 0 && b[2] == 1 && b[3] == 0 &&
           (b[4] != 0 || b[5] != 0);
}

// Names in numbers are the built-in constants; the script's own #defines
// were replaced by the preprocessor.
int64_t constant_value(const Token& t) {
    if (const auto value = builtin_constant(t.text)) {
        return *value;
    }
    fail(t.pos, "unknown constant '" + t.text + "'");
}

}  // namespace

ScriptParser::ScriptParser(Preprocessor& in, std::vector<std::filesystem::path> include_dirs)
    : in_(in), include_dirs_(std::move(include_dirs)) {}

r::ResourceTable ScriptParser::parse() {
    while (in_.peek().kind != TokenKind::end) {
        statement();
    }
    std::stable_sort(table_.strings.begin(), table_.strings.end(),
                     [](const r::StringEntry& a, const r::StringEntry& b) { return a.id < b.id; });
    return std::move(table_);
}

void ScriptParser::statement() {
    const Token first = in_.next();
    if (first.is_keyword("STRINGTABLE")) {
        string_table();
        return;
    }
    if (first.kind != TokenKind::identifier && first.kind != TokenKind::number &&
        first.kind != TokenKind::string) {
        fail(first.pos, "expected a resource name but found " + describe(first));
    }
    const Token type = in_.next();
    if (type.kind != TokenKind::identifier) {
        fail(first.pos, "unknown statement " + describe(first));
    }
    std::string name = resource_name(first);
    if (type.is_keyword("BITMAP") || type.is_keyword("ICON")) {
        bitmap_or_icon(type, std::move(name));
    } else if (type.is_keyword("DIALOG")) {
        define_once("dialog", name, first.pos);
        dialog(std::move(name));
    } else if (type.is_keyword("MENU")) {
        menu(type, std::move(name));
    } else if (is_resource_type(type)) {
        fail(type.pos, "resource type '" + type.text + "' is not supported");
    } else {
        fail(type.pos, "unknown resource type '" + type.text + "'");
    }
}

void ScriptParser::bitmap_or_icon(const Token& type, std::string name) {
    const bool bitmap = type.is_keyword("BITMAP");
    define_once(bitmap ? "bitmap" : "icon", name, type.pos);
    memory_options();
    const Token file = in_.next();
    if (file.kind != TokenKind::string) {
        fail(file.pos, std::string("expected the ") + (bitmap ? "bitmap" : "icon") +
                           "'s file name in quotes but found " + describe(file));
    }
    const char* kind = bitmap ? "bitmap" : "icon";
    if (file.text.empty()) {
        fail(file.pos, std::string("the ") + kind + "'s file name is empty");
    }
    const std::filesystem::path path = find_data_file(file);
    std::string why;
    auto bytes = read_bytes(path, why);
    if (!bytes) {
        fail(file.pos, std::string("cannot open ") + kind + " file '" + file.text + "'" +
                           (why.empty() ? "" : ": " + why));
    }
    std::error_code ignored;
    data_files_.push_back(std::filesystem::absolute(path, ignored));
    if (bitmap) {
        if (!is_bmp(*bytes)) {
            fail(file.pos, "'" + file.text + "' is not a BMP file");
        }
        table_.bitmaps.push_back({std::move(name), std::move(*bytes)});
    } else {
        if (!is_ico(*bytes) && !is_bmp(*bytes)) {
            fail(file.pos, "'" + file.text + "' is neither an icon nor a BMP file");
        }
        table_.icons.push_back({std::move(name), std::move(*bytes)});
    }
}

std::filesystem::path ScriptParser::find_data_file(const Token& file) const {
    const std::filesystem::path name(file.text);
    const std::filesystem::path beside = std::filesystem::path(file.pos.file).parent_path() / name;
    std::error_code ignored;
    if (name.is_absolute() || std::filesystem::exists(beside, ignored)) {
        return name.is_absolute() ? name : beside;
    }
    for (const auto& dir : include_dirs_) {
        if (std::filesystem::exists(dir / name, ignored)) {
            return dir / name;
        }
    }
    return beside;
}

void ScriptParser::menu(const Token& type, std::string name) {
    define_once("menu", name, type.pos);
    memory_options();
    const Block block{"menu '" + name + "'", in_.peek().pos};
    open_block(block);
    r::MenuTemplate m{std::move(name), menu_entries(block)};
    if (m.items.empty()) {
        fail(block.begin, block.what + " is empty");
    }
    table_.menus.push_back(std::move(m));
}

std::vector<r::MenuItem> ScriptParser::menu_entries(const Block& block) {
    std::vector<r::MenuItem> items;
    while (!close_block(block)) {
        const Token t = in_.next();
        r::MenuItem item;
        if (t.is_keyword("MENUITEM")) {
            if (accept_keyword("SEPARATOR")) {
                item.kind = r::MenuItemKind::separator;
            } else {
                item.text = expect_string("the item's text");
                expect_comma();
                item.id = word_id("a menu item's id");
                item.flags = menu_options();
            }
        } else if (t.is_keyword("POPUP")) {
            item.kind = r::MenuItemKind::popup;
            item.text = expect_string("the popup's text");
            item.flags = menu_options();
            const Block inner{"popup '" + item.text + "'", in_.peek().pos};
            open_block(inner);
            item.children = menu_entries(inner);
            if (item.children.empty()) {
                fail(inner.begin, inner.what + " is empty");
            }
        } else {
            fail(t.pos, "unknown menu statement " + describe(t) + " in " + block.what);
        }
        items.push_back(std::move(item));
    }
    return items;
}

r::WORD ScriptParser::menu_options() {
    r::WORD flags = 0;
    // Options follow commas or blanks: ", CHECKED, GRAYED" or ", CHECKED GRAYED".
    for (;;) {
        const bool comma = accept_comma();
        const Token& t = in_.peek();
        const auto option =
            std::find_if(kMenuOptions.begin(), kMenuOptions.end(),
                         [&t](const MenuOption& o) { return t.is_keyword(o.keyword); });
        if (option == kMenuOptions.end()) {
            if (comma) {
                fail(t.pos,
                     "expected a menu option (CHECKED, GRAYED, HELP, INACTIVE, "
                     "MENUBARBREAK or MENUBREAK) but found " +
                         describe(t));
            }
            return flags;
        }
        in_.next();
        flags |= option->flag;
    }
}

void ScriptParser::string_table() {
    memory_options();
    const Block block{"STRINGTABLE", in_.peek().pos};
    open_block(block);
    while (!close_block(block)) {
        const SourcePos pos = in_.peek().pos;
        const uint16_t id = word_id("a string's id");
        accept_comma();
        std::string text = expect_string("the string's text");
        define_once("string", resources::integer_resource_name(id), pos);
        table_.strings.push_back({id, std::move(text)});
    }
}

void ScriptParser::define_once(std::string_view kind, const std::string& name, SourcePos pos) {
    for (const Defined& d : defined_) {
        if (d.kind == kind && resources::same_resource_name(d.name, name)) {
            const std::string shown = kind == "string" ? name.substr(1) : "'" + name + "'";
            fail(pos, std::string(kind) + " " + shown + " is defined twice (first at " +
                          where(d.pos, pos) + ")");
        }
    }
    defined_.push_back({kind, name, pos});
}

std::string ScriptParser::resource_name(const Token& t) {
    if (t.kind == TokenKind::number) {
        if (t.number < 0 || t.number > 0xFFFF) {
            fail(t.pos, "resource id " + t.text + " is not between 0 and 65535");
        }
        return resources::integer_resource_name(static_cast<uint16_t>(t.number));
    }
    if (t.kind == TokenKind::identifier || t.kind == TokenKind::string) {
        if (t.text.empty()) {
            fail(t.pos, "a resource name cannot be empty");
        }
        return t.text;
    }
    fail(t.pos, "expected a resource name but found " + describe(t));
}

std::string ScriptParser::expect_string(std::string_view what) {
    Token t = in_.next();
    if (t.kind != TokenKind::string) {
        fail(t.pos, "expected " + std::string(what) + " in quotes but found " + describe(t));
    }
    return std::move(t.text);
}

void ScriptParser::expect_comma() {
    const Token t = in_.next();
    if (!t.is_punct(",")) {
        fail(t.pos, "expected ',' but found " + describe(t));
    }
}

bool ScriptParser::accept_comma() {
    if (in_.peek().is_punct(",")) {
        in_.next();
        return true;
    }
    return false;
}

bool ScriptParser::accept_keyword(std::string_view upper) {
    if (in_.peek().is_keyword(upper)) {
        in_.next();
        return true;
    }
    return false;
}

void ScriptParser::memory_options() {
    while (std::any_of(kMemoryOptions.begin(), kMemoryOptions.end(),
                       [this](std::string_view o) { return in_.peek().is_keyword(o); })) {
        in_.next();
    }
}

void ScriptParser::open_block(const Block& block) {
    const Token t = in_.next();
    if (!t.is_keyword("BEGIN") && !t.is_punct("{")) {
        fail(t.pos, "expected BEGIN to open " + block.what + " but found " + describe(t));
    }
}

bool ScriptParser::close_block(const Block& block) {
    const Token& t = in_.peek();
    if (t.is_keyword("END") || t.is_punct("}")) {
        in_.next();
        return true;
    }
    const std::string opened = " (opened at " + where(block.begin, t.pos) + ")";
    if (t.kind == TokenKind::end) {
        fail(t.pos, "missing END of " + block.what + opened);
    }
    if (t.is_keyword("STRINGTABLE") ||
        (t.kind != TokenKind::punct && is_resource_type(in_.peek(1)))) {
        fail(t.pos, "missing END of " + block.what + opened + " before this resource");
    }
    return false;
}

int64_t ScriptParser::number() {
    return evaluate(in_, constant_value);
}

int64_t ScriptParser::number_in(std::string_view what, int64_t low, int64_t high) {
    const SourcePos pos = in_.peek().pos;
    const int64_t value = number();
    if (value < low || value > high) {
        fail(pos, std::string(what) + " " + std::to_string(value) + " is not between " +
                      std::to_string(low) + " and " + std::to_string(high));
    }
    return value;
}

int16_t ScriptParser::coordinate(std::string_view what) {
    return static_cast<int16_t>(number_in(what, -32768, 32767));
}

uint16_t ScriptParser::word_id(std::string_view what) {
    return static_cast<uint16_t>(number_in(what, -32768, 65535));
}

r::DWORD ScriptParser::style(r::DWORD start) {
    r::DWORD value = start;
    for (;;) {
        const bool clear = accept_keyword("NOT");
        const SourcePos pos = in_.peek().pos;
        const int64_t term = evaluate(in_, constant_value, true);
        if (term < -0x80000000LL || term > 0xFFFFFFFFLL) {
            fail(pos, "style " + std::to_string(term) + " does not fit in 32 bits");
        }
        const auto bits = static_cast<r::DWORD>(term);
        value = clear ? value & ~bits : value | bits;
        if (!in_.peek().is_punct("|")) {
            return value;
        }
        in_.next();
    }
}

CompileResult compile_script(const CompileOptions& options) {
    CompileResult result;
    Preprocessor in(options.include_dirs);
    try {
        in.open(options.script);
        ScriptParser parser(in, options.include_dirs);
        result.table = parser.parse();
        std::vector<std::filesystem::path> read = in.files_read();
        read.insert(read.end(), parser.data_files().begin(), parser.data_files().end());
        for (const auto& path : read) {
            const auto normal = path.lexically_normal();
            if (std::find(result.dependencies.begin(), result.dependencies.end(), normal) ==
                result.dependencies.end()) {
                result.dependencies.push_back(normal);
            }
        }
    } catch (const CompileError& e) {
        result.table.reset();
        result.error = format_error(e);
    }
    return result;
}

}  // namespace ovira::rc
