// ovira-rc run as the build runs it, on scripts written into a temporary
// folder: the errors it reports, and what it writes and leaves alone.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RcTool : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ovira-rc-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }

    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    void write(const std::string& name, std::string_view text) const {
        fs::create_directories((dir_ / name).parent_path());
        std::ofstream out(dir_ / name, std::ios::binary);
        out << text;
    }

    [[nodiscard]] fs::path path(const std::string& name) const { return dir_ / name; }

    // Runs ovira-rc with the arguments, its output going to files.
    [[nodiscard]] RunResult run(std::vector<std::string> args) const {
        args.insert(args.begin(), OVIRA_RC_PATH);
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        const std::string out_path = (dir_ / "stdout.txt").string();
        const std::string err_path = (dir_ / "stderr.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        RunResult result;
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << OVIRA_RC_PATH;
            return result;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = read_file(out_path);
        result.err = read_file(err_path);
        return result;
    }

    // Compiles bad.rc into out.cpp, which holds an earlier good result.
    [[nodiscard]] RunResult compile_bad() const {
        write("out.cpp", kEarlierOutput);
        return run({"--symbol", "table", "--depfile", path("out.d").string(), "-o",
                    path("out.cpp").string(), path("bad.rc").string()});
    }

    static constexpr std::string_view kEarlierOutput = "// the output of an earlier good build\n";
    fs::path dir_;
};

struct ErrorCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    // "file:line: message", the file given by its name in the folder.
    std::string expected;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.what;
}

const std::string kMenuOptionList =
    "expected a menu option (CHECKED, GRAYED, HELP, INACTIVE, MENUBARBREAK or MENUBREAK)";

const ErrorCase kErrorCases[] = {
    {"unterminated string",
     {{"bad.rc", "X DIALOG 0, 0, 10, 10\nCAPTION \"abc\nBEGIN\nEND\n"}},
     "bad.rc:2: unterminated string"},
    {"unknown statement",
     {{"bad.rc", "\nLANGUAGE 9, 1\n"}},
     "bad.rc:2: unknown statement 'LANGUAGE'"},
    {"unknown resource type",
     {{"bad.rc", "X DIALOGUE 0, 0, 1, 1\n"}},
     "bad.rc:1: unknown resource type 'DIALOGUE'"},
    {"unsupported resource type",
     {{"bad.rc", "X ACCELERATORS\nBEGIN\nEND\n"}},
     "bad.rc:1: resource type 'ACCELERATORS' is not supported"},
    {"unknown dialog statement",
     {{"bad.rc", "X DIALOG 0, 0, 1, 1\nSTYEL WS_CHILD\nBEGIN\nEND\n"}},
     "bad.rc:2: unknown dialog statement 'STYEL'"},
    {"unknown control statement",
     {{"bad.rc", "X DIALOG 0, 0, 1, 1\nBEGIN\n    BUTTONX \"a\", 1, 0, 0, 1, 1\nEND\n"}},
     "bad.rc:3: unknown control statement 'BUTTONX'"},
    {"missing END at the end of the file",
     {{"bad.rc", "X DIALOG 0, 0, 1, 1\nBEGIN\n    LTEXT \"a\", 1, 0, 0, 1, 1\n"}},
     "bad.rc:3: missing END of dialog 'X' (opened at line 2)"},
    {"missing END before the next resource",
     {{"bad.rc",
       "A MENU\nBEGIN\n  POPUP \"p\"\n  BEGIN\n    MENUITEM \"i\", 1\n  END\n"
       "B DIALOG 0, 0, 1, 1\nBEGIN\nEND\n"}},
     "bad.rc:7: missing END of menu 'A' (opened at line 2) before this resource"},
    {"missing END of a string table",
     {{"bad.rc", "STRINGTABLE\nBEGIN\n  1, \"a\"\nSTRINGTABLE\nBEGIN\nEND\n"}},
     "bad.rc:4: missing END of STRINGTABLE (opened at line 2) before this resource"},
    {"unknown constant",
     {{"bad.rc", "X DIALOG 0, 0, 1, 1\nSTYLE WS_CHILD | WS_BOGUS\nBEGIN\nEND\n"}},
     "bad.rc:2: unknown constant 'WS_BOGUS'"},
    {"missing bitmap file",
     {{"bad.rc", "// logo\nLOGO BITMAP \"nothere.bmp\"\n"}},
     "bad.rc:2: cannot open bitmap file 'nothere.bmp'"},
    {"missing icon file",
     {{"bad.rc", "APP ICON \"nothere.ico\"\n"}},
     "bad.rc:1: cannot open icon file 'nothere.ico'"},
    {"bitmap file that is a folder",
     {{"bad.rc", "X BITMAP \".\"\n"}},
     "bad.rc:1: cannot open bitmap file '.': it is a folder"},
    {"icon file with an empty name",
     {{"bad.rc", "\nX ICON \"\"\n"}},
     "bad.rc:2: the icon's file name is empty"},
    {"bitmap file with an empty name",
     {{"bad.rc", "X BITMAP \"\"\n"}},
     "bad.rc:1: the bitmap's file name is empty"},
    {"icon file in a folder of that name",
     {{"art/x.ico", "not an icon"}, {"bad.rc", "X ICON \"art\"\n"}},
     "bad.rc:1: cannot open icon file 'art': it is a folder"},
    {"bitmap file that is no BMP",
     {{"fake.bmp", "this is a text file and not a picture"},
      {"bad.rc", "LOGO BITMAP \"fake.bmp\"\n"}},
     "bad.rc:1: 'fake.bmp' is not a BMP file"},
    {"missing include file",
     {{"bad.rc", "#include \"nothere.h\"\n"}},
     "bad.rc:1: cannot open include file 'nothere.h'"},
    {"error in an included header",
     {{"ids.h", "#define A 1\n#bogus\n"}, {"bad.rc", "#include \"ids.h\"\n"}},
     "ids.h:2: unknown directive '#bogus'"},
    {"string id defined twice",
     {{"bad.rc", "STRINGTABLE\nBEGIN\n  1, \"a\"\n  1, \"b\"\nEND\n"}},
     "bad.rc:4: string 1 is defined twice (first at line 3)"},
    {"dialog defined twice in other letter case",
     {{"bad.rc", "abc DIALOG 0, 0, 1, 1\nBEGIN\nEND\nABC DIALOG 0, 0, 1, 1\nBEGIN\nEND\n"}},
     "bad.rc:4: dialog 'ABC' is defined twice (first at line 1)"},
    {"unterminated comment",
     {{"bad.rc", "/* open\nX DIALOG 0, 0, 1, 1\n"}},
     "bad.rc:1: unterminated comment"},
    {"#if without #endif",
     {{"bad.rc", "#ifdef X\nA DIALOG 0, 0, 1, 1\nBEGIN\nEND\n"}},
     "bad.rc:1: #if without #endif"},
    {"#endif without #if", {{"bad.rc", "\n#endif\n"}}, "bad.rc:2: #endif without #if"},
    {"#error", {{"bad.rc", "#error no resources here\n"}}, "bad.rc:1: #error no resources here"},
    {"coordinate out of range",
     {{"bad.rc", "X DIALOG 0, 0, 40000, 10\nBEGIN\nEND\n"}},
     "bad.rc:1: the dialog's width 40000 is not between -32768 and 32767"},
    {"unknown escape",
     {{"bad.rc", "STRINGTABLE\nBEGIN\n  1, \"C:\\OVIRA\"\nEND\n"}},
     "bad.rc:3: unknown escape '\\O' in a string (write \\\\ for a backslash)"},
    {"NUL in a string",
     {{"bad.rc", "STRINGTABLE\nBEGIN\n  1, \"a\\0b\"\nEND\n"}},
     "bad.rc:3: a string cannot hold a NUL character"},
    {"missing comma",
     {{"bad.rc", "X DIALOG 0, 0, 1, 1\nBEGIN\n    LTEXT \"a\" 1, 0, 0, 1, 1\nEND\n"}},
     "bad.rc:3: expected ',' but found '1'"},
    {"text that is not a string",
     {{"bad.rc", "X DIALOG 0, 0, 1, 1\nBEGIN\n    LTEXT 5, 1, 0, 0, 1, 1\nEND\n"}},
     "bad.rc:3: expected the control's text in quotes but found '5'"},
    {"empty menu", {{"bad.rc", "M MENU\nBEGIN\nEND\n"}}, "bad.rc:2: menu 'M' is empty"},
    {"unknown menu option",
     {{"bad.rc", "M MENU\nBEGIN\n    MENUITEM \"a\", 1, BOLD\nEND\n"}},
     "bad.rc:3: " + kMenuOptionList + " but found 'BOLD'"},
    {"function-like macro",
     {{"bad.rc", "#define F(x) x\nX DIALOG F(1), 0, 1, 1\nBEGIN\nEND\n"}},
     "bad.rc:2: function-like macro 'F' cannot be used in a resource script"},
    {"division by zero",
     {{"bad.rc", "X DIALOG 0, 0, 10 / (2 - 2), 1\nBEGIN\nEND\n"}},
     "bad.rc:1: division by zero"},
    {"number too large",
     {{"bad.rc", "X DIALOG 0, 0, 1, 1\nSTYLE 0x100000000\nBEGIN\nEND\n"}},
     "bad.rc:2: number '0x100000000' does not fit in 32 bits"},
};

class RcToolError : public RcTool, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(RcToolError, StopsWithFileLineMessageAndKeepsTheOutput) {
    const ErrorCase& c = GetParam();
    for (const auto& [name, text] : c.files) {
        write(name, text);
    }
    const RunResult r = compile_bad();
    EXPECT_EQ(r.exit_code, 1);
    // One line: the file's path, then ":line: message".
    const std::string file = c.expected.substr(0, c.expected.find(':'));
    const std::string rest = c.expected.substr(file.size());
    EXPECT_TRUE(r.err.ends_with("/" + file + rest + "\n")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(read_file(path("out.cpp")), kEarlierOutput);
    EXPECT_FALSE(fs::exists(path("out.d")));
    EXPECT_FALSE(fs::exists(path("out.cpp.tmp")));
}

// "missing END at the end of the file" -> "MissingENDAtTheEndOfTheFile".
std::string case_name(const ::testing::TestParamInfo<ErrorCase>& info) {
    std::string name;
    bool word_start = true;
    for (const char* p = info.param.what; *p != '\0'; ++p) {
        const char c = *p;
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) {
            word_start = true;
            continue;
        }
        name += word_start && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        word_start = false;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(BadScripts, RcToolError, ::testing::ValuesIn(kErrorCases), case_name);

TEST_F(RcTool, FilesWithoutPermissionAreErrorsAtTheirLine) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    write("locked.bmp", read_file(fs::path(RESOURCES_TEST_DATA) / "tiny.bmp"));
    write("locked.h", "#define A 1\n");
    fs::permissions(path("locked.bmp"), fs::perms::none);
    fs::permissions(path("locked.h"), fs::perms::none);
    const std::pair<const char*, std::string> cases[] = {
        {"\nX BITMAP \"locked.bmp\"\n", ":2: cannot open bitmap file 'locked.bmp': permission denied\n"},
        {"#include \"locked.h\"\n",
         ":1: cannot read '" + path("locked.h").string() + "': permission denied\n"},
    };
    for (const auto& [script, tail] : cases) {
        write("bad.rc", script);
        const RunResult r = compile_bad();
        EXPECT_EQ(r.exit_code, 1) << script;
        EXPECT_TRUE(r.err.ends_with("bad.rc" + tail)) << r.err;
    }
}

TEST_F(RcTool, AScriptThatIsAFolderIsAnError) {
    fs::create_directories(path("folder.rc"));
    const RunResult r =
        run({"--symbol", "t", "-o", path("out.cpp").string(), path("folder.rc").string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, path("folder.rc").string() + ": cannot read the script: it is a folder\n");
}

TEST_F(RcTool, ScriptThatCannotBeReadIsNamed) {
    const RunResult r =
        run({"--symbol", "t", "-o", path("out.cpp").string(), path("nothere.rc").string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, path("nothere.rc").string() + ": cannot read the script\n");
    EXPECT_FALSE(fs::exists(path("out.cpp")));
}

TEST_F(RcTool, WritesTheTableAndADepfileOfEveryFileRead) {
    const std::string bmp = read_file(fs::path(RESOURCES_TEST_DATA) / "tiny.bmp");
    write("logo.bmp", bmp);
    write("ids.h", "#define IDD_MAIN 10\n");
    write("good.rc",
          "#include \"ids.h\"\nLOGO BITMAP \"logo.bmp\"\n"
          "IDD_MAIN DIALOG 0, 0, 10, 10\nBEGIN\nEND\n");
    const RunResult r = run({"--symbol", "app::resources", "--depfile", path("out.d").string(),
                             "-o", path("out.cpp").string(), path("good.rc").string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string source = read_file(path("out.cpp"));
    EXPECT_NE(source.find("namespace app {"), std::string::npos);
    EXPECT_NE(source.find("const ovira::resources::ResourceTable& resources() {"),
              std::string::npos);
    EXPECT_NE(source.find(".name = \"#10\""), std::string::npos);
    const std::string depfile = read_file(path("out.d"));
    EXPECT_TRUE(depfile.starts_with(fs::absolute(path("out.cpp")).string() + ":")) << depfile;
    for (const char* name : {"good.rc", "ids.h", "logo.bmp"}) {
        EXPECT_NE(depfile.find("/" + std::string(name)), std::string::npos) << name;
    }
    EXPECT_FALSE(fs::exists(path("out.cpp.tmp")));
}

TEST_F(RcTool, FilesAreFoundInTheIncludeDirectories) {
    fs::create_directory(path("shared"));
    write("shared/ids.h", "#define IDD_MAIN 10\n");
    write("shared/logo.bmp", read_file(fs::path(RESOURCES_TEST_DATA) / "tiny.bmp"));
    write("good.rc", "#include \"ids.h\"\nLOGO BITMAP \"logo.bmp\"\n");
    const RunResult r = run({"-I", path("shared").string(), "--symbol", "t", "-o",
                             path("out.cpp").string(), path("good.rc").string()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST_F(RcTool, BadCommandLinesAreUsageErrors) {
    write("good.rc", "STRINGTABLE\nBEGIN\n 1, \"a\"\nEND\n");
    const std::string script = path("good.rc").string();
    const std::string out = path("out.cpp").string();
    const std::vector<std::vector<std::string>> command_lines = {
        {},
        {script},
        {"--symbol", "t", script},
        {"-o", out, script},
        {"--symbol", "t", "-o", out},
        {"--symbol", "t", "-o", out, script, script},
        {"--symbol", "t", "-o", out, "--frobnicate", script},
        {"--symbol", "1table", "-o", out, script},
        {"--symbol", "a::", "-o", out, script},
    };
    for (const auto& args : command_lines) {
        const RunResult r = run(args);
        EXPECT_EQ(r.exit_code, 2) << r.err;
        EXPECT_FALSE(r.err.empty());
    }
    EXPECT_FALSE(fs::exists(path("out.cpp")));
}

}  // namespace
