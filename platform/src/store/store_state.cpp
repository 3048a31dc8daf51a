#include "store_state.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/core/console.hpp"
#include "platform/store/store_posix_medium.hpp"
#include "platform/store/store_record.hpp"

namespace platform {

namespace {

namespace fs = std::filesystem;

// Reads, copies and index files go in pieces of this size: the store's memory
// does not grow with its files.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
// An index file is rewritten once this much of its file is not covered (the
// most a start reads beyond it after a crash), and when the store closes.
constexpr uint64_t kIndexLagBytes = uint64_t{4} << 20;
constexpr std::size_t kMaxIndexFileBytes = std::size_t{256} << 20;
constexpr std::size_t kDetailedWarnings = 10;
constexpr uint8_t kTextType = 0;
static_assert(std::is_same_v<std::variant_alternative_t<kTextType, StoreValue>, std::string>);

std::string TemporaryName(const std::string& fileName) {
  return "." + fileName + ".tmp";
}
std::string IndexName(const std::string& fileName) {
  return "." + fileName + ".index";
}
std::string IndexTemporaryName(const std::string& fileName) {
  return "." + fileName + ".index.tmp";
}

std::string SetAsideName(const std::string& fileName) {
  return StoreSetAsideFileName(fileName);
}

uint64_t LineBytes(const StoreIndexEntry& where) {
  return where.recordBytes + 1;
}

// A record that no longer matches what the store knows of it.
class RecordChanged : public StoreError {
 public:
  using StoreError::StoreError;
};

// Hands the bytes of the record at `where` to `consume` piece by piece; true
// when they are that record (stated and computed checksum, closing brace).
template <typename Consume>
bool ReadPieces(StoreFile& file, const StoreIndexEntry& where, Consume&& consume) {
  if (where.recordBytes <= kStoreRecordPrefixBytes) return false;
  std::string buffer;
  uint32_t crc = 0;
  const uint64_t crcEnd = where.recordBytes - 1;  // the line's closing brace is outside
  uint64_t done = 0;
  while (done < where.recordBytes) {
    const auto want =
        static_cast<std::size_t>(std::min<uint64_t>(kPieceBytes, where.recordBytes - done));
    buffer.resize(want);
    if (file.ReadAt(where.offset + done, buffer.data(), want) != want) return false;
    const std::string_view piece(buffer);
    if (done == 0) {
      const auto stated = StoreRecordStatedCrc(piece);
      if (!stated || *stated != where.crc) return false;
    }
    const uint64_t from = std::max<uint64_t>(done, kStoreRecordPrefixBytes);
    const uint64_t to = std::min<uint64_t>(done + want, crcEnd);
    if (from < to) crc = StoreCrc32(piece.substr(from - done, to - from), crc);
    if (done + want == where.recordBytes && piece.back() != '}') return false;
    consume(piece);
    done += want;
  }
  return crc == where.crc;
}

struct WalkEnd {
  uint64_t pos = 0;        // how far the file was read
  uint64_t lineStart = 0;  // where its last, unfinished line starts (pos: none)
};

// Hands every line from `from` on to `take(line, offset, complete)`, the line
// without its LF, in pieces of the file: a line longer than a piece is carried
// whole, the memory otherwise stays at a piece.
template <typename Take>
WalkEnd WalkLines(StoreFile& file, uint64_t from, Take&& take) {
  const uint64_t size = file.Size();
  std::string buffer(kPieceBytes, '\0');
  std::string carried;  // the start of a line that runs on into the next piece
  uint64_t pos = from;
  uint64_t lineStart = from;
  while (pos < size) {
    const auto want = static_cast<std::size_t>(std::min<uint64_t>(kPieceBytes, size - pos));
    const std::size_t got = file.ReadAt(pos, buffer.data(), want);
    if (got == 0) break;  // shorter than it was a moment ago
    const std::string_view piece(buffer.data(), got);
    std::size_t p = 0;
    for (;;) {
      const std::size_t end = piece.find('\n', p);
      if (end == std::string_view::npos) {
        carried.append(piece.substr(p));
        break;
      }
      if (carried.empty()) {
        take(piece.substr(p, end - p), lineStart, true);
      } else {
        carried.append(piece.substr(p, end - p));
        take(std::string_view(carried), lineStart, true);
        carried.clear();
      }
      p = end + 1;
      lineStart = pos + p;
    }
    pos += got;
  }
  if (lineStart < pos) take(std::string_view(carried), lineStart, false);
  return {pos, lineStart};
}

// A line that holds a record (checked), live or not.
bool IsRecordLine(std::string_view line) {
  return ParseStoreTextRecordTag(line).has_value() || ParseStoreRecord(line).record.has_value();
}

std::pair<uint32_t, uint32_t> Fingerprints(StoreFile& file, uint64_t covered) {
  const auto bytes =
      static_cast<std::size_t>(std::min<uint64_t>(kStoreIndexFingerprintBytes, covered));
  std::string head(bytes, '\0');
  std::string tail(bytes, '\0');
  if (file.ReadAt(0, head.data(), bytes) != bytes ||
      file.ReadAt(covered - bytes, tail.data(), bytes) != bytes) {
    return {0, 1};  // a pair no index holds for a readable file
  }
  return {StoreCrc32(head), StoreCrc32(tail)};
}

}  // namespace

void StoreWarn(std::string_view fileName, std::string_view text) {
  Console::LogWarning("save-file store: " + std::string(fileName) + ": " + std::string(text));
}

std::string StorePrintable(std::string_view text) {
  std::string out = "\"";
  for (const char c : text.substr(0, 80)) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '"' || c == '\\') {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    } else {
      out += c;
    }
  }
  if (text.size() > 80) out += "...";
  return out + "\"";
}

std::optional<StoreValue> ReadStoreRecord(StoreFile& file, const StoreIndexEntry& where,
                                          std::string_view tag) {
  std::string line(static_cast<std::size_t>(where.recordBytes), '\0');
  if (file.ReadAt(where.offset, line.data(), line.size()) != line.size()) return std::nullopt;
  if (StoreRecordStatedCrc(line) != where.crc) return std::nullopt;
  auto parsed = ParseStoreRecord(line);
  if (!parsed.record || parsed.record->tag != tag || parsed.record->value.index() != where.type) {
    return std::nullopt;
  }
  return std::move(parsed.record->value);
}

bool StreamStoreText(StoreFile& file, const StoreIndexEntry& where, std::string_view tag,
                     std::ostream& out) {
  // Checked whole before the first byte goes out, then decoded.
  if (where.type != kTextType || !ReadPieces(file, where, [](std::string_view) {})) return false;
  StoreTextDecoder decoder;
  std::string text;
  bool decoded = true;
  uint64_t written = 0;
  const bool same = ReadPieces(file, where, [&](std::string_view piece) {
    if (!decoded) return;
    decoded = decoder.Feed(piece, text);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) {
      throw StoreError("save-file store: cannot write out the text of tag " + StorePrintable(tag));
    }
    written += text.size();
    text.clear();
  });
  if (same && decoded && decoder.Finish()) return true;
  if (written == 0) {
    // A text in another form than this store writes: read it whole.
    const auto value = ReadStoreRecord(file, where, tag);
    if (!value) return false;
    const auto& whole = std::get<std::string>(*value);
    out.write(whole.data(), static_cast<std::streamsize>(whole.size()));
    if (!out) {
      throw StoreError("save-file store: cannot write out the text of tag " + StorePrintable(tag));
    }
    return true;
  }
  throw StoreError("save-file store: the text of tag " + StorePrintable(tag) +
                   " changed on the disk while it was written out");
}

SaveStore::State::State(fs::path folder, StoreOptions options)
    : path_(std::move(folder)), options_(options), owner_(::getpid()) {
  StoreMedium& medium = options_.medium != nullptr ? *options_.medium : PosixStoreMedium();
  try {
    folder_ = medium.OpenFolder(path_, options_.access);
  } catch (const StoreFolderUnwritable& error) {
    if (!options_.readOnlyWhenUnwritable) throw;
    whyReadOnly_ = error.what();
    notices_.push_back("Nothing can be saved in " + path_.string() +
                       ", so the results of tests played now are not kept (" + whyReadOnly_ + ")");
    Console::LogWarning("save-file store: " + path_.string() +
                        " cannot be written, so it is only read and nothing is saved (" +
                        whyReadOnly_ + ")");
    options_.access = StoreAccess::ReadOnly;
    folder_ = medium.OpenFolder(path_, options_.access);
  }
}

SaveStore::State::~State() {
  if (::getpid() != owner_) return;
  for (auto& [fileName, file] : files_) {
    try {
      KeepIndexFileCurrent(file, fileName, true);
    } catch (...) {
      // A missing index costs the next start one read of the file, nothing more.
    }
  }
}

void SaveStore::State::RequireWriter() const {
  if (options_.access != StoreAccess::ReadWrite) {
    throw StoreError("save-file store: " + path_.string() + " is open read-only" +
                     (whyReadOnly_.empty() ? "" : ": the folder cannot be written"));
  }
}

void SaveStore::State::Place(FileState& file, const std::string& tag, const StoreIndexEntry& where,
                             std::shared_ptr<const StoreValue> value) const {
  auto [it, added] = file.tags.try_emplace(tag);
  if (!added) file.liveBytes -= LineBytes(it->second.where);
  if (where.recordBytes > options_.cacheRecordBytes) value.reset();
  it->second = StoreTagEntry{where, std::move(value)};
  file.liveBytes += LineBytes(where);
}

void SaveStore::State::Scan(FileState& file, const std::string& fileName, uint64_t from) {
  std::size_t refused = 0;
  std::size_t lineNumber = 0;
  const auto take = [&](std::string_view whole, uint64_t at, bool complete) {
    ++lineNumber;
    const std::string_view line = StoreLineWithoutCr(whole);
    if (line.empty()) return;
    // A large text is checked, not decoded: it is not kept in memory anyway.
    if (line.size() > options_.cacheRecordBytes) {
      if (auto tag = ParseStoreTextRecordTag(line)) {
        Place(file, *tag, StoreIndexEntry{at, line.size(), *StoreRecordStatedCrc(line), kTextType},
              nullptr);
        return;
      }
    }
    auto parsed = ParseStoreRecord(line);
    if (!parsed.record) {
      ++file.damagedLines;
      if (++refused <= kDetailedWarnings) {
        const std::string where = from == 0 ? "line " + std::to_string(lineNumber)
                                            : "the line at byte " + std::to_string(at);
        StoreWarn(fileName, where + " skipped: " + parsed.error +
                                (complete ? "" : " at the end of the file"));
      }
      return;
    }
    const StoreIndexEntry where{at, line.size(), *StoreRecordStatedCrc(line),
                                static_cast<uint8_t>(parsed.record->value.index())};
    Place(file, parsed.record->tag, where,
          std::make_shared<const StoreValue>(std::move(parsed.record->value)));
  };
  const WalkEnd end = WalkLines(*file.file, from, take);
  if (end.pos > from) file.endsMidLine = end.lineStart < end.pos;
  file.fileBytes = end.pos;
  if (refused > kDetailedWarnings) {
    StoreWarn(fileName,
              std::to_string(refused - kDetailedWarnings) + " more damaged lines skipped");
  }
}

bool SaveStore::State::LoadIndexFile(FileState& file, const std::string& fileName) {
  std::unique_ptr<StoreFile> indexFile;
  try {
    indexFile = folder_->Open(IndexName(fileName));
  } catch (const StoreError&) {
    return false;  // whatever has the name, the next index replaces it
  }
  if (!indexFile) return false;
  const uint64_t bytes = indexFile->Size();
  if (bytes > kMaxIndexFileBytes) return false;
  std::string encoded(static_cast<std::size_t>(bytes), '\0');
  if (indexFile->ReadAt(0, encoded.data(), encoded.size()) != encoded.size()) return false;
  auto index = DecodeStoreIndex(encoded);
  if (!index || index->fileIdentity != file.file->Identity() ||
      index->coveredBytes > file.file->Size() ||
      Fingerprints(*file.file, index->coveredBytes) !=
          std::make_pair(index->headCrc, index->tailCrc)) {
    return false;
  }
  for (const auto& [tag, where] : index->tags) Place(file, tag, where, nullptr);
  file.fileBytes = index->coveredBytes;
  file.indexedBytes = index->coveredBytes;
  file.endsMidLine = index->endsMidLine;
  file.damagedLines = index->damagedLines;
  return true;
}

void SaveStore::State::WriteIndexFile(FileState& file, const std::string& fileName) {
  StoreIndex index;
  index.fileIdentity = file.file->Identity();
  index.coveredBytes = file.fileBytes;
  std::tie(index.headCrc, index.tailCrc) = Fingerprints(*file.file, file.fileBytes);
  index.endsMidLine = file.endsMidLine;
  index.damagedLines = file.damagedLines;
  for (const auto& [tag, entry] : file.tags) index.tags.emplace(tag, entry.where);
  const std::string temporary = IndexTemporaryName(fileName);
  folder_->CreateFresh(temporary)->Append(EncodeStoreIndex(index));
  // Not synced: a torn index is refused by its checksum and rebuilt.
  folder_->Rename(temporary, IndexName(fileName), false);
  file.indexedBytes = file.fileBytes;
}

void SaveStore::State::KeepIndexFileCurrent(FileState& file, const std::string& fileName,
                                            bool always) {
  if (options_.access != StoreAccess::ReadWrite || !file.file) return;
  if (file.fileBytes < options_.indexFileMinBytes || file.indexedBytes == file.fileBytes) return;
  const uint64_t lag = file.fileBytes - std::min(file.indexedBytes, file.fileBytes);
  if (!always && file.indexedBytes != 0 && lag < kIndexLagBytes) return;
  try {
    WriteIndexFile(file, fileName);
  } catch (const std::exception& error) {
    StoreWarn(fileName, std::string("cannot write its index file (the next start reads more of "
                                    "the file): ") +
                            error.what());
  }
}

FileState& SaveStore::State::Loaded(const std::string& fileName) {
  if (const auto found = files_.find(fileName); found != files_.end()) return found->second;
  FileState file;
  file.file = folder_->Open(fileName);
  if (file.file) Scan(file, fileName, LoadIndexFile(file, fileName) ? file.fileBytes : 0);
  FileState& placed = files_.emplace(fileName, std::move(file)).first->second;
  KeepIndexFileCurrent(placed, fileName, false);
  return placed;
}

void SaveStore::State::ReadAgain(FileState& file, const std::string& fileName,
                                 std::string_view why) {
  StoreWarn(fileName, std::string(why) + "; the file is read again");
  file.tags.clear();
  file.liveBytes = 0;
  file.fileBytes = 0;
  file.indexedBytes = 0;
  file.endsMidLine = false;
  file.damagedLines = 0;
  Scan(file, fileName, 0);
  KeepIndexFileCurrent(file, fileName, true);
}

std::shared_ptr<const StoreValue> SaveStore::State::Value(const std::string& fileName,
                                                          const std::string& tag) {
  FileState& file = Loaded(fileName);
  auto found = file.tags.find(tag);
  if (found == file.tags.end()) return nullptr;
  if (found->second.value) return found->second.value;
  auto value = ReadStoreRecord(*file.file, found->second.where, tag);
  if (!value) {
    ReadAgain(file, fileName, "the record of tag " + StorePrintable(tag) + " has changed");
    found = file.tags.find(tag);
    if (found == file.tags.end()) return nullptr;
    if (found->second.value) return found->second.value;
    value = ReadStoreRecord(*file.file, found->second.where, tag);
    if (!value) {
      throw StoreError("save-file store: " + fileName + ": cannot read the record of tag " +
                       StorePrintable(tag));
    }
  }
  auto shared = std::make_shared<const StoreValue>(std::move(*value));
  if (found->second.where.recordBytes <= options_.cacheRecordBytes) found->second.value = shared;
  return shared;
}

bool SaveStore::State::StreamText(const std::string& fileName, const std::string& tag,
                                  std::ostream& out) {
  FileState& file = Loaded(fileName);
  auto found = file.tags.find(tag);
  const auto streamable = [&] {
    return found != file.tags.end() && !found->second.value &&
           found->second.where.type == kTextType;
  };
  if (!streamable()) return false;
  if (StreamStoreText(*file.file, found->second.where, tag, out)) return true;
  ReadAgain(file, fileName, "the record of tag " + StorePrintable(tag) + " has changed");
  found = file.tags.find(tag);
  if (!streamable()) return false;
  if (StreamStoreText(*file.file, found->second.where, tag, out)) return true;
  throw StoreError("save-file store: " + fileName + ": cannot read the record of tag " +
                   StorePrintable(tag));
}

void SaveStore::State::Save(const std::string& fileName, const std::string& tag, StoreValue value) {
  RequireWriter();
  // Encoding refuses bad text before anything touches the file.
  std::string line = EncodeStoreRecord(tag, value);
  line += '\n';

  FileState& file = Loaded(fileName);
  if (!file.file) {
    file.file = folder_->OpenOrCreate(fileName);
    Scan(file, fileName, 0);  // empty, unless something else made it a moment ago
  }
  const bool freshLine = file.endsMidLine;
  if (freshLine) line.insert(line.begin(), '\n');
  uint64_t end = 0;
  try {
    end = file.file->Append(line);
  } catch (const StoreError&) {
    // Part of the line may be on the disk: start the next record afresh.
    try {
      file.fileBytes = file.file->Size();
    } catch (const StoreError&) {
    }
    file.endsMidLine = true;
    throw;
  }
  file.endsMidLine = false;
  file.fileBytes = end;
  file.file->Sync();

  const std::string_view record =
      std::string_view(line).substr(freshLine ? 1 : 0, line.size() - (freshLine ? 2 : 1));
  const StoreIndexEntry where{end - record.size() - 1, record.size(), *StoreRecordStatedCrc(record),
                              static_cast<uint8_t>(value.index())};
  Place(file, tag, where, std::make_shared<const StoreValue>(std::move(value)));
  MaybeCompact(file, fileName);
  KeepIndexFileCurrent(file, fileName, false);
}

void SaveStore::State::MaybeCompact(FileState& file, const std::string& fileName) {
  const uint64_t dead = file.fileBytes > file.liveBytes ? file.fileBytes - file.liveBytes : 0;
  if (dead <= options_.compactMinDeadBytes || dead <= file.liveBytes) return;
  try {
    Compact(file, fileName);
  } catch (const RecordChanged& error) {
    try {
      ReadAgain(file, fileName, std::string("compaction stopped: ") + error.what());
    } catch (const std::exception& again) {
      StoreWarn(fileName, again.what());
    }
  } catch (const std::exception& error) {
    // The save itself is durable; the file just stays longer than it needs to be.
    StoreWarn(fileName,
              std::string("compaction failed, the file is kept as it is: ") + error.what());
  }
}

void SaveStore::State::Compact(FileState& file, const std::string& fileName,
                               const std::vector<std::string>& drop) {
  // The whole file in order: live records are copied byte for byte (checked
  // on the way), records overwritten since (or dropped) are left out, and
  // every other line is moved aside byte for byte: nothing unread is lost.
  std::map<uint64_t, StoreTagEntry*> live;
  for (auto& [tag, entry] : file.tags) {
    if (std::find(drop.begin(), drop.end(), tag) == drop.end()) {
      live.emplace(entry.where.offset, &entry);
    }
  }

  const std::string temporary = TemporaryName(fileName);
  std::shared_ptr<StoreFile> fresh = folder_->CreateFresh(temporary);
  std::map<StoreTagEntry*, uint64_t> offsets;
  uint64_t flushed = 0;
  std::string aside;
  std::size_t asideLines = 0;
  std::unique_ptr<StoreFile> asideFile;
  const auto flushAside = [&] {
    if (aside.empty()) return;
    if (!asideFile) asideFile = folder_->OpenOrCreate(SetAsideName(fileName));
    (void)asideFile->Append(aside);
    aside.clear();
  };
  try {
    std::string out;
    out.reserve(2 * kPieceBytes);
    WalkLines(*file.file, 0, [&](std::string_view whole, uint64_t at, bool) {
      const std::string_view line = StoreLineWithoutCr(whole);
      if (line.empty()) return;
      if (const auto found = live.find(at); found != live.end()) {
        const StoreIndexEntry& where = found->second->where;
        if (line.size() != where.recordBytes || StoreRecordStatedCrc(line) != where.crc ||
            StoreCrc32(line.substr(kStoreRecordPrefixBytes,
                                   line.size() - kStoreRecordPrefixBytes - 1)) != where.crc) {
          throw RecordChanged("the record at byte " + std::to_string(at) + " has changed");
        }
        offsets.emplace(found->second, flushed + out.size());
        out.append(line);
        out += '\n';
        if (out.size() >= kPieceBytes) {
          flushed = fresh->Append(out);
          out.clear();
        }
        return;
      }
      if (IsRecordLine(line)) return;
      aside.append(whole);
      aside += '\n';
      ++asideLines;
      if (aside.size() >= kPieceBytes) flushAside();
    });
    if (offsets.size() != live.size()) throw RecordChanged("a record is no longer in the file");
    if (!out.empty()) flushed = fresh->Append(out);
    // The lines set aside reach the disk before the file that no longer has them.
    flushAside();
    if (asideFile) asideFile->Sync();
    fresh->Sync();
    folder_->Rename(temporary, fileName, true);
  } catch (...) {
    try {
      (void)folder_->Remove(temporary);
    } catch (const StoreError&) {
    }
    throw;
  }
  if (asideLines > 0) {
    StoreWarn(fileName, std::to_string(asideLines) +
                            (asideLines == 1 ? " damaged line was" : " damaged lines were") +
                            " moved, as they were, into " + SetAsideName(fileName));
  }
  // From here the new file is in place; snapshots keep the old one open.
  for (const std::string& tag : drop) file.tags.erase(tag);
  for (auto& [entry, offset] : offsets) entry->where.offset = offset;
  file.file = std::move(fresh);
  file.fileBytes = flushed;
  file.liveBytes = flushed;
  file.endsMidLine = false;
  file.damagedLines = 0;
  file.indexedBytes = 0;
  if (file.fileBytes >= options_.indexFileMinBytes) {
    KeepIndexFileCurrent(file, fileName, true);
  } else {
    try {
      (void)folder_->Remove(IndexName(fileName));  // it describes the old file
    } catch (const StoreError&) {
    }
  }
}

bool SaveStore::State::IntactText(const std::string& fileName, const std::string& tag) {
  FileState& file = Loaded(fileName);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto found = file.tags.find(tag);
    if (found == file.tags.end() || found->second.where.type != kTextType) return false;
    if (found->second.value) return true;  // read and checked whole already
    if (ReadPieces(*file.file, found->second.where, [](std::string_view) {})) return true;
    if (attempt == 0) {
      ReadAgain(file, fileName, "the record of tag " + StorePrintable(tag) + " has changed");
    }
  }
  return false;
}

StoreDamage SaveStore::State::Damage(const std::string& fileName) {
  StoreDamage damage;
  damage.damagedLines = static_cast<std::size_t>(Loaded(fileName).damagedLines);
  damage.setAsideFile = path_ / SetAsideName(fileName);
  std::unique_ptr<StoreFile> aside;
  try {
    aside = folder_->Open(SetAsideName(fileName));
  } catch (const StoreError& error) {
    StoreWarn(fileName, error.what());
  }
  if (!aside) return damage;
  std::string buffer(kPieceBytes, '\0');
  uint64_t pos = 0;
  for (std::size_t got = 0; (got = aside->ReadAt(pos, buffer.data(), buffer.size())) > 0;) {
    damage.setAsideLines += static_cast<std::size_t>(
        std::count(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got), '\n'));
    pos += got;
  }
  return damage;
}

std::size_t SaveStore::State::SetDamageAside(const std::string& fileName) {
  RequireWriter();
  FileState& file = Loaded(fileName);
  if (!file.file || file.damagedLines == 0) return 0;
  const auto lines = static_cast<std::size_t>(file.damagedLines);
  Compact(file, fileName);
  return lines;
}

void SaveStore::State::RemoveTags(const std::string& fileName,
                                  const std::vector<std::string>& tags) {
  RequireWriter();
  FileState& file = Loaded(fileName);
  if (!file.file) return;
  bool any = false;
  for (const std::string& tag : tags) any = any || file.tags.count(tag) > 0;
  if (!any) return;
  Compact(file, fileName, tags);
  file.liveBytes = file.fileBytes;
}

void SaveStore::State::Delete(const std::string& fileName) {
  RequireWriter();
  (void)folder_->Remove(fileName);
  for (const auto& leftover : {TemporaryName(fileName), IndexName(fileName),
                               IndexTemporaryName(fileName), SetAsideName(fileName)}) {
    try {
      (void)folder_->Remove(leftover);
    } catch (const StoreError&) {
      // A leftover that cannot go is harmless: it is replaced before it is used.
    }
  }
  files_.insert_or_assign(fileName, FileState{});
}

}  // namespace platform
