#pragma once

#include <string_view>

namespace testing_support {

// Which addresses are web addresses: the table both the rule and its adapter for the
// web views are held to.
struct WebAddressCase {
  std::string_view url;
  bool web;
};

inline constexpr WebAddressCase kWebAddressCases[] = {
    {"http://a", true},
    {"HTTPS://a", true},
    {"Http://www.suvratv.com/haber/1?x=%C5%9F#son", true},
    {"https://kullanici:parola@a:8080/", true},
    {"http://[::1]:18080/", true},
    {"http://", false},
    {"https:///yol", false},
    {"http://:80/", false},
    {"http://kullanici@/", false},
    {"http:a", false},
    {"mailto:a@b", false},
    {"javascript:location='http://a'", false},
    {"file:///x", false},
    {"ftp://a/", false},
    {"httpx://a/", false},
    {"data:text/html,http://a", false},
    {"/haber/1", false},
    {"", false},
};

}  // namespace testing_support
