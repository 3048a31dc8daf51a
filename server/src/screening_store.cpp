#include "server/screening_store.hpp"

#include <algorithm>

#include "class_list/child_status.hpp"
#include "server/secrets.hpp"

namespace server {

namespace {

using class_list::ChildStatus;

constexpr const char* kChildColumns =
    "class_name, child_id, name, birth_date, age, listed, status, tests, last_test_guid, "
    "last_tested_at";

constexpr const char* kTestColumns =
    "t.session_guid, t.class_name, t.child_id, COALESCE(d.name, ''), t.received_at, t.started_at, "
    "t.started_ticks, t.method, t.age, t.gender, t.headphones, t.finished, t.reliable, t.passed, "
    "t.category, t.category_left, t.category_right, t.pta_left, t.pta_right, t.frequencies, "
    "t.thresholds_left, t.thresholds_right, t.highest_level";

ChildRow ToChild(const SqlRow& r, std::size_t at = 0) {
  ChildRow c;
  c.className = r.Text(at + 0);
  c.childId = r.Text(at + 1);
  c.name = r.Text(at + 2);
  c.birthDate = r.Text(at + 3);
  if (!r.IsNull(at + 4)) c.age = static_cast<int>(r.Int(at + 4));
  c.listed = r.Int(at + 5) != 0;
  c.status = r.Text(at + 6);
  c.tests = static_cast<int>(r.Int(at + 7));
  c.lastTestGuid = r.Text(at + 8);
  if (!r.IsNull(at + 9)) c.lastTestedTicks = r.Int(at + 9);
  return c;
}

TestRow ToTest(const SqlRow& r, std::size_t at = 0) {
  TestRow t;
  t.sessionGuid = r.Text(at + 0);
  t.className = r.Text(at + 1);
  t.childId = r.Text(at + 2);
  t.deviceName = r.Text(at + 3);
  t.receivedAt = r.Int(at + 4);
  t.startedAt = r.Text(at + 5);
  t.startedTicks = r.Int(at + 6);
  t.method = r.Text(at + 7);
  t.age = static_cast<int>(r.Int(at + 8));
  t.gender = r.Text(at + 9);
  t.headphones = r.Text(at + 10);
  t.finished = r.Int(at + 11) != 0;
  t.reliable = r.Int(at + 12) != 0;
  t.passed = r.Int(at + 13) != 0;
  t.category = r.Text(at + 14);
  t.categoryLeft = r.Text(at + 15);
  t.categoryRight = r.Text(at + 16);
  if (!r.IsNull(at + 17)) t.ptaLeft = static_cast<int>(r.Int(at + 17));
  if (!r.IsNull(at + 18)) t.ptaRight = static_cast<int>(r.Int(at + 18));
  t.frequencies = class_list::SplitNumbers(r.Text(at + 19));
  t.thresholdsLeft = class_list::SplitNumbers(r.Text(at + 20));
  t.thresholdsRight = class_list::SplitNumbers(r.Text(at + 21));
  t.highestLevel = static_cast<int>(r.Int(at + 22, 60));
  return t;
}

SqlValue Optional(const std::optional<int>& value) {
  if (!value) return nullptr;
  return int64_t{*value};
}

/// `text` for a LIKE pattern that matches it literally ('\' escapes).
std::string LikeLiteral(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string Checked(const std::string& text, const char* what) {
  std::string why;
  auto clean = class_list::CleanField(text, class_list::kMaxIdLength, why);
  if (!clean) throw StoreRefusal(std::string("the ") + what + " " + why);
  if (clean->empty()) throw StoreRefusal(std::string("the ") + what + " is empty");
  return *clean;
}

}  // namespace

std::string to_string(Receipt receipt) {
  switch (receipt) {
    case Receipt::stored:
      return "stored";
    case Receipt::replaced:
      return "replaced";
    case Receipt::duplicate:
      return "duplicate";
  }
  return std::to_string(static_cast<int>(receipt));
}

// --- screeners -------------------------------------------------------------------

void ScreeningStore::AddScreener(const std::string& name, const std::string& password,
                                 int64_t now) {
  const std::string clean = Checked(name, "screener's name");
  if (password.size() < kMinPasswordLength)
    throw StoreRefusal("the password must have at least " + std::to_string(kMinPasswordLength) +
                       " characters");
  const std::string hash = HashPassword(password);
  if (db_.Execute("INSERT INTO screeners (name, password_hash, created_at) VALUES ($1, $2, $3) "
                  "ON CONFLICT (name) DO NOTHING",
                  {clean, hash, now}) == 0) {
    throw StoreRefusal("there is a screener named " + clean + " already");
  }
}

bool ScreeningStore::SetPassword(const std::string& name, const std::string& password) {
  if (password.size() < kMinPasswordLength)
    throw StoreRefusal("the password must have at least " + std::to_string(kMinPasswordLength) +
                       " characters");
  Transaction transaction(db_);
  const bool changed = db_.Execute("UPDATE screeners SET password_hash = $2 WHERE name = $1",
                                   {name, HashPassword(password)}) > 0;
  // A new password ends every login made with the old one.
  db_.Execute("DELETE FROM login_sessions WHERE screener = $1", {name});
  transaction.Commit();
  return changed;
}

int ScreeningStore::ScreenerCount() {
  const auto rows = db_.Query("SELECT COUNT(*) FROM screeners");
  return rows.empty() ? 0 : static_cast<int>(rows.front().Int(0));
}

std::optional<std::string> ScreeningStore::Login(const std::string& name,
                                                 const std::string& password, int64_t now,
                                                 int64_t lifetimeSeconds) {
  const auto rows = db_.Query("SELECT password_hash FROM screeners WHERE name = $1", {name});
  if (rows.empty()) {
    (void)VerifyPassword(DecoyPasswordHash(), password);
    return std::nullopt;
  }
  if (!VerifyPassword(rows.front().Text(0), password)) return std::nullopt;
  const std::string secret = RandomToken();
  Transaction transaction(db_);
  db_.Execute("DELETE FROM login_sessions WHERE expires_at <= $1", {now});
  db_.Execute("INSERT INTO login_sessions (token_hash, screener, expires_at) VALUES ($1, $2, $3)",
              {Sha256Hex(secret), name, now + lifetimeSeconds});
  transaction.Commit();
  return secret;
}

std::optional<std::string> ScreeningStore::ScreenerOfLogin(const std::string& secret, int64_t now) {
  if (secret.empty()) return std::nullopt;
  const auto rows =
      db_.Query("SELECT screener FROM login_sessions WHERE token_hash = $1 AND expires_at > $2",
                {Sha256Hex(secret), now});
  if (rows.empty()) return std::nullopt;
  return rows.front().Text(0);
}

void ScreeningStore::Logout(const std::string& secret) {
  db_.Execute("DELETE FROM login_sessions WHERE token_hash = $1", {Sha256Hex(secret)});
}

// --- devices ---------------------------------------------------------------------

std::string ScreeningStore::NewEnrolmentCode(const std::string& screener, int64_t now,
                                             int64_t lifetimeSeconds) {
  std::string code = server::NewEnrolmentCode();
  db_.Execute(
      "INSERT INTO enrolment_codes (code_hash, created_by, created_at, expires_at) "
      "VALUES ($1, $2, $3, $4)",
      {Sha256Hex(NormalizeEnrolmentCode(code)), screener, now, now + lifetimeSeconds});
  return code;
}

std::optional<Enrolment> ScreeningStore::Enrol(const std::string& code,
                                               const std::string& deviceName, int64_t now) {
  std::string why;
  auto name = class_list::CleanField(deviceName, class_list::kMaxIdLength, why);
  if (!name) throw StoreRefusal("the device's name " + why);
  if (name->empty()) name = "device";
  const std::string codeHash = Sha256Hex(NormalizeEnrolmentCode(code));
  Enrolment enrolment;
  enrolment.device = {RandomGuid(), *name};
  enrolment.token = RandomToken();
  Transaction transaction(db_);
  // Taken by one device only, even when two try it at the same moment.
  if (db_.Execute("UPDATE enrolment_codes SET used_at = $2, device_id = $3 "
                  "WHERE code_hash = $1 AND used_at IS NULL AND expires_at > $2",
                  {codeHash, now, enrolment.device.id}) != 1) {
    return std::nullopt;
  }
  const auto by =
      db_.Query("SELECT created_by FROM enrolment_codes WHERE code_hash = $1", {codeHash});
  db_.Execute(
      "INSERT INTO devices (id, name, token_hash, enrolled_at, enrolled_by, last_seen_at) "
      "VALUES ($1, $2, $3, $4, $5, $4)",
      {enrolment.device.id, enrolment.device.name, Sha256Hex(enrolment.token), now,
       by.empty() ? std::string() : by.front().Text(0)});
  transaction.Commit();
  return enrolment;
}

std::optional<DeviceIdentity> ScreeningStore::DeviceOfToken(const std::string& token, int64_t now) {
  if (token.empty()) return std::nullopt;
  const auto rows = db_.Query(
      "SELECT id, name, last_seen_at FROM devices WHERE token_hash = $1 AND revoked_at IS NULL",
      {Sha256Hex(token)});
  if (rows.empty()) return std::nullopt;
  // Written at most once a minute, so that sending does not write for it.
  if (rows.front().Int(2, 0) < now - 60) {
    db_.Execute("UPDATE devices SET last_seen_at = $2 WHERE id = $1", {rows.front().Text(0), now});
  }
  return DeviceIdentity{rows.front().Text(0), rows.front().Text(1)};
}

bool ScreeningStore::RevokeDevice(const std::string& id, int64_t now) {
  return db_.Execute("UPDATE devices SET revoked_at = $2 WHERE id = $1 AND revoked_at IS NULL",
                     {id, now}) > 0;
}

std::vector<DeviceRow> ScreeningStore::Devices() {
  std::vector<DeviceRow> devices;
  for (const SqlRow& r : db_.Query("SELECT id, name, enrolled_by, enrolled_at, revoked_at, "
                                   "last_seen_at FROM devices ORDER BY enrolled_at, id")) {
    DeviceRow d;
    d.id = r.Text(0);
    d.name = r.Text(1);
    d.enrolledBy = r.Text(2);
    d.enrolledAt = r.Int(3);
    if (!r.IsNull(4)) d.revokedAt = r.Int(4);
    if (!r.IsNull(5)) d.lastSeenAt = r.Int(5);
    devices.push_back(std::move(d));
  }
  return devices;
}

// --- what devices send -------------------------------------------------------------

void ScreeningStore::PutClassList(const class_list::ClassList& list, int64_t now) {
  Transaction transaction(db_);
  for (const std::string& name : list.ClassNames()) {
    db_.Execute(
        "INSERT INTO classes (name, updated_at) VALUES ($1, $2) "
        "ON CONFLICT (name) DO UPDATE SET updated_at = excluded.updated_at",
        {name, now});
  }
  for (const class_list::ClassChild& child : list.children) {
    const SqlValue birth =
        child.birthDate ? SqlValue(child.birthDate->ToString()) : SqlValue(nullptr);
    db_.Execute(
        "INSERT INTO children (class_name, child_id, name, birth_date, age, listed) "
        "VALUES ($1, $2, $3, $4, $5, 1) ON CONFLICT (class_name, child_id) DO UPDATE SET "
        "name = excluded.name, birth_date = excluded.birth_date, age = excluded.age, listed = 1",
        {child.className, child.id, child.name, birth, Optional(child.age)});
  }
  transaction.Commit();
}

Receipt ScreeningStore::ReceiveTest(const std::string& className,
                                    const class_list::SessionOutcome& test,
                                    std::string_view sessionLog, const std::string& deviceId,
                                    int64_t now) {
  const SqlParams row = {test.sessionGuid,
                         className,
                         test.childId,
                         deviceId,
                         now,
                         test.startedAt,
                         test.startedTicks,
                         test.method,
                         int64_t{test.age},
                         test.gender,
                         test.headphones,
                         int64_t{test.finished},
                         int64_t{test.reliable},
                         int64_t{test.passed},
                         test.category,
                         test.categoryLeft,
                         test.categoryRight,
                         Optional(test.ptaLeft),
                         Optional(test.ptaRight),
                         class_list::JoinNumbers(test.frequencies),
                         class_list::JoinNumbers(test.thresholdsLeft),
                         class_list::JoinNumbers(test.thresholdsRight),
                         int64_t{test.highestLevel},
                         static_cast<int64_t>(sessionLog.size()),
                         std::string(sessionLog)};
  Transaction transaction(db_);
  Receipt receipt = Receipt::stored;
  std::optional<std::pair<std::string, std::string>> previousChild;
  if (db_.Execute(
          "INSERT INTO tests (session_guid, class_name, child_id, device_id, received_at, "
          "started_at, started_ticks, method, age, gender, headphones, finished, reliable, "
          "passed, category, category_left, category_right, pta_left, pta_right, frequencies, "
          "thresholds_left, thresholds_right, highest_level, log_bytes, session_log) VALUES ($1, "
          "$2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, "
          "$20, $21, $22, $23, $24, $25) ON CONFLICT (session_guid) DO NOTHING",
          row) == 0) {
    // A session's log only grows: a longer one is a later state of the test.
    const auto before =
        db_.Query(std::string("SELECT class_name, child_id, log_bytes FROM tests WHERE "
                              "session_guid = $1") +
                      std::string(db_.LockRows()),
                  {test.sessionGuid});
    if (before.empty() || before.front().Int(2) >= static_cast<int64_t>(sessionLog.size())) {
      return Receipt::duplicate;
    }
    db_.Execute(
        "UPDATE tests SET class_name = $2, child_id = $3, device_id = $4, received_at = $5, "
        "started_at = $6, started_ticks = $7, method = $8, age = $9, gender = $10, headphones = "
        "$11, finished = $12, reliable = $13, passed = $14, category = $15, category_left = $16, "
        "category_right = $17, pta_left = $18, pta_right = $19, frequencies = $20, "
        "thresholds_left = $21, thresholds_right = $22, highest_level = $23, log_bytes = $24, "
        "session_log = $25 WHERE session_guid = $1",
        row);
    receipt = Receipt::replaced;
    if (before.front().Text(0) != className || before.front().Text(1) != test.childId)
      previousChild.emplace(before.front().Text(0), before.front().Text(1));
  }
  if (!className.empty()) {
    db_.Execute(
        "INSERT INTO classes (name, updated_at) VALUES ($1, $2) ON CONFLICT (name) DO NOTHING",
        {className, now});
  }
  db_.Execute(
      "INSERT INTO children (class_name, child_id) VALUES ($1, $2) "
      "ON CONFLICT (class_name, child_id) DO NOTHING",
      {className, test.childId});
  UpdateChildStatus(className, test.childId);
  if (previousChild) UpdateChildStatus(previousChild->first, previousChild->second);
  transaction.Commit();
  return receipt;
}

void ScreeningStore::UpdateChildStatus(const std::string& className, const std::string& childId) {
  // The child's row is locked first, so that two tests of one child received
  // at once see each other before either writes the status.
  (void)db_.Query(
      std::string("SELECT tests FROM children WHERE class_name = $1 AND child_id = $2") +
          std::string(db_.LockRows()),
      {className, childId});
  std::vector<class_list::TestOutcome> outcomes;
  std::string latestGuid;
  std::optional<int64_t> latestTicks;
  for (const SqlRow& r :
       db_.Query("SELECT started_ticks, finished, reliable, passed, session_guid FROM tests "
                 "WHERE class_name = $1 AND child_id = $2 ORDER BY started_ticks, session_guid",
                 {className, childId})) {
    outcomes.push_back({r.Int(0), r.Int(1) != 0, r.Int(2) != 0, r.Int(3) != 0});
    latestGuid = r.Text(4);
    latestTicks = r.Int(0);
  }
  const std::string status = to_string(class_list::StatusOf(outcomes));
  db_.Execute(
      "UPDATE children SET status = $3, tests = $4, last_test_guid = $5, last_tested_at = $6 "
      "WHERE class_name = $1 AND child_id = $2",
      {className, childId, status, static_cast<int64_t>(outcomes.size()),
       latestGuid.empty() ? SqlValue(nullptr) : SqlValue(latestGuid),
       latestTicks ? SqlValue(*latestTicks) : SqlValue(nullptr)});
}

// --- the dashboard -------------------------------------------------------------------

std::vector<ClassSummary> ScreeningStore::Classes() {
  std::vector<ClassSummary> classes;
  for (const SqlRow& r : db_.Query(
           "SELECT c.name, COUNT(ch.child_id) FROM (SELECT name FROM classes UNION SELECT '' "
           "WHERE EXISTS (SELECT 1 FROM children WHERE class_name = '')) c LEFT JOIN children ch "
           "ON ch.class_name = c.name GROUP BY c.name ORDER BY c.name")) {
    classes.push_back({r.Text(0), static_cast<int>(r.Int(1)), {}});
  }
  const ChildStatus order[] = {ChildStatus::notTested,   ChildStatus::pass,
                               ChildStatus::rescreen,    ChildStatus::refer,
                               ChildStatus::notReliable, ChildStatus::notFinished};
  for (ClassSummary& c : classes) {
    for (const ChildStatus s : order) c.byStatus.emplace_back(to_string(s), 0);
  }
  for (const SqlRow& r :
       db_.Query("SELECT class_name, status, COUNT(*) FROM children GROUP BY class_name, status")) {
    const auto found = std::find_if(classes.begin(), classes.end(),
                                    [&](const ClassSummary& c) { return c.name == r.Text(0); });
    if (found == classes.end()) continue;
    for (auto& [name, count] : found->byStatus) {
      if (name == r.Text(1)) count = static_cast<int>(r.Int(2));
    }
  }
  return classes;
}

std::vector<ChildRow> ScreeningStore::Children(const std::string& where, const SqlParams& params) {
  std::vector<ChildRow> children;
  for (const SqlRow& r :
       db_.Query(std::string("SELECT ") + kChildColumns + " FROM children " + where, params)) {
    children.push_back(ToChild(r));
  }
  return children;
}

std::vector<ChildRow> ScreeningStore::ClassChildren(const std::string& className) {
  return Children("WHERE class_name = $1 ORDER BY child_id", {className});
}

std::vector<ChildRow> ScreeningStore::ListedChildren() {
  return Children("WHERE listed = 1 ORDER BY class_name, child_id", {});
}

std::vector<ChildRow> ScreeningStore::Referrals() {
  return Children("WHERE status = $1 ORDER BY class_name, child_id",
                  {to_string(ChildStatus::refer)});
}

std::vector<ChildRow> ScreeningStore::Search(const std::string& text, int limit) {
  return Children(
      "WHERE child_id = $1 OR child_id LIKE $2 ESCAPE '\\' ORDER BY child_id, class_name LIMIT $3",
      {text, LikeLiteral(text) + "%", int64_t{limit}});
}

std::optional<ChildRow> ScreeningStore::Child(const std::string& className,
                                              const std::string& childId) {
  auto rows = Children("WHERE class_name = $1 AND child_id = $2", {className, childId});
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

std::vector<TestRow> ScreeningStore::Tests(const std::string& where, const SqlParams& params) {
  std::vector<TestRow> tests;
  for (const SqlRow& r :
       db_.Query(std::string("SELECT ") + kTestColumns +
                     " FROM tests t LEFT JOIN devices d ON d.id = t.device_id " + where,
                 params)) {
    tests.push_back(ToTest(r));
  }
  return tests;
}

std::vector<TestRow> ScreeningStore::TestsOfChild(const std::string& className,
                                                  const std::string& childId) {
  return Tests(
      "WHERE t.class_name = $1 AND t.child_id = $2 ORDER BY t.started_ticks DESC, t.session_guid",
      {className, childId});
}

std::optional<TestRow> ScreeningStore::Test(const std::string& sessionGuid) {
  auto rows = Tests("WHERE t.session_guid = $1", {sessionGuid});
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

std::optional<std::string> ScreeningStore::SessionLog(const std::string& sessionGuid) {
  const auto rows =
      db_.Query("SELECT session_log FROM tests WHERE session_guid = $1", {sessionGuid});
  if (rows.empty()) return std::nullopt;
  return rows.front().Text(0);
}

std::vector<std::pair<ChildRow, std::optional<TestRow>>> ScreeningStore::ClassExport(
    const std::string& className) {
  std::vector<std::pair<ChildRow, std::optional<TestRow>>> out;
  for (const SqlRow& r : db_.Query(
           std::string("SELECT ch.class_name, ch.child_id, ch.name, ch.birth_date, ch.age, "
                       "ch.listed, ch.status, ch.tests, ch.last_test_guid, ch.last_tested_at, ") +
               kTestColumns +
               " FROM children ch LEFT JOIN tests t ON t.session_guid = ch.last_test_guid "
               "LEFT JOIN devices d ON d.id = t.device_id WHERE ch.class_name = $1 "
               "ORDER BY ch.child_id",
           {className})) {
    std::optional<TestRow> test;
    if (!r.IsNull(10)) test = ToTest(r, 10);
    out.emplace_back(ToChild(r), std::move(test));
  }
  return out;
}

int64_t ScreeningStore::TestCount() {
  const auto rows = db_.Query("SELECT COUNT(*) FROM tests");
  return rows.empty() ? 0 : rows.front().Int(0);
}

}  // namespace server
