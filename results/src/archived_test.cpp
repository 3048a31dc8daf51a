#include "results/archived_test.hpp"

#include <exception>

#include "audiometry/results.hpp"
#include "audiometry/session_info.hpp"
#include "audiometry/session_replay.hpp"
#include "base/date_time_format.hpp"
#include "platform/store/store.hpp"
#include "platform/text/localization.hpp"
#include "results/archive_results.hpp"

namespace results {

ArchivedTest ReadArchivedTest(const platform::SaveStore& store, int number) {
  ArchivedTest test;
  test.number = number;
  const platform::StoreKey key = ArchiveResults::Key(ArchiveResults::mkLogKey(number));
  try {
    if (!store.Exists(key)) {
      test.problem = "missing";
      return test;
    }
    test.session = ORVHearingHelpers::ReplaySessionLog(store.Load<std::string>(key));
  } catch (const std::exception& e) {
    test.session.reset();
    test.problem = e.what();
  }
  return test;
}

std::string ArchivedTestLine(const ArchivedTest& test, const platform::Localization& words) {
  const std::string number = "#" + std::to_string(test.number + 1);
  if (!test.session) return number + "  " + words.GetTranslation("ArchiveEntryUnreadable");
  ORVHearingHelpers::ORVAudioToneList& session = *test.session;
  // "yyyy-MM-dd HH:mm" of the test's own wall time.
  std::string when = ORVUtilities::FormatRoundTripDateTime(session.CreationDateTimeStamp);
  when = when.substr(0, 16);
  if (when.size() > 10) when[10] = ' ';
  const std::string id = session.SessionID.empty() ? "-" : session.SessionID;
  const std::string age = ORVHearingHelpers::AgeEntered(session.Age)
                              ? words.GetTranslation("ArchiveAge") + std::to_string(session.Age)
                              : words.GetTranslation("ArchiveNoAge");
  using Type = ORVHearingHelpers::ORVAudioToneList::ToneListType;
  const char* method = session.MyToneListType == Type::StaticRandomList   ? "ModeClassic"
                       : session.FreqList == std::vector<int>{2000, 4000} ? "ModeFunctional"
                                                                          : "ModeQuick";
  std::string outcome = words.GetTranslation("ArchiveNoResult");
  try {
    if (session.ResultsAvailable()) {
      if (const auto results = session.GetResults()) {
        outcome = words.GetTranslation("ArchiveCategory_" + to_string(results->HLCategoryOverall));
      }
    }
  } catch (const std::exception&) {
    // A session whose results cannot be made has none to show.
  }
  return number + "  " + when + "  " + id + "  " + age + "  " + words.GetTranslation(method) +
         "  " + outcome;
}

}  // namespace results
