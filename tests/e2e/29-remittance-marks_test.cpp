// remittance-invoice-mark and remittance-invoice-unmark over HTTP: the RIPS
// mark put on the closed invoices of a remittance's table (one that named
// another remittance marked with this one's number) and taken back, and their
// answers through the plain page.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "records/archivo-usunet.h"
#include "tests/e2e/refused_write_support.h"
#include "tests/e2e/remittance_support.h"

namespace ips::test {
namespace {
using namespace remit;

class RemittanceMarks : public DemoTest {
 protected:
  static ErrorPage run(std::string_view module, std::string_view nro) {
    return error_page(call(std::string(module), datosh({kSession, kCompany, "01", nro})).body);
  }
  static std::string state(std::string_view key) {
    Record h = header_record(key);
    return h.str(n::ENVIO_NUM) + h.str(n::SEGRIPS_NUM);
  }
};

TEST_F(RemittanceMarks, MarkThenUnmarkEveryKindOfEntry) {
  put_invoices({{"P000001", 0},                 // closed, in no remittance: marked
                {"P000002", 123},               // closed, in this one: marked
                {"P000003", 124},               // closed, of another remittance: marked, this one's number
                {"P000004", 123, "20300115", "0"},  // open: not marked
                {"P000005", 0, "20300115", "2"},    // annulled: not marked
                {"P000006", 123}});             // at entry 4500
  Record r = remittance("000123", {"P000001", " 000000", "P000002", "P000003", "P000004", "P000005",
                                   "P000999", "X000000", "P000002"});
  r.put(e::factura(4500), "P000006");
  put_remittance(r);

  ErrorPage p = run("remittance-invoice-mark", "123");
  EXPECT_EQ(p.statuscode, "00");
  EXPECT_EQ(p.datosrecibidos, "Proceso terminado");
  EXPECT_EQ(p.programa_id, "remittance-invoice-mark");
  struct Row {
    const char* key;
    const char* marked;
    const char* unmarked;
  };
  const std::vector<Row> rows = {{"P000001", "000123S", "000123N"}, {"P000002", "000123S", "000123N"},
                                 {"P000003", "000123S", "000123N"}, {"P000004", "000123N", "000123N"},
                                 {"P000005", "000000N", "000000N"}, {"P000006", "000123S", "000123N"}};
  for (const Row& row : rows) EXPECT_EQ(state(row.key), row.marked) << row.key;

  const std::string before_unmark = stored_header("P000001");
  p = run("remittance-invoice-unmark", "1000123");  // the last six digits
  EXPECT_EQ(p.statuscode, "00");
  EXPECT_EQ(p.datosrecibidos, "Proceso terminado");
  EXPECT_EQ(p.programa_id, "remittance-invoice-unmark");
  for (const Row& row : rows) EXPECT_EQ(state(row.key), row.unmarked) << row.key;
  std::string after = stored_header("P000001");
  after[n::SEGRIPS_NUM.offset] = 'S';
  EXPECT_EQ(after, before_unmark) << "the unmark changes the mark only";
  EXPECT_EQ(stored_remittance("000123").bytes(), r.bytes()) << "the remittance is only read";
}

TEST_F(RemittanceMarks, ARemittanceThatDoesNotExistIsKq101) {
  for (const char* module : {"remittance-invoice-mark", "remittance-invoice-unmark"}) {
    ErrorPage p = run(module, "000444");
    EXPECT_EQ(p.statuscode, "KQ-1") << module;
    EXPECT_EQ(p.datosrecibidos, "01") << module;
    EXPECT_EQ(p.programa_id, module);
  }
}

TEST_F(RemittanceMarks, AMissingHeaderFileIsAnsweredNotPassedOver) {
  put_remittance(remittance("000450", {"P000001"}));
  std::vector<std::string> keep = records_of(kHeaders, rec::ARCHIVO_NUMERACION);
  remove_file(kHeaders);
  ErrorPage mark = run("remittance-invoice-mark", "000450");
  ErrorPage unmark = run("remittance-invoice-unmark", "000450");
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, keep);
  for (const ErrorPage& p : {mark, unmark}) {
    EXPECT_EQ(p.statuscode, "35");
    EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-NUMER.DAT");
  }
  EXPECT_EQ(mark.programa_id, "remittance-invoice-mark");
}

// A header that refuses its rewrite stops the mark (or the unmark) with its
// file's answer: the headers of the step of a thousand before it in the
// table keep their change, those of its own step keep theirs; the request
// sent again changes the rest.
TEST_F(RemittanceMarks, AHeaderThatFailsLeavesTheStepsBeforeItChanged) {
  std::vector<Invoice> invoices;
  std::vector<std::string> keys;
  for (int k = 1; k <= 1002; ++k) {
    keys.push_back("Q" + digits(k, 6));
    invoices.push_back({keys.back(), 0});
  }
  put_invoices(invoices);
  put_remittance(remittance("000123", keys));
  auto states = [] {
    std::map<std::string, std::string> out;
    for (const std::string& raw : records_of(kHeaders, rec::ARCHIVO_NUMERACION)) {
      Record h(rec::ARCHIVO_NUMERACION);
      h.assign(raw);
      out[h.str(n::LLAVE_NUM)] = h.str(n::ENVIO_NUM) + h.str(n::SEGRIPS_NUM);
    }
    return out;
  };
  struct Case {
    const char* module;
    const char* before;
    const char* after;
  } cases[] = {{"remittance-invoice-mark", "000000N", "000123S"}, {"remittance-invoice-unmark", "000123S", "000123N"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    {
      RefusedWrite refused(kHeaders, "Q001002");
      ErrorPage p = run(c.module, "123");
      EXPECT_NE(p.statuscode, "00");
      EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-NUMER.DAT");
      std::map<std::string, std::string> s = states();
      EXPECT_EQ(s.at("Q000001"), c.after);
      EXPECT_EQ(s.at("Q001000"), c.after);
      EXPECT_EQ(s.at("Q001001"), c.before);
      EXPECT_EQ(s.at("Q001002"), c.before);
    }
    EXPECT_EQ(run(c.module, "123").statuscode, "00");
    const std::map<std::string, std::string> s = states();
    for (const std::string& key : keys) EXPECT_EQ(s.at(key), c.after) << key;
  }
}

// The missing web configuration of each remittance endpoint: the file made
// anew, then its blank user item.
TEST_F(RemittanceMarks, AMissingWebConfigurationIsAnsweredInEachEndpointsForm) {
  const std::string usunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  const std::vector<std::string> config = records_of(usunet, rec::ARCHIVO_USUNET);
  struct Case {
    const char* module;
    const char* code;
    const char* created;
    const char* blank;
  };
  for (Case c : {Case{"remittance-editor", "KQ-2", "Falta configurar usuarios", "Falta configurar usuarios"},
                 Case{"remittance-invoice-assign", "KQ-2", "Falta configurar usuarios", "Falta configurar usuarios"},
                 Case{"remittance-invoice-list", "KQ-2", "Falta configurar usuarios", "Falta configurar usuarios"},
                 Case{"remittance-file-import", "KQ-2", "Falta configurar usuarios", "Falta configurar usuarios"},
                 Case{"remittance-invoice-mark", "Vali", "Falta configurar usuarios", "Falta configurar usuario"},
                 Case{"remittance-invoice-unmark", "Vali", "Falta configurar usuarios", "Falta configurar usuario"}}) {
    remove_file(usunet);
    ErrorPage created = error_page(call(c.module, datosh({kSession, kCompany, "01", "1"})).body);
    EXPECT_EQ(created.statuscode, c.code) << c.module;
    EXPECT_EQ(created.datosrecibidos, c.created) << c.module;
    EXPECT_EQ(created.programa_id, "Kq") << c.module;
    ErrorPage blank = error_page(call(c.module, datosh({kSession, kCompany, "01", "1"})).body);
    EXPECT_EQ(blank.statuscode, c.code) << c.module;
    EXPECT_EQ(blank.datosrecibidos, c.blank) << c.module;
  }
  write_records(usunet, rec::ARCHIVO_USUNET, config);
}

}  // namespace
}  // namespace ips::test
