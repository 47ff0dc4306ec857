#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace demo {

// A chat client is a browser profile: the service hands it a random id in a cookie
// with the chat page, and the browser sends it back with every post. (All demo clients
// come from 127.0.0.1, so the address tells them apart no better.)

// A fresh id: 16 hexadecimal digits from the system's random source.
std::string newChatClientId();

// The id in a Cookie header, if it holds a well-formed one.
std::optional<std::string> chatClientFromCookies(std::string_view cookieHeader);

// The Set-Cookie value that gives a client its id: only sent back to the chat's own
// addresses, never readable by the page's scripts.
std::string chatClientCookie(const std::string& id);

}  // namespace demo
