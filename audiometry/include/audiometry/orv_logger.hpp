// The session log: entries in the order they were added. The log owns its
// entries; entries share the objects and lists they were given, so the text
// shows those as they are when it is produced.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "audiometry/log_item.hpp"

namespace ORVHearingHelpers {

class ORVLogger {
 public:
  ORVLogger() = default;

  void Add(ORVLogItem item);
  void Add(std::shared_ptr<ORVLogItem> item);

  [[nodiscard]] std::size_t Count() const { return items_.size(); }
  [[nodiscard]] bool Empty() const { return items_.empty(); }
  [[nodiscard]] const ORVLogItem& operator[](std::size_t i) const { return *items_[i]; }
  [[nodiscard]] const std::vector<std::shared_ptr<ORVLogItem>>& Items() const { return items_; }
  /// The most recent entry, or nullptr for an empty log.
  [[nodiscard]] std::shared_ptr<ORVLogItem> Last() const;

  /// The compact JSON text: "[entry,entry,...]".
  [[nodiscard]] std::string ToCompactJson() const;
  /// The indented JSON text: the compact text through JsonHelper::FormatJson.
  [[nodiscard]] std::string ToJson() const;

 private:
  std::vector<std::shared_ptr<ORVLogItem>> items_;
};

}  // namespace ORVHearingHelpers
