#pragma once
// Pieces of the small Windows programs the tests run in a session.

#include <memory>
#include <string>
#include <vector>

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

}  // namespace testing_support
