// USER: icons from resources and the system's cursors.

#include <string>

#include "platform/gdi/icon.h"
#include "platform/session/icons.h"
#include "platform/session/session.h"
#include "platform/win16/gdi_dc.h"
#include "platform/win16/gdi_resources.h"
#include "platform/win16/system_icons.h"
#include "platform/win16/user.h"

namespace {

// The system's cursors have fixed handles; the display shows the host's
// pointer, so only which one is chosen matters.
constexpr HCURSOR kArrowCursor = 0x7F01;
constexpr HCURSOR kIBeamCursor = 0x7F03;
constexpr HCURSOR kWaitCursor = 0x7F05;
constexpr HCURSOR kCrossCursor = 0x7F07;

uint16_t resource_number(const char* name) {
    const auto value = reinterpret_cast<uintptr_t>(name);
    return value <= 0xFFFF ? static_cast<uint16_t>(value) : 0;
}

std::string program_of(HINSTANCE instance) {
    const session::Session* s = session::Session::current();
    if (s == nullptr) {
        return {};
    }
    for (const auto& task : s->tasks()) {
        if (task->instance == instance && !task->finished) {
            return task->program;
        }
    }
    return {};
}

}  // namespace

HICON LoadIcon(HINSTANCE instance, const char* name) {
    if (name == nullptr) {
        return 0;
    }
    const uint16_t number = resource_number(name);
    if (instance == 0) {
        return win16::system_icon(number);
    }
    const auto* table = win16::program_resources(program_of(instance));
    if (table == nullptr) {
        return 0;
    }
    const ovira::resources::IconResource* resource =
        number != 0 ? table->find_icon(number) : table->find_icon(std::string_view(name));
    if (resource == nullptr) {
        return 0;
    }
    return session::resource_icon(resource, [resource]() -> std::shared_ptr<const gdi::Icon> {
        std::string error;
        auto icon = gdi::decode_icon(resource->bytes, error);
        if (!icon) {
            return nullptr;
        }
        return std::make_shared<gdi::Icon>(std::move(*icon));
    });
}

BOOL DrawIcon(HDC dc, int16_t x, int16_t y, HICON handle) {
    const auto icon = session::find_icon(handle);
    if (!icon) {
        return FALSE;
    }
    return win16::gdi_objects::draw_on(dc, [&](gdi::Painter& painter, auto&) {
               gdi::draw_icon(painter, {x, y}, *icon);
           })
               ? TRUE
               : FALSE;
}

BOOL DestroyIcon(HICON icon) {
    for (uint16_t number = 32512; number <= 32516; ++number) {
        if (icon == win16::system_icon(number)) {
            return FALSE;  // the system's icons stay
        }
    }
    return session::remove_icon(icon) ? TRUE : FALSE;
}

HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
    if (instance != 0) {
        return 0;  // programs of this system use the system's cursors only
    }
    switch (resource_number(name)) {
        case 32512:
            return kArrowCursor;
        case 32513:
            return kIBeamCursor;
        case 32514:
            return kWaitCursor;
        case 32515:
            return kCrossCursor;
        default:
            return 0;
    }
}

HCURSOR SetCursor(HCURSOR cursor) {
    session::Session* s = session::Session::current();
    if (s == nullptr) {
        return 0;
    }
    const HCURSOR previous = s->cursor();
    s->set_cursor(cursor);
    return previous;
}

HCURSOR GetCursor() {
    const session::Session* s = session::Session::current();
    return s == nullptr ? 0 : s->cursor();
}
