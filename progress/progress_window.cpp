#include "progress/progress_window.h"

#include "platform/win16/windows.h"

namespace progress {

namespace {

constexpr int16_t kExtraBytes = 30;
constexpr int16_t kWidth = 400;
constexpr int16_t kHeight = 100;
constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

}  // namespace

ATOM RegisterProgressClass(HINSTANCE instance, WNDPROC proc, const char* class_name,
                           const char* icon, HBRUSH background) {
    WNDCLASS wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = proc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = kExtraBytes;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, icon);
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszMenuName = "MyMenus";
    wc.lpszClassName = class_name;
    return RegisterClass(&wc);
}

HWND CreateProgressWindow(HINSTANCE instance, const char* class_name, const char* caption) {
    return CreateWindow(class_name, caption, kStyle, CW_USEDEFAULT, CW_USEDEFAULT, kWidth, kHeight,
                        0, 0, instance, nullptr);
}

}  // namespace progress
