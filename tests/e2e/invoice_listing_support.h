// Invoice headers and service vouchers laid for the invoice listings' tests:
// a header of a few fields and a voucher of a few lines, written into the
// company's files beside the running host.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"
#include "tests/e2e/demo_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test::listing {

namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;

struct Header {
  std::string key = "", state = "1";
  long long nit = 800111222;
  std::string payer = "ENTIDAD UNO", admission = "20240301", discharge = "20240315";
  std::vector<long long> values_cents = {};  // value table entries 1 on
  std::string capitation = "";          // blank: none
  std::string agreement = "A1";
};

inline std::string raw(const Header& x) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, x.key);
  h.put(n::ESTADO_NUM, x.state);
  h.set(n::NIT_NUM, x.nit);
  h.put(n::DESCRIP_NUM, x.payer);
  h.put(n::FECHA_ING, x.admission);
  h.put(n::FECHA_RET, x.discharge);
  h.put(n::CONVENIO_NUM, x.agreement);
  if (!x.capitation.empty()) h.put(n::FACTCAPIT_NUM, x.capitation);
  for (size_t k = 0; k < x.values_cents.size(); ++k) {
    h.put(n::FECHA_FACT(static_cast<int>(k) + 1), "202403");
    h.set(n::VLR_FACT(static_cast<int>(k) + 1), Decimal(x.values_cents[k], 2));
  }
  return std::string(h.bytes());
}

struct Line {
  std::string code;
  long long value_cents, quantity_cents = 100;
};
struct Voucher {
  std::string key = "", invoice = "";  // key: branch (2), class digit, number (6)
  std::vector<Line> lines = {};
  long long deduction_cents = 0;
  std::string patient = "000000073100001", date = "20240310", table = "  ";
};

inline std::string raw(const Voucher& x) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, x.key);
  v.put(fs::FECHA, x.date);
  v.put(fs::FACTURA, x.invoice);
  v.put(fs::ID_HISTORIA, x.patient);
  v.put(fs::TARIF, x.table);
  v.set(fs::VALOR_DES_CON_SIGNO, Decimal(x.deduction_cents, 2));
  for (size_t i = 0; i < x.lines.size(); ++i) {
    const int slot = static_cast<int>(i) + 1;
    v.put(at(fs::line_at(slot) + 5, 12), x.lines[i].code);
    v.set(fs::CANT(slot), Decimal(x.lines[i].quantity_cents, 2));
    v.set(fs::VLR(slot), Decimal(x.lines[i].value_cents, 2));
  }
  return std::string(v.bytes());
}

inline std::string company(const Layout& l) { return demo::Writer::company(l.default_name); }

inline void lay_headers(const std::vector<Header>& headers) {
  std::vector<std::string> raws;
  for (const Header& h : headers) raws.push_back(raw(h));
  write_records(company(rec::ARCHIVO_NUMERACION), rec::ARCHIVO_NUMERACION, raws);
}

// The vouchers into the class file of their class digit (all eight laid) and
// into the single voucher file.
inline void lay_vouchers(const std::vector<Voucher>& vouchers) {
  std::vector<std::vector<std::string>> files(8);
  std::vector<std::string> single;
  for (const Voucher& v : vouchers) {
    files[static_cast<size_t>(v.key[2] - '0')].push_back(raw(v));
    single.push_back(raw(v));
  }
  for (char d = '0'; d <= '7'; ++d)
    write_records(demo::Writer::company(voucher_class_relative(d)), rec::FACTURA_SERVICIOS,
                  files[static_cast<size_t>(d - '0')]);
  write_records(demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT"), rec::FACTURA_SERVICIOS, single);
}

// The list lines of a page joined and parsed.
inline nlohmann::json parsed(const Response& r) {
  std::string text;
  for (const std::string& l : filled_lines_of(r.body)) text += l;
  nlohmann::json j = nlohmann::json::parse(latin1_to_utf8(text), nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << r.body.substr(0, 2000);
  return j;
}

}  // namespace ips::test::listing
