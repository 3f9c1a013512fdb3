// The data root of the posting routines' unit tests: the company's folders,
// its record for a posting, and the empty files every posting opens.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vouchers/voucher_file.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-maestros.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "platform/files/record_file.h"
#include "tests/unit/frame_request_util.h"

namespace ips::frame_testing::posting_root {

inline const std::string kDataRoot = "\\\\DEMO\\DATOS";
inline const std::string kCompanyRoot = kDataRoot + "\\EMPRESA";
inline const std::string kControl = kCompanyRoot + "\\CONTROL\\";
inline const std::string kJournal = kControl + "KQ-ARCHMOV.DAT";

// Every record of a file of the root in key order; none when it does not
// open.
inline std::vector<std::string> all_records(const std::string& name, const Layout& layout) {
  std::vector<std::string> out;
  files::RecordFile f(layout.spec());
  if (!f.open(name, files::OpenMode::Input).ok()) return out;
  std::string r(layout.length, ' ');
  while (f.read_next(r.data()).ok()) out.push_back(r);
  f.close();
  return out;
}

// The company record "CLINICA" (900123456) of account scheme `scheme`,
// without the fee split.
inline Record posting_company(char scheme) {
  Record c(rec::ARCHIVO_USUARIOS);
  c.initialize();
  c.put(rec::usuarios::LLAVE, "CLINICA");
  c.set(rec::usuarios::NIT, 900123456LL);
  c.put(rec::usuarios::TIPO_EMPRESA, std::string(1, scheme));
  c.put(rec::usuarios::DIVIDE_HONORARIOS, "N");
  return c;
}

// Empty: the voucher class files "0" to `last_class`, the journal, the
// third parties, the tariff tables, the service groups, the professionals,
// the articles, the chart and the specialties; then each of `more`.
inline void lay_empty_posting_files(char last_class,
                                    const std::vector<std::pair<std::string, const Layout*>>& more) {
  for (char d = '0'; d <= last_class; ++d) empty_file(kCompanyRoot + voucher_class_relative(d), rec::FACTURA_SERVICIOS);
  for (const auto& [name, layout] : std::vector<std::pair<std::string, const Layout*>>{
           {kJournal, &rec::MOVIMIENTO_DIARIO},
           {kControl + "KQ-ARCHTER.DAT", &rec::ARCHIVO_TERCEROS},
           {kControl + "KQ-TABLA.DAT", &rec::ARCHIVO_TABLAS},
           {kControl + "KQ-GRUPOSER.DAT", &rec::ARCHIVO_GR_SER},
           {kControl + "KQ-ARCHPROF.DAT", &rec::ARCHIVO_PROFESIONALES},
           {kControl + "KQ-MAESART.DAT", &rec::MAESTRO_ARTICULOS},
           {kControl + "KQ-ARCHMAE.DAT", &rec::ARCHIVO_MAESTROS},
           {kDataRoot + "\\PROG\\DATOS\\KQ-ARCHESP.DAT", &rec::ARCHIVO_ESPECIALIDAD}})
    empty_file(name, *layout);
  for (const auto& [name, layout] : more) empty_file(name, *layout);
}

}  // namespace ips::frame_testing::posting_root
