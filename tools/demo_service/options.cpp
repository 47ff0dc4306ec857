/*
 * Turns the command-line words into ServiceOptions, starting from the struct's defaults and
 * changing only the fields an option names. A repeated option simply overwrites the earlier value.
 * Options that take a value consume the next word whatever it looks like, and the two numeric ones
 * go through parseNumber's range check. The first bad word stops parsing, leaving a message in
 * error and returning no options.
 */
#include "options.h"

#include <charconv>

namespace demo {
namespace {

// Whole decimal number in [low, high], nothing else in the text.
std::optional<long> parseNumber(const std::string& text, long low, long high) {
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars accepts no leading spaces or plus sign, and ptr != end rejects trailing text such
  // as "80x". A value too large for long sets ec, and a minus sign parses but then fails the low
  // bound.
  if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace

std::optional<ServiceOptions> parseArgs(const std::vector<std::string>& args, std::string& error) {
  ServiceOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--announce-update") {
      options.announceUpdate = true;
    } else if (arg == "--no-channel") {
      options.channel = false;
    } else if (arg == "--news-file" || arg == "--web-dir") {
      if (i + 1 == args.size()) {
        error = arg + " needs a value";
        return std::nullopt;
      }
      (arg == "--news-file" ? options.newsFile : options.webDir) = args[++i];
    } else if (arg == "--port" || arg == "--news-period") {
      if (i + 1 == args.size()) {
        error = arg + " needs a value";
        return std::nullopt;
      }
      const std::string& value = args[++i];
      if (arg == "--port") {
        // Port 0 and anything above 65535 are rejected here rather than left to the socket code.
        const auto port = parseNumber(value, 1, 65535);
        if (!port) {
          error = "bad port: " + value;
          return std::nullopt;
        }
        options.port = static_cast<int>(*port);
      } else {
        // The upper bound is one year, 365 * 24 * 3600 = 31,536,000 seconds.
        const auto period = parseNumber(value, 1, 365L * 24 * 3600);
        if (!period) {
          error = "bad news period: " + value;
          return std::nullopt;
        }
        options.newsPeriod = *period;
      }
    } else {
      error = "unknown option: " + arg;
      return std::nullopt;
    }
  }
  return options;
}

std::string usage(const std::string& program) {
  // The text ends in a newline, so callers can print it as it is.
  return "usage: " + program +
         " [--port N] [--announce-update] [--news-period SECONDS] [--news-file PATH] [--no-channel] [--web-dir DIR]\n"
         "  --port N               listen on 127.0.0.1:N (default 18080)\n"
         "  --announce-update      offer an update in /tvupdate/tvupdate.txt\n"
         "  --news-period SECONDS  how often the news item changes (default 180)\n"
         "  --news-file PATH       serve PATH's bytes as the news text, read at each request\n"
         "  --no-channel           no live channel (no ffmpeg): the TV page is a still test card\n"
         "  --web-dir DIR          where hls.min.js is (default: web/ beside this program)\n";
}

}  // namespace demo
