#pragma once
// A plain HTTP/1.0 GET on the loopback address, for the web view's tests.

#include <cstdint>
#include <string>

namespace web_test {

struct HttpReply {
    int status = 0;  // 0: no connection
    std::string content_type;
    std::string body;
};

[[nodiscard]] HttpReply http_get(uint16_t port, const std::string& target,
                                 const std::string& method = "GET");

}  // namespace web_test
