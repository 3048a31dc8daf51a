#include "class_list/class_list.hpp"

#include <algorithm>
#include <charconv>

#include "base/string_ext.hpp"

namespace class_list {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

/// Valid UTF-8 without control characters (C0, DEL, C1), nor the line and
/// paragraph separators or the marks that reverse a text's direction, which
/// make an ID read as another where it is shown.
bool PlainText(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    uint32_t code = 0;
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
    const bool layout = code == 0x2028 || code == 0x2029 || (code >= 0x202A && code <= 0x202E) ||
                        (code >= 0x2066 && code <= 0x2069) || code == 0x200E || code == 0x200F;
    if (overlong || surrogate || control || layout || code > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return out;
}

}  // namespace

int ClassChild::AgeOn(const CalendarDate& day) const {
  if (birthDate) return AgeInYears(*birthDate, day);
  return age.value_or(0);
}

std::vector<std::string> ClassList::ClassNames() const {
  std::vector<std::string> names;
  for (const ClassChild& child : children) {
    if (std::find(names.begin(), names.end(), child.className) == names.end())
      names.push_back(child.className);
  }
  return names;
}

const ClassChild* ClassList::Find(std::string_view className, std::string_view id) const {
  for (const ClassChild& child : children) {
    if (child.className == className && child.id == id) return &child;
  }
  return nullptr;
}

std::optional<std::string> CleanField(std::string_view text, std::size_t maxLength,
                                      std::string& why) {
  const std::string_view trimmed = Trim(text);
  if (!PlainText(trimmed)) {
    why = "holds a control character or is not UTF-8 text";
    return std::nullopt;
  }
  if (ORVUtilities::StringExt::CharCount(trimmed) > maxLength) {
    why = "is longer than " + std::to_string(maxLength) + " characters";
    return std::nullopt;
  }
  return std::string(trimmed);
}

std::string to_string(EntryProblem problem) {
  switch (problem) {
    case EntryProblem::none:
      return "none";
    case EntryProblem::missingId:
      return "missingId";
    case EntryProblem::badId:
      return "badId";
    case EntryProblem::badAge:
      return "badAge";
    case EntryProblem::badBirthDate:
      return "badBirthDate";
    case EntryProblem::futureBirthDate:
      return "futureBirthDate";
    case EntryProblem::ageOutOfRange:
      return "ageOutOfRange";
    case EntryProblem::badGender:
      return "badGender";
  }
  return std::to_string(static_cast<int>(problem));
}

std::optional<ChildEntry> ReadChildEntry(std::string_view id, std::string_view ageOrBirthDate,
                                         std::string_view gender, const CalendarDate& today,
                                         EntryProblem& problem) {
  problem = EntryProblem::none;
  ChildEntry entry;
  std::string why;
  const auto cleanId = CleanField(id, kMaxIdLength, why);
  if (!cleanId) {
    problem = EntryProblem::badId;
    return std::nullopt;
  }
  if (cleanId->empty()) {
    problem = EntryProblem::missingId;
    return std::nullopt;
  }
  entry.id = *cleanId;

  const std::string_view age = Trim(ageOrBirthDate);
  if (age.find('-') != std::string_view::npos) {
    const auto birth = CalendarDate::Parse(age);
    if (!birth) {
      problem = EntryProblem::badBirthDate;
      return std::nullopt;
    }
    if (*birth > today) {
      problem = EntryProblem::futureBirthDate;
      return std::nullopt;
    }
    entry.age = AgeInYears(*birth, today);
  } else {
    int years = 0;
    const auto [end, error] = std::from_chars(age.data(), age.data() + age.size(), years);
    if (age.empty() || error != std::errc() || end != age.data() + age.size()) {
      problem = EntryProblem::badAge;
      return std::nullopt;
    }
    entry.age = years;
  }
  if (entry.age < kMinAge || entry.age > kMaxAge) {
    problem = EntryProblem::ageOutOfRange;
    return std::nullopt;
  }

  const std::string g = Lower(Trim(gender));
  if (g.empty()) {
    entry.gender.clear();
  } else if (g == "f" || g == "female" || g == "girl" || g == "\xE5\xA5\xB3") {
    entry.gender = "female";
  } else if (g == "m" || g == "male" || g == "boy" || g == "\xE7\x94\xB7") {
    entry.gender = "male";
  } else {
    problem = EntryProblem::badGender;
    return std::nullopt;
  }
  return entry;
}

}  // namespace class_list
