// The game's localization tables (content/localization/*.json), built into
// the program so that it finds its texts wherever it runs.
#pragma once

namespace platform {
class Localization;
}

namespace content {

/// Loads every table into `localization` and makes English current.
void AddLocalizationTables(platform::Localization& localization);

}  // namespace content
