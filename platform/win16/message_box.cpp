// USER: message boxes. A box is a dialog of the dialog class made without a
// template: an icon static at the left, the text in a static beside it
// (measured with DrawText, wrapped at words), and a centred row of push
// buttons of the system's size, each with the id it answers with. The
// dialog manager gives it the keyboard of every dialog; its own procedure
// only ends it when a button is chosen.

#include "platform/win16/message_box.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/gdi/classic_look.h"
#include "platform/session/automation.h"
#include "platform/session/frame.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/win16/dialog_controls.h"
#include "platform/win16/gdi.h"
#include "platform/win16/user.h"

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// Sizes in pixels: the dialog units of the usual layout in the dialog font.
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kIconToText = 12;
constexpr int kTextToButtons = 16;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kMaxTextWidth = session::frame::kScreenWidth * 5 / 8;
// What a caption needs beside its title: margins and the close button.
constexpr int kCaptionExtra = 2 * 2 + gdi::classic::kCaptionButtonWidth + 8;
constexpr UINT kTextFormat = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;

struct ButtonKind {
    int16_t id;
    const char* label;
};

struct Box {
    std::string text;
    std::vector<ButtonKind> buttons;

    // Escape and the close button answer with Cancel, or with the only button.
    [[nodiscard]] int16_t escape_answer() const {
        for (const ButtonKind& button : buttons) {
            if (button.id == IDCANCEL) {
                return IDCANCEL;
            }
        }
        return buttons.size() == 1 ? buttons.front().id : int16_t{0};
    }
    [[nodiscard]] bool has(int16_t id) const {
        return std::any_of(buttons.begin(), buttons.end(),
                           [&](const ButtonKind& b) { return b.id == id; });
    }
};

// The session's open boxes, oldest first. Only touched with the baton.
struct OpenBoxes {
    std::vector<std::pair<HWND, Box*>> open;
};

std::vector<std::pair<HWND, Box*>>& boxes_of(session::Session& s) {
    return s.local<OpenBoxes>().open;
}

std::vector<std::pair<HWND, Box*>>& boxes() {
    return session::Session::local_of_thread<OpenBoxes>().open;
}

Box* box_of(HWND window) {
    for (const auto& [handle, box] : boxes()) {
        if (handle == window) {
            return box;
        }
    }
    return nullptr;
}

std::vector<ButtonKind> buttons_of(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
        case MB_ABORTRETRYIGNORE:
            return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
        case MB_YESNOCANCEL:
            return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
        case MB_YESNO:
            return {{IDYES, "&Yes"}, {IDNO, "&No"}};
        case MB_RETRYCANCEL:
            return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
        default:
            return {{IDOK, "OK"}};
    }
}

const char* icon_of(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONSTOP:
            return IDI_HAND;
        case MB_ICONQUESTION:
            return IDI_QUESTION;
        case MB_ICONEXCLAMATION:
            return IDI_EXCLAMATION;
        case MB_ICONINFORMATION:
            return IDI_ASTERISK;
        default:
            return nullptr;
    }
}

BOOL box_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    const Box* box = box_of(dialog);
    if (box == nullptr || message != WM_COMMAND) {
        return FALSE;
    }
    const auto id = static_cast<int16_t>(LOWORD(static_cast<DWORD>(wparam)));
    // Escape and the close button ask for IDCANCEL, which a box without a
    // Cancel button answers with its only button, or not at all.
    const int16_t answer = box->has(id) ? id : id == IDCANCEL ? box->escape_answer() : int16_t{0};
    if (answer != 0) {
        EndDialog(dialog, answer);
    }
    return TRUE;
}

// Where the parts of a box go, in client coordinates.
struct Layout {
    RECT icon{};
    RECT text{};
    std::vector<RECT> buttons;
    int width = 0;
    int height = 0;
};

RECT rect_of(int left, int top, int width, int height) {
    return RECT{static_cast<int16_t>(left), static_cast<int16_t>(top),
                static_cast<int16_t>(left + width), static_cast<int16_t>(top + height)};
}

Layout lay_out(const Box& box, HFONT font, bool with_icon, const std::string& title) {
    Layout layout;
    RECT measured{0, 0, static_cast<int16_t>(kMaxTextWidth), 0};
    const HDC dc = GetDC(0);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    DrawText(dc, box.text.c_str(), -1, &measured, kTextFormat | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    const int text_width = measured.right - measured.left;
    const int text_height = std::max<int>(measured.bottom - measured.top, tm.tmHeight);
    const int text_left = with_icon ? kMargin + kIconSize + kIconToText : kMargin;
    // A text shorter than the icon stands at the icon's middle.
    const int text_top =
        with_icon && text_height < kIconSize ? kMargin + (kIconSize - text_height) / 2 : kMargin;
    if (with_icon) {
        layout.icon = rect_of(kMargin, kMargin, kIconSize, kIconSize);
    }
    layout.text = rect_of(text_left, text_top, text_width, text_height);
    const int content_bottom =
        std::max(text_top + text_height, with_icon ? kMargin + kIconSize : 0);
    const int count = static_cast<int>(box.buttons.size());
    const int row_width = count * kButtonWidth + (count - 1) * kButtonGap;
    const gdi::Font* title_font = session::caption_font();
    const int title_width = title_font == nullptr ? 0 : title_font->text_extent(title).width;
    layout.width = std::max(
        {text_left + text_width + kMargin, row_width + 2 * kMargin, title_width + kCaptionExtra});
    const int buttons_top = content_bottom + kTextToButtons;
    int x = (layout.width - row_width) / 2;
    for (int i = 0; i < count; ++i) {
        layout.buttons.push_back(rect_of(x, buttons_top, kButtonWidth, kButtonHeight));
        x += kButtonWidth + kButtonGap;
    }
    layout.height = buttons_top + kButtonHeight + kMargin;
    return layout;
}

HWND make_control(HWND dialog, const char* class_name, const char* text, DWORD style,
                  const RECT& rect, int16_t id, HFONT font) {
    const HWND control = CreateWindow(class_name, text, style | WS_CHILD | WS_VISIBLE, rect.left,
                                      rect.top, static_cast<int16_t>(rect.right - rect.left),
                                      static_cast<int16_t>(rect.bottom - rect.top), dialog,
                                      static_cast<HMENU>(static_cast<uint16_t>(id)), 0, nullptr);
    if (control != 0) {
        SendMessage(control, WM_SETFONT, font, FALSE);
    }
    return control;
}

}  // namespace

int16_t MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    session::Session* s = session::Session::current();
    if (s == nullptr || session::Session::current_task() == nullptr) {
        return 0;
    }
    win16::register_dialog_classes(*s);
    Box box;
    box.text = text == nullptr ? "" : text;
    box.buttons = buttons_of(type);
    const size_t default_index = std::min<size_t>((type & MB_DEFMASK) >> 8, box.buttons.size() - 1);
    const std::string title = caption == nullptr ? "Error" : caption;
    const char* icon_name = icon_of(type);

    auto state = std::make_unique<win16::controls::DialogState>();
    state->proc = box_proc;
    state->modal = true;
    state->font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                             VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    state->own_font = state->font != 0;
    if (state->font == 0) {
        state->font = win16::controls::system_font();
    }
    state->default_id = static_cast<WORD>(box.buttons[default_index].id);
    const HFONT font = state->font;
    const Layout layout = lay_out(box, font, icon_name != nullptr, title);

    RECT outer = rect_of(0, 0, layout.width, layout.height);
    AdjustWindowRect(&outer, kStyle, FALSE);
    const int outer_width = outer.right - outer.left;
    const int outer_height = outer.bottom - outer.top;
    const int left = std::max(0, (session::frame::kScreenWidth - outer_width) / 2);
    const int top = std::max(0, (session::frame::kScreenHeight - outer_height) / 2);
    // The owner is a top-level window; a control's window stands in for it.
    owner = IsWindow(owner) ? s->window_manager().top_level_of(owner) : HWND{0};
    const HWND dialog =
        CreateWindow(win16::kDialogClass, title.c_str(), kStyle, static_cast<int16_t>(left),
                     static_cast<int16_t>(top), static_cast<int16_t>(outer_width),
                     static_cast<int16_t>(outer_height), owner, 0, 0, state.release());
    if (dialog == 0) {
        return 0;
    }
    boxes().emplace_back(dialog, &box);
    // The box leaves the list however MessageBox ends: a fault of the task
    // in the box's loop unwinds through here, and `box` goes with the stack.
    struct Unlist {
        explicit Unlist(HWND window) : dialog(window) {}
        Unlist(const Unlist&) = delete;
        Unlist& operator=(const Unlist&) = delete;
        ~Unlist() {
            std::erase_if(boxes(), [&](const auto& entry) { return entry.first == dialog; });
        }
        HWND dialog;
    } const unlist(dialog);
    if (icon_name != nullptr) {
        const HWND icon = make_control(dialog, "STATIC", "", SS_ICON, layout.icon,
                                       win16::kMessageBoxIconId, font);
        SendMessage(icon, STM_SETICON, LoadIcon(0, icon_name), 0);
    }
    make_control(dialog, "STATIC", box.text.c_str(), SS_LEFT | SS_NOPREFIX | WS_GROUP, layout.text,
                 win16::kMessageBoxTextId, font);
    HWND default_button = 0;
    for (size_t i = 0; i < box.buttons.size(); ++i) {
        const bool is_default = i == default_index;
        const HWND button = make_control(
            dialog, "BUTTON", box.buttons[i].label,
            (is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP | (i == 0 ? WS_GROUP : 0),
            layout.buttons[i], box.buttons[i].id, font);
        if (is_default) {
            default_button = button;
        }
    }
    const bool disable_owner = owner != 0 && IsWindowEnabled(owner);
    if (disable_owner) {
        EnableWindow(owner, FALSE);
    }
    ShowWindow(dialog, SW_SHOWNORMAL);
    if (default_button != 0) {
        SetFocus(default_button);
    }
    UpdateWindow(dialog);
    const int16_t answer =
        win16::controls::run_modal_loop(dialog, owner, disable_owner, box.escape_answer());
    return answer;
}

namespace win16 {

bool is_message_box(HWND window) {
    return box_of(window) != nullptr;
}

HWND open_message_box() {
    return boxes().empty() ? HWND{0} : boxes().back().first;
}

std::vector<MessageBoxButton> message_box_buttons(session::Session& session, HWND window) {
    std::vector<MessageBoxButton> found;
    const session::Window* w = session.windows().get(window);
    const auto& open = boxes_of(session);
    const bool is_box = std::any_of(open.begin(), open.end(),
                                    [&](const auto& entry) { return entry.first == window; });
    if (!is_box || w == nullptr) {
        return found;
    }
    for (HWND child : w->children) {
        const session::Window* c = session.windows().get(child);
        if (c == nullptr || c->destroying || !base::iequals(c->window_class->name, "BUTTON")) {
            continue;
        }
        std::string label;
        for (const char ch : c->text) {
            if (ch != '&') {
                label.push_back(ch);
            }
        }
        found.push_back({static_cast<int16_t>(c->id), label, c->rect});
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

std::optional<session::WindowInfo> find_message_box(session::Session& session) {
    session::Automation automation(session);
    const std::vector<session::WindowInfo> windows = automation.list_windows();
    session::BatonGuard guard(session.baton());
    const session::Session::Visit visit(session);
    for (const session::WindowInfo& info : windows) {
        if (is_message_box(info.handle)) {
            return info;
        }
    }
    return std::nullopt;
}

bool wait_message_box(session::Session& session, uint32_t ms, bool open) {
    return session.run(ms, [&] { return boxes_of(session).empty() != open; });
}

int fault_box_main(HINSTANCE, HINSTANCE, char* program, int16_t) {
    const std::string name = program == nullptr ? "" : program;
    std::string caption = base::lower(name);
    if (!caption.empty()) {
        caption[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[0])));
    }
    const std::string text =
        "General protection fault in " + base::upper(name) + ".\nThe program has been closed.";
    MessageBox(0, text.c_str(), caption.empty() ? "Error" : caption.c_str(), MB_OK | MB_ICONSTOP);
    return 0;
}

void show_fault_boxes(session::Session& session) {
    session.set_fault_reporter(fault_box_main);
}

}  // namespace win16
