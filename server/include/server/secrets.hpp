// The server's secrets: device tokens, login cookies and enrolment codes are
// random and kept only as SHA-256 hashes; screeners' passwords are kept as
// Argon2id hashes (libsodium), at the cost OWASP gives as its minimum for
// Argon2id (19 MiB, two passes), so that a login costs tens of milliseconds
// and a stolen database is slow to guess from.
#pragma once

#include <string>
#include <string_view>

namespace server {

/// 32 random bytes as 64 lowercase hexadecimal digits.
[[nodiscard]] std::string RandomToken();
/// A random GUID text (8-4-4-4-12, lowercase), for device IDs.
[[nodiscard]] std::string RandomGuid();
/// SHA-256 as 64 lowercase hexadecimal digits.
[[nodiscard]] std::string Sha256Hex(std::string_view text);

/// A code to type on a device: ten characters of an alphabet without the
/// ones that read alike (0/O, 1/I/L), shown as "ABCDE-FGHJK" (49 bits).
[[nodiscard]] std::string NewEnrolmentCode();
/// The code as it is hashed: capitals, without spaces and dashes.
[[nodiscard]] std::string NormalizeEnrolmentCode(std::string_view typed);

/// The shortest password a screener may be given.
inline constexpr std::size_t kMinPasswordLength = 10;
/// An Argon2id hash in its standard text form ("$argon2id$v=19$...").
[[nodiscard]] std::string HashPassword(std::string_view password);
/// Whether `password` matches `hash`; false for a hash that is not one.
[[nodiscard]] bool VerifyPassword(const std::string& hash, std::string_view password);
/// A hash to verify against when the screener's name is unknown, so that a
/// wrong name takes as long as a wrong password.
[[nodiscard]] const std::string& DecoyPasswordHash();

}  // namespace server
