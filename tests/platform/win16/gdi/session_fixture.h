#pragma once
// A machine with a Windows session for GDI tests: programs are registered
// and started as WinExec starts them, run on the virtual clock, and their
// windows' pixels are read from the windows' surfaces.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gdi/color.h"
#include "platform/session/session.h"
#include "platform/win16/windows.h"
#include "tests/support/test_machine.h"

namespace gdi_api_test {

class SessionFixture : public testing_support::MachineTest {
  protected:
    void SetUp() override { boot(testing_support::MachineBuilder()); }

    UINT start(const std::string& name, WINMAIN entry,
               const ovira::resources::ResourceTable* resources = nullptr) {
        session_->register_program(name, entry, resources);
        return testing_support::start_program(*session_, *machine_, name, SW_SHOW);
    }

    // The colour of a client-area pixel of a top-level window.
    gdi::Color client_pixel(HWND window, int x, int y) {
        session::BatonGuard guard(session_->baton());
        const session::Window* w = session_->windows().get(window);
        if (w == nullptr || !w->surface) {
            ADD_FAILURE() << "no window " << window;
            return {};
        }
        const int sx = w->client.left - w->rect.left + x;
        const int sy = w->client.top - w->rect.top + y;
        if (!w->surface->bounds().contains({sx, sy})) {
            ADD_FAILURE() << "(" << x << ", " << y << ") is outside window " << window;
            return {};
        }
        return w->surface->color_at(sx, sy);
    }

    // How many pixels of a client rectangle have the colour.
    int count_in(HWND window, const RECT& r, gdi::Color colour) {
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                count += client_pixel(window, x, y) == colour ? 1 : 0;
            }
        }
        return count;
    }
};

inline gdi::Color colour(COLORREF c) {
    return gdi::Color::from_colorref(c);
}

}  // namespace gdi_api_test
