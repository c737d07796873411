#include "tests/pc/web/http_get.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>

namespace web_test {

HttpReply http_get(uint16_t port, const std::string& target, const std::string& method,
                   const std::string& headers, const std::string& version) {
    HttpReply reply;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return reply;
    }
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) {
        close(fd);
        return reply;
    }
    // The last "\r\n" makes the blank line that ends the head, also when `headers` is empty.
    const std::string request = method + " " + target + " HTTP/" + version + "\r\nHost: 127.0.0.1:" +
                                std::to_string(port) + "\r\n" + headers + "\r\n";
    if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
        close(fd);
        return reply;
    }
    // Read until the head, then the body that Content-Length gives, or to
    // the end of the connection; an upgrade to a WebSocket has no body.
    std::string text;
    std::string head;
    size_t head_end = std::string::npos;
    // npos means that no length is known, and then the loop reads until the server closes.
    size_t length = std::string::npos;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(n));
        // Searches all the text so far, so a blank line split between two reads is found as well.
        if (head_end == std::string::npos && (head_end = text.find("\r\n\r\n")) != std::string::npos) {
            head = text.substr(0, head_end);
            for (char& c : head) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            // After a 101 the server keeps the connection open; without a length of 0 the next
            // read would block.
            if (head.rfind("http/1.1 101", 0) == 0) {
                length = 0;
            } else if (const auto at = head.find("\r\ncontent-length: "); at != std::string::npos) {
                // 18 is the length of "\r\ncontent-length: ".
                length = std::stoul(head.substr(at + 18));
            }
        }
        // The 4 is the blank line "\r\n\r\n" between head and body.
        if (head_end != std::string::npos && length != std::string::npos &&
            text.size() >= head_end + 4 + length) {
            break;
        }
    }
    close(fd);
    if (text.rfind("HTTP/1.", 0) != 0 || head_end == std::string::npos) {
        return reply;
    }
    // "HTTP/1.1 " takes 9 characters, then come the three digits.
    reply.status = std::stoi(text.substr(9, 3));
    if (const auto at = head.find("\r\ncontent-type: "); at != std::string::npos) {
        const auto start = at + 16;
        // If this is the last header, find gives npos and substr takes the rest of the head.
        reply.content_type = text.substr(start, head.find("\r\n", start) - start);
    }
    reply.body = text.substr(head_end + 4);
    return reply;
}

}  // namespace web_test
