#include "audiometry/msg_strings.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "msg_strings_resources.hpp"

namespace AudiometryLibrary::Properties {
namespace {

constexpr std::string_view kFallbackCulture = "en";

struct TextTable {
  std::vector<std::string> keys;  // file order
  std::map<std::string, std::string, std::less<>> texts;
};

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string Unescape(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\' || i + 1 == raw.size()) {
      out.push_back(raw[i]);
      continue;
    }
    switch (raw[++i]) {
      case 's':
        out.push_back(' ');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 't':
        out.push_back('\t');
        break;
      case '\\':
        out.push_back('\\');
        break;
      default:  // not an escape: keep both characters
        out.push_back('\\');
        out.push_back(raw[i]);
        break;
    }
  }
  return out;
}

TextTable Parse(std::string_view file) {
  TextTable table;
  if (file.substr(0, 3) == "\xEF\xBB\xBF") file.remove_prefix(3);
  while (!file.empty()) {
    const std::size_t eol = file.find('\n');
    std::string_view line = file.substr(0, eol);
    file.remove_prefix(eol == std::string_view::npos ? file.size() : eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;
    std::string key(line.substr(0, eq));
    if (table.texts.find(key) == table.texts.end()) table.keys.push_back(key);
    table.texts[key] = Unescape(line.substr(eq + 1));
  }
  return table;
}

// Culture name (lower case) -> table; built once from the embedded files.
const std::map<std::string, TextTable, std::less<>>& Tables() {
  static const auto tables = [] {
    std::map<std::string, TextTable, std::less<>> t;
    std::size_t count = 0;
    const detail::EmbeddedTextFile* files = detail::MsgStringsResources(count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::string_view text(reinterpret_cast<const char*>(files[i].data), files[i].size);
      t.emplace(Lower(files[i].culture), Parse(text));
    }
    return t;
  }();
  return tables;
}

std::optional<std::string>& CurrentCulture() {
  // The program's user-interface culture, which the message texts are read
  // in: one for the process, like the platform's own it stands for.
  static std::optional<std::string> culture;
  return culture;
}

const std::string* Lookup(std::string_view culture, std::string_view key) {
  const auto& tables = Tables();
  const auto table = tables.find(culture);
  if (table == tables.end()) return nullptr;
  const auto text = table->second.texts.find(key);
  return text == table->second.texts.end() ? nullptr : &text->second;
}

}  // namespace

std::optional<std::string> MsgStrings::Culture() {
  return CurrentCulture();
}

void MsgStrings::SetCulture(std::optional<std::string> culture) {
  CurrentCulture() = std::move(culture);
}

std::string MsgStrings::GetString(std::string_view key) {
  if (const auto& culture = CurrentCulture(); culture && !culture->empty()) {
    // "fr-CA" (or "fr_CA"), then "fr", then English.
    const std::string name = Lower(*culture);
    if (const std::string* text = Lookup(name, key)) return *text;
    const std::size_t sep = name.find_first_of("-_");
    if (sep != std::string::npos) {
      if (const std::string* text = Lookup(std::string_view(name).substr(0, sep), key))
        return *text;
    }
  }
  if (const std::string* text = Lookup(kFallbackCulture, key)) return *text;
  throw MissingTextError("No message text for the key " + std::string(key) + ".");
}

std::vector<std::string> MsgStrings::AvailableCultures() {
  std::vector<std::string> cultures{std::string(kFallbackCulture)};
  for (const auto& [name, table] : Tables()) {
    if (name != kFallbackCulture) cultures.push_back(name);
  }
  return cultures;
}

std::vector<std::string> MsgStrings::Keys(std::string_view culture) {
  const auto& tables = Tables();
  const auto table = tables.find(Lower(culture));
  return table == tables.end() ? std::vector<std::string>{} : table->second.keys;
}

}  // namespace AudiometryLibrary::Properties
