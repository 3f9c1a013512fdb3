// prevention-report-rows: the rows of a built Resolution 4505 work file as
// the list "informe".  "datosh" names the file as the build answered it
// (item 7), a reference date (item 6) and a clearing option (item 8, "S":
// the pregnancy fields of records of pregnancy code 2 answered cleared).
//
// The walk goes through the file in its alternate-key order (group, then
// number).  A record of a pregnancy code 1 to 3 that lacks its first
// prenatal control, nutrition or psychology date is completed from the
// patient's vouchers of the nine months up to the reference date
// (prevention-report-build-E) and written back when any of its five prenatal
// dates is set; every other change a row makes stays in memory.  A record
// whose patient is missing gives no row.  Each row is 124 fixed-width members
// sent as six answer lines; the list ends with the last row, its comma a
// blank, and "]}".
//
// Only a name of the build's form is opened: "\PROG\DATOS\RS" (or with "/"),
// the year and month, the company's five digits, ".DAT"; any other names no
// file and is answered as missing.  The walk holds the build's lock on the
// name, so a rows request waits for a build of the same file and a build for
// a walk.
#include <array>
#include <cstring>
#include <optional>

#include "endpoints/59-prevention-report-first-layout/prevention-rows.h"
#include "endpoints/shared/prevention-site-municipality.h"
#include "endpoints/shared/r4505-rows.h"
#include "frame/endpoint.h"
#include "frame/shared_lock.h"
#include "records/archivo-entidades.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-resol4505.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/statutory/prevention-report-build-e-prenatal-service-dates.h"
#include "routines/statutory/prevention-routine-kit.h"
#include "routines/statutory/statutory-routine-files.h"

namespace {
using namespace ips;
namespace w = rec::resol4505;

constexpr std::string_view kIdentifier = "prevention-report-rows";
constexpr int kKeyGroup = 1;
// Where the answer lines end within a row: the page joins the lines with
// line breaks, so each end lies just after a closing quote (after the value
// of fiebre_amar, the name aten_enf_mental and the value of
// fecha_toma_microalbum).
constexpr std::array<size_t, 6> kLineEnds{1000, 2007, 3008, 4000, 5000, 6000};

// The work file's name as the build makes it, when item 7 has the build's
// form: year and month, and the company's five digits.
bool work_file_name(Request& req, NameField& name) {
  std::string item(req.item("work-file-item"));
  replace_all(item, '/', '\\');
  std::string five(req.company().get(rec::usuarios::NIT).substr(5, 5));
  for (char& c : five) c = as_digit(c);
  const std::string_view prefix = "\\PROG\\DATOS\\RS";
  const std::string month = item.substr(prefix.size(), 6);
  const std::string rest = five + ".DAT";
  if (std::string_view(item).substr(0, prefix.size()) != prefix || !all_digits(month) ||
      item.substr(prefix.size() + 6) != fit(rest, item.size() - prefix.size() - 6))
    return false;
  name = req.data_name("PROG\\DATOS\\RS");
  return name.append_item(month) && name.append_item(rest);
}

bool empty_date(const Record& r, const Field& f) { return read_unsigned(r.data() + f.offset + 4, 2, 0).to_int() == 0; }

// The prenatal dates completed from the patient's vouchers; true when the
// record is to be written back.
bool completed(Request& req, Record& r, routines::statutory::ClassFiles& classes) {
  const long long pregnancy = r.whole(w::GESTACION);
  if (pregnancy < 1 || pregnancy > 3) return false;
  if (!empty_date(r, w::FECHA_1ER_CNT_PRENATAL) && !empty_date(r, w::FECHA_CONSUL_NUTRI) &&
      !empty_date(r, w::FECHA_CONSUL_PSICOL))
    return false;
  routines::PreventionReportBuildEBlock e;
  move_text(e.server, sizeof e.server, req.data_root().name());
  move_text(e.directory, sizeof e.directory, req.company_dir());
  move_text(e.patient, sizeof e.patient, r.get(w::ID));
  move_text(e.reference, sizeof e.reference, req.item("reference-date"));
  const auto in = [&r](char* to, const Field& f) { std::memcpy(to, r.get(f).data(), f.width); };
  const auto out = [&r](const char* from, const Field& f) { r.put(f, std::string_view(from, f.width)); };
  in(e.first_control, w::FECHA_1ER_CNT_PRENATAL);
  in(e.last_control, w::FECHA_ULT_CNT_PRENATAL);
  in(e.control_count, w::NRO_CTN_PREANATAL);
  in(e.nutrition, w::FECHA_CONSUL_NUTRI);
  in(e.psychology, w::FECHA_CONSUL_PSICOL);
  in(e.lactation, w::FECHA_CONS_LACTA);
  routines::PREVENTION_REPORT_BUILD_E(req, e, &classes);
  out(e.first_control, w::FECHA_1ER_CNT_PRENATAL);
  out(e.last_control, w::FECHA_ULT_CNT_PRENATAL);
  out(e.control_count, w::NRO_CTN_PREANATAL);
  out(e.nutrition, w::FECHA_CONSUL_NUTRI);
  out(e.psychology, w::FECHA_CONSUL_PSICOL);
  out(e.lactation, w::FECHA_CONS_LACTA);
  if (routines::prevention::return_above_zero(e.return_code()))
    req.fail("KQ-2", e.return_code() + " - " + e.file_message(), "prevention-report-build-E");
  for (const Field& f : {w::FECHA_1ER_CNT_PRENATAL, w::FECHA_ULT_CNT_PRENATAL, w::FECHA_CONSUL_NUTRI,
                         w::FECHA_CONSUL_PSICOL, w::FECHA_CONS_LACTA})
    if (!empty_date(r, f)) return true;
  return false;
}

void work(Request& req) {
  File trabajo(req, rec::ARCHIVO_RESOL4505);
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name));
  std::optional<SharedFileLock> lock;
  if (work_file_name(req, trabajo.name)) {
    lock.emplace(trabajo);
  } else {
    // The name asked for, never looked for.
    trabajo.name = req.server_name();
    trabajo.name.append(up_to_blank(req.item("work-file-item")));
    trabajo.name.refuse();
  }
  trabajo.open_io();
  pacientes.open_input();
  entidades.open_input();

  const prevention_rows::RowSettings settings{
      .habilitation_code = Request::setting("r4505-habilitation-code", ""),
      .site_municipalities =
          prevention::company_is(req.company(), Request::setting("r4505-site-municipality-client", "")),
      .breastfeeding_date =
          prevention::company_is(req.company(), Request::setting("r4505-breastfeeding-date-client", ""))};
  const char clearing = req.item("clearing-option")[0];

  Record& r = trabajo.rec;
  r.clear();
  r.put(w::SUBS_CONSEC, "0");
  if (!trabajo.start(kKeyGroup, Relation::Greater, 9)) {
    trabajo.close();
    req.fail("KQ-2", "08", kIdentifier);
  }
  r4505::FixedRowList list(req, "{\"informe\":[", kLineEnds);
  routines::statutory::ClassFiles classes(req);  // open for the whole walk
  while (trabajo.next()) {
    if (completed(req, r, classes)) trabajo.rewrite_must();
    if (!pacientes.read_by_key(r.get(w::ID))) continue;
    Record& patient = pacientes.rec;
    const std::string cod_habil = prevention_rows::site_and_patient(req.company(), r, patient, settings);
    prevention_rows::complete_record(r, clearing);
    const std::string entity =
        entidades.read_by_key(r.get(w::EPS)) ? entidades.rec.str(rec::entidades::NOMBRE) : std::string(70, ' ');
    list.add(prevention_rows::build_row(r, patient, entity, cod_habil, settings));
  }
  list.close();
  entidades.close();
  trabajo.close();
  pacientes.close();
  req.end_list();
}

const Endpoint kPreventionReportRows{
    "prevention-report-rows",
    {kSessionKey, kCompanyDir, kPathPiece, {"unused", 4}, {"unused", 8}, {"reference-date", 8},
     {"work-file-item", 50}, {"clearing-option", 1}},
    frames::current({.session_equal = true,
                     .create = ConfigCreate::AnswerOnly,
                     .missing = {"KQ-2", "", missing::kUser, missing::kUsers},
                     .company_record = true}),
    work,
    {&rec::ARCHIVO_RESOL4505, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_USUARIOS,
     &rec::FACTURA_SERVICIOS},
    {answers::kList},
    "Lists the Resolution 4505 rows of the work file"};

}  // namespace

IPS_MODULE(kPreventionReportRows)
