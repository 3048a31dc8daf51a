/*
 * Answers the HTTP requests of screening devices and of the screeners' dashboard, and runs the
 * server they arrive on. A request passes a check of its device token or login cookie, then works
 * on a ScreeningStore over a connection leased from the pool, and exceptions thrown on the way
 * become JSON errors with a fitting status. Service migrates the database before it opens the
 * pool, and Mount registers the routes and the common headers. RunningServer picks HTTP or HTTPS,
 * mounts the service, binds the port and only then starts the listening thread. Handlers keep
 * pointers into the Service, so it must outlive the server it is mounted on.
 */
#include "server/service.hpp"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "audiometry/session_replay.hpp"
#include "base/date_time.hpp"
#include "class_list/class_list.hpp"
#include "class_list/class_list_csv.hpp"
#include "class_list/session_outcome.hpp"
#include "server/embedded_files.hpp"
#include "server/migrations.hpp"
#include "server/screening_store.hpp"
#include "server/test_audiogram.hpp"

namespace server {

namespace {

using nlohmann::json;

constexpr const char* kLoginCookie = "hg_login";
// A page of another site cannot add a header of its own to a request without the browser first
// asking this server, so its presence marks a request from the dashboard's scripts.
constexpr const char* kDashboardHeader = "X-Requested-With";
constexpr const char* kDashboardHeaderValue = "hearing-dashboard";
constexpr const char* kJson = "application/json; charset=utf-8";
// The dashboard's pages load only their own files, and nothing may frame them.
constexpr const char* kPagePolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src "
    "'self'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'";

void Reply(httplib::Response& res, int status, const json& body) {
  res.status = status;
  // Replacement characters for text that is not UTF-8: a reply never fails on it.
  res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), kJson);
}

// Every error raised in these handlers leaves in this one shape, {"error": "..."}, so a client
// needs a single way to read it.
void Refuse(httplib::Response& res, int status, const std::string& why) {
  Reply(res, status, json{{"error", why}});
}

// Text that does not parse and JSON of another kind, such as [1,2], end in the same throw. Call it
// inside WithStore, which turns that exception into a 400.
json Body(const httplib::Request& req) {
  try {
    json body = json::parse(req.body);
    if (body.is_object()) return body;
  } catch (const json::exception&) {
  }
  throw std::invalid_argument("the request's body is not a JSON object");
}

// A missing key and a null both read as an empty text, so a caller that needs a value has to test
// for empty itself. A number or a list throws.
std::string Text(const json& body, const char* key) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) return {};
  if (!it->is_string()) throw std::invalid_argument(std::string("\"") + key + "\" is not a text");
  return it->get<std::string>();
}

// Walks the header from one semicolon to the next. For "a=1; hg_login=abc" the first part does not
// match, the second loses its leading space, and "abc" is returned. The first match wins; without
// one the result is empty.
std::string Cookie(const httplib::Request& req, const std::string& name) {
  const std::string header = req.get_header_value("Cookie");
  std::size_t at = 0;
  while (at < header.size()) {
    std::size_t end = header.find(';', at);
    if (end == std::string::npos) end = header.size();
    std::string part = header.substr(at, end - at);
    const std::size_t start = part.find_first_not_of(' ');
    part = start == std::string::npos ? "" : part.substr(start);
    // The character right after the name must be '=', so a cookie called "hg_login2" is not taken
    // for "hg_login".
    if (part.size() > name.size() && part.compare(0, name.size(), name) == 0 &&
        part[name.size()] == '=') {
      return part.substr(name.size() + 1);
    }
    at = end + 1;
  }
  return {};
}

std::string BearerToken(const httplib::Request& req) {
  const std::string header = req.get_header_value("Authorization");
  constexpr std::string_view kBearer = "Bearer ";
  // The scheme is compared with its case and its one space. A header that holds no more than
  // "Bearer " gives an empty token, just as a missing header does.
  if (header.size() <= kBearer.size() || header.compare(0, kBearer.size(), kBearer) != 0) return {};
  return header.substr(kBearer.size());
}

json ChildJson(const ChildRow& c) {
  json j{{"className", c.className}, {"id", c.childId},           {"name", c.name},
         {"birthDate", c.birthDate}, {"listed", c.listed},        {"status", c.status},
         {"tests", c.tests},         {"lastTest", c.lastTestGuid}};
  // An unknown age is sent as null, so the key is present for every child.
  j["age"] = c.age ? json(*c.age) : json(nullptr);
  return j;
}

json TestJson(const TestRow& t) {
  json j{{"sessionGuid", t.sessionGuid},
         {"className", t.className},
         {"childId", t.childId},
         {"device", t.deviceName},
         {"receivedAt", t.receivedAt},
         {"startedAt", t.startedAt},
         {"method", t.method},
         {"age", t.age},
         {"gender", t.gender},
         {"headphones", t.headphones},
         {"finished", t.finished},
         {"reliable", t.reliable},
         {"passed", t.passed},
         {"category", t.category},
         {"categoryLeft", t.categoryLeft},
         {"categoryRight", t.categoryRight},
         {"frequencies", t.frequencies},
         {"thresholdsLeft", t.thresholdsLeft},
         {"thresholdsRight", t.thresholdsRight},
         {"highestLevel", t.highestLevel}};
  // An ear without an average is sent as null and not as 0, which would read as a measured level.
  j["ptaLeft"] = t.ptaLeft ? json(*t.ptaLeft) : json(nullptr);
  j["ptaRight"] = t.ptaRight ? json(*t.ptaRight) : json(nullptr);
  return j;
}

/// One CSV cell: quoted when needed, and a text a spreadsheet would take for
/// a formula (= + - @, a tab or a return first) led by an apostrophe.
std::string CsvCell(const std::string& text) {
  // The apostrophe goes in before the quoting, so it ends up inside the quotes: =1,2 becomes
  // "'=1,2".
  std::string cell = text;
  if (!cell.empty() && (cell[0] == '=' || cell[0] == '+' || cell[0] == '-' || cell[0] == '@' ||
                        cell[0] == '\t' || cell[0] == '\r'))
    cell.insert(cell.begin(), '\'');
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (const char c : cell) {
    // A quote inside a quoted cell is written twice: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// The two lists run in parallel: with frequencies {500, 1000} and values {20, 35}, asking for 1000
// gives "35". The largest int is written as "none", and a frequency that is not in the list gives
// an empty text. The loop stops at the shorter list, so lists of unequal length are not read past
// their end.
std::string Threshold(const std::vector<int>& freqs, const std::vector<int>& values, int freq) {
  for (std::size_t i = 0; i < freqs.size() && i < values.size(); ++i) {
    if (freqs[i] == freq) return values[i] == 2147483647 ? "none" : std::to_string(values[i]);
  }
  return "";
}

// The type has to be right because Mount sends "nosniff" with the replies: a browser then refuses
// a script or style sheet served under another type. Whole endings are compared, so ".json" is not
// taken for ".js".
std::string ContentType(const std::string& name) {
  const auto ends = [&](const char* suffix) {
    const std::string s(suffix);
    return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
  };
  if (ends(".html")) return "text/html; charset=utf-8";
  if (ends(".css")) return "text/css; charset=utf-8";
  if (ends(".js")) return "text/javascript; charset=utf-8";
  if (ends(".svg")) return "image/svg+xml";
  return "application/octet-stream";
}

/// The child a test belongs to on the dashboard: a test without an ID (the
/// game's "NA") is a child of its own, not one child of every such test.
std::string ChildKey(const class_list::SessionOutcome& test) {
  // An ID of "NA" in session "1234abcd-..." becomes "NA-1234abcd". The key comes from the session
  // alone, so the same test sent again gets the same key.
  if (test.childId.empty() || test.childId == "NA") return "NA-" + test.sessionGuid.substr(0, 8);
  return test.childId;
}

}  // namespace

// Holds the route handlers. As a nested type it can read the service's options, and its handlers
// capture its address, so it must live as long as the HTTP server can call them.
struct Service::Impl {
  Service& service;

  /// Runs `work` on a leased connection; a database failure is a 503 (the
  /// device tries again later), a refusal a 400, the rest a 500.
  template <class Work>
  void WithStore(httplib::Response& res, Work work) {
    try {
      // Leased inside the try, so that a DatabaseError raised while getting the connection is
      // answered as well. The store is declared after the lease and so is destroyed before it;
      // both last until `work` has written its reply.
      auto lease = service.pool().Acquire();
      ScreeningStore store(*lease);
      work(store);
    } catch (const StoreRefusal& e) {
      Refuse(res, 400, e.what());
    } catch (const std::invalid_argument& e) {
      Refuse(res, 400, e.what());
    } catch (const class_list::SessionLogError& e) {
      // A status of its own lets a device tell a log that cannot be kept from a request that was
      // put together wrongly.
      Refuse(res, 422, std::string("not a session log this server can keep: ") + e.what());
    } catch (const DatabaseError& e) {
      // The details go to the server's error output only; the client gets a fixed sentence that
      // tells nothing about the database.
      std::cerr << "hearing-server: database: " << e.what() << "\n";
      Refuse(res, 503, "the database is not available; try again later");
    }
  }

  /// The device of the request's token, or a 401 sent.
  template <class Work>
  void AsDevice(const httplib::Request& req, httplib::Response& res, Work work) {
    WithStore(res, [&](ScreeningStore& store) {
      // The token is looked up on the same connection that `work` then uses, so a request needs
      // one lease. A request without a token goes through the same lookup, with an empty text.
      const auto device = store.DeviceOfToken(BearerToken(req), service.Now());
      if (!device) {
        Refuse(res, 401, "this device is not enrolled, or its access was revoked");
        return;
      }
      work(store, *device);
    });
  }

  /// The screener of the request's login, or a 401 sent; changes need the
  /// dashboard's header too (403 without it).
  template <class Work>
  void AsScreener(const httplib::Request& req, httplib::Response& res, Work work) {
    // Checked before WithStore, so a refused request takes no database connection. GET passes
    // without the header, so a GET route must not change what a screener controls.
    if (req.method != "GET" && req.get_header_value(kDashboardHeader) != kDashboardHeaderValue) {
      Refuse(res, 403, "changes are accepted from the dashboard only");
      return;
    }
    WithStore(res, [&](ScreeningStore& store) {
      const auto screener = store.ScreenerOfLogin(Cookie(req, kLoginCookie), service.Now());
      if (!screener) {
        Refuse(res, 401, "please log in");
        return;
      }
      work(store, *screener);
    });
  }

  // Builds the cookie for login and logout alike. An empty secret with age 0 gives "hg_login=;
  // Path=/; Max-Age=0; ...", which makes the browser drop it; the name and path must match those
  // of the login for that. HttpOnly keeps the secret from the page's scripts, and SameSite=Strict
  // keeps it off requests started by other sites.
  std::string LoginCookie(const std::string& secret, int64_t maxAge) const {
    return std::string(kLoginCookie) + "=" + secret +
           "; Path=/; Max-Age=" + std::to_string(maxAge) + "; HttpOnly; SameSite=Strict" +
           (service.options_.secureCookies ? "; Secure" : "");
  }

  // Enrolment runs under WithStore alone, as a device has no token before it. The other routes
  // here go through AsDevice and know which device is asking.
  void DeviceRoutes(httplib::Server& http) {
    http.Post("/api/v1/enrol", [this](const httplib::Request& req, httplib::Response& res) {
      WithStore(res, [&](ScreeningStore& store) {
        const json body = Body(req);
        const auto enrolment = store.Enrol(Text(body, "code"), Text(body, "name"), service.Now());
        if (!enrolment) {
          Refuse(res, 403, "this enrolment code is wrong, used or expired");
          return;
        }
        // This is the only reply here that carries the token. The device has to keep it and send
        // it as its bearer token from now on.
        Reply(res, 201,
              json{{"deviceId", enrolment->device.id},
                   {"name", enrolment->device.name},
                   {"token", enrolment->token}});
      });
    });
    http.Get("/api/v1/device", [this](const httplib::Request& req, httplib::Response& res) {
      AsDevice(req, res, [&](ScreeningStore&, const DeviceIdentity& device) {
        Reply(res, 200, json{{"deviceId", device.id}, {"name", device.name}});
      });
    });
    http.Post("/api/v1/tests", [this](const httplib::Request& req, httplib::Response& res) {
      AsDevice(req, res, [&](ScreeningStore& store, const DeviceIdentity& device) {
        const json body = Body(req);
        const std::string log = Text(body, "sessionLog");
        const std::string guid = Text(body, "sessionGuid");
        std::string why;
        // CleanField gives back nothing when it refuses a text and leaves the reason in `why`,
        // which completes the message below.
        const auto className =
            class_list::CleanField(Text(body, "className"), class_list::kMaxIdLength, why);
        if (!className) throw std::invalid_argument("the class name " + why);
        class_list::SessionOutcome test = class_list::ReadSessionOutcome(log);
        // The reply names the session by the request's GUID. Without this check a receipt could
        // name one session while the log of another was stored.
        if (test.sessionGuid != guid)
          throw std::invalid_argument("the session log is of another session than sessionGuid");
        // Must come before ReceiveTest, which files the test under this key. The log itself is
        // handed over unchanged.
        test.childId = ChildKey(test);
        const Receipt receipt = store.ReceiveTest(*className, test, log, device.id, service.Now());
        // Both statuses mean success: 201 for a test stored now, 200 for any other receipt, which
        // the reply names.
        Reply(res, receipt == Receipt::stored ? 201 : 200,
              json{{"sessionGuid", guid}, {"receipt", to_string(receipt)}});
      });
    });
    http.Get("/api/v1/classes", [this](const httplib::Request& req, httplib::Response& res) {
      AsDevice(req, res, [&](ScreeningStore& store, const DeviceIdentity&) {
        json children = json::array();
        for (const ChildRow& c : store.ListedChildren()) children.push_back(ChildJson(c));
        Reply(res, 200, json{{"children", children}});
      });
    });
    http.Put("/api/v1/classes", [this](const httplib::Request& req, httplib::Response& res) {
      AsDevice(req, res, [&](ScreeningStore& store, const DeviceIdentity&) {
        const json body = Body(req);
        const auto children = body.find("children");
        if (children == body.end() || !children->is_array())
          throw std::invalid_argument("\"children\" is not a list");
        // The whole list is built and checked before the store sees it, so one bad child refuses
        // the request and changes nothing.
        class_list::ClassList list;
        for (const json& item : *children) {
          if (!item.is_object()) throw std::invalid_argument("a child is not an object");
          class_list::ClassChild child;
          std::string why;
          // Cleans one text of a child or throws with the key in the message. Emptiness is tested
          // after the cleaning, so a required text that is cleaned away to nothing is refused too.
          const auto field = [&](const char* key, std::size_t limit, bool required) {
            auto clean = class_list::CleanField(Text(item, key), limit, why);
            if (!clean) throw std::invalid_argument(std::string("a child's ") + key + " " + why);
            if (required && clean->empty())
              throw std::invalid_argument(std::string("a child's ") + key + " is empty");
            return *clean;
          };
          child.id = field("id", class_list::kMaxIdLength, true);
          child.name = field("name", class_list::kMaxNameLength, false);
          child.className = field("className", class_list::kMaxIdLength, true);
          const std::string birth = Text(item, "birthDate");
          // The date is optional: an empty one leaves birthDate unset, but one that is given must
          // parse to a calendar day.
          if (!birth.empty()) {
            child.birthDate = class_list::CalendarDate::Parse(birth);
            if (!child.birthDate) throw std::invalid_argument("a child's birthDate is no day");
          }
          // The age is optional as well. Only a whole number is taken; a null, a text such as "7"
          // or a fraction leaves it unset, while a whole number outside the range refuses the
          // list.
          if (const auto age = item.find("age"); age != item.end() && age->is_number_integer()) {
            const int years = age->get<int>();
            if (years < class_list::kMinAge || years > class_list::kMaxAge)
              throw std::invalid_argument("a child's age is outside 1..120");
            child.age = years;
          }
          list.children.push_back(std::move(child));
        }
        store.PutClassList(list, service.Now());
        Reply(res, 200, json{{"children", list.children.size()}});
      });
    });
  }

  void LoginRoutes(httplib::Server& http) {
    http.Post("/api/v1/login", [this](const httplib::Request& req, httplib::Response& res) {
      // Nobody is logged in yet, so AsScreener cannot guard this route and its header check is
      // made here instead.
      if (req.get_header_value(kDashboardHeader) != kDashboardHeaderValue) {
        Refuse(res, 403, "logins are accepted from the dashboard only");
        return;
      }
      WithStore(res, [&](ScreeningStore& store) {
        const json body = Body(req);
        // The store and the cookie get the same lifetime, so the browser drops the cookie at about
        // the time the login runs out on the server.
        const auto secret = store.Login(Text(body, "name"), Text(body, "password"), service.Now(),
                                        service.options_.loginLifetimeSeconds);
        if (!secret) {
          // One sentence for both cases, so the reply does not tell whether the name exists.
          Refuse(res, 401, "wrong name or password");
          return;
        }
        res.set_header("Set-Cookie", LoginCookie(*secret, service.options_.loginLifetimeSeconds));
        Reply(res, 200, json{{"screener", Text(body, "name")}});
      });
    });
    http.Post("/api/v1/logout", [this](const httplib::Request& req, httplib::Response& res) {
      AsScreener(req, res, [&](ScreeningStore& store, const std::string&) {
        // The login is ended in the store before the browser is told to drop the cookie. If the
        // store fails, the reply is an error without the new cookie, and the screener can try
        // again.
        store.Logout(Cookie(req, kLoginCookie));
        res.set_header("Set-Cookie", LoginCookie("", 0));
        Reply(res, 200, json::object());
      });
    });
    http.Get("/api/v1/me", [this](const httplib::Request& req, httplib::Response& res) {
      AsScreener(req, res, [&](ScreeningStore&, const std::string& screener) {
        Reply(res, 200, json{{"screener", screener}});
      });
    });
  }

  void DashboardRoutes(httplib::Server& http) {
    const std::string api = "/api/v1/dashboard/";
    http.Get(api + "classes", [this](const httplib::Request& req, httplib::Response& res) {
      AsScreener(req, res, [&](ScreeningStore& store, const std::string&) {
        json classes = json::array();
        for (const ClassSummary& c : store.Classes()) {
          json counts = json::object();
          // The pairs of status and count become one object with the status as its key.
          for (const auto& [status, count] : c.byStatus) counts[status] = count;
          classes.push_back(json{{"name", c.name}, {"children", c.children}, {"byStatus", counts}});
        }
        Reply(res, 200, json{{"classes", classes}});
      });
    });
    // Written row by row: a district's referral list has thousands of
    // children, and a document of them all would take the server's memory.
    const auto childList = [](const std::vector<ChildRow>& rows) {
      std::string text = "[";
      for (const ChildRow& c : rows) {
        // More than the opening bracket means that a child was written already, so a comma is due.
        // No rows give "[]".
        if (text.size() > 1) text += ',';
        text += ChildJson(c).dump(-1, ' ', false, json::error_handler_t::replace);
      }
      return text + "]";
    };
    // `head` is pasted in as it stands, so it must be empty or end with a comma:
    // "\"name\":\"2a\"," gives {"name":"2a","children":[...]}.
    const auto replyChildren = [](httplib::Response& res, const std::string& head,
                                  const std::string& children) {
      res.status = 200;
      res.set_content("{" + head + "\"children\":" + children + "}", kJson);
    };
    // Both helpers are captured by value: they are locals of this method, and the handler runs
    // long after it has returned.
    http.Get(api + "class", [this, childList, replyChildren](const httplib::Request& req,
                                                             httplib::Response& res) {
      AsScreener(req, res, [&](ScreeningStore& store, const std::string&) {
        const std::string name = req.get_param_value("name");
        // The name comes from the URL and goes into JSON built by hand. Dumping it as a JSON value
        // escapes its quotes and replaces bytes that are not UTF-8.
        replyChildren(
            res,
            "\"name\":" + json(name).dump(-1, ' ', false, json::error_handler_t::replace) + ",",
            childList(store.ClassChildren(name)));
      });
    });
    http.Get(api + "referrals",
             [this, childList, replyChildren](const httplib::Request& req, httplib::Response& res) {
               AsScreener(req, res, [&](ScreeningStore& store, const std::string&) {
                 replyChildren(res, "", childList(store.Referrals()));
               });
             });
    http.Get(api + "search",
             [this, childList, replyChildren](const httplib::Request& req, httplib::Response& res) {
               AsScreener(req, res, [&](ScreeningStore& store, const std::string&) {
                 const std::string id = req.get_param_value("id");
                 // An empty search box is answered with an empty list, without a query.
                 if (id.empty()) {
                   Reply(res, 200, json{{"children", json::array()}});
                   return;
                 }
                 replyChildren(res, "", childList(store.Search(id)));
               });
             });
    http.Get(api + "child", [this](const httplib::Request& req, httplib::Response& res) {
      AsScreener(req, res, [&](ScreeningStore& store, const std::string&) {
        // A child is found by class and ID together; the ID alone is not enough.
        const auto child = store.Child(req.get_param_value("class"), req.get_param_value("id"));
        if (!child) {
          Refuse(res, 404, "no such child");
          return;
        }
        json tests = json::array();
        for (const TestRow& t : store.TestsOfChild(child->className, child->childId))
          tests.push_back(TestJson(t));
        Reply(res, 200, json{{"child", ChildJson(*child)}, {"tests", tests}});
      });
    });
    http.Get(api + "audiogram.svg", [this](const httplib::Request& req, httplib::Response& res) {
      AsScreener(req, res, [&](ScreeningStore& store, const std::string&) {
        const auto test = store.Test(req.get_param_value("test"));
        if (!test) {
          Refuse(res, 404, "no such test");
          return;
        }
        // Opened on its own, the picture may use its inline styles and load nothing else.
        res.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
        res.set_content(TestAudiogramSvg(*test, req.get_param_value("lang")), "image/svg+xml");
      });
    });
    http.Get(api + "export.csv", [this](const httplib::Request& req, httplib::Response& res) {
      AsScreener(req, res, [&](ScreeningStore& store, const std::string&) {
        const std::string name = req.get_param_value("class");
        // These are fixed columns, whatever a test measured. With 12 columns before them and 7 for
        // each ear, the header has 26.
        static constexpr int kFrequencies[] = {500, 1000, 2000, 3000, 4000, 6000, 8000};
        std::string csv =
            "class,id,name,date of birth,age,status,tests,last test,method,category,"
            "PTA left,PTA right";
        // All of the left ear comes first, then all of the right. The loops that write the
        // thresholds below must keep this order, or values land under the wrong heading.
        for (const char* ear : {"left", "right"}) {
          for (const int f : kFrequencies) csv += "," + std::string(ear) + " " + std::to_string(f);
        }
        csv += "\r\n";
        for (const auto& [child, test] : store.ClassExport(name)) {
          std::vector<std::string> cells = {child.className,
                                            child.childId,
                                            child.name,
                                            child.birthDate,
                                            child.age ? std::to_string(*child.age) : "",
                                            child.status,
                                            std::to_string(child.tests)};
          // The tested child's row grows from 7 cells to 12 and then to 26. For a child without a
          // test it ends after the 7 cells about the child.
          if (test) {
            cells.insert(cells.end(), {test->startedAt, test->method, test->category,
                                       test->ptaLeft ? std::to_string(*test->ptaLeft) : "",
                                       test->ptaRight ? std::to_string(*test->ptaRight) : ""});
            // A frequency that the test did not measure still adds an empty cell, which keeps the
            // later ones in their columns.
            for (const auto* values : {&test->thresholdsLeft, &test->thresholdsRight}) {
              for (const int f : kFrequencies)
                cells.push_back(Threshold(test->frequencies, *values, f));
            }
          }
          for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) csv += ',';
            csv += CsvCell(cells[i]);
          }
          csv += "\r\n";
        }
        res.set_header("Content-Disposition", "attachment; filename=\"class.csv\"");
        res.set_content(csv, "text/csv; charset=utf-8");
      });
    });
    http.Post(api + "enrolment-codes", [this](const httplib::Request& req, httplib::Response& res) {
      AsScreener(req, res, [&](ScreeningStore& store, const std::string& screener) {
        // The clock is read once, so the expiry in the reply is reckoned from the same second as
        // the store's: a start of 1000 and a lifetime of 600 give 1600 in both.
        const int64_t now = service.Now();
        const std::string code =
            store.NewEnrolmentCode(screener, now, service.options_.enrolmentCodeLifetimeSeconds);
        Reply(res, 201,
              json{{"code", code},
                   {"expiresAt", now + service.options_.enrolmentCodeLifetimeSeconds}});
      });
    });
    http.Post(api + "class-list", [this](const httplib::Request& req, httplib::Response& res) {
      AsScreener(req, res, [&](ScreeningStore& store, const std::string&) {
        // Turns seconds since 1970 into ticks of 100 ns, 10,000,000 to the second: 86,400 seconds
        // are 864,000,000,000 ticks, one day after the epoch. The day is that of UTC, not of the
        // school's time zone.
        const auto today = class_list::CalendarDate::Of(ORVUtilities::DateTime::FromTicks(
            ORVUtilities::DateTime::UnixEpochTicks + service.Now() * 10'000'000,
            ORVUtilities::DateTimeKind::Utc));
        class_list::ClassList list;
        // Caught here because WithStore has no answer for this type. The return keeps a list that
        // was not read from reaching PutClassList.
        try {
          list = class_list::ReadClassListCsv(req.body, today);
        } catch (const class_list::ClassListError& e) {
          Refuse(res, 400, std::string("the class list cannot be read: ") + e.what());
          return;
        }
        store.PutClassList(list, service.Now());
        Reply(res, 200, json{{"children", list.children.size()}, {"classes", list.ClassNames()}});
      });
    });
    http.Get(api + "devices", [this](const httplib::Request& req, httplib::Response& res) {
      AsScreener(req, res, [&](ScreeningStore& store, const std::string&) {
        json devices = json::array();
        for (const DeviceRow& d : store.Devices()) {
          json j{{"id", d.id},
                 {"name", d.name},
                 {"enrolledBy", d.enrolledBy},
                 {"enrolledAt", d.enrolledAt}};
          // Null stands for a device that was not revoked; the line below does the same for one
          // that was not seen yet.
          j["revokedAt"] = d.revokedAt ? json(*d.revokedAt) : json(nullptr);
          j["lastSeenAt"] = d.lastSeenAt ? json(*d.lastSeenAt) : json(nullptr);
          devices.push_back(j);
        }
        Reply(res, 200, json{{"devices", devices}});
      });
    });
    http.Post(api + "devices/revoke", [this](const httplib::Request& req, httplib::Response& res) {
      AsScreener(req, res, [&](ScreeningStore& store, const std::string&) {
        const json body = Body(req);
        // The store answers false for an unknown device and for one revoked before, so a second
        // click gets a 404 and changes nothing.
        if (!store.RevokeDevice(Text(body, "id"), service.Now())) {
          Refuse(res, 404, "no such device, or it was revoked already");
          return;
        }
        Reply(res, 200, json{{"revoked", Text(body, "id")}});
      });
    });
  }

  void PageRoutes(httplib::Server& http) {
    for (const EmbeddedFile& file : EmbeddedFolder("dashboard")) {
      const std::string path = std::string("/") + file.name;
      const std::string type = ContentType(path);
      const std::string content(file.Text());
      // The text and type are captured by value, as the loop's locals are gone when a request
      // comes. Pages need no login; the data they ask for does.
      http.Get(path, [content, type](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Security-Policy", kPagePolicy);
        res.set_header("X-Frame-Options", "DENY");
        // The browser may keep the page but must ask again before using it. Setting the header
        // here also stops the handler in Mount from adding "no-store".
        res.set_header("Cache-Control", "no-cache");
        res.set_content(content, type);
      });
    }
    // With and without the slash, the browser ends at the full path, so relative links in the page
    // resolve below /dashboard/.
    http.Get("/dashboard", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/dashboard/index.html");
    });
    http.Get("/dashboard/", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/dashboard/index.html");
    });
    if (!service.options_.webRoot.empty()) {
      // A path that is not a folder fails here, while the server is being set up, and not later as
      // a 404 for each page.
      if (!http.set_mount_point("/", service.options_.webRoot.string()))
        throw std::runtime_error("the browser build " + service.options_.webRoot.string() +
                                 " is not a folder");
    } else {
      // Without a browser build the root has nothing of its own to show, so it leads to the
      // dashboard.
      http.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/dashboard/index.html");
      });
    }
  }
};

Service::Service(ServiceOptions options)
    : options_(std::move(options)), impl_(std::make_unique<Impl>(Impl{*this})) {
  {
    // The migration has a connection of its own, closed at the end of this block. It must finish
    // before the pool opens, so that requests find the current tables. If it fails, the exception
    // leaves the constructor and no service exists.
    auto db = OpenDatabase(options_.databaseUrl);
    Migrate(*db);
  }
  // A setting of 0 or less still gives one connection; with none, no request could get a lease.
  pool_ = std::make_unique<DatabasePool>(options_.databaseUrl,
                                         std::max(1, options_.databaseConnections));
}

// Defined here because deleting the Impl needs its full type, which only this file has.
Service::~Service() = default;

// Seconds since 1970 in UTC. A clock given in the options replaces the system's, and the handlers
// take their times from here, so it governs logins, codes and receipts alike.
int64_t Service::Now() const {
  if (options_.clock) return options_.clock();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Call it before the server listens, so that limits, headers and routes are in place for the first
// request.
void Service::Mount(httplib::Server& http) {
  // A whole test's session log is well under a megabyte; a class list less.
  http.set_payload_max_length(ORVHearingHelpers::kMaxSessionLogBytes + 65536);
  // Runs after a route has answered, so it can see what the route set: pages keep their
  // "no-cache", and replies without a rule, such as those with children's results, get "no-store".
  http.set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
    if (res.get_header_value("Cache-Control").empty()) res.set_header("Cache-Control", "no-store");
  });
  // Receives what WithStore lets through, such as the runtime_error of a failed password hash. The
  // exception's own text is not sent.
  http.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, const std::exception_ptr&) {
        Refuse(res, 500, "the server could not answer this request");
      });
  impl_->DeviceRoutes(http);
  impl_->LoginRoutes(http);
  impl_->DashboardRoutes(http);
  impl_->PageRoutes(http);
}

bool IsLoopbackHost(const std::string& host) {
  return host == "localhost" || host == "::1" || host == "[::1]" ||
         (host.size() > 4 && host.compare(0, 4, "127.") == 0);
}

RunningServer::RunningServer(Service& service, const ListenOptions& listen) {
  // One of the two files is enough to ask for HTTPS. With the other missing the start then fails,
  // and does not quietly fall back to plain HTTP.
  const bool tls = !listen.certificate.empty() || !listen.privateKey.empty();
  if (tls) {
    if (listen.certificate.empty() || listen.privateKey.empty())
      throw std::runtime_error("HTTPS needs both a certificate (--cert) and its key (--key)");
    auto secure =
        std::make_unique<httplib::SSLServer>(listen.certificate.c_str(), listen.privateKey.c_str());
    // The library does not throw for files it cannot load; it only reports the server as not
    // valid, so this has to be asked before binding.
    if (!secure->is_valid())
      throw std::runtime_error("the certificate " + listen.certificate.string() + " or the key " +
                               listen.privateKey.string() + " cannot be loaded");
    http_ = std::move(secure);
    https_ = true;
  } else {
    if (!IsLoopbackHost(listen.host))
      throw std::runtime_error(
          "plain HTTP is served on a loopback address only (" + listen.host +
          " is not one): give the certificate and key with --cert and --key for HTTPS");
    http_ = std::make_unique<httplib::Server>();
  }
  // The library listens with a backlog of 5: a school's devices coming back
  // online together would wait out TCP's one-second retry. Its socket is
  // noted here and given a longer backlog once it listens.
  auto socket = std::make_shared<int>(-1);
  // Setting a callback replaces the library's own, so its default options are applied first. The
  // number is shared because http_ keeps the callback after this constructor has returned.
  http_->set_socket_options([socket](socket_t fd) {
    httplib::default_socket_options(fd);
    *socket = fd;
  });
  // A connection that is kept alive holds a thread while it is open, so at least 4 are started,
  // even for a setting of 0. The library owns the pool made here and deletes it.
  const int threads = std::max(4, listen.threads);
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  http_->set_keep_alive_max_count(1000);
  http_->set_read_timeout(30);
  // Before the bind, because clients can connect as soon as the port is open.
  service.Mount(*http_);
  // The brackets belong to URLs; the socket calls want the bare address.
  const std::string host = listen.host == "[::1]" ? "::1" : listen.host;
  if (listen.port == 0) {
    // With port 0 the system picks a free port, and port_ tells the caller which one it was.
    port_ = http_->bind_to_any_port(host);
    if (port_ < 0) throw std::runtime_error("cannot listen on " + listen.host);
  } else {
    if (!http_->bind_to_port(host, listen.port))
      throw std::runtime_error("cannot listen on " + listen.host + ":" +
                               std::to_string(listen.port));
    port_ = listen.port;
  }
  // Calling listen again on a socket that listens already only changes its backlog. Connections
  // that arrive now wait there until the thread below accepts them.
  if (*socket >= 0) ::listen(*socket, SOMAXCONN);
  // Started last, so a failure above throws with no thread left to join. The thread uses `this`,
  // so the object must stay where it is. The wait below gives up after 5000 rounds of a
  // millisecond.
  thread_ = std::thread([this] { http_->listen_after_bind(); });
  // Running before this returns, so that Stop() always reaches the loop.
  for (int i = 0; i < 5000 && !http_->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The order matters: Wait() first would block for as long as the server runs. The join is needed
// too, since destroying a thread that was not joined ends the program.
RunningServer::~RunningServer() {
  Stop();
  Wait();
}

void RunningServer::Wait() {
  // After a join the thread is no longer joinable, so the destructor's call does nothing when the
  // owner has waited already.
  if (thread_.joinable()) thread_.join();
}

// Only tells the loop to end and does not wait for it; Wait() returns once the thread has
// finished.
void RunningServer::Stop() {
  if (http_) http_->stop();
}

}  // namespace server
