// The screening program's data, on the database layer: screeners and their
// logins, enrolment codes and device tokens, class lists, the tests the
// devices send, and what the dashboard asks of them. Every statement is
// parameterised; every secret is kept as a hash (secrets.hpp).
//
// One store is one connection's worth of work: make one per request on a
// leased connection. Times are seconds since 1970 (UTC), given by the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "class_list/class_list.hpp"
#include "class_list/session_outcome.hpp"
#include "server/database.hpp"

namespace server {

/// A request the store refuses (a name taken, a password too short): what()
/// is meant for the person who made it.
class StoreRefusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DeviceIdentity {
  std::string id;
  std::string name;
};

struct DeviceRow {
  std::string id;
  std::string name;
  std::string enrolledBy;
  int64_t enrolledAt = 0;
  std::optional<int64_t> revokedAt;
  std::optional<int64_t> lastSeenAt;
};

struct Enrolment {
  DeviceIdentity device;
  /// The device's secret, shown to it once; only its hash is kept.
  std::string token;
};

struct ClassSummary {
  std::string name;
  int children = 0;
  /// Children per status name ("pass", "refer", ...), in ChildStatus order.
  std::vector<std::pair<std::string, int>> byStatus;
};

struct ChildRow {
  std::string className;
  std::string childId;
  std::string name;
  std::string birthDate;
  std::optional<int> age;
  bool listed = false;
  std::string status;
  int tests = 0;
  std::string lastTestGuid;
  std::optional<int64_t> lastTestedTicks;
};

struct TestRow {
  std::string sessionGuid;
  std::string className;
  std::string childId;
  std::string deviceName;
  int64_t receivedAt = 0;
  std::string startedAt;
  int64_t startedTicks = 0;
  std::string method;
  int age = 0;
  std::string gender;
  std::string headphones;
  bool finished = false;
  bool reliable = false;
  bool passed = false;
  std::string category;
  std::string categoryLeft;
  std::string categoryRight;
  std::optional<int> ptaLeft;
  std::optional<int> ptaRight;
  std::vector<int> frequencies;
  std::vector<int> thresholdsLeft;
  std::vector<int> thresholdsRight;
  int highestLevel = 60;
};

/// What became of a test sent to the server.
enum class Receipt {
  /// The first time the server saw this session.
  stored,
  /// A longer log of a session it had (a later round of the same test).
  replaced,
  /// Nothing new: the same test, or an earlier state of it, again.
  duplicate,
};
[[nodiscard]] std::string to_string(Receipt receipt);

class ScreeningStore {
 public:
  explicit ScreeningStore(Database& db) : db_(db) {}

  // --- screeners ---------------------------------------------------------------
  /// Throws StoreRefusal for a name that is taken or not fit to show, or a
  /// password shorter than kMinPasswordLength.
  void AddScreener(const std::string& name, const std::string& password, int64_t now);
  /// Changes a screener's password; false when there is no such screener.
  bool SetPassword(const std::string& name, const std::string& password);
  [[nodiscard]] int ScreenerCount();
  /// A new login's secret (for its cookie), or nothing for a wrong name or password.
  [[nodiscard]] std::optional<std::string> Login(const std::string& name,
                                                 const std::string& password, int64_t now,
                                                 int64_t lifetimeSeconds);
  /// The screener of a login that has not expired.
  [[nodiscard]] std::optional<std::string> ScreenerOfLogin(const std::string& secret, int64_t now);
  void Logout(const std::string& secret);

  // --- devices -----------------------------------------------------------------
  /// A one-time code that enrols one device until it expires.
  [[nodiscard]] std::string NewEnrolmentCode(const std::string& screener, int64_t now,
                                             int64_t lifetimeSeconds);
  /// Enrols a device with a code that is unused and has not expired; nothing otherwise.
  [[nodiscard]] std::optional<Enrolment> Enrol(const std::string& code,
                                               const std::string& deviceName, int64_t now);
  /// The device of a token that was not revoked.
  [[nodiscard]] std::optional<DeviceIdentity> DeviceOfToken(const std::string& token, int64_t now);
  /// False when there is no such device (or it was revoked before).
  bool RevokeDevice(const std::string& id, int64_t now);
  [[nodiscard]] std::vector<DeviceRow> Devices();

  // --- what devices send -------------------------------------------------------
  /// Adds the children of a class list, or updates those the server has.
  void PutClassList(const class_list::ClassList& list, int64_t now);
  /// Keeps a test (see Receipt) and the status of its child.
  Receipt ReceiveTest(const std::string& className, const class_list::SessionOutcome& test,
                      std::string_view sessionLog, const std::string& deviceId, int64_t now);

  // --- the dashboard -----------------------------------------------------------
  [[nodiscard]] std::vector<ClassSummary> Classes();
  [[nodiscard]] std::vector<ChildRow> ClassChildren(const std::string& className);
  /// Every child of every class list, by class and ID (what devices fetch).
  [[nodiscard]] std::vector<ChildRow> ListedChildren();
  /// Every child to refer, by class and ID (all of them: a list cut short
  /// would leave children out unseen).
  [[nodiscard]] std::vector<ChildRow> Referrals();
  /// Children whose ID is `text` or begins with it (at most `limit`).
  [[nodiscard]] std::vector<ChildRow> Search(const std::string& text, int limit = 100);
  [[nodiscard]] std::optional<ChildRow> Child(const std::string& className,
                                              const std::string& childId);
  /// The child's tests, the latest first.
  [[nodiscard]] std::vector<TestRow> TestsOfChild(const std::string& className,
                                                  const std::string& childId);
  [[nodiscard]] std::optional<TestRow> Test(const std::string& sessionGuid);
  [[nodiscard]] std::optional<std::string> SessionLog(const std::string& sessionGuid);
  /// Each child of the class with its latest test (if any), for the export.
  [[nodiscard]] std::vector<std::pair<ChildRow, std::optional<TestRow>>> ClassExport(
      const std::string& className);
  [[nodiscard]] int64_t TestCount();

 private:
  void UpdateChildStatus(const std::string& className, const std::string& childId);
  [[nodiscard]] std::vector<ChildRow> Children(const std::string& where, const SqlParams& params);
  [[nodiscard]] std::vector<TestRow> Tests(const std::string& where, const SqlParams& params);

  Database& db_;
};

}  // namespace server
