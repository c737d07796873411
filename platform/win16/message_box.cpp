// USER: message boxes. A box is a window of the system's own class, centred
// on the screen: the text wrapped in the dialog font, a row of buttons with
// the default one framed in black, and a modal loop of its own inside
// MessageBox that ends when a button is chosen.

#include "platform/win16/message_box.h"

#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/classic_look.h"
#include "platform/gdi/text_layout.h"
#include "platform/session/frame.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/system/text.h"
#include "platform/win16/gdi.h"
#include "platform/win16/gdi_dc.h"
#include "platform/win16/user.h"

namespace {

using gdi::classic::sys_color;
using gdi::classic::SysColor;

constexpr const char* kClassName = "MessageBox";
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// Sizes in pixels: the dialog units of the usual layout in the dialog font.
constexpr int kMargin = 12;
constexpr int kTextToButtons = 16;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kMinTextWidth = 0;
constexpr int kMaxTextWidth = session::frame::kScreenWidth * 5 / 8;
// What a caption needs beside its title: margins and the close button.
constexpr int kCaptionExtra = 2 * 2 + gdi::classic::kCaptionButtonWidth + 8;
constexpr uint32_t kTextFormat = gdi::dt::kWordBreak | gdi::dt::kNoPrefix | gdi::dt::kExpandTabs;

struct BoxButton {
    int16_t id = IDOK;
    const char* label = "OK";
    gdi::Rect rect;  // client coordinates
};

struct Box {
    std::string text;
    std::vector<BoxButton> buttons;
    size_t focused = 0;  // the default button at first
    gdi::Rect text_rect;
    std::optional<size_t> held;  // a button the mouse or the space bar holds down
    bool held_by_key = false;
    bool inside = false;  // the mouse is over the held button
    int16_t result = 0;

    // Escape and the close button answer with Cancel, or with the only button.
    [[nodiscard]] int16_t escape_answer() const {
        for (const BoxButton& button : buttons) {
            if (button.id == IDCANCEL) {
                return IDCANCEL;
            }
        }
        return buttons.size() == 1 ? buttons.front().id : 0;
    }
};

// Only touched with the baton, from the task that runs the box.
std::map<HWND, Box*>& boxes() {
    static std::map<HWND, Box*> open;
    return open;
}

Box* box_of(HWND window) {
    const auto it = boxes().find(window);
    return it == boxes().end() ? nullptr : it->second;
}

std::vector<BoxButton> buttons_of(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{IDOK, "OK", {}}, {IDCANCEL, "Cancel", {}}};
        case MB_ABORTRETRYIGNORE:
            return {{IDABORT, "&Abort", {}}, {IDRETRY, "&Retry", {}}, {IDIGNORE, "&Ignore", {}}};
        case MB_YESNOCANCEL:
            return {{IDYES, "&Yes", {}}, {IDNO, "&No", {}}, {IDCANCEL, "Cancel", {}}};
        case MB_YESNO:
            return {{IDYES, "&Yes", {}}, {IDNO, "&No", {}}};
        case MB_RETRYCANCEL:
            return {{IDRETRY, "&Retry", {}}, {IDCANCEL, "Cancel", {}}};
        default:
            return {{IDOK, "OK", {}}};
    }
}

// The button whose label underlines `letter`, as "&Yes" does Y.
std::optional<size_t> button_of_mnemonic(const Box& box, char letter) {
    for (size_t i = 0; i < box.buttons.size(); ++i) {
        const std::string_view label = box.buttons[i].label;
        const auto amp = label.find('&');
        if (amp != std::string_view::npos && amp + 1 < label.size() &&
            std::toupper(static_cast<unsigned char>(label[amp + 1])) ==
                std::toupper(static_cast<unsigned char>(letter))) {
            return i;
        }
    }
    return std::nullopt;
}

gdi::Point client_point(LPARAM lparam) {
    return {static_cast<int16_t>(LOWORD(static_cast<DWORD>(lparam))),
            static_cast<int16_t>(HIWORD(static_cast<DWORD>(lparam)))};
}

void repaint(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
}

void choose(HWND window, Box& box, int16_t answer) {
    if (answer != 0) {
        box.result = answer;
        session::Session::current()->baton().notify();
    }
    repaint(window);
}

void paint(HWND window, Box& box) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    win16::gdi_objects::draw_on(dc, [&](gdi::Painter& painter, auto&) {
        painter.fill_rect({0, 0, client.right, client.bottom}, sys_color(SysColor::button_face));
        const gdi::Font* font = session::dialog_font();
        if (font == nullptr) {
            return;
        }
        gdi::Rect text_rect = box.text_rect;
        gdi::draw_text(painter, box.text, *font, text_rect, kTextFormat,
                       sys_color(SysColor::window_text));
        for (size_t i = 0; i < box.buttons.size(); ++i) {
            const BoxButton& button = box.buttons[i];
            gdi::classic::ButtonState state;
            state.is_default = i == box.focused;
            state.pressed = box.held == i && box.inside;
            gdi::Rect label = gdi::classic::draw_push_button(painter, button.rect, state);
            gdi::draw_text(painter, button.label, *font, label,
                           gdi::dt::kCenter | gdi::dt::kVCenter | gdi::dt::kSingleLine,
                           sys_color(SysColor::button_text));
            if (i == box.focused) {
                gdi::classic::draw_focus_rect(
                    painter, gdi::classic::push_button_focus_rect(button.rect)
                                 .offset(state.pressed ? 1 : 0, state.pressed ? 1 : 0));
            }
        }
    });
    EndPaint(window, &ps);
}

std::optional<size_t> button_at(const Box& box, gdi::Point at) {
    for (size_t i = 0; i < box.buttons.size(); ++i) {
        if (box.buttons[i].rect.contains(at)) {
            return i;
        }
    }
    return std::nullopt;
}

LRESULT key_down(HWND window, Box& box, WPARAM key) {
    const size_t count = box.buttons.size();
    switch (key) {
        case VK_RETURN:
            choose(window, box, box.buttons[box.focused].id);
            return 0;
        case VK_ESCAPE:
            choose(window, box, box.escape_answer());
            return 0;
        case VK_SPACE:
            box.held = box.focused;
            box.held_by_key = true;
            box.inside = true;
            repaint(window);
            return 0;
        case VK_TAB:
            box.focused = (GetKeyState(static_cast<int16_t>(VK_SHIFT)) < 0)
                              ? (box.focused + count - 1) % count
                              : (box.focused + 1) % count;
            repaint(window);
            return 0;
        case VK_RIGHT:
        case VK_DOWN:
            box.focused = (box.focused + 1) % count;
            repaint(window);
            return 0;
        case VK_LEFT:
        case VK_UP:
            box.focused = (box.focused + count - 1) % count;
            repaint(window);
            return 0;
        default:
            return 0;
    }
}

LRESULT CALLBACK_message_box(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto* create = LParamToPtr<const CREATESTRUCT>(lparam);
        boxes()[window] = static_cast<Box*>(create->lpCreateParams);
        return TRUE;
    }
    Box* box = box_of(window);
    if (box == nullptr) {
        return DefWindowProc(window, message, wparam, lparam);
    }
    switch (message) {
        case WM_NCDESTROY:
            boxes().erase(window);
            return 0;
        case WM_PAINT:
            paint(window, *box);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // painting fills the whole box
        case WM_KEYDOWN:
            return key_down(window, *box, wparam);
        case WM_CHAR:
        case WM_SYSCHAR:
            if (const auto button = button_of_mnemonic(*box, static_cast<char>(wparam))) {
                choose(window, *box, box->buttons[*button].id);
            }
            return 0;
        case WM_KEYUP:
            if (wparam == VK_SPACE && box->held && box->held_by_key) {
                const int16_t answer = box->buttons[*box->held].id;
                box->held.reset();
                choose(window, *box, answer);
            }
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (const auto at = button_at(*box, client_point(lparam))) {
                box->held = *at;
                box->held_by_key = false;
                box->inside = true;
                box->focused = *at;
                SetCapture(window);
                repaint(window);
            }
            return 0;
        case WM_MOUSEMOVE:
            if (box->held && !box->held_by_key) {
                const bool inside = box->buttons[*box->held].rect.contains(client_point(lparam));
                if (inside != box->inside) {
                    box->inside = inside;
                    repaint(window);
                }
            }
            return 0;
        case WM_LBUTTONUP:
            if (box->held && !box->held_by_key) {
                ReleaseCapture();
                const size_t held = *box->held;
                const bool inside = box->buttons[held].rect.contains(client_point(lparam));
                box->held.reset();
                box->inside = false;
                choose(window, *box, inside ? box->buttons[held].id : int16_t{0});
            }
            return 0;
        case WM_CLOSE:
            choose(window, *box, box->escape_answer());
            return 0;
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

bool register_box_class(session::Session& s) {
    if (s.windows().find_class(kClassName, "") != nullptr) {
        return true;
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = CALLBACK_message_box;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    return s.windows().register_class(wc, "");
}

// Lays the box out: the text block, the buttons centred under it, and the
// window rectangle around them, centred on the screen.
RECT lay_out(Box& box, const std::string& title) {
    const gdi::Font* font = session::dialog_font();
    const gdi::Font* title_font = session::caption_font();
    gdi::Rect text{kMargin, kMargin, kMargin + kMaxTextWidth, kMargin};
    if (font != nullptr) {
        text = gdi::layout_text(box.text, *font, {kMargin, kMargin, kMargin + kMaxTextWidth, 10000},
                                kTextFormat | gdi::dt::kCalcRect)
                   .bounds;
        text.bottom = std::max(text.bottom, text.top + font->metrics().height);
    }
    text.right = std::max(text.right, text.left + kMinTextWidth);
    const int row_width = static_cast<int>(box.buttons.size()) * kButtonWidth +
                          static_cast<int>(box.buttons.size() - 1) * kButtonGap;
    const int title_width = title_font == nullptr ? 0 : title_font->text_extent(title).width;
    const int width = std::max(
        {text.width() + 2 * kMargin, row_width + 2 * kMargin, title_width + kCaptionExtra});
    // A block of text narrower than the box sits at its left margin.
    box.text_rect = {kMargin, text.top, width - kMargin, text.bottom};
    const int buttons_top = text.bottom + kTextToButtons;
    int x = (width - row_width) / 2;
    for (BoxButton& button : box.buttons) {
        button.rect = gdi::Rect::from_size({x, buttons_top}, {kButtonWidth, kButtonHeight});
        x += kButtonWidth + kButtonGap;
    }
    const int height = buttons_top + kButtonHeight + kMargin;
    RECT rect{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
    AdjustWindowRect(&rect, kStyle, FALSE);
    const auto outer_width = static_cast<int16_t>(rect.right - rect.left);
    const auto outer_height = static_cast<int16_t>(rect.bottom - rect.top);
    const auto left = static_cast<int16_t>((session::frame::kScreenWidth - outer_width) / 2);
    const auto top = static_cast<int16_t>((session::frame::kScreenHeight - outer_height) / 2);
    return RECT{left, top, static_cast<int16_t>(left + outer_width),
                static_cast<int16_t>(top + outer_height)};
}

}  // namespace

int16_t MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    session::Session* s = session::Session::current();
    if (s == nullptr || session::Session::current_task() == nullptr || !register_box_class(*s)) {
        return 0;
    }
    Box box;
    box.text = text == nullptr ? "" : text;
    box.buttons = buttons_of(type);
    box.focused = std::min<size_t>((type & MB_DEFMASK) >> 8, box.buttons.size() - 1);
    const std::string title = caption == nullptr ? "Error" : caption;
    const RECT rect = lay_out(box, title);
    // The owner is a top-level window; a control's window stands in for it.
    owner = IsWindow(owner) ? s->window_manager().top_level_of(owner) : HWND{0};
    const HWND window =
        CreateWindow(kClassName, title.c_str(), kStyle, rect.left, rect.top,
                     static_cast<int16_t>(rect.right - rect.left),
                     static_cast<int16_t>(rect.bottom - rect.top), owner, 0, 0, &box);
    if (window == 0) {
        return 0;
    }
    const bool disable_owner = owner != 0 && IsWindowEnabled(owner);
    if (disable_owner) {
        EnableWindow(owner, FALSE);
    }
    ShowWindow(window, SW_SHOWNORMAL);
    SetFocus(window);
    UpdateWindow(window);
    bool quit = false;
    int16_t quit_code = 0;
    MSG msg;
    while (box.result == 0 && IsWindow(window)) {
        if (!GetMessage(&msg, 0, 0, 0)) {
            quit = true;
            quit_code = static_cast<int16_t>(msg.wParam);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // The owner takes input again before the box goes, so that it becomes
    // the active window.
    if (disable_owner && IsWindow(owner)) {
        EnableWindow(owner, TRUE);
    }
    if (IsWindow(window)) {
        DestroyWindow(window);
    }
    if (quit) {
        // The quit message is the program's own loop's to read.
        PostQuitMessage(quit_code);
    }
    return box.result != 0 ? box.result : box.escape_answer();
}

namespace win16 {

std::vector<MessageBoxButton> message_box_buttons(session::Session& session, HWND window) {
    std::vector<MessageBoxButton> found;
    const Box* box = box_of(window);
    const session::Window* w = session.windows().get(window);
    if (box == nullptr || w == nullptr) {
        return found;
    }
    for (const BoxButton& button : box->buttons) {
        const POINT corner{static_cast<int16_t>(w->client.left + button.rect.left),
                           static_cast<int16_t>(w->client.top + button.rect.top)};
        std::string label;
        for (const char c : std::string_view(button.label)) {
            if (c != '&') {
                label.push_back(c);
            }
        }
        found.push_back({button.id, label,
                         RECT{corner.x, corner.y,
                              static_cast<int16_t>(corner.x + button.rect.width()),
                              static_cast<int16_t>(corner.y + button.rect.height())}});
    }
    return found;
}

std::optional<std::string> message_box_text(HWND window) {
    const Box* box = box_of(window);
    if (box == nullptr) {
        return std::nullopt;
    }
    return box->text;
}

int fault_box_main(HINSTANCE, HINSTANCE, char* program, int16_t) {
    const std::string name = program == nullptr ? "" : program;
    std::string caption = pcsys::to_lower(name);
    if (!caption.empty()) {
        caption[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[0])));
    }
    const std::string text =
        "General protection fault in " + pcsys::to_upper(name) + ".\nThe program has been closed.";
    MessageBox(0, text.c_str(), caption.empty() ? "Error" : caption.c_str(), MB_OK | MB_ICONSTOP);
    return 0;
}

void show_fault_boxes(session::Session& session) {
    session.set_fault_reporter(fault_box_main);
}

}  // namespace win16
