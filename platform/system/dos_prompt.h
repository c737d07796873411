#pragma once
// The DOS prompt: its commands (dir, cd, type, a drive letter, the programs
// of the machine's table) over DOS's services, for one process's current
// drive and directories. The launcher's console and the MS-DOS Prompt
// window both run these; their errors come back as one line of text.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_services.h"
#include "platform/system/programs.h"

namespace pcsys {

class Machine;

// What a DOS error says.
[[nodiscard]] std::string dos_error_text(uint16_t error);

// The label of a drive's volume, or "".
[[nodiscard]] std::string volume_label(Machine& machine, dos::Process& process, uint8_t drive);

// "C:\OVIRA95", the process's current directory.
[[nodiscard]] std::string current_directory(const dos::Process& process);

// The commands; each returns the error line, or nothing.
using PromptError = std::optional<std::string>;
PromptError dir_command(Machine& machine, dos::Process& process, std::string path,
                        const OutputSink& out);
PromptError type_command(Machine& machine, dos::Process& process, const std::string& path,
                         const OutputSink& out);
// An empty path prints the current directory; "D:" changes the drive.
PromptError cd_command(Machine& machine, dos::Process& process, const std::string& path,
                       const OutputSink& out);
// Reads a whole file through DOS; `sink` gets each chunk, `total` the bytes.
// Once `stopping` holds (asked after each chunk) the read ends with an error.
PromptError read_dos_file(Machine& machine, dos::Process& process, const std::string& path,
                          const std::function<void(std::span<const uint8_t>)>& sink,
                          uint64_t& total, const std::function<bool()>& stopping = {});

// An interpreter of prompt lines, as COMMAND.COM reads them: the commands
// above, "D:" to change drives, the machine's programs (their exit code
// becomes the errorlevel), "if [not] errorlevel N COMMAND", "echo", "ver",
// and "exit". Unknown names get "Bad command or file name".
class DosPrompt {
  public:
    DosPrompt(Machine& machine, dos::Process& process, const ProgramTable& programs);

    // "C:\OVIRA95>"
    [[nodiscard]] std::string prompt() const;
    // Runs one line; what it prints goes to `out`. Returns false for "exit".
    bool execute(std::string_view line, const OutputSink& out);
    [[nodiscard]] int errorlevel() const { return errorlevel_; }
    // "cls" asks whoever shows the prompt to clear its screen.
    [[nodiscard]] bool take_clear_request();

  private:
    bool run_words(std::vector<std::string> words, const OutputSink& out);

    Machine& machine_;
    dos::Process& process_;
    const ProgramTable& programs_;
    int errorlevel_ = 0;
    bool clear_ = false;
};

}  // namespace pcsys
