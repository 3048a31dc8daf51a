// Golden-file comparison: an exact text checked byte for byte against a file
// beside the test. Run with HG_UPDATE_GOLDEN=1 to (re)write the files, then
// read the diff before committing them.
#pragma once

#include <string>

namespace testing_support {

/// Path of a file under tests/, e.g. "audiometry/golden/report.txt".
[[nodiscard]] std::string TestDataPath(const std::string& relativePath);

/// Reads a whole file; fails the test when it cannot be read.
[[nodiscard]] std::string ReadTextFile(const std::string& path);

/// Compares `actual` with the golden file at `relativePath` (under tests/),
/// byte for byte; on a mismatch the failure shows the first differing line.
void ExpectMatchesGolden(const std::string& actual, const std::string& relativePath);

}  // namespace testing_support
