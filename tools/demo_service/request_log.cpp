/*
 * Formats one access-log line per request. Each byte of the method and path is escaped on its own,
 * so multibyte UTF-8 passes through untouched.
 */
#include "request_log.h"

namespace demo {
namespace {

void appendEscaped(std::string& out, std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Example: "/a b%" followed by a newline becomes "/a%20b%25%0A". Escaping '%' keeps a literal
    // "%0A" in a path distinct from an escaped newline.
    if (byte <= 0x20 || byte == 0x7F || c == '%') {
      out.push_back('%');
      out.push_back(kDigits[byte >> 4]);
      out.push_back(kDigits[byte & 0xF]);
    } else {
      out.push_back(c);
    }
  }
}

}  // namespace

std::string requestLogLine(std::string_view method, std::string_view path, int status) {
  std::string line;
  line.reserve(method.size() + path.size() + 8);
  appendEscaped(line, method);
  line.push_back(' ');
  appendEscaped(line, path);
  line.push_back(' ');
  line += std::to_string(status);
  return line;
}

}  // namespace demo
