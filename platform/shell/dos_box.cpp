// The MS-DOS Prompt: a window of the classic black text screen, 80 x 25
// characters of the system's fixed font, that runs the machine's DOS
// prompt in its own current drive and directories (inherited from whoever
// started it). What it has shown is kept whole; the screen shows the end.

#include <map>
#include <memory>

#include "platform/gdi/classic_look.h"
#include "platform/gdi/icon.h"
#include "platform/session/icons.h"
#include "platform/session/session.h"
#include "platform/shell/shell_internal.h"
#include "platform/system/dos_prompt.h"
#include "platform/win16/dialog_controls.h"
#include "platform/win16/windows.h"

namespace shell {

namespace detail {

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr const char* kTitle = "MS-DOS Prompt";
const gdi::Color kText{192, 192, 192};

struct DosBox {
    dos::Process process;
    std::unique_ptr<pcsys::DosPrompt> prompt;
    std::vector<std::string> lines;  // finished lines
    std::string current;             // the line the cursor is on
    std::string typed;               // what the user typed after the prompt
};

// The session's DOS boxes by window.
struct DosBoxes {
    std::map<HWND, std::unique_ptr<DosBox>> open;
};

std::map<HWND, std::unique_ptr<DosBox>>& boxes() {
    return session::Session::local_of_thread<DosBoxes>().open;
}

const pcsys::ProgramTable& programs() {
    static const pcsys::ProgramTable none;
    const ShellOptions& o = options();
    return o.dos_programs != nullptr ? *o.dos_programs : none;
}

// The prompt's icon, drawn as the Start menu draws it: black where it is
// drawn, the background through the rest.
HICON prompt_icon() {
    static HICON icon = 0;
    if (icon == 0) {
        constexpr gdi::Color kKey{255, 0, 255};
        gdi::Icon made{gdi::Surface(32, 32, gdi::Depth::colour, kKey),
                       gdi::Surface(32, 32, gdi::Depth::mono, gdi::kBlack)};
        gdi::Painter painter(made.colour);
        draw_menu_icon(painter, {0, 0, 32, 32}, kDosPrompt, false);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                if (made.colour.color_at(x, y) == kKey) {
                    made.colour.set_pixel(x, y, gdi::kBlack.pixel());
                    made.mask.set_pixel(x, y, gdi::kWhite.pixel());
                }
            }
        }
        icon = session::add_icon(std::make_shared<const gdi::Icon>(std::move(made)));
    }
    return icon;
}

HFONT fixed_font() {
    return static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT));
}

gdi::Size cell() {
    const gdi::Font* font = win16::controls::font_of(fixed_font());
    if (font == nullptr) {
        return {8, 15};
    }
    return {font->char_width('M'), font->metrics().height};
}

// Output as a screen shows it: lines break at 80 columns and at line
// feeds, tabs go to the next stop of 8, carriage returns are dropped.
void put(DosBox& box, std::string_view text) {
    for (char c : text) {
        if (c == '\n') {
            box.lines.push_back(std::move(box.current));
            box.current.clear();
            continue;
        }
        if (c == '\r') {
            continue;
        }
        if (c == '\t') {
            do {
                box.current += ' ';
            } while (box.current.size() % 8 != 0);
        } else {
            box.current += c;
        }
        if (box.current.size() >= static_cast<size_t>(kColumns)) {
            box.lines.push_back(std::move(box.current));
            box.current.clear();
        }
    }
}

void enter(HWND window, DosBox& box) {
    const std::string line = box.typed;
    box.typed.clear();
    put(box, "\n");
    const bool stays = box.prompt->execute(line, [&box](std::string_view text) { put(box, text); });
    if (!stays) {
        DestroyWindow(window);
        return;
    }
    if (box.prompt->take_clear_request()) {
        box.lines.clear();
        box.current.clear();
    }
    if (!box.current.empty()) {
        put(box, "\n");
    }
    put(box, box.prompt->prompt());
}

void paint_box(HWND window, const DosBox& box) {
    win16::controls::paint(
        window, fixed_font(), [&](gdi::Painter& painter, const gdi::Font& font, gdi::Rect client) {
            painter.fill_rect(client, gdi::kBlack);
            const gdi::Size size = cell();
            std::vector<const std::string*> rows;
            const size_t shown = std::min<size_t>(box.lines.size(), kRows - 1);
            for (size_t i = box.lines.size() - shown; i < box.lines.size(); ++i) {
                rows.push_back(&box.lines[i]);
            }
            rows.push_back(&box.current);
            for (size_t r = 0; r < rows.size(); ++r) {
                const int y = client.top + static_cast<int>(r) * size.height;
                for (size_t c = 0; c < rows[r]->size(); ++c) {
                    // Cell by cell, so that every character keeps its column.
                    const char text[2] = {(*rows[r])[c], 0};
                    painter.draw_text({client.left + static_cast<int>(c) * size.width, y},
                                      std::string_view(text, 1), font, kText);
                }
            }
            // The cursor: a bar under the next cell.
            const int x = client.left + static_cast<int>(box.current.size()) * size.width;
            const int y = client.top + static_cast<int>(rows.size()) * size.height;
            painter.fill_rect({x, y - 2, x + size.width, y}, kText);
        });
}

LRESULT dos_box_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    const auto found = boxes().find(window);
    DosBox* box = found == boxes().end() ? nullptr : found->second.get();
    switch (message) {
        case WM_CREATE: {
            auto made = std::make_unique<DosBox>();
            session::Task* task = session::Session::current_task();
            made->process = task->process;
            made->prompt = std::make_unique<pcsys::DosPrompt>(
                session::Session::current()->machine(), made->process, programs());
            put(*made, made->prompt->prompt());
            boxes()[window] = std::move(made);
            return 0;
        }
        case WM_PAINT:
            if (box != nullptr) {
                paint_box(window, *box);
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            return 1;
        case WM_CHAR:
            if (box == nullptr) {
                return 0;
            }
            if (wparam == '\r') {
                enter(window, *box);
            } else if (wparam == '\b') {
                if (!box->typed.empty()) {
                    box->typed.pop_back();
                    if (!box->current.empty()) {
                        box->current.pop_back();
                    }
                }
            } else if (wparam >= 0x20 && wparam < 0x7F) {
                box->typed += static_cast<char>(wparam);
                put(*box, std::string(1, static_cast<char>(wparam)));
            }
            if (IsWindow(window)) {
                InvalidateRect(window, nullptr, FALSE);
            }
            return 0;
        case WM_DESTROY:
            boxes().erase(window);
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

}  // namespace

int command_main(HINSTANCE instance, HINSTANCE previous, char*, int16_t show) {
    if (previous == 0) {
        WNDCLASS wc{};
        wc.lpfnWndProc = dos_box_proc;
        wc.hInstance = instance;
        wc.lpszClassName = kDosBoxClass;
        wc.hIcon = prompt_icon();
        RegisterClass(&wc);
    }
    const gdi::Size size = cell();
    constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT rect{0, 0, static_cast<int16_t>(kColumns * size.width),
              static_cast<int16_t>(kRows * size.height)};
    AdjustWindowRect(&rect, kStyle, FALSE);
    const HWND window =
        CreateWindow(kDosBoxClass, kTitle, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                     static_cast<int16_t>(rect.right - rect.left),
                     static_cast<int16_t>(rect.bottom - rect.top), 0, 0, instance, nullptr);
    if (window == 0) {
        return 1;
    }
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}

}  // namespace detail

std::optional<std::vector<std::string>> dos_box_lines(session::Session& session, HWND window) {
    session::BatonGuard guard(session.baton());
    const session::Session::Visit visit(session);
    const auto found = detail::boxes().find(window);
    if (found == detail::boxes().end()) {
        return std::nullopt;
    }
    std::vector<std::string> lines = found->second->lines;
    lines.push_back(found->second->current);
    return lines;
}

}  // namespace shell
