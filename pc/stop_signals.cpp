#include "pc/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace pc {

namespace {

int signal_write_fd = -1;
// Lock-free, so safe in a handler.
std::atomic<int> signals_seen{0};
std::atomic<int> first_signal{0};
struct sigaction previous_int {};
struct sigaction previous_term {};
struct sigaction previous_hup {};

void on_stop_signal(int number) {
    if (signals_seen.fetch_add(1) > 0) {
        constexpr char kText[] = "ovirapc: stopped at once, without shutting the machine down\n";
        (void)!write(STDERR_FILENO, kText, sizeof kText - 1);
        _exit(128 + number);
    }
    first_signal = number;
    const auto byte = static_cast<unsigned char>(number);
    (void)!write(signal_write_fd, &byte, 1);
}

}  // namespace

StopSignals::StopSignals() {
    int fds[2] = {-1, -1};
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    read_fd_.reset(fds[0]);
    write_fd_.reset(fds[1]);
    signal_write_fd = write_fd_.get();
    signals_seen = 0;
    first_signal = 0;
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previous_int);
    sigaction(SIGTERM, &action, &previous_term);
    struct sigaction hup {};
    sigaction(SIGHUP, nullptr, &hup);
    if (hup.sa_handler != SIG_IGN) {
        sigaction(SIGHUP, &action, &previous_hup);
        hangup_ = true;
    }
}

StopSignals::~StopSignals() {
    if (!read_fd_.valid()) {
        return;
    }
    sigaction(SIGINT, &previous_int, nullptr);
    sigaction(SIGTERM, &previous_term, nullptr);
    if (hangup_) {
        sigaction(SIGHUP, &previous_hup, nullptr);
    }
    signal_write_fd = -1;
    // The pipe closes after this, with the handlers back in place.
}

std::optional<int> StopSignals::received() const {
    unsigned char byte = 0;
    if (read_fd_.valid() && read(read_fd_.get(), &byte, 1) == 1) {
        return byte;
    }
    return std::nullopt;
}

bool StopSignals::requested() {
    return first_signal.load() != 0;
}

int StopSignals::first() {
    return first_signal.load();
}

const char* StopSignals::name(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}

}  // namespace pc
