#include "results/share_test.hpp"

#include "class_list/session_outcome.hpp"
#include "platform/core/app.hpp"
#include "platform/core/console.hpp"
#include "results/screener_screen.hpp"
#include "results/stored_class_list.hpp"
#include "results/upload_queue.hpp"

namespace results {

void ShareArchivedTest(platform::App& app, ORVHearingHelpers::ORVAudioToneList& list,
                       const std::string& sessionLog) {
  try {
    const ScreenerChoice& choice = app.Global<ScreenerChoice>();
    const std::string className = choice.childId == list.SessionID ? choice.className : "";
    const std::string& log = sessionLog;
    platform::SaveStore& store = app.store();
    if (!className.empty()) {
      StoredClassList(store).AddOutcome(className, list.SessionID, list.SessionGuid.ToString(),
                                        class_list::ReadSessionOutcome(log));
    }
    UploadQueue queue(store);
    if (queue.Link()) queue.AddTest(list.SessionGuid.ToString(), className, log);
  } catch (const std::exception& e) {
    platform::Console::LogWarning(std::string("the test could not be queued for the server: ") +
                                  e.what());
  }
}

}  // namespace results
