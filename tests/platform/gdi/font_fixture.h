#pragma once
// Fonts for tests: the real faces, or a failed test that says why not.

#include <stdexcept>
#include <string>

#include "platform/gdi/font.h"

namespace gdi::test {

inline Font make_font(const FontRequest& request) {
    std::string error;
    auto font = Font::create(request, error);
    if (!font) {
        throw std::runtime_error(error);  // fails the test with the reason
    }
    return *font;
}

}  // namespace gdi::test
