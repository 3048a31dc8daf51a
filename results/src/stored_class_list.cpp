#include "results/stored_class_list.hpp"

#include <nlohmann/json.hpp>

#include "class_list/class_list_csv.hpp"
#include "platform/core/console.hpp"

namespace results {

namespace {

using nlohmann::json;

std::string Key(const std::string& className, const std::string& childId) {
  // A line break is in no class name or ID (the lists refuse control characters).
  return className + "\n" + childId;
}

std::string CsvCell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string StoredClassList::Path(const std::string& tag) const {
  return FileName + "?tag=" + tag;
}

std::optional<class_list::ClassList> StoredClassList::List(
    const class_list::CalendarDate& today) const {
  if (!store_.Exists(Path("Csv"))) return std::nullopt;
  try {
    return class_list::ReadClassListCsv(store_.Load<std::string>(Path("Csv")), today);
  } catch (const std::exception& e) {
    platform::Console::LogWarning(std::string("class list: ") + e.what());
    return std::nullopt;
  }
}

class_list::ClassList StoredClassList::Import(const std::string& csv,
                                              const class_list::CalendarDate& today) {
  class_list::ClassList list = class_list::ReadClassListCsv(csv, today);
  store_.Save(Path("Csv"), csv);
  return list;
}

std::string StoredClassList::OutcomesText() const {
  if (!store_.Exists(Path("Outcomes"))) return "{}";
  try {
    return store_.Load<std::string>(Path("Outcomes"));
  } catch (const platform::StoreError&) {
    return "{}";
  }
}

void StoredClassList::AddOutcome(const std::string& className, const std::string& childId,
                                 const std::string& sessionGuid,
                                 const class_list::SessionOutcome& outcome) {
  json all = json::parse(OutcomesText(), nullptr, false);
  if (!all.is_object()) all = json::object();
  all[Key(className, childId)][sessionGuid] =
      json::array({outcome.startedTicks, outcome.finished, outcome.reliable, outcome.passed});
  store_.Save(Path("Outcomes"), all.dump(-1, ' ', false, json::error_handler_t::replace));
}

std::vector<class_list::TestOutcome> StoredClassList::Outcomes(const std::string& className,
                                                               const std::string& childId) const {
  std::vector<class_list::TestOutcome> outcomes;
  const json all = json::parse(OutcomesText(), nullptr, false);
  if (!all.is_object()) return outcomes;
  const auto child = all.find(Key(className, childId));
  if (child == all.end() || !child->is_object()) return outcomes;
  for (const auto& [guid, value] : child->items()) {
    if (!value.is_array() || value.size() != 4) continue;
    try {
      outcomes.push_back({value[0].get<int64_t>(), value[1].get<bool>(), value[2].get<bool>(),
                          value[3].get<bool>()});
    } catch (const json::exception&) {
      continue;
    }
  }
  return outcomes;
}

class_list::ChildStatus StoredClassList::Status(const std::string& className,
                                                const std::string& childId) const {
  return class_list::StatusOf(Outcomes(className, childId));
}

std::string ClassListRequestBody(const class_list::ClassList& list) {
  json children = json::array();
  for (const class_list::ClassChild& c : list.children) {
    json child{{"id", c.id}, {"name", c.name}, {"className", c.className}};
    if (c.birthDate) child["birthDate"] = c.birthDate->ToString();
    if (c.age) child["age"] = *c.age;
    children.push_back(child);
  }
  return json{{"children", children}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string ClassListCsv(const class_list::ClassList& list) {
  std::string csv = "id,name,date of birth or age,class\n";
  for (const class_list::ClassChild& c : list.children) {
    csv += CsvCell(c.id) + "," + CsvCell(c.name) + "," +
           (c.birthDate ? c.birthDate->ToString() : std::to_string(c.age.value_or(0))) + "," +
           CsvCell(c.className) + "\n";
  }
  return csv;
}

}  // namespace results
