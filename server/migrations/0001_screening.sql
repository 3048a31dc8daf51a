-- The screening program's first schema: screeners and their logins, device
-- enrolment and tokens, classes with their children, and the tests received.
-- Written for both engines (SQLite and PostgreSQL): TEXT, BIGINT and INTEGER
-- only; times are whole seconds since 1970 (UTC), secrets only as hashes.

CREATE TABLE screeners (
  name TEXT PRIMARY KEY,
  password_hash TEXT NOT NULL,
  created_at BIGINT NOT NULL
);

CREATE TABLE login_sessions (
  token_hash TEXT PRIMARY KEY,
  screener TEXT NOT NULL REFERENCES screeners (name) ON DELETE CASCADE,
  expires_at BIGINT NOT NULL
);

CREATE TABLE enrolment_codes (
  code_hash TEXT PRIMARY KEY,
  created_by TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  expires_at BIGINT NOT NULL,
  used_at BIGINT,
  device_id TEXT
);

CREATE TABLE devices (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  token_hash TEXT NOT NULL UNIQUE,
  enrolled_at BIGINT NOT NULL,
  enrolled_by TEXT NOT NULL,
  revoked_at BIGINT,
  last_seen_at BIGINT
);

CREATE TABLE classes (
  name TEXT PRIMARY KEY,
  updated_at BIGINT NOT NULL
);

-- Every child seen, from a class list or from a test; class_name '' holds
-- the children of tests that named no class. The status columns follow the
-- child's tests (kept up to date as each test is received).
CREATE TABLE children (
  class_name TEXT NOT NULL,
  child_id TEXT NOT NULL,
  name TEXT NOT NULL DEFAULT '',
  birth_date TEXT,
  age INTEGER,
  listed INTEGER NOT NULL DEFAULT 0,
  status TEXT NOT NULL DEFAULT 'notTested',
  tests INTEGER NOT NULL DEFAULT 0,
  last_test_guid TEXT,
  last_tested_at BIGINT,
  PRIMARY KEY (class_name, child_id)
);
CREATE INDEX children_by_status ON children (status, class_name, child_id);
CREATE INDEX children_by_id ON children (child_id);

-- One row per test session, keyed by its GUID: a test sent twice is stored once.
CREATE TABLE tests (
  session_guid TEXT PRIMARY KEY,
  class_name TEXT NOT NULL,
  child_id TEXT NOT NULL,
  device_id TEXT NOT NULL,
  received_at BIGINT NOT NULL,
  started_at TEXT NOT NULL,
  started_ticks BIGINT NOT NULL,
  method TEXT NOT NULL,
  age INTEGER NOT NULL,
  gender TEXT NOT NULL,
  headphones TEXT NOT NULL,
  finished INTEGER NOT NULL,
  reliable INTEGER NOT NULL,
  passed INTEGER NOT NULL,
  category TEXT NOT NULL,
  category_left TEXT NOT NULL,
  category_right TEXT NOT NULL,
  pta_left INTEGER,
  pta_right INTEGER,
  frequencies TEXT NOT NULL,
  thresholds_left TEXT NOT NULL,
  thresholds_right TEXT NOT NULL,
  highest_level INTEGER NOT NULL,
  log_bytes BIGINT NOT NULL,
  session_log TEXT NOT NULL
);
CREATE INDEX tests_by_child ON tests (class_name, child_id, started_ticks);
