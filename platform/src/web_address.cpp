#include "platform/web_address.h"

#include <algorithm>
#include <cctype>

namespace plat {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
           return std::tolower(static_cast<unsigned char>(c)) == lower;
         });
}

// What follows "http://" or "https://", in `rest`; false for any other scheme.
bool afterScheme(std::string_view url, std::string_view& rest) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (startsWithNoCase(url, scheme)) {
      rest = url.substr(scheme.size());
      return true;
    }
  }
  return false;
}

}  // namespace

std::string_view webHost(std::string_view url) {
  std::string_view rest;
  if (!afterScheme(url, rest)) return {};
  // The authority ends where the path, the query or the fragment begins; browsers take
  // a backslash there for a slash.
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#\\"));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.starts_with('[')) return authority.substr(0, authority.find(']') + 1);  // an IPv6 literal
  return authority.substr(0, authority.find(':'));
}

bool isWebAddress(std::string_view url) { return !webHost(url).empty(); }

}  // namespace plat
