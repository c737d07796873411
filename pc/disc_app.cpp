#include "pc/disc_app.h"

#include <map>
#include <mutex>

#include "pc/console.h"
#include "pc/read_pattern.h"
#include "platform/api/crt_stdio.h"
#include "platform/api/dos.h"
#include "platform/base/text.h"
#include "platform/win16/dos_calls.h"
#include "platform/win16/windows.h"

namespace pc {

namespace {

constexpr uint32_t kSectorBytes = 2048;
constexpr int kDeepestDirectory = 8;

// The entry point reaches the DiscApp of its session through this table.
std::mutex apps_mutex;
std::map<const session::Session*, DiscApp*> apps;

int app_main(HINSTANCE, HINSTANCE previous, char* command_line, int16_t) {
    DiscApp* app = nullptr;
    {
        std::lock_guard lock(apps_mutex);
        const auto found = apps.find(session::Session::current());
        app = found == apps.end() ? nullptr : found->second;
    }
    return app == nullptr ? 1 : app->run_task(previous, command_line);
}

struct Limit {
    std::string_view key;
    uint32_t AppOptions::*field;
    uint32_t low;
    uint32_t high;
    std::string_view unit;
};

constexpr Limit kLimits[] = {
    {"rate", &AppOptions::rate, 1, 50, "requests a second"},
    {"size", &AppOptions::sectors, 1, 32, "sectors a request"},
    {"seed", &AppOptions::seed, 0, 0xFFFFFFFF, ""},
    {"new", &AppOptions::new_percent, 0, 100, "percent of the requests"},
    {"set", &AppOptions::working_set, 1, 64, "areas read again"},
};

std::string drive_name(uint8_t drive) {
    return std::string(1, static_cast<char>('A' + drive)) + ":";
}

// The CD-ROM extensions' drive check (INT 2Fh 150Bh).
bool is_cd_drive(uint8_t drive) {
    REGS regs{};
    regs.x.ax = 0x150B;
    regs.x.cx = drive;
    int86(0x2F, &regs, &regs);
    return regs.x.bx == 0xADAD && regs.x.ax != 0;
}

// Every file of the disc, directory by directory, in the order DOS lists them.
void list_files(const std::string& folder, int depth, std::vector<DiscFile>& files) {
    std::vector<std::string> folders;
    find_t found{};
    const std::string pattern = folder + "*.*";
    for (unsigned error =
             _dos_findfirst(pattern.c_str(), _A_SUBDIR | _A_HIDDEN | _A_SYSTEM, &found);
         error == 0; error = _dos_findnext(&found)) {
        const std::string name = found.name;
        if (name == "." || name == "..") {
            continue;
        }
        if ((found.attrib & _A_SUBDIR) != 0) {
            folders.push_back(folder + name + "\\");
        } else if (found.size > 0) {
            files.push_back({folder + name, static_cast<uint32_t>(found.size)});
        }
    }
    if (depth < kDeepestDirectory) {
        for (const std::string& inner : folders) {
            list_files(inner, depth + 1, files);
        }
    }
}

// The file the application has open: it keeps one open while it reads in
// it, as a viewer keeps its data file.
struct OpenFile {
    crt::FILE* stream = nullptr;
    uint32_t index = 0;

    void close() {
        if (stream != nullptr) {
            crt::fclose(stream);
            stream = nullptr;
        }
    }
};

bool read_area(OpenFile& open, const std::vector<DiscFile>& files, const ReadRequest& request,
               std::vector<uint8_t>& buffer, std::string& error) {
    const DiscFile& file = files[request.file];
    if (open.stream == nullptr || open.index != request.file) {
        open.close();
        open.stream = crt::fopen(file.path.c_str(), "rb");
        open.index = request.file;
        if (open.stream == nullptr) {
            error = file.path + ": cannot open";
            return false;
        }
    }
    buffer.resize(request.length);
    if (crt::fseek(open.stream, static_cast<long>(request.offset), SEEK_SET) != 0 ||
        crt::fread(buffer.data(), 1, request.length, open.stream) != request.length) {
        error = file.path + ": read failed at " + std::to_string(request.offset);
        open.close();
        return false;
    }
    return true;
}

}  // namespace

std::optional<AppOptions> parse_app_options(const std::vector<std::string>& words,
                                            std::string& error) {
    AppOptions options;
    if (words.empty()) {
        error = "name the CD-ROM drive to read (app D:)";
        return std::nullopt;
    }
    const auto drive = parse_drive(words[0]);
    if (!drive) {
        error = "'" + words[0] + "' is not a drive";
        return std::nullopt;
    }
    options.drive = *drive;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string word = base::lower(words[i]);
        const auto equals = word.find('=');
        const Limit* limit = nullptr;
        for (const Limit& candidate : kLimits) {
            if (equals != std::string::npos && word.substr(0, equals) == candidate.key) {
                limit = &candidate;
            }
        }
        if (limit == nullptr) {
            error = "unknown option '" + words[i] +
                    "' (rate=N size=SECTORS seed=N new=PERCENT set=AREAS)";
            return std::nullopt;
        }
        const std::string text = word.substr(equals + 1);
        uint64_t value = 0;
        bool digits = !text.empty() && text.size() <= 10;
        for (char c : text) {
            digits = digits && c >= '0' && c <= '9';
            value = value * 10 + static_cast<uint64_t>(c - '0');
        }
        if (!digits || value < limit->low || value > limit->high) {
            error = std::string(limit->key) + " must be a number from " +
                    std::to_string(limit->low) + " to " + std::to_string(limit->high) +
                    (limit->unit.empty() ? "" : " (" + std::string(limit->unit) + ")");
            return std::nullopt;
        }
        options.*(limit->field) = static_cast<uint32_t>(value);
    }
    return options;
}

std::string describe(const AppOptions& options) {
    return drive_name(options.drive) + " rate=" + std::to_string(options.rate) +
           " size=" + std::to_string(options.sectors) + " seed=" + std::to_string(options.seed) +
           " new=" + std::to_string(options.new_percent) +
           " set=" + std::to_string(options.working_set);
}

std::string describe_defaults() {
    const AppOptions defaults;
    std::string text;
    for (const Limit& limit : kLimits) {
        text += (text.empty() ? "" : ", ") + std::string(limit.key) + "=" +
                std::to_string(defaults.*(limit.field)) +
                (limit.unit.empty() ? "" : " " + std::string(limit.unit));
    }
    return text;
}

DiscApp::DiscApp(session::Session& session) : session_(session) {
    {
        std::lock_guard lock(apps_mutex);
        apps[&session_] = this;
    }
    session_.register_program(kProgram, app_main);
}

DiscApp::~DiscApp() {
    std::lock_guard lock(apps_mutex);
    apps.erase(&session_);
}

std::optional<std::string> DiscApp::start(const AppOptions& options) {
    session::BatonGuard guard(session_.baton());
    if (state_.running) {
        return "the application is reading " + drive_name(state_.options.drive) +
               " already (app stop ends it)";
    }
    const UINT result = session_.start(std::string(kProgram) + " " + describe(options),
                                       SW_SHOWNORMAL, session_.machine().shell());
    if (result < 32) {
        return "Windows could not start the application (error " + std::to_string(result) + ")";
    }
    // WinExec returns once the program looks at its queue: by then it has
    // listed the disc, or ended because it found nothing to read.
    if (!state_.running) {
        return state_.ended;
    }
    return std::nullopt;
}

bool DiscApp::stop() {
    {
        session::BatonGuard guard(session_.baton());
        if (!state_.running) {
            return false;
        }
        for (const auto& task : session_.tasks()) {
            if (task->program == kProgram && !task->finished) {
                session_.post_to_task(*task, MSG{0, WM_QUIT, 0, 0, 0, {0, 0}});
            }
        }
    }
    session_.settle();
    return true;
}

AppState DiscApp::state() {
    session::BatonGuard guard(session_.baton());
    return state_;
}

int DiscApp::run_task(HINSTANCE previous, const char* command_line) {
    if (previous != 0) {
        return 1;  // one copy at a time
    }
    std::string error;
    const std::vector<std::string_view> words = base::split_words(command_line);
    const auto options = parse_app_options({words.begin(), words.end()}, error);
    state_ = AppState{};
    if (!options) {
        state_.ended = error;
        return 2;
    }
    state_.options = *options;
    const std::string drive = drive_name(options->drive);
    if (!is_cd_drive(options->drive)) {
        state_.ended = drive + " is not a CD-ROM drive";
        return 3;
    }
    std::vector<DiscFile> files;
    list_files(drive + "\\", 0, files);
    if (files.empty()) {
        state_.ended = drive + " holds no files to read (is there a disc in it?)";
        return 3;
    }
    state_.files = static_cast<uint32_t>(files.size());
    ReadPattern pattern(std::move(files), {options->sectors * kSectorBytes, options->working_set,
                                           options->new_percent, options->seed});
    state_.running = true;
    const UINT timer = SetTimer(0, 0, static_cast<UINT>(1000 / options->rate), nullptr);
    OpenFile open;
    std::vector<uint8_t> buffer;
    MSG msg{};
    while (GetMessage(&msg, 0, 0, 0)) {
        if (msg.message != WM_TIMER) {
            continue;
        }
        const ReadRequest request = pattern.next();
        const DiscFile& file = pattern.files()[request.file];
        ++state_.reads;
        state_.new_areas += request.new_area ? 1 : 0;
        state_.working_set = static_cast<uint32_t>(pattern.working_set_size());
        state_.rounds = pattern.rounds();
        state_.last_read = file.path + " at " + std::to_string(request.offset);
        if (read_area(open, pattern.files(), request, buffer, error)) {
            state_.bytes += request.length;
        } else {
            // A disc taken out or changed: count it and go on, as a viewer
            // that retries when asked to show the page again.
            ++state_.errors;
            state_.last_error = error;
        }
    }
    open.close();
    KillTimer(0, timer);
    state_.running = false;
    return 0;
}

}  // namespace pc
