/*
 * Turns tagged values into one-line JSON records guarded by a CRC-32, and turns such lines back
 * into values. Encoding builds the inner "rec" object first, checksums its exact bytes, then wraps
 * both in a fixed frame. Parsing goes the other way: frame, checksum, a quick reader for texts in
 * the written form, and the general JSON parser for the rest. Replay runs that parser over a whole
 * file and keeps the last good record of each tag. A separate decoder accepts a text record in
 * pieces and hands out its value as the bytes arrive. The readers rely on the writer's key order
 * and lack of spaces.
 */
#include "platform/store/store_record.hpp"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>

#include "base/utf8.hpp"

namespace platform {

namespace {

using Json = nlohmann::json;

// Indexed by the variant's index, so the order must follow the alternatives of StoreValue. The
// names are written into records and compared in DecodeValue, so changing one makes existing
// records of that type unreadable.
constexpr std::array<std::string_view, std::variant_size_v<StoreValue>> kTypeNames = {
    "text", "bool", "int32", "float", "bools", "datetime"};

// {"crc":"xxxxxxxx","rec":{...}}
constexpr std::string_view kCrcOpen = "{\"crc\":\"";
constexpr std::string_view kRecOpen = "\",\"rec\":";
// 8 bytes of opening, 8 checksum digits and 8 bytes up to the record object, so "rec" starts at
// byte 24.
constexpr std::size_t kRecStart = kCrcOpen.size() + 8 + kRecOpen.size();
static_assert(kRecStart == kStoreRecordPrefixBytes);

// Slicing-by-8: the archive's tens of megabytes are checked at every start.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

// Table 0 holds the CRC step for one byte; table s holds the same byte followed by s zero bytes,
// which lets eight bytes be looked up at once. For example, entry 128 of table 0 shifts down to 1
// in seven rounds and becomes 0xEDB88320 in the eighth.
constexpr CrcTables MakeCrcTables() {
  CrcTables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1U) ? (c >> 1) ^ 0xEDB88320U : c >> 1;
    t[0][i] = c;
  }
  for (std::size_t s = 1; s < 8; ++s) {
    for (std::size_t i = 0; i < 256; ++i) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFFU];
  }
  return t;
}

constexpr CrcTables kCrc = MakeCrcTables();

// Assembles the word byte by byte, so neither the alignment of p nor the machine's byte order
// matters: 01 02 03 04 gives 0x04030201.
uint32_t LoadLe32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

using ORVUtilities::Utf8SequenceLength;

// Bytes that end a run copied as is: quote, backslash, control characters.
bool EndsPlainRun(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\';
}

// Appends a JSON string; refuses text that is not valid UTF-8. Written by hand
// because the archive's large texts made the library's writer the main cost
// of a compaction.
void AppendJsonString(std::string& out, std::string_view text, std::string_view what) {
  // Room for the text and its two quotes; escapes may still make the string grow.
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    // Everything from i up to run needs no escape and is copied in one append.
    std::size_t run = i;
    while (run < text.size()) {
      const auto c = static_cast<unsigned char>(text[run]);
      if (c < 0x80) {
        if (EndsPlainRun(c)) break;
        ++run;
      } else {
        // Multi-byte sequences are stepped over whole, and a length of 0 marks an invalid one. The
        // throw leaves out partly written, which is harmless to JsonString because its buffer is
        // local.
        const std::size_t length = Utf8SequenceLength(text, run);
        if (length == 0) {
          throw StoreError("save-file store: the " + std::string(what) +
                           " is not valid UTF-8 text");
        }
        run += length;
      }
    }
    out.append(text.data() + i, run - i);
    if (run == text.size()) break;
    const char c = text[run];
    switch (c) {
      case '"':
        out.append("\\\"", 2);
        break;
      case '\\':
        out.append("\\\\", 2);
        break;
      case '\n':
        out.append("\\n", 2);
        break;
      case '\r':
        out.append("\\r", 2);
        break;
      case '\t':
        out.append("\\t", 2);
        break;
      case '\b':
        out.append("\\b", 2);
        break;
      case '\f':
        out.append("\\f", 2);
        break;
      default: {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x",
                      static_cast<unsigned>(static_cast<unsigned char>(c)));
        out += escape;
      }
    }
    i = run + 1;
  }
  out += '"';
}

std::string JsonString(std::string_view text, std::string_view what) {
  std::string out;
  AppendJsonString(out, text, what);
  return out;
}

// Expects a code point of at most 0x10FFFF that is not a surrogate; ReadJsonStringPart rules those
// out first. For example, 0x1F41E becomes F0 9F 90 9E.
void AppendUtf8(std::string& out, uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Moves pos only on success. False covers both too few bytes and a bad digit; the caller tells
// them apart by how much input was left.
bool ReadHex4(std::string_view in, std::size_t& pos, uint32_t& value) {
  if (pos + 4 > in.size()) return false;
  value = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    const int digit = HexDigit(in[pos + k]);
    if (digit < 0) return false;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  pos += 4;
  return true;
}

// Bad means no further bytes can repair the string, while NeedMore means the input ended before
// that could be decided.
enum class JsonStringRead { Done, NeedMore, Bad };

// Continues a JSON string whose opening quote is already behind pos: appends
// what it decodes and leaves pos after the closing quote (Done), or at the
// start of a sequence that `in` may cut short (NeedMore: more bytes follow).
JsonStringRead ReadJsonStringPart(std::string_view in, std::size_t& pos, std::string& out) {
  // The longest sequence: a surrogate pair, \uD83D\uDC1E.
  constexpr std::size_t kLongestSequence = 12;
  // With 12 or more bytes available from its start, a sequence that failed to read cannot merely
  // be cut short, so it is bad. With fewer, pos goes back to its start and the caller tries again
  // with more input. A wrong escape close to the end is therefore reported as NeedMore first.
  const auto cut = [&](std::size_t at) {
    if (at + kLongestSequence <= in.size()) return JsonStringRead::Bad;
    pos = at;
    return JsonStringRead::NeedMore;
  };
  for (;;) {
    std::size_t run = pos;
    while (run < in.size()) {
      const auto c = static_cast<unsigned char>(in[run]);
      if (c < 0x80) {
        if (EndsPlainRun(c)) break;
        ++run;
      } else {
        const std::size_t length = Utf8SequenceLength(in, run);
        if (length == 0) {
          // The good bytes before the sequence are handed out now, because cut moves pos past them
          // and a retry will not see them again.
          out.append(in.data() + pos, run - pos);
          return cut(run);
        }
        run += length;
      }
    }
    out.append(in.data() + pos, run - pos);
    if (run >= in.size()) {
      pos = run;
      return JsonStringRead::NeedMore;
    }
    if (in[run] == '"') {
      pos = run + 1;
      return JsonStringRead::Done;
    }
    if (in[run] != '\\') return JsonStringRead::Bad;  // a raw control character
    if (run + 1 >= in.size()) return cut(run);
    // Kept so that an incomplete escape is retried from its backslash, although pos has moved on
    // by then.
    const std::size_t escape = run;
    pos = run + 2;
    switch (in[run + 1]) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case '/':
        out += '/';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        uint32_t codePoint = 0;
        if (!ReadHex4(in, pos, codePoint)) return cut(escape);
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
          uint32_t low = 0;
          if (pos + 2 > in.size() || in[pos] != '\\' || in[pos + 1] != 'u') return cut(escape);
          pos += 2;
          if (!ReadHex4(in, pos, low)) return cut(escape);
          if (low < 0xDC00 || low > 0xDFFF) return JsonStringRead::Bad;
          // Each half carries ten bits: D83D and DC1E give 0x10000 + (0x3D << 10) + 0x1E =
          // 0x1F41E.
          codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
        } else if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
          return JsonStringRead::Bad;
        }
        // Nothing of an escape reaches out until all of it has been read, so a retry does not add
        // it twice.
        AppendUtf8(out, codePoint);
        break;
      }
      default:
        return JsonStringRead::Bad;
    }
  }
}

// Reads the JSON string at in[pos] and leaves pos after its closing quote.
// False for anything unusual: the full parser then decides.
bool ReadJsonString(std::string_view in, std::size_t& pos, std::string& out) {
  if (pos >= in.size() || in[pos] != '"') return false;
  ++pos;
  // NeedMore counts as failure here as well. After a false result, out may hold part of the text
  // and pos may have moved, so callers give up or start over with fresh variables.
  return ReadJsonStringPart(in, pos, out) == JsonStringRead::Done;
}

// The exact form this store writes for a text, read without the general JSON
// parser (the archive's texts made it the main cost of loading); nullopt for
// any other form.
std::optional<StoreRecord> ParseWrittenText(std::string_view rec) {
  // Key order and spacing must match EncodeStoreRecord. A mismatch is not an error; it only sends
  // the record to the general parser.
  constexpr std::string_view kTagOpen = "{\"tag\":";
  constexpr std::string_view kTextType = ",\"type\":\"text\",\"value\":";
  if (rec.substr(0, kTagOpen.size()) != kTagOpen) return std::nullopt;
  std::size_t pos = kTagOpen.size();
  StoreRecord record;
  if (!ReadJsonString(rec, pos, record.tag) || record.tag.empty()) return std::nullopt;
  if (rec.substr(pos, kTextType.size()) != kTextType) return std::nullopt;
  pos += kTextType.size();
  std::string text;
  // Decoding never lengthens a JSON string, so this one allocation is enough.
  text.reserve(rec.size() - pos);
  // The closing brace must be the last byte, so an extra key after the value also goes to the
  // general parser.
  if (!ReadJsonString(rec, pos, text) || pos + 1 != rec.size() || rec[pos] != '}') {
    return std::nullopt;
  }
  record.value = std::move(text);
  return record;
}

// Comparing bits instead of floats tells -0.0 from 0.0 and lets a NaN equal itself.
uint32_t FloatBits(float f) {
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

float FloatFromBits(uint32_t bits) {
  float f = 0;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

std::optional<float> FloatFromNumber(const Json& number) {
  const double d = number.get<double>();
  // The range is checked before narrowing, because converting a double that lies outside float's
  // range is undefined.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return std::nullopt;
  return static_cast<float>(d);
}

std::string FloatText(float f) {
  char buffer[48];
  // JSON has no infinity or NaN, so these are written as their bits in a string: positive infinity
  // becomes "0x7f800000".
  if (!std::isfinite(f)) {
    std::snprintf(buffer, sizeof buffer, "\"0x%08x\"", static_cast<unsigned>(FloatBits(f)));
    return buffer;
  }
  // The shortest text that reads back to the same bits, checked by the reader
  // that will read it; %.17g of the widened value is exact in any case.
  for (const int precision : {6, 7, 8, 9, 17}) {
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(f));
    std::string text = buffer;
    for (char& c : text) {
      if (c == ',') c = '.';  // a decimal comma from the C locale
    }
    // Without a point or exponent the parser would read an integer, and "-0" would lose its sign.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";  // keeps -0.0 a float
    const Json parsed = Json::parse(text, nullptr, false);
    if (parsed.is_number()) {
      const auto back = FloatFromNumber(parsed);
      if (back && FloatBits(*back) == FloatBits(f)) return text;
    }
  }
  throw StoreError("save-file store: cannot write the float " + std::string(buffer));
}

// KindFromJson must accept whatever this writes: the three names as strings, any other kind as a
// bare number.
std::string KindText(ORVUtilities::DateTimeKind kind) {
  switch (kind) {
    case ORVUtilities::DateTimeKind::Unspecified:
      return "\"Unspecified\"";
    case ORVUtilities::DateTimeKind::Utc:
      return "\"Utc\"";
    case ORVUtilities::DateTimeKind::Local:
      return "\"Local\"";
  }
  return std::to_string(static_cast<int>(kind));
}

std::optional<ORVUtilities::DateTimeKind> KindFromJson(const Json& kind) {
  using ORVUtilities::DateTimeKind;
  if (kind.is_string()) {
    const auto& name = kind.get_ref<const std::string&>();
    if (name == "Unspecified") return DateTimeKind::Unspecified;
    if (name == "Utc") return DateTimeKind::Utc;
    if (name == "Local") return DateTimeKind::Local;
    return std::nullopt;
  }
  // A kind without a name is kept as its number, as it was written.
  if (kind.is_number_integer()) {
    const auto n = kind.get<int64_t>();
    if (n >= INT32_MIN && n <= INT32_MAX) return static_cast<DateTimeKind>(n);
  }
  return std::nullopt;
}

// The largest offset from UTC a record may state: the zones' are within 15 h.
constexpr int64_t kMaxOffsetSeconds = 24 * 60 * 60;

// A local value's offset from UTC in seconds, when its wall time alone would
// name another instant (the other pass of a repeated hour, an offset kept
// from another zone). Other values are written as before offsets were kept,
// so older programs still read them.
std::optional<int64_t> OffsetToWrite(const ORVUtilities::DateTime& dt) {
  using ORVUtilities::DateTime;
  if (dt.Kind() != ORVUtilities::DateTimeKind::Local) return std::nullopt;
  const int64_t kept = dt.UtcOffset().Ticks();
  // The second offset is computed afresh from the same wall ticks. If it comes to 3600 s while the
  // value holds 7200 s, 7200 is written; if they agree, nothing is.
  if (kept == DateTime::FromTicks(dt.Ticks(), dt.Kind()).UtcOffset().Ticks()) return std::nullopt;
  return kept / ORVUtilities::TimeSpan::TicksPerSecond;
}

// The local value at the instant a record's wall ticks and offset name.
std::optional<ORVUtilities::DateTime> LocalAtOffset(int64_t ticks, const Json& offset) {
  using ORVUtilities::DateTime;
  using ORVUtilities::TimeSpan;
  if (!offset.is_number_integer()) return std::nullopt;
  // A huge unsigned number is capped at one second above the limit before the cast, so it cannot
  // turn negative and is refused by the range check below.
  const int64_t seconds =
      offset.is_number_unsigned()
          ? static_cast<int64_t>(std::min<uint64_t>(offset.get<uint64_t>(), kMaxOffsetSeconds + 1))
          : offset.get<int64_t>();
  if (seconds < -kMaxOffsetSeconds || seconds > kMaxOffsetSeconds) return std::nullopt;
  // Wall time minus offset is UTC: 02:30 at 7200 s is 00:30 UTC. The caller has already confined
  // ticks to 0 through MaxTicks, which keeps the subtraction from overflowing.
  const int64_t utcTicks = ticks - seconds * TimeSpan::TicksPerSecond;
  if (utcTicks < 0 || utcTicks > DateTime::MaxTicks) return std::nullopt;
  return DateTime::FromTicks(utcTicks, ORVUtilities::DateTimeKind::Utc).ToLocalTime();
}

// Gives the JSON for the "value" key alone. Each form must be one that DecodeValue accepts under
// the matching type name. Throws StoreError for a text that is not valid UTF-8.
std::string ValueText(const StoreValue& value) {
  struct Writer {
    std::string operator()(const std::string& text) const { return JsonString(text, "text"); }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int32_t n) const { return std::to_string(n); }
    std::string operator()(float f) const { return FloatText(f); }
    std::string operator()(const std::vector<bool>& bits) const {
      std::string out = "[";
      for (std::size_t i = 0; i < bits.size(); ++i) {
        if (i > 0) out += ',';
        out += bits[i] ? "true" : "false";
      }
      return out + "]";
    }
    std::string operator()(const ORVUtilities::DateTime& dt) const {
      std::string out =
          "{\"ticks\":" + std::to_string(dt.Ticks()) + ",\"kind\":" + KindText(dt.Kind());
      if (const auto offset = OffsetToWrite(dt)) {
        out += ",\"offsetSeconds\":" + std::to_string(*offset);
      }
      return out + "}";
    }
  };
  return std::visit(Writer{}, value);
}

// The value of a record whose checksum matched; nullopt with a reason when
// its type and value do not agree.
std::optional<StoreValue> DecodeValue(const std::string& type, Json& value, std::string& error) {
  if (type == "text") {
    // Moves the string out of the parsed JSON, so value must not be read again afterwards.
    if (value.is_string()) return StoreValue(std::move(value.get_ref<std::string&>()));
  } else if (type == "bool") {
    if (value.is_boolean()) return StoreValue(value.get<bool>());
  } else if (type == "int32") {
    // The parser keeps non-negative integers as unsigned and negative ones as signed. The unsigned
    // test has to come first because is_number_integer is true for both. 3000000000 is refused
    // rather than wrapped.
    if (value.is_number_unsigned()) {
      const auto n = value.get<uint64_t>();
      if (n <= static_cast<uint64_t>(INT32_MAX)) return StoreValue(static_cast<int32_t>(n));
    } else if (value.is_number_integer()) {
      const auto n = value.get<int64_t>();
      if (n >= INT32_MIN && n <= INT32_MAX) return StoreValue(static_cast<int32_t>(n));
    }
  } else if (type == "float") {
    if (value.is_number()) {
      if (const auto f = FloatFromNumber(value)) return StoreValue(*f);
    } else if (value.is_string()) {
      const auto& text = value.get_ref<const std::string&>();
      uint32_t bits = 0;
      // Exactly "0x" and eight digits, as FloatText writes them.
      bool hex = text.size() == 10 && text.compare(0, 2, "0x") == 0;
      for (std::size_t i = 2; hex && i < text.size(); ++i) {
        const int digit = HexDigit(text[i]);
        hex = digit >= 0;
        bits = bits << 4 | static_cast<uint32_t>(digit < 0 ? 0 : digit);
      }
      // Only infinities and NaNs may use the hex form. "0x3f800000" is 1.0 and is refused, because
      // finite floats are stored as numbers.
      if (hex && !std::isfinite(FloatFromBits(bits))) return StoreValue(FloatFromBits(bits));
    }
  } else if (type == "bools") {
    if (value.is_array()) {
      std::vector<bool> bits;
      bits.reserve(value.size());
      for (const auto& element : value) {
        if (!element.is_boolean()) {
          error = "a bools value holds a non-boolean element";
          return std::nullopt;
        }
        bits.push_back(element.get<bool>());
      }
      return StoreValue(std::move(bits));
    }
  } else if (type == "datetime") {
    // Records written before local values kept their offset have none.
    const bool hasOffset = value.is_object() && value.contains("offsetSeconds");
    // The size test refuses objects with additional keys. The contains tests must precede the
    // lookups, because operator[] on a non-const object would insert a missing key.
    if (value.is_object() && value.size() == (hasOffset ? 3U : 2U) && value.contains("ticks") &&
        value.contains("kind") && value["ticks"].is_number_integer()) {
      const auto& ticks = value["ticks"];
      const auto kind = KindFromJson(value["kind"]);
      const bool inRange =
          ticks.is_number_unsigned()
              ? ticks.get<uint64_t>() <= static_cast<uint64_t>(ORVUtilities::DateTime::MaxTicks)
              : ticks.get<int64_t>() >= 0;
      if (kind && inRange && !hasOffset) {
        return StoreValue(ORVUtilities::DateTime::FromTicks(ticks.get<int64_t>(), *kind));
      }
      // An offset is accepted only with a Local kind; with any other the record is refused.
      if (kind == ORVUtilities::DateTimeKind::Local && inRange) {
        if (const auto local = LocalAtOffset(ticks.get<int64_t>(), value["offsetSeconds"])) {
          return StoreValue(*local);
        }
      }
    }
  } else {
    // The name comes from the file, so it is cut to 40 bytes to keep the warning short.
    error = "unknown type \"" + type.substr(0, 40) + "\"";
    return std::nullopt;
  }
  // Reached by every known type whose value had the wrong form or range.
  error = "the value is not a valid " + type;
  return std::nullopt;
}

StoreRecordParse Refuse(std::string why) {
  return StoreRecordParse{std::nullopt, std::move(why)};
}

}  // namespace

std::string_view StoreTypeName(const StoreValue& value) {
  return kTypeNames.at(value.index());
}

// Equality as the file sees it: 0.0 and -0.0 differ, a NaN equals one with the same bits, and two
// datetimes with equal wall ticks differ if their offsets do.
bool SameStoredValue(const StoreValue& a, const StoreValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* fa = std::get_if<float>(&a))
    return FloatBits(*fa) == FloatBits(std::get<float>(b));
  if (const auto* da = std::get_if<ORVUtilities::DateTime>(&a)) {
    const auto& db = std::get<ORVUtilities::DateTime>(b);
    return da->Ticks() == db.Ticks() && da->Kind() == db.Kind() &&
           da->UtcOffset().Ticks() == db.UtcOffset().Ticks();
  }
  return a == b;
}

// The inversion on entry undoes the one on exit, so a result can be passed back as running to
// continue over the next bytes. Starting from 0, "123456789" gives 0xCBF43926.
uint32_t StoreCrc32(std::string_view bytes, uint32_t running) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  uint32_t c = running ^ 0xFFFFFFFFU;
  while (n >= 8) {
    // The running value is folded into the first four bytes only. The first byte has seven more
    // behind it in the block and so uses table 7; the last uses table 0.
    const uint32_t lo = LoadLe32(p) ^ c;
    const uint32_t hi = LoadLe32(p + 4);
    c = kCrc[7][lo & 0xFFU] ^ kCrc[6][(lo >> 8) & 0xFFU] ^ kCrc[5][(lo >> 16) & 0xFFU] ^
        kCrc[4][lo >> 24] ^ kCrc[3][hi & 0xFFU] ^ kCrc[2][(hi >> 8) & 0xFFU] ^
        kCrc[1][(hi >> 16) & 0xFFU] ^ kCrc[0][hi >> 24];
    p += 8;
    n -= 8;
  }
  while (n-- > 0) c = kCrc[0][(c ^ *p++) & 0xFFU] ^ (c >> 8);
  return c ^ 0xFFFFFFFFU;
}

// Returns the line without a newline; the caller adds it. The checksum covers the "rec" object
// only, not the frame or its final brace.
std::string EncodeStoreRecord(std::string_view tag, const StoreValue& value) {
  // Both record parsers refuse an empty tag, so such a record could never be read back.
  if (tag.empty()) throw StoreError("save-file store: a tag must not be empty");
  const std::string rec = "{\"tag\":" + JsonString(tag, "tag") + ",\"type\":\"" +
                          std::string(StoreTypeName(value)) + "\",\"value\":" + ValueText(value) +
                          "}";
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(StoreCrc32(rec)));
  std::string line;
  line.reserve(kRecStart + rec.size() + 1);
  line.append(kCrcOpen).append(crc, 8).append(kRecOpen).append(rec).append("}");
  return line;
}

StoreRecordParse ParseStoreRecord(std::string_view line) {
  // The shortest line that passes holds "{}" as its record and the frame's closing brace, hence
  // the 3. The length is tested first because substr throws when its start lies past the end.
  if (line.size() < kRecStart + 3 || line.substr(0, kCrcOpen.size()) != kCrcOpen ||
      line.substr(kCrcOpen.size() + 8, kRecOpen.size()) != kRecOpen || line.back() != '}') {
    return Refuse("not a record line");
  }
  uint32_t expected = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    const int digit = HexDigit(line[kCrcOpen.size() + i]);
    if (digit < 0) return Refuse("the checksum is not hexadecimal");
    expected = expected << 4 | static_cast<uint32_t>(digit);
  }
  // Drops the frame's closing brace, leaving exactly the bytes that were checksummed.
  const std::string_view rec = line.substr(kRecStart, line.size() - kRecStart - 1);
  if (StoreCrc32(rec) != expected) return Refuse("checksum mismatch (torn or damaged record)");

  if (auto text = ParseWrittenText(rec)) return StoreRecordParse{std::move(*text), {}};

  // Told not to throw, the parser returns a discarded value for bad JSON. Key order and unknown
  // extra keys do not matter on this path.
  Json json = Json::parse(rec, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return Refuse("the record is not a JSON object");
  const auto tag = json.find("tag");
  const auto type = json.find("type");
  const auto value = json.find("value");
  if (tag == json.end() || !tag->is_string() || tag->get_ref<const std::string&>().empty()) {
    return Refuse("the record has no tag");
  }
  if (type == json.end() || !type->is_string()) return Refuse("the record has no type");
  if (value == json.end()) return Refuse("the record has no value");

  std::string error;
  auto decoded = DecodeValue(type->get_ref<const std::string&>(), *value, error);
  if (!decoded) return Refuse(std::move(error));
  return StoreRecordParse{StoreRecord{std::move(tag->get_ref<std::string&>()), std::move(*decoded)},
                          {}};
}

// Returns the tag of a text record without decoding its value. The checksum still covers the whole
// record, but the value's escapes are not examined. Nullopt also covers intact records of other
// types and unusual layouts.
std::optional<std::string> ParseStoreTextRecordTag(std::string_view line) {
  constexpr std::string_view kTagOpen = "{\"tag\":";
  constexpr std::string_view kTextType = ",\"type\":\"text\",\"value\":\"";
  if (line.size() < kRecStart + kTagOpen.size() + 5 ||
      line.substr(0, kCrcOpen.size()) != kCrcOpen ||
      line.substr(kCrcOpen.size() + 8, kRecOpen.size()) != kRecOpen ||
      line.substr(line.size() - 3) != "\"}}") {
    return std::nullopt;
  }
  const auto stated = StoreRecordStatedCrc(line);
  const std::string_view rec = line.substr(kRecStart, line.size() - kRecStart - 1);
  if (!stated || rec.substr(0, kTagOpen.size()) != kTagOpen) return std::nullopt;
  std::size_t pos = kTagOpen.size();
  std::string tag;
  if (!ReadJsonString(rec, pos, tag) || tag.empty()) return std::nullopt;
  if (rec.substr(pos, kTextType.size()) != kTextType) return std::nullopt;
  // The checksum reads the entire record, so it comes after the cheap tests that turn most
  // unsuitable lines away.
  if (StoreCrc32(rec) != *stated) return std::nullopt;
  return tag;
}

// Later lines replace earlier ones with the same tag. A damaged line is skipped with a warning, so
// an older good record of its tag stays in force.
StoreReplay ReplayStoreFile(std::string_view contents) {
  constexpr std::size_t kDetailedWarnings = 10;
  StoreReplay replay;
  std::size_t refused = 0;
  std::size_t lineNumber = 0;
  std::size_t pos = 0;
  while (pos < contents.size()) {
    ++lineNumber;
    const std::size_t end = contents.find('\n', pos);
    const bool complete = end != std::string_view::npos;
    const std::string_view whole =
        contents.substr(pos, complete ? end - pos : std::string_view::npos);
    // Counts the line ending too, including a carriage return, so that liveBytes measures space in
    // the file. An unfinished last line has no newline to count.
    const std::size_t lineBytes = whole.size() + (complete ? 1 : 0);
    const std::string_view line = StoreLineWithoutCr(whole);
    pos += lineBytes;
    // Set even when the unfinished line parses as a good record, which is then still used.
    if (!complete) replay.endsMidLine = true;
    if (line.empty()) continue;

    auto parsed = ParseStoreRecord(line);
    if (!parsed.record) {
      if (++refused <= kDetailedWarnings) {
        replay.warnings.push_back("line " + std::to_string(lineNumber) + " skipped: " +
                                  parsed.error + (complete ? "" : " at the end of the file"));
      }
      continue;
    }
    auto& record = *parsed.record;
    auto found = replay.tags.find(record.tag);
    if (found != replay.tags.end()) {
      // The replaced line no longer counts as live: a 60-byte record followed by a 50-byte one for
      // the same tag leaves 50.
      replay.liveBytes -= found->second.lineBytes;
      found->second = StoreReplayEntry{std::move(record.value), lineBytes};
    } else {
      replay.tags.emplace(std::move(record.tag),
                          StoreReplayEntry{std::move(record.value), lineBytes});
    }
    replay.liveBytes += lineBytes;
  }
  // With 13 refused lines there are ten detailed warnings and one that says 3 more.
  if (refused > kDetailedWarnings) {
    replay.warnings.push_back(std::to_string(refused - kDetailedWarnings) +
                              " more damaged lines skipped");
  }
  return replay;
}

// Reads the stated checksum without comparing it to anything. The first 24 bytes of a line are
// enough.
std::optional<uint32_t> StoreRecordStatedCrc(std::string_view line) {
  if (line.size() < kRecStart || line.substr(0, kCrcOpen.size()) != kCrcOpen) return std::nullopt;
  uint32_t crc = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    const int digit = HexDigit(line[kCrcOpen.size() + i]);
    if (digit < 0) return std::nullopt;
    crc = crc << 4 | static_cast<uint32_t>(digit);
  }
  return crc;
}

// Moves through the stages Prefix, Value and Suffix; pending_ carries the bytes not yet used from
// one call to the next. Decoded text is added to out at once and no checksum is compared here.
// After one false result every later call returns false.
bool StoreTextDecoder::Feed(std::string_view bytes, std::string& out) {
  constexpr std::string_view kTextValue = ",\"type\":\"text\",\"value\":\"";
  constexpr std::string_view kTagOpen = "{\"tag\":";
  constexpr std::size_t kLongestPrefix = 1 << 16;
  if (failed_) return false;
  pending_.append(bytes);
  std::size_t pos = 0;
  if (stage_ == Stage::Prefix) {
    // {"crc":"xxxxxxxx","rec":{"tag":"...","type":"text","value":"
    const std::size_t tagAt = kRecStart + kTagOpen.size();
    if (pending_.size() < tagAt) return Keep(0, pending_.size() > kLongestPrefix);
    if (pending_.compare(kRecStart, kTagOpen.size(), kTagOpen) != 0) return Fail();
    pos = tagAt;
    std::string tag;
    // A false result may only mean that the tag is cut short, so all bytes are kept and the prefix
    // is read from its start next time. Past 65536 pending bytes the wait ends in failure.
    if (!ReadJsonString(pending_, pos, tag)) return Keep(0, pending_.size() > kLongestPrefix);
    if (pending_.size() < pos + kTextValue.size()) return Keep(0, pending_.size() > kLongestPrefix);
    if (pending_.compare(pos, kTextValue.size(), kTextValue) != 0) return Fail();
    // Now just behind the value's opening quote, where ReadJsonStringPart expects to begin.
    pos += kTextValue.size();
    stage_ = Stage::Value;
  }
  if (stage_ == Stage::Value) {
    switch (ReadJsonStringPart(pending_, pos, out)) {
      case JsonStringRead::Bad:
        return Fail();
      case JsonStringRead::NeedMore:
        // Drops what was decoded and keeps at most the 11 bytes of an unfinished sequence, so
        // memory does not grow with the length of the text.
        return Keep(pos, false);
      case JsonStringRead::Done:
        stage_ = Stage::Suffix;
        break;
    }
  }
  // Only the ends of "rec" and of the line may follow the value.
  constexpr std::string_view kSuffix = "}}";
  const std::string_view rest = std::string_view(pending_).substr(pos);
  // Nothing, "}" and "}}" pass, since the braces may arrive in separate pieces. Anything else,
  // even a newline, fails, so the line must be fed without its ending.
  if (rest.size() > kSuffix.size() || kSuffix.substr(0, rest.size()) != rest) return Fail();
  return Keep(pos, false);
}

// To be called after the last piece: true only if the value was closed and both braces arrived.
bool StoreTextDecoder::Finish() {
  return !failed_ && stage_ == Stage::Suffix && pending_ == "}}";
}

// Discards the bytes before from and keeps the rest for the next Feed.
bool StoreTextDecoder::Keep(std::size_t from, bool tooLong) {
  if (tooLong) return Fail();
  pending_.erase(0, from);
  return true;
}

// The failure is permanent. Text already appended to the caller's string stays there.
bool StoreTextDecoder::Fail() {
  failed_ = true;
  pending_.clear();
  return false;
}

}  // namespace platform
