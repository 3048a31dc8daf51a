/*
 * Makes and checks the server's secrets with libsodium: random tokens and GUIDs, SHA-256 digests,
 * enrolment codes and Argon2id password hashes. Functions that call the library run Init() first,
 * which starts it once per process. Hashing and checking a password share one mutex, so these run
 * one after another across all threads.
 */
#include "server/secrets.hpp"

#include <sodium.h>

#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace server {

namespace {

constexpr unsigned long long kOpsLimit = 2;
constexpr std::size_t kMemLimit = 19u << 20;

void Init() {
  static std::once_flag once;
  std::call_once(once, [] {
    // A library that is already started answers 1, so only a negative result is a failure. The
    // throw leaves the flag unset, and the next caller tries again.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
  });
}

std::string Hex(const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

// One hash at a time: each takes 19 MiB, and a burst of logins must not
// take the server's memory with it.
std::mutex& HashMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

std::string RandomToken() {
  Init();
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  return Hex(bytes, sizeof bytes);
}

std::string RandomGuid() {
  Init();
  unsigned char b[16];
  randombytes_buf(b, sizeof b);
  // The bits that mark a random (version 4) GUID: 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8
  // becomes 0xBF.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  const std::string hex = Hex(b, sizeof b);
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20);
}

std::string Sha256Hex(std::string_view text) {
  Init();
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  return Hex(digest, sizeof digest);
}

std::string NewEnrolmentCode() {
  Init();
  static constexpr char kAlphabet[] = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
  constexpr uint32_t kSize = sizeof kAlphabet - 1;
  std::string code;
  for (int i = 0; i < 10; ++i) {
    if (i == 5) code += '-';
    // A uniform draw gives each of the 31 characters the same chance; a plain remainder would
    // favour some.
    code += kAlphabet[randombytes_uniform(kSize)];
  }
  return code;
}

std::string NormalizeEnrolmentCode(std::string_view typed) {
  std::string out;
  for (const char c : typed) {
    if (c == ' ' || c == '-') continue;
    // Only ASCII letters are raised: "abcde-23456" becomes "ABCDE23456".
    out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

std::string HashPassword(std::string_view password) {
  Init();
  char hash[crypto_pwhash_STRBYTES];
  std::lock_guard lock(HashMutex());
  if (crypto_pwhash_str_alg(hash, password.data(), password.size(), kOpsLimit, kMemLimit,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("out of memory while hashing a password");
  }
  return hash;
}

bool VerifyPassword(const std::string& hash, std::string_view password) {
  Init();
  if (hash.size() >= crypto_pwhash_STRBYTES) return false;
  std::lock_guard lock(HashMutex());
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

const std::string& DecoyPasswordHash() {
  // Made on the first call, which costs one full hash and takes HashMutex(), so a caller must not
  // hold it.
  static const std::string hash = HashPassword(RandomToken());
  return hash;
}

}  // namespace server
