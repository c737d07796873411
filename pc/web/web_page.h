#pragma once
// The web view's one page: plain HTML and JavaScript, kept in the binary.

#include <string_view>

namespace web {

[[nodiscard]] std::string_view page_html();

}  // namespace web
