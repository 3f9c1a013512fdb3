// No number a request carries stops the host: a table of hostile numbers
// (a point followed by hundreds of zeros, ten thousand digits, overpunched
// signs, a value past 128 bits ...) put into the number items of every
// endpoint that has one, as the modules describe their items (ips-host
// --describe, read when the test runs), into the items that endpoints read
// by name as numbers, and into the named form fields that endpoints read as
// numbers.  One host on the demo root serves the whole table; after each
// batch of requests it is the same process and answers a lookup, and every
// request is answered with an ordinary page.  A host that dies is a failure
// of the request that killed it (found by posting the batch's unanswered
// requests again one at a time), and is started again for the rest.  In the
// sanitizer pass (IPS_E2E_BUILD) the host's log holds no sanitizer's report.
#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"

namespace ips::test {
namespace {

namespace fs = std::filesystem;

// ---- the hostile numbers ------------------------------------------------------

struct Hostile {
  const char* label;
  std::string text;
};

std::string repeated(std::string_view piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

const std::vector<Hostile>& hostile_numbers() {
  static const std::vector<Hostile> table = {
      {"a point, 140 zeros and a one", "0." + std::string(140, '0') + "1"},
      {"72 bytes of overpunched groups",
       "00}00.000000000100}00.000000000100}00.000000000100}00.000000000100}00.00"},
      {"10,000 digits", repeated("1234567890", 1000)},
      {"a point and 400 zeros", "0." + std::string(400, '0')},
      {"10,000 digits after the point", "0." + repeated("9876543210", 1000)},
      {"minus zero", "-0"},
      {"1e309", "1e309"},
      {"a point alone", "."},
      {"digits with an overpunched last byte", "1234567}"},
      {"overpunch bytes alone", "{}ABCDEFGHIJKLMNOPQR"},
      {"2 to the 128th", "340282366920938463463374607431768211456"},
      {"below minus 2 to the 127th", "-170141183460469231731687303715884105729"},
      {"39 nines, a point and 39 nines", std::string(39, '9') + "." + std::string(39, '9')},
      {"signs and points", "--1..2++3,4-"},
  };
  return table;
}

// ---- what the modules describe of their items ---------------------------------

struct DescribedItem {
  std::string name;
  size_t width = 0;
  bool number = false;
};

struct DescribedEndpoint {
  std::string module;
  std::vector<DescribedItem> items;
};

// ips-host --describe of every deliverable module, parsed: each module's
// heading and the rows of its items' table ("| 7 | nit | 10 | number |").
std::vector<DescribedEndpoint> described_endpoints(std::string* error) {
  const std::string dir = make_temp_folder("ips-hostile-describe");
  const int st = std::system(("unset IPS_E2E_LOADS IPS_E2E_UNDECLARED IPS_E2E_BUILD; " + shell_word(host_program()) +
                              " --modules " + shell_word(module_folder()) + " --describe > " + dir + "/out 2> " +
                              dir + "/err")
                                 .c_str());
  const std::string out = file_bytes(dir + "/out");
  if (st != 0) *error = "ips-host --describe failed: " + file_bytes(dir + "/err");
  fs::remove_all(dir);
  std::vector<DescribedEndpoint> all;
  static const std::regex row(R"(^  \| \d+ \| (\S+) \| (\d+) \| (number|text) \|$)");
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (line.rfind("## ", 0) == 0) {
      all.push_back({line.substr(3), {}});
    } else if (!all.empty() && std::regex_match(line, m, row)) {
      all.back().items.push_back({m[1], std::stoul(m[2]), m[3] == "number"});
    }
  }
  return all;
}

// The names of the items that some endpoint reads by name as a number
// (Request::item_number, or the item's text given to a number's read),
// from the sources of the endpoints and routines: such an item may be
// described as text, cut to its width.
std::set<std::string> items_read_as_numbers() {
  std::set<std::string> names;
  static const std::regex by_name(R"re(item_number\("([^"]+)"\))re");
  static const std::regex parsed(R"re((text_to_number|text_to_unsigned_whole)\([^;]*\bitem\("([^"]+)"\))re");
  for (const char* room : {"endpoints", "routines"}) {
    for (const auto& e : fs::recursive_directory_iterator(fs::path(IPS_SOURCE_DIR) / room)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string text = file_bytes(e.path().string());
      for (std::sregex_iterator i(text.begin(), text.end(), by_name), end; i != end; ++i) names.insert((*i)[1]);
      for (std::sregex_iterator i(text.begin(), text.end(), parsed), end; i != end; ++i) names.insert((*i)[2]);
    }
  }
  return names;
}

// The named form fields that endpoints read as numbers (a date, a code, a
// page's count, a measure) or as lines whose pieces are numbers ("LIN-001"
// and the like), by module.  The modules' descriptions list the items of
// "datosh" only; these fields are named in their endpoints' code and in
// docs/endpoints.md, so the table is kept here.
const std::map<std::string, std::vector<std::string>>& number_fields() {
  static const std::map<std::string, std::vector<std::string>> table = {
      {"revenue-by-payment-report", {"fecha_inicial", "fecha_final", "nit", "tipo_fact"}},
      {"prevention-report-build", {"fecha_ini", "fecha_fin"}},
      {"prevention-report-revised", {"fecha_ini", "fecha_fin"}},
      {"patient-activity-report", {"paciente_w"}},
      {"operator-voucher-count-report", {"tipo_operador_w", "numero_w", "nit_w"}},
      {"surgery-billing-report", {"medico_w", "entidad_w"}},
      {"division-charge-totals-report", {"cliente_w", "medico_w"}},
      {"billing-period-report", {"clase_w", "cliente_w", "medico_w"}},
      {"service-unit-list", {"codigo"}},
      {"quality-indicator-summary", {"nit"}},
      {"ordered-vs-billed-report", {"fecha_inicio", "fecha_fin"}},
      {"ordered-billed-older", {"fecha_inicio", "fecha_fin"}},
      {"maternal-measure-save",
       {"fecha", "gesta_prev", "edad_gesta", "peso", "talla", "imc", "embarazo", "alt_uterfur", "tens_media",
        "hemoglob"}},
      {"child-growth-save",
       {"edad_dias", "fecha", "peso", "talla", "imc", "per_cef", "estad_peso", "estad_talla", "estad_peso_talla",
        "estad_per_cef", "estad_imc"}},
      {"service-transfer", {"fecha"}},
      {"professional-record-json", {"cod_prof"}},
      {"history-folio-transfer", {"folio_lnk"}},
      {"dental-folio-transfer", {"folio_lnk"}},
      {"evolution-period-report", {"medico_w"}},
      {"procedure-supplies-report", {"cliente_w", "medico_w"}},
      {"professional-roster", {"codigo"}},
      {"vaccination-care-export", {"contador"}},
      {"article-search-popup", {"paginacion"}},
      {"professional-search-popup", {"paginacion"}},
      {"diagnosis-search-popup", {"paginacion"}},
      {"procedure-search-popup", {"paginacion"}},
      {"patient-search-popup", {"paginacion"}},
      {"professional-special-schedules", {"PROFESIONAL", "MEDICO"}},
      // Lines of pieces, some of them numbers.
      {"surgery-tariff-table", {"TAB-001", "TAR-001"}},
      {"voucher-record-save", {"LIN-001"}},
      {"stock-movement-record-save", {"LIN-000", "LIN-001"}},
      {"objection-record-save", {"LIN-001", "DET-011", "CONTAB", "CONTAB2", "VALORES"}},
      {"cash-receipt-posting", {"LIN-001"}},
      {"risk-bill-receipt-posting", {"LIN-001"}},
      {"credit-note-edit", {"LIN-001"}},
      {"remittance-editor", {"LIN-001"}},
      {"remittance-invoice-assign", {"LIN-001"}},
      {"einvoice-dispatch", {"LIN-001"}},
      {"einvoice-dispatch-early", {"LIN-001"}},
      {"care-package-maintenance", {"LIN-001"}},
      {"voucher-rewrite", {"LIN-001"}},
      {"care-package-edit", {"LIN-001"}},
      {"furips-remittance-editor", {"LIN-001"}},
      {"newborn-record-editor", {"LIN-001"}},
      {"dispensing-control", {"LIN-001"}},
      {"drug-price-report-file", {"LIN-001"}},
      {"patient-note-save", {"LIN-001"}},
      {"authorization-maintenance", {"LIN-001"}},
      {"objection-lift-record", {"LIN-001"}},
      {"invoice-payment-posting", {"FACT-001", "ABON-001"}},
  };
  return table;
}

// A line field's value: the hostile number in each of its pieces.
std::string as_line(const std::string& value) {
  std::string line = value;
  for (int i = 1; i < 12; ++i) line += "|" + value;
  return line;
}

// ---- the requests ---------------------------------------------------------------

const std::string kNoSession(29, 'X');

struct Case {
  Case(std::string m, std::string w, Fields f) : module(std::move(m)), what(std::move(w)), fields(std::move(f)) {}
  std::string module;
  std::string what;  // the item or field and the number, for the report
  Fields fields;
  Response answer = {};
  bool answered = false;
  bool left_out = false;  // its endpoint had ended the host already
};

// "datosh" for `e`: the frame's first items as the demo root takes them,
// the hostile value in the items `hostile` names, every other item empty.
std::string datosh_for(const DescribedEndpoint& e, const std::string& session, const std::set<size_t>& hostile,
                       const std::string& value) {
  std::string out;
  for (size_t i = 0; i < e.items.size(); ++i) {
    const std::string& n = e.items[i].name;
    std::string v;
    if (hostile.count(i)) v = value;
    else if (n == "session-key") v = session;
    else if (n == "company-dir") v = kCompany;
    else if (n == "path-piece") v = "\\CONTROL\\";
    else if (n == "month") v = "01";
    out += (i ? "|" : "") + v;
  }
  return out;
}

// An answer the README names: an ordinary page of 200, whatever it holds (a
// plain answer, a list, the error page, or a page of the endpoint's own,
// blank where its description says so: a module that sends nothing is
// answered 500), but the error page of a failure inside the module ("99"
// "ERROR INTERNO"), which no item a request sends may cause.
bool ordinary(const Response& r) { return r.status == 200 && r.body.find("ERROR INTERNO") == std::string::npos; }

// A sanitizer's report in a host's log ("...cpp:101:33: runtime error: ...",
// "ERROR: AddressSanitizer: ..."), the lines around it.
std::string sanitizer_report(const std::string& log) {
  static const std::regex report(R"((\.(cpp|h|cc):\d+:\d+: runtime error:|==\d+==ERROR: \w+Sanitizer|SUMMARY: \w+Sanitizer))");
  std::smatch m;
  if (!std::regex_search(log, m, report)) return "";
  const size_t at = static_cast<size_t>(m.position(0));
  const size_t from = log.rfind('\n', at > 2000 ? at - 2000 : 0);
  return log.substr(from == std::string::npos ? 0 : from, 6000);
}

class HostileNumbers : public DemoTest {
 protected:
  struct Death {
    std::string module, what;
    int exit;
    std::string report;
  };

  // Whether the host is the one `pid` and serves: not ended, and a lookup of
  // the demo answers as ever.
  bool serving(pid_t pid) {
    if (!host().running() || host().pid() != pid) return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z') return false;
    Response r = post("city-code-lookup", {{"datosh", datosh({kSession, kCompany, "01", "11001", "0000"})}});
    return r.status == 200 && r.body.rfind("00|BOGOTA", 0) == 0;
  }

  // The host ended (or stopped serving): reaps it and starts it again on
  // the same root; its exit and what a sanitizer said of it since the last
  // start.
  Death start_again(const Case& c) {
    const std::string log = host().log();
    Death d{c.module, c.what, host().kill(), sanitizer_report(log.substr(std::min(log_seen_, log.size())))};
    host().restart();
    log_seen_ = host().log().size();
    return d;
  }
  void note_death(const Case& c) {
    deaths_.push_back(start_again(c));
    killed_.insert(c.module);
  }

  // Posts the cases in batches, `kClerks` at once; after each batch the
  // host must be the same process and serve.  When it is not, the batch's
  // unanswered cases go again one at a time, each followed by the same
  // look, so that the case that ends the host is the one named.
  void post_all(std::vector<Case>& cases) {
    constexpr size_t kClerks = 4, kBatch = 64;
    for (size_t first = 0; first < cases.size(); first += kBatch) {
      const size_t last = std::min(cases.size(), first + kBatch);
      const pid_t pid = host().pid();
      std::atomic<size_t> next{first};
      std::vector<std::thread> clerks;
      for (size_t k = 0; k < kClerks; ++k)
        clerks.emplace_back([&] {
          HttpConnection c(host().port());
          for (size_t i; (i = next++) < last;) {
            if ((cases[i].left_out = killed_.count(cases[i].module) > 0)) continue;
            cases[i].answer = c.request("POST", "/" + cases[i].module, url_encode(cases[i].fields),
                                        {{"Content-Type", "application/x-www-form-urlencoded"}});
            cases[i].answered = cases[i].answer.status != 0;
          }
        });
      for (std::thread& t : clerks) t.join();
      if (serving(pid)) continue;
      // The host ended in the batch: it is started again, and the batch's
      // unanswered cases go alone.
      const Death batch = start_again(Case(cases[first].module, "the batch from " + cases[first].what, {}));
      bool named = false;
      for (size_t i = first; i < last; ++i) {
        if (cases[i].answered || cases[i].left_out) continue;
        if ((cases[i].left_out = killed_.count(cases[i].module) > 0)) continue;
        const pid_t now = host().pid();
        cases[i].answer = post(cases[i].module, cases[i].fields);
        cases[i].answered = cases[i].answer.status != 0;
        if (!serving(now)) {
          note_death(cases[i]);
          named = true;
        }
      }
      // No case of the batch ends it alone: the batch is named.
      if (!named) deaths_.push_back(batch);
    }
  }

  // Fails the test with every case not answered with an ordinary page, every
  // death and every sanitizer's report; the counts go to the test's output.
  void expect_all_answered(const std::vector<Case>& cases, const std::string& table) {
    size_t ordinary_pages = 0, left_out = 0;
    std::map<std::string, std::string> bad;  // module -> the first case not answered so
    for (const Case& c : cases) {
      if (c.left_out) {
        ++left_out;
      } else if (ordinary(c.answer)) {
        ++ordinary_pages;
      } else if (!bad.count(c.module) && !killed_.count(c.module)) {
        bad[c.module] = c.what + ": " + std::to_string(c.answer.status) + " " + c.answer.error + " " +
                        c.answer.body.substr(0, 300);
      }
    }
    std::set<std::string> killers;
    for (const Death& d : deaths_) killers.insert(d.module);
    std::cout << table << ": " << cases.size() << " requests, " << ordinary_pages << " answered with a page, "
              << deaths_.size() << " ended the host (" << killers.size() << " endpoints), " << left_out
              << " left out after their endpoint had\n";
    for (const Death& d : deaths_) {
      ADD_FAILURE() << d.module << " (" << d.what << ") ended the host: exit " << d.exit << "\n" << d.report;
    }
    for (const auto& [module, what] : bad)
      ADD_FAILURE() << module << " did not answer an ordinary page: " << what;
    if (!killers.empty()) {
      std::string list;
      for (const std::string& k : killers) list += (list.empty() ? "" : " ") + k;
      std::cout << table << ": the endpoints that ended the host: " << list << "\n";
    }
    const std::string report = sanitizer_report(host().log().substr(std::min(log_seen_, host().log().size())));
    EXPECT_EQ(report, "") << "a sanitizer's report in the host's log";
  }

  void SetUp() override {
    DemoTest::SetUp();
    if (!host_) return;
    log_seen_ = host().log().size();
    std::string error;
    endpoints_ = described_endpoints(&error);
    ASSERT_EQ(error, "");
    ASSERT_GT(endpoints_.size(), 500u) << "the modules folder describes too few modules";
  }

  std::vector<DescribedEndpoint> endpoints_;
  std::vector<Death> deaths_;
  // The endpoints that ended the host: their later cases are left out, so
  // that a host that every case kills is not started again for each.
  std::set<std::string> killed_;
  size_t log_seen_ = 0;
};

// Every number item of every endpoint that has one, and every item an
// endpoint reads by name as a number: with a key that is no session's (the
// frame reads the items before it looks at the session: all of them at
// once, each hostile number in turn), and with the demo's session, one item
// at a time, so that the work reads it too.
TEST_F(HostileNumbers, InTheItemsOfEveryEndpoint) {
  const std::set<std::string> by_name = items_read_as_numbers();
  ASSERT_FALSE(by_name.empty());
  std::vector<Case> cases;
  size_t reached = 0, items = 0;
  for (const DescribedEndpoint& e : endpoints_) {
    std::set<size_t> targets;
    for (size_t i = 0; i < e.items.size(); ++i)
      if (e.items[i].number || by_name.count(e.items[i].name)) targets.insert(i);
    if (targets.empty()) continue;
    ++reached;
    items += targets.size();
    for (const Hostile& h : hostile_numbers()) {
      cases.emplace_back(e.module, std::string("every number item, no session: ") + h.label,
                         Fields{{"datosh", datosh_for(e, kNoSession, targets, h.text)}});
      for (size_t t : targets)
        cases.emplace_back(e.module, e.items[t].name + ": " + h.label,
                           Fields{{"datosh", datosh_for(e, kSession, {t}, h.text)}});
    }
  }
  std::cout << "items: " << reached << " endpoints with " << items << " items read as numbers\n";
  EXPECT_GE(reached, 173u);
  post_all(cases);
  expect_all_answered(cases, "items");
}

// The two requests of the report, as it gives them: the appointment book's
// item 21 (VALOR_CIT, a number of 14) with a point and 140 zeros before a
// one, and with 72 bytes of overpunched groups, under a key that is no
// session's.  Each is answered the error page of a key without a session,
// and the host serves on.
TEST_F(HostileNumbers, TheTwoRequestsOfTheReport) {
  const auto book = std::find_if(endpoints_.begin(), endpoints_.end(),
                                 [](const DescribedEndpoint& e) { return e.module == "appointment-book-endpoint"; });
  ASSERT_NE(book, endpoints_.end());
  ASSERT_GE(book->items.size(), 21u);
  ASSERT_EQ(book->items[20].name, "VALOR_CIT");
  ASSERT_TRUE(book->items[20].number);
  for (const Hostile& h : {hostile_numbers()[0], hostile_numbers()[1]}) {
    const pid_t pid = host().pid();
    Response r = post("appointment-book-endpoint", {{"datosh", datosh_for(*book, kNoSession, {20}, h.text)}});
    EXPECT_EQ(r.status, 200) << h.label << ": " << r.error;
    expect_error_page_of(r, "KQ-2", "UM", kNoSession, h.label);
    EXPECT_EQ(sanitizer_report(host().log()), "") << h.label;
    if (serving(pid)) continue;
    const Death d = start_again(Case("appointment-book-endpoint", h.label, {}));
    ADD_FAILURE() << h.label << ": the host does not serve after it (exit " << d.exit << ")\n" << d.report;
  }
}

// The named form fields that endpoints read as numbers, each hostile
// number in turn, on the demo's session.
TEST_F(HostileNumbers, InTheNamedNumberFields) {
  std::map<std::string, const DescribedEndpoint*> of;
  for (const DescribedEndpoint& e : endpoints_) of[e.module] = &e;
  std::vector<Case> cases;
  size_t fields = 0;
  for (const auto& [module, names] : number_fields()) {
    ASSERT_TRUE(of.count(module)) << module << " is no module the host describes";
    const DescribedEndpoint& e = *of.at(module);
    for (const std::string& name : names) {
      ++fields;
      const bool line = name.find('-') != std::string::npos || name.rfind("CONTAB", 0) == 0 || name == "VALORES";
      for (const Hostile& h : hostile_numbers())
        cases.emplace_back(module, name + ": " + h.label,
                           Fields{{"datosh", datosh_for(e, kSession, {}, "")}, {name, line ? as_line(h.text) : h.text}});
    }
  }
  std::cout << "fields: " << number_fields().size() << " endpoints with " << fields << " named fields\n";
  post_all(cases);
  expect_all_answered(cases, "fields");
}

}  // namespace
}  // namespace ips::test
