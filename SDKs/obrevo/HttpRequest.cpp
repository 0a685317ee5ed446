/*
 * Assembles the text of a GET request and the Host header value.
 */
#include "SDKs/obrevo/HttpRequest.h"

namespace Obrevo {

std::string writeGetRequest(const std::string& target, const char* version, std::initializer_list<HttpHeader> headers)
{
    std::string request = "GET " + target + " HTTP/" + version + "\r\n";
    for (const HttpHeader& header : headers)
        request += std::string(header.name) + ": " + header.value + "\r\n";
    request += "\r\n";
    return request;
}

std::string hostHeaderValue(const char* host, unsigned short port, unsigned short impliedPort)
{
    std::string value = host ? host : "";
    // For host "h" with implied port 80, port 80 gives "h" and 8080 gives "h:8080". An implied
    // port of 0 always appends the port.
    if (impliedPort == 0 || port != impliedPort)
        value += ":" + std::to_string(port);
    return value;
}

} // namespace Obrevo
