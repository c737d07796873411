#pragma once
// A running Windows program: its thread, its message queue and what it owns
// of DOS.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/dos_services.h"
#include "platform/wintypes/types.h"

namespace session {

class Task;

// A message sent to a window of another task, waiting for its reply.
struct SentMessage {
    MSG msg{};
    LRESULT result = 0;
    bool done = false;
};

class Task {
public:
    HTASK handle = 0;
    HINSTANCE instance = 0;
    HINSTANCE previous_instance = 0;
    std::string program;  // as in the program table, lower case
    std::string command_tail;
    int16_t show = 0;
    WINMAIN entry = nullptr;
    dos::Process process;

    std::deque<MSG> posted;
    std::deque<MSG> input;  // mouse and keyboard, already aimed at a window
    std::deque<SentMessage*> incoming;
    bool quit_posted = false;
    int16_t quit_code = 0;

    // While the task waits: what wakes it. Read by the session to tell
    // whether everything waits.
    bool waiting = false;
    std::function<bool()> wake;
    // GetTickCount calls since the task last waited or yielded.
    uint32_t tick_calls = 0;

    // Set once the task first looked at its queue: WinExec returns then.
    bool started = false;
    bool finished = false;
    int exit_code = 0;
    std::thread thread;

    // Ctl3d: registered by the program, and whether its dialogs and their
    // controls are drawn in 3-D (Ctl3dAutoSubclass).
    bool ctl3d_registered = false;
    bool ctl3d_dialogs = false;

    // Run on the task's own thread, with the baton, as the task ends: the
    // platform API gives back what the task still holds (selectors, DOS
    // memory).
    std::vector<std::function<void()>> at_end;
};

}  // namespace session
