// WinHelp: the help viewer runs as a task of its own, "winhelp", with one
// window that shows the topic asked for last.

#include "platform/win16/winhelp.h"

#include <array>
#include <cstring>

#include "platform/session/session.h"
#include "platform/system/machine.h"
#include "platform/system/programs.h"
#include "platform/win16/gdi.h"
#include "platform/win16/help_text.h"
#include "platform/win16/kernel.h"
#include "platform/win16/user.h"

namespace {

constexpr const char* kViewerProgram = "winhelp";
constexpr const char* kViewerClass = "MS_WINHELP";

struct HelpState {
    win16::HelpFile file;
    std::string file_name;
    uint32_t context = 0;
    HWND window = 0;
};

// One help window per session, as Windows has one help program; it goes
// with the session.
HelpState& state_of(session::Session& s) {
    return s.local<HelpState>();
}

std::optional<std::string> read_dos_file(const std::string& path) {
    pcsys::ProgramContext& program = pcsys::current_program();
    if (program.machine == nullptr || program.process == nullptr) {
        return std::nullopt;
    }
    dos::DosServices& files = program.machine->dos();
    uint16_t handle = 0;
    if (files.open(*program.process, path, dos::kOpenRead, handle) != 0) {
        return std::nullopt;
    }
    std::string text;
    std::array<uint8_t, 4096> chunk{};
    for (;;) {
        uint32_t got = 0;
        if (files.read(handle, chunk, got) != 0) {
            files.close(handle);
            return std::nullopt;
        }
        text.append(chunk.begin(), chunk.begin() + got);
        if (got < chunk.size()) {
            break;
        }
    }
    files.close(handle);
    return text;
}

std::optional<win16::HelpFile> load_help(const std::string& name) {
    std::vector<std::string> places{name};
    if (name.find_first_of("\\/:") == std::string::npos) {
        std::array<char, 32> windows{};
        GetWindowsDirectory(windows.data(), static_cast<UINT>(windows.size()));
        places.push_back(std::string(windows.data()) + "\\" + name);
    }
    for (const std::string& place : places) {
        if (const auto text = read_dos_file(place)) {
            std::string error;
            return win16::parse_help_text(*text, error);
        }
    }
    return std::nullopt;
}

std::string caption_of(const HelpState& state) {
    const std::string title = state.file.title.empty() ? state.file_name : state.file.title;
    const win16::HelpTopic* topic = state.file.find(state.context);
    return topic == nullptr || topic->title.empty() ? title : title + " - " + topic->title;
}

void paint_topic(HWND window, const HelpState& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    const win16::HelpTopic* topic = state.file.find(state.context);
    LOGFONT face{};
    std::strcpy(face.lfFaceName, "Arial");
    face.lfHeight = static_cast<int16_t>(-MulDiv(12, 96, 72));
    face.lfWeight = FW_BOLD;
    HFONT heading = CreateFontIndirect(&face);
    face.lfHeight = static_cast<int16_t>(-MulDiv(9, 96, 72));
    face.lfWeight = 0;
    HFONT body = CreateFontIndirect(&face);
    RECT area{8, 8, static_cast<int16_t>(client.right - 8), static_cast<int16_t>(client.bottom - 8)};
    HGDIOBJ old = SelectObject(dc, heading);
    const std::string title = topic != nullptr ? topic->title : "Topic not found";
    area.top = static_cast<int16_t>(
        area.top + DrawText(dc, title.c_str(), -1, &area, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX) + 8);
    SelectObject(dc, body);
    const std::string text =
        topic != nullptr ? topic->body
                         : "The help file has no topic for context " + std::to_string(state.context) + ".";
    DrawText(dc, text.c_str(), -1, &area, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(heading);
    DeleteObject(body);
    EndPaint(window, &paint);
}

LRESULT viewer_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    session::Session* s = session::Session::current();
    if (s == nullptr) {
        return DefWindowProc(window, message, wparam, lparam);
    }
    HelpState& state = state_of(*s);
    switch (message) {
        case WM_PAINT:
            paint_topic(window, state);
            return 0;
        case WM_DESTROY:
            state.window = 0;
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

int viewer_main(HINSTANCE instance, HINSTANCE, char*, int16_t show) {
    WNDCLASS wc{};
    wc.lpfnWndProc = viewer_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = kViewerClass;
    RegisterClass(&wc);
    HelpState& state = state_of(*session::Session::current());
    state.window = CreateWindow(kViewerClass, caption_of(state).c_str(), WS_OVERLAPPEDWINDOW, 200,
                                60, 440, 360, 0, 0, instance, nullptr);
    ShowWindow(state.window, show);
    UpdateWindow(state.window);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}

}  // namespace

BOOL WinHelp(HWND, const char* file, UINT command, DWORD data) {
    session::Session* s = session::Session::current();
    session::Task* task = session::Session::current_task();
    if (s == nullptr || task == nullptr) {
        return FALSE;
    }
    HelpState& state = state_of(*s);
    if (command == HELP_QUIT) {
        if (state.window != 0 && IsWindow(state.window)) {
            PostMessage(state.window, WM_CLOSE, 0, 0);
        }
        return TRUE;
    }
    if (command != HELP_CONTEXT && command != HELP_CONTENTS) {
        return FALSE;
    }
    auto help = file == nullptr ? std::nullopt : load_help(file);
    if (!help) {
        return FALSE;
    }
    state.file = std::move(*help);
    state.file_name = file;
    state.context = command == HELP_CONTEXT || state.file.topics.empty()
                        ? data
                        : state.file.topics.front().context;
    if (state.window != 0 && IsWindow(state.window)) {
        SetWindowText(state.window, caption_of(state).c_str());
        InvalidateRect(state.window, nullptr, TRUE);
        ShowWindow(state.window, SW_SHOWNORMAL);
        return TRUE;
    }
    if (!s->has_program(kViewerProgram)) {
        s->register_program(kViewerProgram, viewer_main);
    }
    return s->start(kViewerProgram, SW_SHOWNORMAL, task->process) >= 32 ? TRUE : FALSE;
}
