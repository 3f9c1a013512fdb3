// The repairs of the invoice headers from the outside invoicing system's
// invoice-detail CSV: each header a line names takes the patient's
// identification and name from the line (the name composed over forty "*",
// header-patient-name.h), and every line is echoed in the list
// "SALUD-PLANO".  Running a repair again rewrites the same values.
//
//   bill-detail-dated-repair (IPS_REPAIR_DATED): the day's file "DetalleFE",
//     the date and ".csv" (the date as bill-detail-import takes it: today's
//     on the 1st and the 2nd of a month, the day before from the 3rd on);
//     the lines of document type "FV" repair the header "E" and the invoice
//     number; other lines are passed over.
//   bill-detail-csv-repair: the fixed file "DetalleFE.csv"; every line is
//     answered; the lines "FVC" repair the header "A" and the invoice number
//     while its mark at 1422 is blank; invoice dates are written day first,
//     a December 2020 date with a one-digit day taking its leading zero.
//   bill-detail-csv-repair-two (IPS_REPAIR_YEAR_FIRST): the same with the
//     dates written year first and no December 2020 correction.
//
// No session: "datosh" is the company directory and a path piece.  All three
// answer as "bill-detail-import".  Each line's values are its own: a line
// that ends early leaves its missing fields blank and zero, never an earlier
// line's.
#include <string>

#include "endpoints/shared/detail-import.h"
#include "endpoints/shared/header-patient-name.h"
#include "frame/endpoint.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
namespace d = rec::detalle_fe;
namespace nu = rec::numeracion;

#ifdef IPS_REPAIR_DATED
constexpr bool kDated = true;
#else
constexpr bool kDated = false;
#endif
#ifdef IPS_REPAIR_YEAR_FIRST
constexpr bool kYearFirst = true;
#else
constexpr bool kYearFirst = false;
#endif

using detail_import::list_amount;

// The year, month and day of the invoice date as the build writes it.
struct DateParts {
  std::string year, month, day;
};
DateParts date_parts(const std::string& f) {
  if (kYearFirst) return {f.substr(0, 4), f.substr(5, 2), f.substr(8, 2)};
  return {f.substr(6, 4), f.substr(3, 2), f.substr(0, 2)};
}
std::string digit_part(std::string s) {
  s.back() = as_digit(s.back());
  return s;
}

struct Repair {
  Request& req;
  File numeracion;

  explicit Repair(Request& r)
      : req(r), numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)) {}

  void line(detail_import::Run& run, rec::DetailLine& l) {
    std::string fecha = l.text(d::FECHA_FACTURA);
    // A December 2020 date written with a one-digit day: its leading zero.
    if (!kDated && !kYearFirst && fecha[0] >= '1' && fecha[0] <= '9' && fecha.substr(1, 9) == "/12/2020 ")
      fecha = "0" + fecha.substr(0, 9);
    const DateParts p = date_parts(fecha);
    if (is_blank(l.text(d::SUCURSAL)) && is_blank(p.month) && is_blank(p.year)) return;

    const std::string kind = l.text(d::TIPO_SERVICIO);
    const bool article = kDated ? one_of(kind, {"28", "29", "30", "31", "32"}) : one_of(kind, {"28", "29", "30", "31"});
    const std::string unit_in = l.text(d::UNIDAD_SERVICIO);
    const std::string unit = unit_in == "10" ? "08" : unit_in == "7 " ? "01" : "02";
    const std::string door = unit_in == "7 " ? "1" : "2";
    const std::string prefix = l.text(d::CLASE) == "FV " ? "E" : "A";
    if (kDated && prefix != "E") return;

    std::string number = l.text(d::FACTURA);
    number[5] = as_digit(number[5]);
    std::string entity = "0000000000";
    std::string repaired_name;
    const bool read = kDated || prefix == "A";
    if (read) {
      Record& h = numeracion.rec;
      h.initialize();
      if (numeracion.read_by_key(prefix + number)) {
        entity = unsigned_image(h.get(nu::NIT_NUM));
        const bool repair = kDated || (h.get(nu::MARCA) == " " && l.text(d::CLASE) == "FVC");
        if (repair) {
          // The dated build takes the second name when the first is unwritten.
          const std::string given = kDated ? header_given_name(l.text(d::NOMBRE_1), l.text(d::NOMBRE_2))
                                           : l.text(d::NOMBRE_1).substr(0, 10);
          repaired_name = header_patient_name(l.text(d::APELLIDO_1), l.text(d::APELLIDO_2), given);
          h.put(nu::IDPAC_NUM, l.text(d::IDENTIFICACION));
          h.put(nu::PACIENTE_NUM, repaired_name);
          numeracion.rewrite_must();
          req.commit_writes();  // a failure further on leaves it repaired
        }
      }
    }

    detail_import::ListEntry o;
    o.value("ESTADO", "", 13);
    o.value("SUC", l.text(d::SUCURSAL), 5);
    o.value("PUERT", door, 1);
    o.value("UNSERV", unit, 2);
    o.value("FECHAFAC", digit_part(p.year) + digit_part(p.month) + digit_part(p.day), 8);
    o.value("PREFIJO", prefix, 1);
    o.value("NROFACT", l.text(d::FACTURA), 6);
    o.value("NITENT", entity, 10);
    o.value("PACIENTE", l.text(d::IDENTIFICACION), 15);
    o.value("CUPS", l.text(d::CODIGO), 18);
    o.value("CLASE", "", 2);
    o.value("LOTE", "", 4);
    o.value("ALM", article ? "SIN99" : "", 5);
    o.value("CANT", "", 15);
    o.value("VLRTOT", list_amount(l.number(d::VALOR)), 15);
    o.value("VLRCOPAG", list_amount(kept_in(l.number(d::COPAGO), 12, 0)), 15);
    o.value("TIPODIAG", l.text(d::TIPO_DIAG), 1);
    o.value("DIAG1", l.text(d::DIAG_1), 4);
    o.value("DIAG2", l.text(d::DIAG_2), 4);
    o.value("DIAG3", l.text(d::DIAG_3), 4);
    o.value("DIAG4", l.text(d::DIAG_4), 4);
    o.value("CAUSA", l.text(d::CAUSA), 2);
    o.value("IDMED", l.text(d::ID_MEDICO), 15);
    o.value("EDAD", l.age_item, 4);
    o.value("COSTO", l.text(d::COSTO), 4);
    o.value("FINALID", l.text(d::FINALIDAD), 2);
    o.value("AUTORIZ", l.text(d::AUTORIZACION), 20);
    o.value("MSJ", "", 30);
    o.value("MSJ2", "", 25);
    o.value("MSJ3", kDated ? "" : repaired_name, 40);
    run.add_line(o.closed(','));
  }
};

void work(Request& req) {
  Repair repair(req);
  const std::string name =
      kDated ? d::kPrefix + detail_import::bill_detail_file_date(req.date()) + ".csv" : "DetalleFE.csv";
  detail_import::Run run(
      req, {.file = detail_import::file_in_planos(name), .parse = d::kRepairWidths, .load_pass = false, .marker = false});
  repair.numeracion.open_io();
  run.start("{\"SALUD-PLANO\":[");
  run.passes([&](detail_import::Run& r, rec::DetailLine& l) { repair.line(r, l); });
  detail_import::ListEntry closing;
  for (auto [key, width] : std::initializer_list<std::pair<const char*, size_t>>{
           {"ESTADO", 13}, {"SUC", 5}, {"PUERT", 1}, {"UNSERV", 2}, {"FECHAFAC", 8}, {"PREFIJO", 1},
           {"NROFACT", 6}, {"NITENT", 10}, {"PACIENTE", 15}, {"CUPS", 18}, {"CLASE", 2}, {"LOTE", 4},
           {"ALM", 5}, {"CANT", 15}, {"VLRTOT", 15}, {"VLRCOPAG", 15}, {"TIPODIAG", 1}, {"DIAG1", 4},
           {"DIAG2", 4}, {"DIAG3", 4}, {"DIAG4", 4}, {"CAUSA", 2}, {"IDMED", 15}, {"EDAD", 4},
           {"COSTO", 4}, {"FINALID", 2}, {"AUTORIZ", 20}, {"MSJ", 30}, {"MSJ2", 25}, {"MSJ3", 40}})
    closing.value(key, std::string_view(key) == "NITENT" ? "0000000000" : std::string_view(key) == "FINALID" ? "00" : "",
                  width);
  run.add_line(closing.closed(' '));
  run.add_line("]}");
  run.close_input();
  repair.numeracion.close();
  req.end_list();
}

#if defined(IPS_REPAIR_YEAR_FIRST)
constexpr std::string_view kBuildSummary = "Repairs invoice headers from the fixed \"DetalleFE.csv\" (dates year first)";
#elif defined(IPS_REPAIR_DATED)
constexpr std::string_view kBuildSummary = "Repairs invoice headers from the day's \"DetalleFE\" file: patient identification and name";
#else
constexpr std::string_view kBuildSummary = "Repairs invoice headers from the fixed \"DetalleFE.csv\" (dates day first)";
#endif
const Endpoint kBillDetailRepair{"bill-detail-import",
                                 {kCompanyDir, kPathPiece},
                                 frames::kCompanyImport,
                                 work,
                                 {&rec::PLANO_CAR_DETALLE, &rec::ARCHIVO_NUMERACION},
                                 {answers::kList},
                                 kBuildSummary};
}  // namespace

IPS_MODULE(kBillDetailRepair)
