#include "class_list/class_list_csv.hpp"

#include <array>
#include <charconv>
#include <set>
#include <utility>

namespace class_list {

namespace {

using Row = std::vector<std::string>;

enum Column { kId = 0, kName = 1, kBirthOrAge = 2, kClass = 3 };

[[noreturn]] void Fail(std::size_t row, const std::string& why) {
  throw ClassListError("row " + std::to_string(row) + ": " + why);
}

/// The rows of the text with the line each begins on; quoted fields may
/// hold separators and line breaks.
std::vector<std::pair<std::size_t, Row>> SplitRows(std::string_view text, char separator) {
  std::vector<std::pair<std::size_t, Row>> rows;
  Row row;
  std::string field;
  std::size_t line = 1;
  std::size_t rowLine = 1;
  bool quoted = false;
  bool fieldStarted = false;
  const auto endRow = [&] {
    row.push_back(std::move(field));
    field.clear();
    bool blank = true;
    for (const std::string& f : row)
      blank = blank && f.find_first_not_of(" \t") == std::string::npos;
    if (!blank) rows.emplace_back(rowLine, std::move(row));
    row.clear();
    fieldStarted = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        if (c == '\n') ++line;
        field += c;
      }
      continue;
    }
    if (c == '"' && !fieldStarted) {
      quoted = true;
      fieldStarted = true;
    } else if (c == separator) {
      row.push_back(std::move(field));
      field.clear();
      fieldStarted = false;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endRow();
      ++line;
      rowLine = line;
    } else {
      if (c != ' ' && c != '\t') fieldStarted = true;
      field += c;
    }
    if (rows.size() > kMaxRows + 1)
      Fail(rowLine, "the list has more than " + std::to_string(kMaxRows) + " rows");
  }
  if (quoted) Fail(rowLine, "a quoted field is not closed");
  if (!field.empty() || !row.empty()) endRow();
  return rows;
}

std::string Lower(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' || c == '_' || c == '-') continue;
    out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

/// The column of a header's name, or -1.
int HeaderColumn(std::string_view name) {
  const std::string key = Lower(name);
  if (key == "id" || key == "childid" || key == "studentid") return kId;
  if (key == "name" || key == "childname" || key == "studentname") return kName;
  if (key == "dateofbirth" || key == "dob" || key == "birthdate" || key == "birthday" ||
      key == "age" || key == "dateofbirthorage")
    return kBirthOrAge;
  if (key == "class" || key == "classname" || key == "group") return kClass;
  return -1;
}

}  // namespace

ClassList ReadClassListCsv(std::string_view text, const CalendarDate& today) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::string_view firstLine = text.substr(0, text.find('\n'));
  const char separator =
      firstLine.find(';') != std::string_view::npos && firstLine.find(',') == std::string_view::npos
          ? ';'
          : ',';
  auto rows = SplitRows(text, separator);
  if (rows.empty()) throw ClassListError("the list has no rows");

  std::array<int, 4> order{kId, kName, kBirthOrAge, kClass};
  std::size_t first = 0;
  {
    const Row& header = rows.front().second;
    std::array<int, 4> found{-1, -1, -1, -1};
    int named = 0;
    for (std::size_t i = 0; i < header.size(); ++i) {
      const int column = HeaderColumn(header[i]);
      if (column >= 0 && found[static_cast<std::size_t>(column)] < 0) {
        found[static_cast<std::size_t>(column)] = static_cast<int>(i);
        ++named;
      }
    }
    if (named > 0) {
      for (std::size_t c = 0; c < found.size(); ++c) {
        if (found[c] < 0) {
          static constexpr const char* kNames[] = {"id", "name", "date of birth or age", "class"};
          Fail(rows.front().first, std::string("the header has no \"") + kNames[c] + "\" column");
        }
      }
      order = found;
      first = 1;
    }
  }

  ClassList list;
  std::set<std::pair<std::string, std::string>> seen;
  for (std::size_t r = first; r < rows.size(); ++r) {
    const std::size_t at = rows[r].first;
    const Row& row = rows[r].second;
    if (row.size() < 4) Fail(at, "has " + std::to_string(row.size()) + " fields, 4 are needed");
    if (first == 0 && row.size() > 4)
      Fail(at, "has " + std::to_string(row.size()) + " fields, not 4");
    const auto field = [&](int column) -> const std::string& {
      return row[static_cast<std::size_t>(order[static_cast<std::size_t>(column)])];
    };
    ClassChild child;
    std::string why;
    const auto text = [&](int column, std::size_t limit, const char* what) {
      auto clean = CleanField(field(column), limit, why);
      if (!clean) Fail(at, std::string("the ") + what + " " + why);
      if (clean->empty()) Fail(at, std::string("the ") + what + " is empty");
      return *clean;
    };
    child.id = text(kId, kMaxIdLength, "ID");
    child.name = text(kName, kMaxNameLength, "name");
    child.className = text(kClass, kMaxIdLength, "class");
    const std::string age = text(kBirthOrAge, kMaxIdLength, "date of birth or age");
    if (age.find('-') != std::string::npos) {
      child.birthDate = CalendarDate::Parse(age);
      if (!child.birthDate)
        Fail(at, "the date of birth \"" + age + "\" is not a day written yyyy-mm-dd");
      if (*child.birthDate > today) Fail(at, "the date of birth " + age + " is after today");
    } else {
      int years = 0;
      const auto [end, error] = std::from_chars(age.data(), age.data() + age.size(), years);
      if (error != std::errc() || end != age.data() + age.size())
        Fail(at, "\"" + age + "\" is neither a date of birth (yyyy-mm-dd) nor an age in years");
      if (years < kMinAge || years > kMaxAge)
        Fail(at, "the age " + age + " is outside " + std::to_string(kMinAge) + ".." +
                     std::to_string(kMaxAge));
      child.age = years;
    }
    if (!seen.emplace(child.className, child.id).second)
      Fail(at, "the ID " + child.id + " is in class " + child.className + " twice");
    list.children.push_back(std::move(child));
  }
  if (list.children.empty()) throw ClassListError("the list has no children, only a header");
  return list;
}

}  // namespace class_list
