#pragma once
// Pieces of the small Windows programs the tests run in a session.

#include <memory>
#include <string>
#include <vector>

#include "platform/win16/dpmi.h"
#include "platform/win16/windows.h"

namespace testing_support {

// A test program's message loop, to WM_QUIT; WM_QUIT's wParam.
inline WPARAM message_loop() {
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return msg.wParam;
}

// A copy of `text` that outlives the posted message carrying it.
inline const char* lasting(const std::string& text) {
    static std::vector<std::unique_ptr<std::string>> texts;
    texts.push_back(std::make_unique<std::string>(text));
    return texts.back()->c_str();
}

// The protected-mode entry point of the VxD `id` (INT 2Fh, AX = 1684h), or
// null when no VxD answers to it.
inline FARPTR16 vxd_entry_point(WORD id) {
    REGS regs{};
    SREGS segs{};
    regs.x.ax = 0x1684;
    regs.x.bx = id;
    ProtectedModeInt86x(0x2F, &regs, &regs, &segs);
    return MAKELP(segs.es, regs.x.di);
}

}  // namespace testing_support
