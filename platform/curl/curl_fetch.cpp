/*
 * Runs one blocking HTTP GET with libcurl and folds every outcome into a FetchResult: either ok
 * with the body, or an error text. The body is collected in a Sink whose write callback enforces
 * the byte limit, alongside curl's own size limit, which applies when the server announces a
 * length. Global curl initialisation happens once per process, on first use.
 */
#include "curl_fetch.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace plat {

namespace {

struct Sink {
  std::string body;
  std::size_t limit;
  bool overLimit = false;
};

size_t write(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  // Worked: with the limit at 1048576 and 1048000 bytes already held, a 1000-byte chunk gives
  // 1049000 > limit, so none of that chunk is appended.
  if (sink->body.size() + n > sink->limit) {
    sink->overLimit = true;
    return 0;  // makes curl stop with a write error
  }
  sink->body.append(data, n);
  return n;
}

void initOnce() {
  static std::once_flag once;
  // call_once keeps curl_global_init from running twice when the first calls race.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

FetchResult fetchBlocking(const std::string& url, const FetchLimits& limits) {
  initOnce();
  FetchResult result;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    result.error = "cannot start an HTTP transfer";
    return result;
  }
  Sink sink{{}, limits.maxBodyBytes};
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  // Timeouts then work without signals, which libcurl requires when transfers run on threads other
  // than the main one.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "SuvraTV-Zezi/2.1");

  const CURLcode code = curl_easy_perform(h);
  long status = 0;
  // status stays 0 when no response arrived.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  // The size check comes first because the write callback's refusal reaches here only as a write
  // error code.
  if (sink.overLimit || code == CURLE_FILESIZE_EXCEEDED) {
    result.error = "body larger than " + std::to_string(limits.maxBodyBytes) + " bytes";
  } else if (code != CURLE_OK) {
    // curl's detailed error text is preferred; the generic text for the code fills in when that
    // buffer stayed empty.
    result.error = errorText[0] ? errorText : curl_easy_strerror(code);
  } else if (status < 200 || status > 299) {
    result.error = "HTTP status " + std::to_string(status);
  } else {
    result.ok = true;
    result.body = std::move(sink.body);
  }
  return result;
}

}  // namespace plat
