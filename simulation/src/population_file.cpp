#include "simulation/population_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace simulation {
namespace {

constexpr int kRequiredFreqs[] = {500, 1000, 2000, 4000, 6000, 8000};
constexpr int kOptionalFreq = 3000;
constexpr double kMinThresholdDb = -20, kMaxThresholdDb = 130;
constexpr int kMaxAge = 120;
/// Far beyond any class or study, and small enough to hold in memory.
constexpr std::size_t kMaxBytes = 64u << 20;

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  std::stringstream in(line);
  while (std::getline(in, cell, ',')) cells.push_back(Trimmed(cell));
  if (!line.empty() && line.back() == ',') cells.emplace_back();
  return cells;
}

// A column of the header: the age, or an ear and a frequency.
struct Column {
  bool isAge = false;
  ORVHearingHelpers::EarSide ear = ORVHearingHelpers::EarSide::Left;
  int freqHz = 0;
};

std::optional<Column> ColumnNamed(const std::string& name) {
  if (name == "age") return Column{true};
  if (name.size() < 2 || (name[0] != 'L' && name[0] != 'R')) return std::nullopt;
  const std::string digits = name.substr(1);
  if (digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int freq = std::atoi(digits.c_str());
  const bool known = freq == kOptionalFreq ||
                     std::find(std::begin(kRequiredFreqs), std::end(kRequiredFreqs), freq) !=
                         std::end(kRequiredFreqs);
  if (!known || std::to_string(freq) != digits) return std::nullopt;
  return Column{
      false, name[0] == 'L' ? ORVHearingHelpers::EarSide::Left : ORVHearingHelpers::EarSide::Right,
      freq};
}

class Reader {
 public:
  explicit Reader(std::string name) : name_(std::move(name)) {}

  std::vector<PopulationChild> Read(const std::string& text) {
    std::string body = text;
    if (body.rfind("\xEF\xBB\xBF", 0) == 0) body.erase(0, 3);
    std::stringstream in(body);
    std::string line;
    int lineNumber = 0;
    std::vector<PopulationChild> children;
    bool haveHeader = false;
    while (std::getline(in, line)) {
      ++lineNumber;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (Trimmed(line).empty()) continue;
      if (!haveHeader) {
        Header(line, lineNumber);
        haveHeader = true;
        continue;
      }
      children.push_back(Row(line, lineNumber, static_cast<int>(children.size()) + 1));
    }
    if (!haveHeader) Fail("it is empty: a header row (age,L500,...,R8000) is needed");
    if (children.empty()) Fail("it has a header but no child");
    return children;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw PopulationFileError("population file " + name_ + ": " + what);
  }
  [[noreturn]] void FailAt(int row, int line, const std::string& column,
                           const std::string& what) const {
    Fail("row " + std::to_string(row) + " (line " + std::to_string(line) + "), column " + column +
         ": " + what);
  }

  void Header(const std::string& line, int lineNumber) {
    names_ = Cells(line);
    for (std::size_t i = 0; i < names_.size(); ++i) {
      const auto column = ColumnNamed(names_[i]);
      if (!column) {
        Fail("header (line " + std::to_string(lineNumber) + "): column " + std::to_string(i + 1) +
             " is '" + names_[i] +
             "', not age or an ear and frequency (L500 L1000 L2000 L3000 L4000 L6000 L8000, "
             "R likewise)");
      }
      for (std::size_t j = 0; j < i; ++j) {
        if (names_[j] == names_[i]) {
          Fail("header (line " + std::to_string(lineNumber) + "): column " + names_[i] +
               " comes twice");
        }
      }
      columns_.push_back(*column);
    }
    std::vector<std::string> missing;
    if (std::find(names_.begin(), names_.end(), "age") == names_.end()) missing.push_back("age");
    for (const char* ear : {"L", "R"}) {
      for (int f : kRequiredFreqs) {
        const std::string name = ear + std::to_string(f);
        if (std::find(names_.begin(), names_.end(), name) == names_.end()) missing.push_back(name);
      }
    }
    if (!missing.empty()) {
      std::string list;
      for (const auto& m : missing) list += (list.empty() ? "" : " ") + m;
      Fail("header (line " + std::to_string(lineNumber) + ") lacks the column(s) " + list);
    }
  }

  PopulationChild Row(const std::string& line, int lineNumber, int row) const {
    const std::vector<std::string> cells = Cells(line);
    if (cells.size() != names_.size()) {
      Fail("row " + std::to_string(row) + " (line " + std::to_string(lineNumber) + ") has " +
           std::to_string(cells.size()) + " values where the header has " +
           std::to_string(names_.size()) + " columns");
    }
    PopulationChild child;
    child.row = row;
    child.profile.name = "row " + std::to_string(row);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const std::string& cell = cells[i];
      const std::string& column = names_[i];
      if (cell.empty()) FailAt(row, lineNumber, column, "empty");
      if (columns_[i].isAge) {
        char* end = nullptr;
        errno = 0;
        const long age = std::strtol(cell.c_str(), &end, 10);
        if (errno != 0 || *end != '\0' || age < 0 || age > kMaxAge) {
          FailAt(row, lineNumber, column,
                 "'" + cell + "' is not an age in whole years from 0 (not entered) to 120");
        }
        child.age = static_cast<int>(age);
        continue;
      }
      char* end = nullptr;
      errno = 0;
      const double db = std::strtod(cell.c_str(), &end);
      if (errno != 0 || *end != '\0' || !std::isfinite(db) || db < kMinThresholdDb ||
          db > kMaxThresholdDb) {
        FailAt(row, lineNumber, column,
               "'" + cell + "' is not a threshold in dB HL from -20 to 130");
      }
      auto& ear = columns_[i].ear == ORVHearingHelpers::EarSide::Left ? child.profile.left
                                                                      : child.profile.right;
      ear[columns_[i].freqHz] = db;
    }
    return child;
  }

  std::string name_;
  std::vector<std::string> names_;
  std::vector<Column> columns_;
};

}  // namespace

std::vector<PopulationChild> ParsePopulationCsv(const std::string& text, const std::string& name) {
  return Reader(name).Read(text);
}

std::vector<PopulationChild> ReadPopulationFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw PopulationFileError("population file " + path + ": cannot be opened (" +
                              std::strerror(errno) + ")");
  }
  std::string text;
  std::vector<char> chunk(1u << 16);
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxBytes) {
      throw PopulationFileError("population file " + path + ": longer than " +
                                std::to_string(kMaxBytes >> 20) + " MiB");
    }
  }
  if (in.bad()) throw PopulationFileError("population file " + path + ": cannot be read");
  return ParsePopulationCsv(text, path);
}

}  // namespace simulation
