// Helpers of the invoice posting tests: a company laid for one posting (its
// record, the control record, the masters, the chart, one invoice and its
// vouchers in the eight class files) on the demo root, and the journal lines
// of an accounting voucher read back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "vouchers/voucher_file.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/store_picture_support.h"

namespace ips::test::posting_data {

namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;
namespace m = rec::movimiento_diario;
namespace t = rec::terceros;
namespace u = rec::usuarios;

inline const std::string kJournal = demo::Writer::company("\\CONTROL\\KQ-ARCHMOV.DAT");
inline const std::string kHeaders = demo::Writer::company("\\CONTROL\\KQ-NUMER.DAT");
inline constexpr long long kCompanyNit = 900123456LL;
inline constexpr long long kPayer = 800111222LL;
inline constexpr long long kDoctor = 79111222LL;

// The company record: scheme, fee split flag and CREE flag.
inline void lay_company(char scheme, std::string_view fee_split = " ", long long nit = kCompanyNit,
                        std::string_view name = "CLINICA DEMO IPS") {
  Record c(rec::ARCHIVO_USUARIOS);
  c.initialize();
  c.put(u::LLAVE, name);
  c.set(u::NIT, nit);
  c.put(u::TIPO_EMPRESA, std::string(1, scheme));
  c.put(u::ARCHIVO_TERCEROS, std::string(demo::kCompany) + "\\CONTROL\\KQ-ARCHTER.DAT");
  c.put(u::DIVIDE_HONORARIOS, fee_split);
  write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
}

inline void lay_control(std::string_view yymmdd) {
  Record r(rec::REGCONT);
  r.initialize();
  r.put(rec::regcont::FECHA_CONTROL, yymmdd);
  write_records(demo::Writer::company("\\CONTROL\\KQ-REGCONT.DAT"), rec::REGCONT, {std::string(r.bytes())});
}

inline Record third_party(long long nit, std::string_view name, int group) {
  Record r(rec::ARCHIVO_TERCEROS);
  r.initialize();
  r.set(t::NIT, nit);
  r.put(t::NOMBRE, name);
  r.set(t::GRUPO, group);
  return r;
}

inline Record header(std::string_view key, std::string_view admission = "20240310",
                     std::string_view discharge = "20240314") {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::CONVENIO_NUM, "01");
  h.put(n::ESTADO_NUM, "1");
  h.set(n::NIT_NUM, kPayer);
  h.put(n::PACIENTE_NUM, "GOMEZ PEREZ JUAN");
  h.put(n::FECHA_ING, admission);
  h.put(n::FECHA_RET, discharge);
  return h;
}

// A voucher of `key` (branch, class, number) of the invoice, dated in the
// posting period, with line 1.
inline Record voucher(std::string_view key, std::string_view invoice, std::string_view procedure, Decimal value,
                      std::string_view date = "20240312") {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, date);
  v.put(fs::FACTURA, invoice);
  v.set(fs::NIT, kPayer);
  v.put(fs::COSTO, "0101");
  v.put(fs::ART(1), procedure);
  v.set(fs::VLR(1), value);
  return v;
}

// The masters every posting opens, with the demo's tariff "01" (class
// tariffs "I1" to "I6"), the service group "89" (80 %, no other share), the
// tariff entries of "890201" and "730101" on 41250400050, the payer (group
// `payer_group`) and the doctor, and the chart holding 41250400050.
inline void lay_masters(int payer_group = 10) {
  Record tar(rec::ARCHIVO_TARIFAS);
  tar.initialize();
  tar.put(rec::tarifas::COD, "01");
  for (int k = 1; k <= rec::tarifas::kEntries; ++k) tar.put(rec::tarifas::CODTABTAR(k), "I" + std::to_string(k));
  write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHTAR.DAT"), rec::ARCHIVO_TARIFAS, {std::string(tar.bytes())});
  Record g(rec::ARCHIVO_GR_SER);
  g.initialize();
  g.put(rec::gr_ser::CODIGO, "89");
  g.set(rec::gr_ser::PORCENTAJE, 80);
  write_records(demo::Writer::company("\\CONTROL\\KQ-GRUPOSER.DAT"), rec::ARCHIVO_GR_SER, {std::string(g.bytes())});
  std::vector<std::string> tab;
  for (const char* k : {"I14", "I44", "I55", "I11"}) {
    for (const char* p : {"890201", "730101"}) {
      Record e(rec::ARCHIVO_TABLAS);
      e.initialize();
      e.put(rec::tablas::LLAVE, std::string(k) + fit(p, 12));
      e.put(rec::tablas::CTATAB, "41250400050");
      tab.push_back(std::string(e.bytes()));
    }
  }
  write_records(demo::Writer::company("\\CONTROL\\KQ-TABLA.DAT"), rec::ARCHIVO_TABLAS, tab);
  write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT"), rec::ARCHIVO_TERCEROS,
                {std::string(third_party(kDoctor, "LOPEZ RUIZ ANA", 1).bytes()),
                 std::string(third_party(kPayer, "EPS SALUD", payer_group).bytes()),
                 std::string(third_party(kCompanyNit, "CLINICA DEMO IPS", 1).bytes())});
  write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHPROF.DAT"), rec::ARCHIVO_PROFESIONALES, {});
  write_records(demo::Writer::company("\\CONTROL\\KQ-MAESART.DAT"), rec::MAESTRO_ARTICULOS, {});
  Record a(rec::ARCHIVO_MAESTROS);
  a.initialize();
  a.put(rec::maestros::LLAVE, "412504000504");
  write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHMAE.DAT"), rec::ARCHIVO_MAESTROS, {std::string(a.bytes())});
  for (char d = '0'; d <= '7'; ++d)
    write_records(demo::Writer::company(voucher_class_relative(d)), rec::FACTURA_SERVICIOS, {});
  write_records(demo::Writer::data("PROG\\DATOS\\KQ-ARCHREST.KQ"), rec::ARCHIVO_RESTRICCION, {});
}

// The company of scheme 3 that records its receipts in the invoices'
// headers, its control date 15 March 2024, its masters, and an empty journal.
inline void lay_receipts_company() {
  lay_company('3', "N");
  Record c = records_in(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS).at(0);
  c.put(u::CONTROL_FACTURA, "S");
  write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
  lay_control("240315");
  lay_masters();
  write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
}

inline void put_header(const Record& h) { put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes()); }
inline void put_voucher(const Record& v) {
  put_record(demo::Writer::company(voucher_file_relative(v.get(fs::LLAVE))), rec::FACTURA_SERVICIOS, v.bytes());
}
inline void put_master(std::string_view relative, const Layout& layout, const Record& r) {
  put_record(demo::Writer::company(relative), layout, r.bytes());
}

// The service group "89" of lay_masters with its other party's share: 5.0 %
// on 28150500010.
inline void put_group_with_other_share() {
  Record g(rec::ARCHIVO_GR_SER);
  g.initialize();
  g.put(rec::gr_ser::CODIGO, "89");
  g.set(rec::gr_ser::PORCENTAJE, 80);
  g.set(rec::gr_ser::PORCENTAJE_OTR, Decimal(50, 1));
  g.put(rec::gr_ser::CUENTA_OTR, "28150500010");
  put_master("\\CONTROL\\KQ-GRUPOSER.DAT", rec::ARCHIVO_GR_SER, g);
}

// The professional `id` with a share of `porcent` %.
inline void put_professional(int porcent, long long id = kDoctor) {
  Record p(rec::ARCHIVO_PROFESIONALES);
  p.initialize();
  p.set(rec::profesionales::IDENTIFICACION, id);
  p.set(rec::profesionales::PORCENT, porcent);
  put_master("\\CONTROL\\KQ-ARCHPROF.DAT", rec::ARCHIVO_PROFESIONALES, p);
}

// An article of the drugstore master posted on `account`.
inline void put_article_account(std::string_view code, std::string_view account) {
  Record a(rec::MAESTRO_ARTICULOS);
  a.initialize();
  a.put(rec::maesart::ART_CODIGO, code);
  a.put(rec::maesart::ART_CUENTA, account);
  put_master("\\CONTROL\\KQ-MAESART.DAT", rec::MAESTRO_ARTICULOS, a);
}

// The files a posting changes: the journal, the invoice headers (their
// value and payment tables) and the eight class files of the vouchers.
inline std::vector<StoredFile> posting_files() {
  std::vector<StoredFile> files{{kJournal, &rec::MOVIMIENTO_DIARIO}, {kHeaders, &rec::ARCHIVO_NUMERACION}};
  for (char d = '0'; d <= '7'; ++d)
    files.push_back({demo::Writer::company(voucher_class_relative(d)), &rec::FACTURA_SERVICIOS});
  return files;
}

// Thirty procedures "900001" to "900030" in the tariff table `table` (its
// code and class digit: "I44" the hospital vouchers of class 4, "I55" the
// outpatient ones of class 5), each posted on an account of its own
// ("41250410001" ...), which the chart does not hold.
inline std::string procedure(int k) { return "9000" + digits(k, 2); }
inline void put_procedures(std::string_view table) {
  for (int k = 1; k <= fs::kItemLines; ++k) {
    Record e(rec::ARCHIVO_TABLAS);
    e.initialize();
    e.put(rec::tablas::LLAVE, std::string(table) + fit(procedure(k), 12));
    e.put(rec::tablas::CTATAB, "412504100" + digits(k, 2));
    put_master("\\CONTROL\\KQ-TABLA.DAT", rec::ARCHIVO_TABLAS, e);
  }
}

// The same thirty procedures in the procedure catalogue, each on its own
// account under the schemes 1, 3, 5 and 7: the accounts that the
// outpatient posting routine takes for a service line.
inline void put_catalogue_procedures() {
  for (int k = 1; k <= fs::kItemLines; ++k) {
    Record c(rec::ARCHIVO_CUPS);
    c.initialize();
    c.put(rec::cups::LLAVE, fit(procedure(k), 12));
    c.put(rec::cups::CTA_CONTAB_1, "412504100" + digits(k, 2));
    put_record(demo::Writer::data("PROG\\DATOS\\KQ-ARCHCUPS.DAT"), rec::ARCHIVO_CUPS, c.bytes());
  }
}

// `count` vouchers of class `cls` of `invoice`, numbered from `first` on,
// each under a cost centre of its own ("1001" ...) and with its thirty
// lines of 10.00, line k of procedure(k) (`same_procedure`: every line of
// "890201"): shares enough to fill a posting's table of accounts.
inline void put_vouchers_of_many_shares(std::string_view invoice, char cls, int first, int count,
                                        bool same_procedure = false) {
  for (int i = 0; i < count; ++i) {
    Record v = voucher(std::string("01") + cls + digits(first + i, 6), invoice, "890201", Decimal(1000, 2));
    v.put(fs::COSTO, digits(1001 + i, 4));
    for (int k = 1; k <= fs::kItemLines; ++k) {
      v.put(fs::ART(k), same_procedure ? std::string("890201") : procedure(k));
      v.set(fs::VLR(k), Decimal(1000, 2));
    }
    put_voucher(v);
  }
}

// A journal entry of `comprobante` (voucher and sequence) on `account`
// (left blank when empty).
inline Record journal_entry(std::string_view comprobante, std::string_view account = {}) {
  Record e(rec::MOVIMIENTO_DIARIO);
  e.initialize();
  if (!account.empty()) e.put(m::CUENTA, account);
  e.put(m::COMPROBANTE, comprobante);
  return e;
}

// The journal holding only the control record, its period lock digit
// `lock`, and one earlier line `old` on the account "OLD".
inline void lay_locked_journal(char lock, std::string_view old) {
  Record control = journal_entry("99999999999");
  control.put(m::COSTO, std::string(1, lock) + "   ");
  write_records(kJournal, rec::MOVIMIENTO_DIARIO,
                {std::string(control.bytes()), std::string(journal_entry(old, "OLD").bytes())});
}

// A journal line as the tests compare it: account, sequence, cost centre,
// third party and amount.
struct Line {
  std::string account, sequence, cost_centre;
  long long party = 0;
  std::string amount;  // "-100000.00"
  bool operator==(const Line&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Line& l) {
  return o << "{" << l.account << " " << l.sequence << " " << l.cost_centre << " " << l.party << " " << l.amount
           << "}";
}

// The lines of accounting voucher `voucher` (8 characters), in sequence order.
inline std::vector<Line> voucher_lines(std::string_view voucher) {
  std::vector<std::pair<std::string, Line>> found;
  Record r(rec::MOVIMIENTO_DIARIO);
  for (const std::string& raw : records_of(kJournal, rec::MOVIMIENTO_DIARIO)) {
    r.assign(raw);
    if (r.get(m::COMPROBANTE).substr(0, 8) != voucher) continue;
    found.push_back({r.str(m::SECUENCIA),
                     {r.str(m::CUENTA), r.str(m::SECUENCIA), r.str(m::COSTO), r.whole(m::NIT),
                      r.num(m::VALOR).rescaled(2).str()}});
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Line> lines;
  for (auto& f : found) lines.push_back(f.second);
  return lines;
}
inline Decimal balance(const std::vector<Line>& lines) {
  Decimal sum;
  for (const Line& l : lines) sum = sum + text_to_number(l.amount);
  return sum;
}
inline Record journal_record(std::string_view comprobante) {
  Record r(rec::MOVIMIENTO_DIARIO);
  for (const std::string& raw : records_of(kJournal, rec::MOVIMIENTO_DIARIO))
    if (raw.compare(34, 11, comprobante) == 0) r.assign(raw);
  return r;
}
inline Record stored_header(std::string_view key) {
  Record h(rec::ARCHIVO_NUMERACION);
  for (const std::string& raw : records_of(kHeaders, rec::ARCHIVO_NUMERACION))
    if (raw.compare(0, 7, key) == 0) h.assign(raw);
  return h;
}

// Posts accounting voucher `voucher` under each account scheme 2 to 7 (the
// company's fee split `fee_split`) and checks the scheme's receivable (payer
// group 10), the CREE debit of the schemes that post one, and the balance.
template <class Post>
void expect_each_scheme_receivable(std::string_view voucher, std::string_view fee_split, Post post) {
  struct Case {
    char scheme;
    const char* receivable;
    const char* cree_debit;
  } cases[] = {{'2', "16150200001", nullptr},       {'3', "13051000001", "13551900020"},
               {'4', "14099000001", nullptr},       {'5', "13051000001", "13150706001"},
               {'6', "13199000001", nullptr},       {'7', "13012506010", "13150706001"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scheme);
    lay_company(c.scheme, fee_split);
    ASSERT_EQ(post().status, 200);
    std::vector<Line> lines = voucher_lines(voucher);
    ASSERT_EQ(lines.size(), c.cree_debit ? 4u : 2u);
    EXPECT_EQ(lines[1].account, c.receivable);
    if (c.cree_debit) {
      EXPECT_EQ(lines[2].account, c.cree_debit);
    }
    EXPECT_TRUE(balance(lines).is_zero());
  }
}

}  // namespace ips::test::posting_data
