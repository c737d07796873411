#pragma once
// A plain HTTP GET on the loopback address, for the web view's tests.

#include <cstdint>
#include <string>

namespace web_test {

struct HttpReply {
    int status = 0;  // 0: no connection
    std::string content_type;
    std::string body;
};

// `headers`: more header lines, each ending in "\r\n".
[[nodiscard]] HttpReply http_get(uint16_t port, const std::string& target,
                                 const std::string& method = "GET",
                                 const std::string& headers = "",
                                 const std::string& version = "1.0");

}  // namespace web_test
