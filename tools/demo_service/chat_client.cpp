/*
 * Issues and checks chat ids. Each id is 8 random bytes plus the first 16 bytes of their
 * HMAC-SHA256 under key_, written as 48 lowercase hex characters. issued recomputes the tag from
 * an id's random half, so no list of issued ids is kept; the only shared state is the key, fixed
 * at construction. fromCookies returns the first cookie named sohbet whose value passes issued.
 */
#include "chat_client.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace demo {
namespace {

constexpr std::string_view kName = "sohbet";
constexpr std::size_t kRandomBytes = 8;
constexpr std::size_t kTagBytes = 16;
// Ties the header's id length to the byte counts: 2 hex characters per byte, so 2 * (8 + 16) = 48.
static_assert(ChatIds::kIdLength == 2 * (kRandomBytes + kTagBytes));

constexpr char kDigits[] = "0123456789abcdef";

std::string hex(const unsigned char* bytes, std::size_t n) {
  std::string out;
  out.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 0xF]);
  }
  return out;
}

// Uppercase digits give -1, so unhex refuses an id whose letters were uppercased.
int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Lowercase hex of exactly the right length into `out`; false for anything else.
bool unhex(std::string_view text, unsigned char* out, std::size_t n) {
  if (text.size() != 2 * n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const int high = digitValue(text[2 * i]), low = digitValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    out[i] = static_cast<unsigned char>(high << 4 | low);
  }
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

// Throws rather than leave key_ unset when the system gives no random bytes.
ChatIds::ChatIds() {
  if (RAND_bytes(key_.data(), static_cast<int>(key_.size())) != 1)
    throw std::runtime_error("no random bytes for the chat's key");
}

std::string ChatIds::issue() const {
  // Has room for a whole SHA-256 digest, since HMAC writes all of it after the random bytes; only
  // its first 16 bytes are kept.
  unsigned char bytes[kRandomBytes + EVP_MAX_MD_SIZE];
  if (RAND_bytes(bytes, kRandomBytes) != 1) throw std::runtime_error("no random bytes for a chat id");
  unsigned int tagLength = 0;
  if (!HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()), bytes, kRandomBytes, bytes + kRandomBytes,
            &tagLength))
    throw std::runtime_error("cannot sign a chat id");
  return hex(bytes, kRandomBytes + kTagBytes);
}

bool ChatIds::issued(std::string_view id) const {
  unsigned char given[kRandomBytes + kTagBytes];
  if (!unhex(id, given, sizeof given)) return false;
  unsigned char tag[EVP_MAX_MD_SIZE];
  unsigned int tagLength = 0;
  if (!HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()), given, kRandomBytes, tag, &tagLength))
    return false;
  // CRYPTO_memcmp takes the same time however many leading bytes match.
  return CRYPTO_memcmp(tag, given + kRandomBytes, kTagBytes) == 0;
}

std::optional<std::string> ChatIds::fromCookies(std::string_view cookieHeader) const {
  while (!cookieHeader.empty()) {
    const auto end = cookieHeader.find(';');
    const std::string_view pair = trim(cookieHeader.substr(0, end));
    cookieHeader = end == std::string_view::npos ? std::string_view() : cookieHeader.substr(end + 1);
    const auto eq = pair.find('=');
    // The name must match exactly, so xsohbet is skipped; a pair with no '=' is skipped too.
    if (eq == std::string_view::npos || pair.substr(0, eq) != kName) continue;
    const std::string_view value = pair.substr(eq + 1);
    // A value that fails, such as a short or quoted one, does not end the search: a later sohbet
    // pair can still match.
    if (issued(value)) return std::string(value);
  }
  return std::nullopt;
}

std::string chatClientCookie(const std::string& id) {
  return std::string(kName) + "=" + id + "; Path=/sohbet; HttpOnly; SameSite=Strict";
}

}  // namespace demo
