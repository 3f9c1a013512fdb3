// voucher-last-number-lookup over HTTP on the demo root: the outcome table of
// the two positioned reads, the answer's four lines and its errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-usunet.h"
#include "tests/e2e/voucher_detail_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
using namespace detail;

class LastNumber : public ListingDemoTest {
 protected:
  static Response ask(std::string_view key) {
    return call("voucher-last-number-lookup", datosh({kSession, kCompany, "\\CONTROL\\", key}));
  }
  // The key answered, after checking the four lines.
  static std::string answered(const Response& r) {
    std::vector<std::string> lines = trimmed(list_lines(r, "voucher-last-number-lookup"));
    EXPECT_EQ(lines.size(), 4u) << r.body;
    if (lines.size() != 4) return "";
    EXPECT_EQ(lines[0], "{\"CONSULTA\":[");
    EXPECT_EQ(lines[2], "{\"LLAVE\":\"  0000000\"}");
    EXPECT_EQ(lines[3], "]}");
    EXPECT_EQ(lines[1].size(), 22u);
    json j = json::parse(list_json(r));
    EXPECT_EQ(j["CONSULTA"].size(), 2u);
    return j["CONSULTA"][0]["LLAVE"].get<std::string>();
  }
  static void numbers(std::string_view prefix, std::initializer_list<const char*> numbers) {
    for (const char* n : numbers) store(voucher(std::string(prefix) + n));
  }
};

TEST_F(LastNumber, TheOutcomes) {
  // Branch 01 class 6: 000001 to 000450 (a few of them) and 899999 is not
  // there; branch 02 class 6 holds 900000 to 998999 only; branch 03 class 6
  // has 999500 above its low numbers; branch 04 class 6 holds 900000 and
  // 000007.  Branch 00 and 05 hold the neighbours.
  numbers("016", {"000001", "000200", "000450"});
  numbers("026", {"900000", "950000", "998999"});
  numbers("036", {"000010", "999500"});
  numbers("046", {"000007", "900000"});
  numbers("006", {"000300", "999999"});
  numbers("056", {"000100"});
  struct Case {
    const char* key;
    const char* want;
  };
  for (Case c : {Case{"016123456", "016000450"},  // whatever number the key carries
                 Case{"016      ", "016000450"},
                 Case{"026000001", "026000001"},  // only numbers from 900000 to 998999
                 Case{"036000001", "036000001"},  // one from 999000 up
                 Case{"046999999", "046000007"},  // 900000 itself is not below 900000
                 Case{"066000001", "066000001"},  // nothing under the branch
                 Case{"076000001", "076000001"}}) {  // nothing at all from there on
    EXPECT_EQ(answered(ask(c.key)), c.want) << c.key;
  }
  // The class digit: a key of another class is answered from that class's file.
  EXPECT_EQ(answered(ask("011000000")), "011000002");  // the demo's class-1 vouchers
  // An empty voucher file.
  write_records(class_file("012000000"), rec::FACTURA_SERVICIOS, {});
  EXPECT_EQ(answered(ask("012000009")), "012000009");
}

TEST_F(LastNumber, TheKeyAsSent) {
  numbers("016", {"000001", "000450"});
  // A "*" of the key stays a "*", a quote becomes a blank: the answer is JSON.
  EXPECT_EQ(answered(ask("0*7000001")), "0*7000001");
  EXPECT_EQ(answered(ask("0\"7000001")), "0 7000001");
  // A blank third character reads the class-0 file.
  store(voucher("07 000123"), class_file("070000000"));
  EXPECT_EQ(answered(ask("07 000001")), "07 000123");
  // Only the first 100 characters of "datosh" count.
  std::string dir = std::string(kCompany);
  Response r = call("voucher-last-number-lookup",
                    datosh({kSession, dir, std::string(30, 'P'), "016000999"}));  // 29+1+7+1+30+1 = 69: the key fits
  EXPECT_EQ(answered(r), "016000450");
  r = call("voucher-last-number-lookup", datosh({kSession, dir, std::string(59, 'P'), "016000999"}));
  EXPECT_EQ(answered(r), "01       ");  // cut at the 100th character: "01"
}

TEST_F(LastNumber, Errors) {
  remove_file(class_file("018000000"));
  ErrorPage e = error_page(ask("018000001").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-8.DAT");
  EXPECT_EQ(e.programa_id, "voucher-last-number-lookup");
  remove_file(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"));
  e = error_page(ask("011000001").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT");
  e = error_page(call("voucher-last-number-lookup", datosh({"999999999999999XXXXXXXXXXXXXX", kCompany})).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "UM");
}

TEST_F(LastNumber, AMissingWebConfigurationIsMadeAndAnswered) {
  const std::string usunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  remove_file(usunet);
  ErrorPage e = error_page(ask("011000001").body);
  EXPECT_EQ(e.statuscode, "Vali");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(e.programa_id, "Kq");
  EXPECT_EQ(records_of(usunet, rec::ARCHIVO_USUNET).size(), 1u);
  e = error_page(ask("011000001").body);  // the record made is blank
  EXPECT_EQ(e.statuscode, "Vali");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuarios");
}

}  // namespace
}  // namespace ips::test
