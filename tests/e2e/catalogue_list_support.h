// What the catalogue list and popup tests on the demo root share: the demo
// installation's web configuration and company record, an answer read as
// JSON, a list's codes, the web configuration changed for a frame's checks,
// and the frame that makes a missing web configuration and answers "Vali".
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"
#include "vocabulary/fixed.h"
#include "vocabulary/record.h"

namespace ips::test {

inline const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
inline const std::string kCompanyRecord = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");
// A session key the demo installation does not hold.
inline const std::string kUnknownSession = "999999999999999XXXXXXXXXXXXXX";

inline nlohmann::json parse(const Response& r) { return nlohmann::json::parse(latin1_to_utf8(r.body)); }
inline std::string s(const nlohmann::json& v) { return v.get<std::string>(); }
inline std::string blanks(size_t n) { return std::string(n, ' '); }

// The values of `field` of every element of the list `list`, their trailing
// blanks cut, checked to close with a blank element (which is left out).
inline std::vector<std::string> list_codes(const Response& r, const std::string& list, const std::string& field) {
  std::vector<std::string> out;
  const nlohmann::json j = parse(r);
  for (const nlohmann::json& e : j[list]) out.push_back(std::string(rtrim(s(e[field]))));
  EXPECT_FALSE(out.empty()) << r.body.substr(0, 200);
  if (out.empty()) return out;
  EXPECT_EQ(out.back(), "") << "the blank closing element";
  out.pop_back();
  return out;
}

// The web configuration record with its user item and number changed.
inline void set_config(std::string_view user, long long number) {
  Record u(rec::ARCHIVO_USUNET);
  u.assign(records_of(kUsunet, rec::ARCHIVO_USUNET).at(0));
  u.put(rec::usunet::USUARIO, user);
  u.set(rec::usunet::NUMERO, number);
  put_record(kUsunet, rec::ARCHIVO_USUNET, u.bytes());
}

// An error page only: no list line went before it.
inline void expect_only_error(const Response& r, std::string_view code, std::string_view text,
                              std::string_view detail, const std::string& what = "") {
  EXPECT_EQ(lines_of(r.body).size(), 1u) << what << ": " << r.body.substr(0, 200);
  expect_error_page_of(r, code, text, detail, what);
}

using ErrorCheck = void (*)(const Response&, std::string_view, std::string_view, std::string_view,
                            const std::string&);

// The frame that makes a missing web configuration and answers "Vali", on a
// fresh demo root: a web configuration file without its record is answered
// as the file's failure "10" under the endpoint's identifier; a blank user
// "Falta configurar usuario"; a missing file is made, and the answer is
// "Falta configurar usuarios".  `ask` asks the endpoint with the demo
// session; `expect` checks each answer.
inline void expect_created_vali_frame(const std::function<Response()>& ask, std::string_view identifier,
                                      ErrorCheck expect = expect_error_page_of) {
  const std::vector<std::string> config = records_of(kUsunet, rec::ARCHIVO_USUNET);
  write_records(kUsunet, rec::ARCHIVO_USUNET, {});
  expect(ask(), "10", "ARCHIVO-USUNET", identifier, "a configuration file without its record");
  write_records(kUsunet, rec::ARCHIVO_USUNET, config);
  set_config("", 1);
  expect(ask(), "Vali", "Falta configurar usuario", "Kq", "a blank user");
  remove_file(kUsunet);
  expect(ask(), "Vali", "Falta configurar usuarios", "Kq", "a missing configuration");
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u) << "the configuration made";
}

}  // namespace ips::test
