// The DOS prompt's interpreter on its own: the commands, errors, the
// errorlevel of the programs it runs, and its own current directory.

#include <gtest/gtest.h>

#include <string>

#include "platform/api/dos.h"
#include "platform/system/dos_prompt.h"
#include "tests/support/test_machine.h"

namespace shell_test {

namespace {

// Returns a code other than 0 so that the errorlevel tests have something to see.
int three_main(int, char**) {
    crt::printf("three\n");
    return 3;
}

// Prints argv[0] too, in brackets, which shows how the prompt passes the program's name and where
// it splits the arguments.
int args_main(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) {
        crt::printf("[%s]", argv[i]);
    }
    crt::printf("\n");
    return 0;
}

class DosPrompt : public ::testing::Test {
  protected:
    void SetUp() override {
        machine_ =
            testing_support::MachineBuilder().file("SUB/A.TXT", "alpha\r\n").boot(dir_.path() / "m");
        ASSERT_NE(machine_, nullptr);
        programs_.add("three", three_main);
        programs_.add("args", args_main);
        // The prompt gets a process of its own, taken from the machine's shell, so that its cd
        // does not move the shell. The programs are added before the prompt is built.
        process_ = machine_->shell();
        prompt_ = std::make_unique<pcsys::DosPrompt>(*machine_, process_, programs_);
    }
    // Gathers the output, which may come in several pieces, and keeps execute's result in stays_:
    // it turns false once the prompt is to end.
    std::string run(const std::string& line) {
        std::string out;
        stays_ = prompt_->execute(line, [&out](std::string_view text) { out += text; });
        return out;
    }

    // Members are destroyed last to first, so the prompt goes before the process, programs and
    // machine it was built from, and the folder goes last.
    testing_support::TempDir dir_;
    std::unique_ptr<pcsys::Machine> machine_;
    pcsys::ProgramTable programs_;
    dos::Process process_;
    std::unique_ptr<pcsys::DosPrompt> prompt_;
    bool stays_ = true;
};

TEST_F(DosPrompt, CommandsAndTheirErrors) {
    // The lines run in order on one prompt and build on each other: "cd SUB" lets "type A.TXT"
    // find its file, and the failed cd to NOWHERE must leave SUB current. The name before the
    // arguments arrives in capitals, while the arguments keep their case.
    const struct {
        const char* line;
        const char* output;
    } cases[] = {
        {"", ""},
        {"cd", "C:\\\n"},
        {"cd SUB", ""},
        {"type A.TXT", "alpha\r\n"},
        {"type NONE.TXT", "NONE.TXT: file not found\n"},
        {"cd \\NOWHERE", "\\NOWHERE: path not found\n"},
        {"cd", "C:\\SUB\n"},
        {"Q:", "no drive Q:\n"},
        {"dir A B", "usage: dir [D:\\PATH]\n"},
        {"type", "usage: type D:\\FILE\n"},
        {"frobnicate", "Bad command or file name\n"},
        {"echo hello  world", "hello world\n"},
        {"if errorlevel", "Syntax error\n"},
        {"if errorlevel x echo y", "Syntax error\n"},
        {"args one TWO", "[ARGS][one][TWO]\n"},
        {"ARGS.EXE x", "[ARGS.EXE][x]\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.line), c.output) << c.line;
        EXPECT_TRUE(stays_) << c.line;
    }
    EXPECT_EQ(prompt_->prompt(), "C:\\SUB>");
    // The machine's own prompt stays where it was.
    EXPECT_EQ(pcsys::current_directory(machine_->shell()), "C:\\");
}

// The test is "at least": after an exit code of 3, "errorlevel 3" holds and "errorlevel 4" does
// not. A program that ends with 0 resets it.
TEST_F(DosPrompt, ProgramsSetTheErrorlevelThatIfTests) {
    EXPECT_EQ(prompt_->errorlevel(), 0);
    EXPECT_EQ(run("three"), "three\n");
    EXPECT_EQ(prompt_->errorlevel(), 3);
    EXPECT_EQ(run("if errorlevel 3 echo three or more"), "three or more\n");
    EXPECT_EQ(run("if errorlevel 4 echo four or more"), "");
    EXPECT_EQ(run("if not errorlevel 4 echo less than four"), "less than four\n");
    EXPECT_EQ(run("args"), "[ARGS]\n");
    EXPECT_EQ(prompt_->errorlevel(), 0);
    // Commands of the prompt itself leave it as it was.
    run("three");
    run("dir");
    EXPECT_EQ(prompt_->errorlevel(), 3);
}

TEST_F(DosPrompt, ProgramsRunInThePromptsDirectory) {
    run("cd SUB");
    EXPECT_EQ(run("type A.TXT"), "alpha\r\n");
    // A position of 0 means that the output begins with the heading.
    EXPECT_EQ(run("dir").find(" Volume in drive C"), 0u);
    // 7 is the size in bytes: "alpha" and its CR LF.
    EXPECT_NE(run("dir").find("A        TXT          7"), std::string::npos);
}

TEST_F(DosPrompt, ExitEndsAndClsAsksForAClearScreen) {
    EXPECT_FALSE(prompt_->take_clear_request());
    // Taking the request also clears it, so one cls is reported once and the second call gives
    // false.
    run("cls");
    EXPECT_TRUE(prompt_->take_clear_request());
    EXPECT_FALSE(prompt_->take_clear_request());
    run("EXIT");
    EXPECT_FALSE(stays_);
}

}  // namespace

}  // namespace shell_test
