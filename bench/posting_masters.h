// The masters the posting benchmarks share: the bench payer and the service
// group that bills at 100 %, and the catalogues the postings open but the
// benchmarks leave empty.
#pragma once

#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-maestros.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"

namespace ips::bench {

// The payer 800111222 "EPS BENCH" of group 10, the company's only third party.
inline void put_bench_payer(const std::string& control) {
  Record payer(rec::ARCHIVO_TERCEROS);
  payer.initialize();
  payer.set(rec::terceros::NIT, 800111222LL);
  payer.put(rec::terceros::NOMBRE, "EPS BENCH");
  payer.set(rec::terceros::GRUPO, 10);
  put_records(control + "KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, {std::string(payer.bytes())});
}

// Service group 89 at 100 % and the bench payer.
inline void put_group_and_payer(const std::string& control) {
  Record g(rec::ARCHIVO_GR_SER);
  g.initialize();
  g.put(rec::gr_ser::CODIGO, "89");
  g.set(rec::gr_ser::PORCENTAJE, 100);
  put_records(control + "KQ-GRUPOSER.DAT", rec::ARCHIVO_GR_SER, {std::string(g.bytes())});
  put_bench_payer(control);
}

// Empty professionals and articles of the company, empty procedures,
// specialties and restrictions of the data root.
inline void put_empty_catalogues(const std::string& control) {
  put_records(control + "KQ-ARCHPROF.DAT", rec::ARCHIVO_PROFESIONALES, {});
  put_records(control + "KQ-MAESART.DAT", rec::MAESTRO_ARTICULOS, {});
  put_records(kDataRoot + "PROG\\DATOS\\KQ-ARCHCUPS.DAT", rec::ARCHIVO_CUPS, {});
  put_records(kDataRoot + "PROG\\DATOS\\KQ-ARCHESP.DAT", rec::ARCHIVO_ESPECIALIDAD, {});
  put_records(kDataRoot + "PROG\\DATOS\\KQ-ARCHREST.KQ", rec::ARCHIVO_RESTRICCION, {});
}

// The company record of the invoice postings: 900123456, account scheme 3,
// no fee split (a fill for lay_bench_root).
inline void posting_company(Record& c) {
  c.set(rec::usuarios::NIT, 900123456LL);
  c.put(rec::usuarios::TIPO_EMPRESA, "3");
  c.put(rec::usuarios::DIVIDE_HONORARIOS, "N");
  c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
}

// The procedure of voucher line `line` and the account its tariff entry
// posts on.
inline std::string posting_procedure(int line) { return fit("89" + digits(line, 4), 12); }
inline std::string posting_account(int line) { return "4125" + digits(line, 2) + "00050"; }

// The control record of March 2024 (its year when `year` is not empty), an
// empty journal, the tariff "01" with its class-4 table "I4", the entries
// of lines 1 to `lines` (described when `described`) and their accounts in
// the chart.
inline void put_posting_tariffs(const std::string& control, int lines, std::string_view year = {},
                                bool described = false) {
  Record r(rec::REGCONT);
  r.initialize();
  if (!year.empty()) r.put(rec::regcont::ANO_CONTROL, year);
  r.put(rec::regcont::FECHA_CONTROL, "240315");
  put_records(control + "KQ-REGCONT.DAT", rec::REGCONT, {std::string(r.bytes())});
  put_records(control + "KQ-ARCHMOV.DAT", rec::MOVIMIENTO_DIARIO, {});
  Record tar(rec::ARCHIVO_TARIFAS);
  tar.initialize();
  tar.put(rec::tarifas::COD, "01");
  tar.put(rec::tarifas::CODTABTAR(4), "I4");
  put_records(control + "KQ-ARCHTAR.DAT", rec::ARCHIVO_TARIFAS, {std::string(tar.bytes())});
  std::vector<std::string> tablas, chart;
  for (int line = 1; line <= lines; ++line) {
    Record e(rec::ARCHIVO_TABLAS);
    e.initialize();
    e.put(rec::tablas::LLAVE, "I44" + posting_procedure(line));
    if (described) e.put(rec::tablas::DESCRIPTAB, "PROCEDIMIENTO " + digits(line, 2));
    e.put(rec::tablas::CTATAB, posting_account(line));
    tablas.push_back(std::string(e.bytes()));
    Record a(rec::ARCHIVO_MAESTROS);
    a.initialize();
    a.put(rec::maestros::LLAVE, posting_account(line) + "4");
    chart.push_back(std::string(a.bytes()));
  }
  put_records(control + "KQ-TABLA.DAT", rec::ARCHIVO_TABLAS, tablas);
  put_records(control + "KQ-ARCHMAE.DAT", rec::ARCHIVO_MAESTROS, chart);
}

// The eight voucher class files of the company, `vouchers` in class 4 and
// the others empty.
inline void put_class_4_vouchers(const std::vector<std::string>& vouchers) {
  for (char d = '0'; d <= '7'; ++d)
    put_records(kCompanyRoot.substr(0, kCompanyRoot.size() - 1) + voucher_class_relative(d), rec::FACTURA_SERVICIOS,
                d == '4' ? vouchers : std::vector<std::string>{});
}

}  // namespace ips::bench
