// What happens to a test once it is archived, beyond the archive: its
// outcome is kept for the class list's statuses, and on an enrolled device
// it is queued for the screening server with the class it was chosen from.
#pragma once

#include <string>

#include "audiometry/tone_list.hpp"

namespace platform {
class App;
}

namespace results {

/// Never throws: a failure is logged, the archive has the test all the same.
/// `sessionLog` is the list's SessionLog(), as archived.
void ShareArchivedTest(platform::App& app, ORVHearingHelpers::ORVAudioToneList& list,
                       const std::string& sessionLog);

}  // namespace results
