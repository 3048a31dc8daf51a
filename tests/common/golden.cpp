#include "common/golden.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace testing_support {
namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    line += c;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Control characters made visible, so a missing "\r" or trailing space shows.
std::string Visible(const std::string& line) {
  std::string out;
  for (char c : line) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

std::string FirstDifference(const std::string& expected, const std::string& actual) {
  const auto want = SplitLines(expected);
  const auto got = SplitLines(actual);
  std::ostringstream out;
  for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string w = i < want.size() ? want[i] : "<end of file>";
    const std::string g = i < got.size() ? got[i] : "<end of text>";
    if (w == g) continue;
    out << "first difference at line " << (i + 1) << ":\n";
    for (size_t k = (i >= 2 ? i - 2 : 0); k < i; ++k) out << "    " << Visible(want[k]) << "\n";
    out << "  - " << Visible(w) << "\n  + " << Visible(g) << "\n";
    break;
  }
  return out.str();
}

}  // namespace

std::string TestDataPath(const std::string& relativePath) {
  return std::string(HG_TESTS_SOURCE_DIR) + "/" + relativePath;
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void ExpectMatchesGolden(const std::string& actual, const std::string& relativePath) {
  const std::string path = TestDataPath(relativePath);
  const char* update = std::getenv("HG_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << actual;
    ASSERT_TRUE(out.good()) << "cannot write " << path;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << "golden file missing: " << path
                         << " (run with HG_UPDATE_GOLDEN=1 to create it)";
  std::ostringstream content;
  content << in.rdbuf();
  const std::string expected = content.str();
  if (expected != actual) {
    ADD_FAILURE() << "text differs from " << relativePath << "\n"
                  << FirstDifference(expected, actual);
  }
}

}  // namespace testing_support
