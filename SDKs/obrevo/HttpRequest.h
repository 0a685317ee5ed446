#pragma once
// The head of an HTTP GET request, as both of the update library's clients send it (the update check and the
// installer download). Any thread.

#include <initializer_list>
#include <string>

namespace Obrevo {

struct HttpHeader {
    const char* name;
    std::string value;
};

// "GET <target> HTTP/<version>\r\n", then "Name: value\r\n" for each header in the order given, then "\r\n".
std::string writeGetRequest(const std::string& target, const char* version, std::initializer_list<HttpHeader> headers);

// The value of the "Host" header: "host:port", or the bare host when `port` is `impliedPort` (0: never).
std::string hostHeaderValue(const char* host, unsigned short port, unsigned short impliedPort = 0);

} // namespace Obrevo
