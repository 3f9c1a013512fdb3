// The fixed steps of the build's sequence for one voucher: the line codes
// and the delivery switch, the payer, the case flags, the re-coding of the
// only-prevention installation, the gate, the patient and the report entity,
// the site and branch, the work record's key, the record found or created
// (numbered by prevention-report-build-N, aged by KQ-EDAD), and the rewrite.
#include <cstring>

#include "endpoints/59-prevention-report-first-layout/prevention-builder.h"
#include "endpoints/shared/r4505-build.h"
#include "platform/common/setting_list.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-resol4505.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "routines/patient/kq-edad-age-between-dates.h"
#include "routines/statutory/mat-desa-growth-table-lookup.h"
#include "routines/statutory/prevention-report-build-n-work-record-numbering.h"
#include "routines/statutory/prevention-routine-kit.h"

namespace ips::prevention {

namespace f = rec::factura_servicios;
namespace w = rec::resol4505;
namespace pa = rec::pacientes;
namespace te = rec::terceros;

bool failed(std::string_view code) { return routines::prevention::return_above_zero(code); }

Builder::Builder(Request& req, File& pacientes_file, File& terceros_file, File& nacimientos_file, File& trabajo_file)
    : BuildArea(pacientes_file, terceros_file, nacimientos_file, trabajo_file), req_(req) {}

bool Builder::client(std::string_view nit) const {
  return r4505::is_installation(nit, company_nit);
}

bool Builder::bounded_search(const std::function<bool(int)>& entry) {
  found = false;
  for (line_index = 1; line_index <= 10 && !found; ++line_index) found = entry(line_index);
  return found;
}

void Builder::article_loop(const std::function<void(int)>& line) {
  for (line_index = 1; line_index <= 30; ++line_index) line(line_index);
}

std::string Builder::growth_reference() {
  const char pregnancy = voucher.get(f::EMBAR_ESTAD)[0];
  if (pregnancy != '1' && pregnancy != '2' && pregnancy != '3') return "03000";
  routines::MatDesaBlock b;
  move_text(b.server, sizeof b.server, server_prefix);
  b.index[0] = pregnancy;
  b.index[1] = '0';
  routines::MAT_DESA(req_, b);
  check_call(b, "MAT-DESA");
  return b.table_values().substr(10, 5);
}

// ---- stage A ----

// The payer (a payer not on file leaves an empty area, so that the
// patient's codes decide the report entity).
void Builder::payer() { sw_eps_municipio = r4505::read_payer(terceros, voucher); }

// ---- stage B, C0, C1 ----

void Builder::case_flags() {
  for (const Field& flag : {f::SINTOM_RESPI, f::SINTOM_PIEL, f::VICTI_MALTRATO, f::VICTI_VIOLENCIA, f::ENFER_MENTAL})
    if (voucher.get(flag) == "S") sw_actividad = true;
}

void Builder::only_pyp_recode() {
  if (!client(Request::setting("r4505-pyp-only-client", "")) || digits_value(voucher.get(f::CL)) == 7) return;
  voucher.put(f::PUERTA_ESTAD, "2");
  voucher.put(f::CAUSA_ESTAD, "15");
}

bool Builder::gate() const {
  if (digits_value(voucher.get(f::CL)) == 7) return true;
  const long long route = digits_value(voucher.get(f::PUERTA_ESTAD));
  const long long cause = digits_value(voucher.get(f::CAUSA_ESTAD));
  if (route > 1 && cause >= 9 && cause <= 12) return true;
  return sw_parto || sw_anticonceptivo || sw_suplemento || sw_actividad;
}

// ---- stage C ----

// The patient (a voucher without one is dropped) and the entity the
// voucher is reported under: the payer's, the patient's city for the payers
// reported by municipality, else the patient's insurer (none: dropped).
bool Builder::patient_and_entity() {
  return r4505::patient_and_entity(pacientes, terceros, voucher, sw_eps_municipio, company_nit, origin);
}

void Builder::site_and_branch() {
  branch = separate == 'S' ? origin : company_branch;
  site = r4505::report_site(separate, branch, origin, company_nit);
}

void Builder::record_key() {
  Record& r = trabajo.rec;
  r.initialize();
  const std::string entity(terceros.rec.get(te::ENTIDAD)), regime = r4505::regime_digit(terceros.rec);
  r.put(w::SEDE_HABIL, site);
  r.put(w::ID, voucher.get(f::ID_HISTORIA));
  r.put(w::EPS_LLAVE, entity);
  r.put(w::SUBS_LLAVE, regime);
  r.put(w::SUCURSAL_EPS, branch);
  r.put(w::EPS, entity);
  r.put(w::SUBS_CONSEC, regime);
}

// The patient's record: read by its prime key, or numbered, aged and
// written; the patient's city follows in the area for the rewrite.
void Builder::find_or_create() {
  Record& r = trabajo.rec;
  if (!trabajo.read()) {
    routines::PreventionReportBuildNBlock n;
    move_text(n.work_file, sizeof n.work_file, work_file_name.field());
    std::memcpy(n.key, r.get(w::LLAVE_ALT).data(), sizeof n.key);
    routines::PREVENTION_REPORT_BUILD_N(req_, n);
    check_call(n, "prevention-report-build-N");
    r.put(w::LLAVE_ALT, std::string_view(n.key, sizeof n.key));
    r.put(w::EDAD_ELAB_RESOL, voucher.bytes(f::UNID_EDAD_ELAB.offset, 4));
    r.put(w::EDAD_CORTE, routines::kq_edad(pacientes.rec.get(pa::NACIM), period_end));
    trabajo.write_must();
  }
  r.put(w::CIUDAD_RESOL, pacientes.rec.get(pa::CIUDAD));
}

void Builder::rewrite() { trabajo.rewrite_must(); }

// ---- the sequence ----

bool Builder::voucher_steps() {
  const long long cl = digits_value(voucher.get(f::CL));
  line_1_code = voucher.str(f::ART(1)).substr(0, 6);
  line_2_code = voucher.str(f::ART(2)).substr(0, 6);
  const std::string_view lead = std::string_view(line_1_code).substr(0, 2);
  if ((cl == 1 || cl == 7) && (lead == "72" || lead == "73" || lead == "74")) sw_parto = true;
  if (cl == 0) {
    method_code = "00";
    article_loop([this](int line) { drugstore_article(line); });
  }
  payer();
  if (!client(Request::setting("r4505-pyp-only-client", ""))) {
    if (client(Request::setting("r4505-laboratory-client", "")) && cl == 2) laboratory_codes();
    marking_rules();
    case_flags();
  }
  only_pyp_recode();
  if (!gate()) return false;
  if (!patient_and_entity()) return false;
  site_and_branch();
  record_key();
  find_or_create();
  variable_rules();
  sections_42_to_59();
  completion_rules();
  result_rules();
  closing_rules();
  rewrite();
  return true;
}

}  // namespace ips::prevention
