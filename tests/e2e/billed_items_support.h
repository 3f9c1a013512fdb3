// What the billed items reports' tests share: service vouchers of a few
// lines laid in the eight voucher files, a master record put beside the
// host, the edited amount of the answers, and the list of a page.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/factura-servicios.h"
#include "tests/e2e/demo_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test::billed_items {

namespace fs = rec::factura_servicios;

inline const std::string kEps = "0800111222";
inline const std::string kOther = "0900333444";  // no third-party record

inline std::string b(size_t k) { return std::string(k, ' '); }
inline std::string company(std::string_view relative) { return demo::Writer::company(relative); }

// The 16-character edited amount of a value in cents.
inline std::string amt(long long cents) {
  if (cents == 0) return b(16);
  const long long m = cents < 0 ? -cents : cents;
  const std::string whole = m / 100 == 0 ? "" : std::to_string(m / 100);
  std::string dec = std::to_string(m % 100);
  if (dec.size() < 2) dec = "0" + dec;
  return std::string(cents < 0 ? "-" : " ") + b(12 - whole.size()) + whole + "." + dec;
}
// A whole number: the edited amount of it, its first 15 characters.
inline std::string count(long long n) { return amt(n * 100).substr(0, 15); }

struct Line {
  std::string item;           // group 2, code 13, class 2
  long long quantity, value;  // hundredths
};
struct Voucher {
  std::string key, date, cta;
  std::vector<Line> lines;
  std::string nit = kEps, op = "OP10", tarif = "  ";
  long long discount = 0, vat = 0, refactura = 0;
  std::string order = "2024000077", patient = "1001";
  std::vector<long long> payments = {};  // cents, entries 1 on
  std::string care_kind = "1", corrector = "    ", diagnoses = "J00 R51 ", unit = "02", specialty = "250",
              care_date = "20240228";
  long long surgeon = 0, assistant = 0, attending = 0;
};

inline std::string raw(const Voucher& x) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, x.key);
  v.put(fs::FECHA, x.date);
  v.put(fs::FACTURA, x.cta);
  v.put(fs::NIT, x.nit);
  v.put(fs::ID_HISTORIA, x.patient);
  v.put(fs::OPER_ELAB, x.op);
  v.put(fs::OPER_CORREC, x.corrector);
  v.put(fs::TARIF, x.tarif);
  v.put(fs::ORD_SALIDA, x.order);
  v.put(fs::PUERTA_ESTAD, x.care_kind);
  v.put(at(fs::COD_DIAG_ESTAD(1).offset, 16), x.diagnoses);
  v.put(fs::UNSERV, x.unit);
  v.put(fs::ESPEC_ELAB, x.specialty);
  v.put(fs::FECHA_ING_ESTAD, x.care_date);
  v.set(fs::MED_CIR, x.surgeon);
  v.set(fs::MED_AYU, x.assistant);
  v.set(fs::MED_OTR, x.attending);
  v.set(fs::VALOR_DES_CON_SIGNO, Decimal(x.discount, 2));
  v.set(fs::VLR_IVA, Decimal(x.vat, 2));
  v.set(fs::REFACTURA_CON_SIGNO, x.refactura);
  for (size_t i = 0; i < x.lines.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    v.put(fs::ART(n), x.lines[i].item);
    v.set(fs::CANT(n), Decimal(x.lines[i].quantity, 2));
    v.set(fs::VLR(n), Decimal(x.lines[i].value, 2));
  }
  for (size_t i = 0; i < x.payments.size(); ++i)
    v.set(fs::VLR_ABON_SALUD(static_cast<int>(i) + 1), Decimal(x.payments[i], 2));
  return std::string(v.bytes());
}

// The vouchers into the voucher file of their class digit; all eight laid.
inline void lay_vouchers(const std::vector<Voucher>& vouchers) {
  std::vector<std::vector<std::string>> files(8);
  for (const Voucher& v : vouchers) files[static_cast<size_t>(v.key[2] - '0')].push_back(raw(v));
  for (char d = '0'; d <= '7'; ++d)
    write_records(company(voucher_class_relative(d)), rec::FACTURA_SERVICIOS, files[static_cast<size_t>(d - '0')]);
}

// A record of `l`, initialised and filled, added to the file `name`.
template <class Fill>
void put(const Layout& l, const std::string& name, Fill fill) {
  Record r(l);
  r.initialize();
  fill(r);
  put_record(name, l, r.bytes());
}

// The "DATOS" list of a page (its lines joined and parsed).
inline nlohmann::json list(const Response& r) {
  std::string text;
  for (const std::string& l : filled_lines_of(r.body)) text += l;
  nlohmann::json j = nlohmann::json::parse(latin1_to_utf8(text), nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << r.body;
  return j.is_discarded() ? nlohmann::json::array() : j["DATOS"];
}

}  // namespace ips::test::billed_items
