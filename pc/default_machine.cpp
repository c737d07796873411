#include "pc/default_machine.h"

#include "pc/certify_data.h"
#include "pc/default_help.h"
#include "pc/product_seeklogs.h"

#include "platform/cachedriver/acceleration_file.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <vector>

extern char** environ;

namespace pc {

namespace {

bool write_text(const std::filesystem::path& file, const std::string& text, std::string& error) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        error = file.string() + ": cannot write";
        return false;
    }
    return true;
}

// Deterministic bytes, so that every default machine has the same discs.
bool write_random(const std::filesystem::path& file, size_t size, uint32_t seed,
                  std::string& error) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::mt19937 random(seed);
    std::vector<char> block(65536);
    for (size_t done = 0; done < size; done += block.size()) {
        for (auto& byte : block) {
            byte = static_cast<char>(random());
        }
        out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), size - done)));
    }
    if (!out) {
        error = file.string() + ": cannot write";
        return false;
    }
    return true;
}

std::string crlf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

bool make_demo_tree(const std::filesystem::path& tree, std::string& error) {
    return write_text(tree / "README.TXT",
                      crlf("Planets of the Night Sky - demonstration disc\n\n"
                           "This disc holds a small multimedia title: pictures, sound,\n"
                           "a film and the data files the viewer reads as you browse.\n"),
                      error) &&
           write_text(tree / "SETUP.INF",
                      crlf("[Title]\nName=Planets of the Night Sky\nVersion=1.0\n"), error) &&
           write_random(tree / "DATA/INDEX.DAT", 48 * 1024, 1, error) &&
           write_random(tree / "DATA/PLANETS.DAT", 640 * 1024, 2, error) &&
           write_random(tree / "DATA/STARS.DAT", 320 * 1024, 3, error) &&
           write_random(tree / "PICTURES/MARS.BMP", 230 * 1024, 4, error) &&
           write_random(tree / "PICTURES/SATURN.BMP", 230 * 1024, 5, error) &&
           write_random(tree / "PICTURES/JUPITER.BMP", 230 * 1024, 6, error) &&
           write_random(tree / "SOUND/THEME.WAV", 900 * 1024, 7, error) &&
           write_random(tree / "VIDEO/INTRO.AVI", 2600 * 1024, 8, error);
}

bool make_product_tree(const std::filesystem::path& tree, std::string& error) {
    return write_text(tree / "README.TXT",
                      crlf("Ovira 95 CD-ROM accelerator\n\n"
                           "Run SETUP from this disc to install Ovira.\n"),
                      error) &&
           write_text(tree / "OVIRA95/SEEKLOGS/README.TXT",
                      crlf("Seeklogs for the titles on this disc.\n"), error) &&
           write_certify_data(tree / "OVIRA95/ENU/CERTIFY.DAT", error);
}

constexpr uint32_t kAccelerationSlots = 8192;

}  // namespace

bool make_iso_image(const std::filesystem::path& tree, const std::filesystem::path& image,
                    const std::string& label, std::string& error) {
    const std::vector<std::string> words = {"xorriso", "-as", "mkisofs",      "-quiet",     "-V",
                                            label,     "-o",  image.string(), tree.string()};
    std::vector<char*> argv;
    for (const auto& word : words) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "xorriso", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = "cannot run xorriso (install Debian's xorriso package)";
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "xorriso could not make " + image.string();
        return false;
    }
    return true;
}

bool make_default_machine(const std::filesystem::path& folder, std::string& error) {
    std::error_code fs_error;
    if (std::filesystem::exists(folder) && !std::filesystem::is_empty(folder, fs_error)) {
        error = folder.string() + " exists and is not empty";
        return false;
    }
    const auto c = folder / "drives/c";
    const auto discs = folder / "discs";
    const auto scratch = folder / "discs/.tree";
    std::filesystem::create_directories(c / "WINDOWS", fs_error);
    std::filesystem::create_directories(c / "OVIRA95", fs_error);
    if (fs_error) {
        error = folder.string() + ": " + fs_error.message();
        return false;
    }
    const bool made =
        write_text(c / "CONFIG.SYS",
                   crlf("FILES=40\nBUFFERS=20\nDEVICE=C:\\OVIRA95\\VIRA95.386 /D:MSCD001\n"),
                   error) &&
        // 8,192 slots: a 16 MB acceleration file, more than both discs hold.
        cachedriver::create_acceleration_file(c / "CVIRA10.KWZ", kAccelerationSlots, error) &&
        write_text(c / "AUTOEXEC.BAT",
                   crlf("@ECHO OFF\nPROMPT $P$G\nPATH C:\\WINDOWS;C:\\OVIRA95\n"), error) &&
        write_text(c / "WINDOWS/OVIRA95.HLP", crlf(ovira_help_text()), error) &&
        write_text(c / "WINDOWS/WINDOWS.HLP", crlf(desktop_help_text()), error) &&
        make_demo_tree(scratch / "demo", error) &&
        make_iso_image(scratch / "demo", discs / "demo.iso", "PLANETS", error) &&
        make_product_tree(scratch / "product", error) &&
        make_product_seeklogs(discs / "demo.iso", scratch / "product", c / "OVIRA95", error) &&
        make_iso_image(scratch / "product", discs / "product.iso", "OVIRA95", error) &&
        write_text(folder / "machine.ini",
                   "# Ovira PC machine\n"
                   "[machine]\n"
                   "windows = 95\n"
                   "cdrom_device = MSCD001\n\n"
                   "[C:]\ntype = fixed\npath = drives/c\n\n"
                   // A drive of the time, so that what the cache gains shows.
                   "[D:]\ntype = cdrom\ndisc = discs/demo.iso\nspeed = 4x/150ms\n\n"
                   "[E:]\ntype = cdrom\ndisc = discs/product.iso\n",
                   error);
    std::filesystem::remove_all(scratch, fs_error);
    return made;
}

}  // namespace pc
