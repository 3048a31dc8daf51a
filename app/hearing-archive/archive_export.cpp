#include "archive_export.hpp"

#include <ostream>
#include <streambuf>
#include <string>

#include "platform/core/console.hpp"
#include "results/archive_results.hpp"

namespace hearing_archive {

namespace {

using results::ArchiveResults;

/// Passes everything on to `target`, after `prefix`, which goes out with the
/// first byte (or on Finish): an entry whose record turns out damaged before
/// its first byte leaves no Begin line behind.
class DeferredPrefixBuffer : public std::streambuf {
 public:
  DeferredPrefixBuffer(std::ostream& target, std::string prefix)
      : target_(target), prefix_(std::move(prefix)) {}

  [[nodiscard]] bool Started() const { return prefixWritten_; }
  /// Writes the prefix if nothing came; false when the target failed.
  bool Finish() {
    WritePrefix();
    return static_cast<bool>(target_);
  }

 protected:
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    WritePrefix();
    target_.write(bytes, count);
    return target_ ? count : 0;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }

 private:
  void WritePrefix() {
    if (prefixWritten_) return;
    prefixWritten_ = true;
    target_.write(prefix_.data(), static_cast<std::streamsize>(prefix_.size()));
  }

  std::ostream& target_;
  std::string prefix_;
  bool prefixWritten_ = false;
};

void Write(std::ostream& out, const std::string& text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) throw platform::StoreError("the export cannot be written out");
}

platform::StoreKey Path(const std::string& tag) {
  return ArchiveResults::Key(tag);
}

}  // namespace

int StreamArchiveExport(const platform::SaveStore& store, std::ostream& out) {
  const int count = ArchiveResults::ResultsArchiveCount(store);
  if (count <= 0) return 0;
  const std::string& dashes = ArchiveResults::dashes;
  Write(out, "ORVArchiveFile\r\nVersion:0001\r\nGuid:");
  const platform::StoreKey guidPath = Path(ArchiveResults::ArchivekeyGuid);
  if (store.Exists(guidPath)) Write(out, store.Load<std::string>(guidPath));
  Write(out, "\r\n");
  int written = 0;
  for (int i = 0; i < count; ++i) {
    const std::string key = ArchiveResults::mkLogKey(i);
    DeferredPrefixBuffer entry(out, dashes + "Begin-" + key + dashes + " \r\n");
    std::ostream entryOut(&entry);
    try {
      store.StreamText(Path(key), entryOut);
    } catch (const platform::StoreError& e) {
      // Damage found before the first byte leaves the entry out whole, as
      // the game does; a failure half-way cannot be taken back.
      if (!out || entry.Started()) throw;
      platform::Console::LogWarning("archive: " + ArchiveResults::ArchiveFileName + ": " + key +
                                    " is left out of the export: " + e.what());
      continue;
    }
    if (!entry.Finish()) throw platform::StoreError("the export cannot be written out");
    Write(out, dashes + "End-" + key + dashes + "\r\n");
    ++written;
  }
  Write(out, dashes + "End-Archive" + dashes);
  return written;
}

}  // namespace hearing_archive
