// quality-indicator-file: the period's quality-indicator submission file of
// a company.  The vouchers of the eight voucher class files from the period
// start to its end, in date order, that pass the filters (lines present, no
// generic patient, no generic third party unless the company is the
// setting's client, no "T" account, the third-party group exclusion of the
// company class, the branch) and whose class and first service code select
// an indicator make one work record per category, patient, code and
// specialty (ARCHIVO-RESOL256): appointment waits (category "2", the
// appointment's dates from patient-appointment-history-R; the first voucher
// of a key fixes them), surgery waits (category "4", which the writer does
// not report) and emergency attention (category "6", the triage of the
// voucher's date from patient-appointment-history-RR and the folio that
// followed it from patient-appointment-history-RS; the last voucher of a key
// decides).  Then quality-indicator-file-B writes the file and the answer
// is its name, in quotes, as one list line.  No voucher from the period
// start on: "KQ-1" / "08".
//
// The branch and appointment files are opened and closed unread, their
// failures ignored.  The work file is the request's own and is removed when
// the request ends.
#include <cstring>

#include "endpoints/61-statutory-quality-and-event-reports/statutory-work-file.h"
#include "endpoints/shared/class-files.h"
#include "frame/endpoint.h"
#include "frame/work_names.h"
#include "records/archivo-citas.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-plano.h"
#include "records/archivo-resol256.h"
#include "records/archivo-sucur.h"
#include "records/archivo-terceros.h"
#include "records/archivo-triage.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/regcont.h"
#include "routines/call-block.h"
#include "routines/statutory/patient-appointment-history-care-dates.h"
#include "routines/statutory/quality-indicator-file-b-submission-file.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace f = rec::factura_servicios;
namespace w = rec::resol256;
namespace t = rec::terceros;

// ---- the selection table ----

struct Selection {
  char cl;
  std::string_view from, below;  // a range of codes (as text on 17 characters), or one code in `from`
  std::string_view specialty;    // empty: any
  char category, sub;
};

const Selection kSelections[] = {
    {'1', "010100", "869701", {}, '4', '0'},  {'3', "881111", "882842", {}, '2', '8'},
    {'3', "883100", "883911", {}, '2', '9'},  {'5', "890201", {}, {}, '2', '1'},
    {'5', "890101", {}, {}, '2', '1'},        {'5', "890203", {}, {}, '2', '2'},
    {'5', "890701", {}, {}, '6', '0'},        {'5', "890202", {}, "387", '2', '3'},
    {'5', "890202", {}, "550", '2', '4'},     {'5', "890202", {}, "341", '2', '5'},
    {'5', "890202", {}, "137", '2', '7'},     {'7', "890201", {}, {}, '2', '1'},
    {'7', "890203", {}, {}, '2', '2'},        {'7', "890202", {}, "387", '2', '3'},
    {'7', "890202", {}, "550", '2', '4'},     {'7', "890202", {}, "341", '2', '5'},
    {'7', "890202", {}, "137", '2', '7'},
};

const Selection* selection_of(const Record& v) {
  const char cl = v.get(f::CL)[0];
  const std::string code(v.get(f::ART(1)));
  const std::string_view specialty = v.get(f::ESPEC_ELAB);
  for (const Selection& s : kSelections) {
    if (s.cl != cl) continue;
    bool match = s.below.empty() ? code == fit(s.from, 17) : code >= fit(s.from, 17) && code < fit(s.below, 17);
    if (match && (s.specialty.empty() || s.specialty == specialty)) return &s;
  }
  return nullptr;
}

bool excluded_group(char company_class, long long group) {
  if (company_class == '3') return group == 20 || group == 15;
  if (company_class == '4' || company_class == '6')
    return group == 32 || group == 34 || group == 24 || group == 26 || group == 28;
  return false;
}

// ---- one request's scan ----

class Scan {
 public:
  Scan(Request& req, File& trabajo, File& pacientes, File& terceros, std::string year)
      : req_(req), trabajo_(trabajo), pacientes_(pacientes), terceros_(terceros), year_(std::move(year)) {
    server_ = req.server_name(30).field();
    directory_ = fit("\\" + std::string(req.company_dir()), 35);
    const std::string client = Request::setting("quality-file-generic-payer-client", "");
    generic_payers_kept_ = !client.empty() &&
                           text_to_unsigned_whole(client).to_int() == req.company().whole(rec::usuarios::NIT);
    group_filter_ = req.item("group-filter") == "S";
    branch_ = req.item("branch");
    company_class_ = req.company().get(rec::usuarios::TIPO_EMPRESA)[0];
  }

  void voucher(const Record& v) {
    if (is_blank(v.get(f::GRUPO(1))) && is_blank(v.get(f::GRUPO(2))) && is_blank(v.get(f::GRUPO(3)))) return;
    const std::string patient(v.get(f::ID_HISTORIA));
    if (patient == "999            " || patient == "000000000000999") return;
    const long long payer = v.whole(f::NIT);
    if (!generic_payers_kept_ && (payer == 9999 || payer == 9998)) return;
    if (v.get(f::PREFIJO) == "T") return;
    Record& third = terceros_.rec;
    if (!terceros_.read_by_key(v.get(f::NIT))) {
      // A third party not on file: its name starred, its group and entity blank.
      third.clear();
      third.put(t::NOMBRE, std::string(50, '*'));
    }
    if (group_filter_ && excluded_group(company_class_, third.whole(t::GRUPO))) return;
    if (branch_ != "**" && branch_ != v.get(f::SUC)) return;
    const Selection* s = selection_of(v);
    if (!s) return;
    if (!pacientes_.read_by_key(patient)) return;

    Record& r = trabajo_.rec;
    r.initialize();
    r.put(w::CATEGORIA, std::string(1, s->category));
    r.put(w::SUBINDICADOR, std::string(1, s->sub));
    r.put(w::ID_PACIENTE, patient);
    r.put(w::CODIGO, v.get(f::ART(1)));
    r.put(w::BLANCOS, "");
    r.put(w::ESPECIALIDAD, v.get(f::ESPEC_ELAB));
    r.put(w::ENTIDAD, third.get(t::ENTIDAD));
    bool exists = trabajo_.read();
    if (s->category == '6') return emergency(v, exists);
    appointment(v, s->category == '2' ? w::ESTADO : w::ESTADO_CIR);
  }

 private:
  // Rules C and P: the appointment's dates; the first voucher of a key fixes them.
  void appointment(const Record& v, const Field& state) {
    routines::PatientAppointmentHistoryRBlock b;
    statutory::routine_prefix(b, server_, directory_);
    move_text(b.patient, 15, v.get(f::ID_HISTORIA));
    move_text(b.professional, 10, v.get(f::MED_OTR));
    move_text(b.date, 8, v.get(f::FECHA));
    for (char* d : {b.requested, b.assigned, b.third}) std::memcpy(d, "00000000", 8);
    move_text(b.year, 2, year_);
    routines::PATIENT_APPOINTMENT_HISTORY_R(req_, b);
    if (routines::return_failed(b)) req_.fail("KQ-2", std::string(b.code, 2), std::string(b.message, 70));
    const std::string_view voucher_date = v.get(f::FECHA);
    auto month = [](const char* d) { return text_to_unsigned_whole(std::string_view(d + 4, 2)).to_int(); };
    if (month(b.requested) == 0)
      for (char* d : {b.requested, b.assigned, b.third}) std::memcpy(d, voucher_date.data(), 8);
    Record& r = trabajo_.rec;
    const bool surgery = &state != &w::ESTADO;
    if (month(b.requested) > 0) {
      r.put(state, "1");
      r.put(surgery ? w::FECHA_SOLICITUD_CIR : w::FECHA_SOLICITUD, std::string_view(b.requested, 8));
      r.put(surgery ? w::FECHA_ASIGNADA_CIR : w::FECHA_ASIGNADA, std::string_view(b.assigned, 8));
      if (!surgery) r.put(w::FECHA_TERCERA, std::string_view(b.third, 8));
    } else {
      r.put(state, "2");
    }
    // The second read by key: a stored record stays as it is.
    if (trabajo_.read()) trabajo_.rewrite_must();
    else trabajo_.write_must();
  }

  // Rule E: the triage of the voucher's date and the folio that followed it.
  void emergency(const Record& v, bool exists) {
    Record& r = trabajo_.rec;
    routines::PatientAppointmentHistoryRrBlock rr;
    statutory::routine_prefix(rr, server_, directory_);
    move_text(rr.patient, 15, v.get(f::ID_HISTORIA));
    move_text(rr.entry_date, 8, v.get(f::FECHA));
    std::memcpy(rr.folio, r.get(w::FOLIO).data(), 8);
    routines::PATIENT_APPOINTMENT_HISTORY_RR(req_, rr);
    if (routines::return_failed(rr)) req_.fail("KQ-2", std::string(rr.code, 2), std::string(rr.message, 70));
    r.put(w::FECHA_TRIAGE, std::string_view(rr.attention_date, 8));
    r.put(w::HORA_TRIAGE, std::string_view(rr.attention_time, 4));
    r.put(w::FOLIO, std::string_view(rr.folio, 8));
    if (r.whole(at(w::FECHA_TRIAGE.offset + 4, 2, Kind::Unsigned)) == 0) return;

    routines::PatientAppointmentHistoryRsBlock rs;
    statutory::routine_prefix(rs, server_, directory_);
    move_text(rs.patient, 15, v.get(f::ID_HISTORIA));
    std::memcpy(rs.folio, rr.folio, 8);
    std::memcpy(rs.date, rr.attention_date, 8);
    routines::PATIENT_APPOINTMENT_HISTORY_RS(req_, rs);
    if (routines::return_failed(rs)) req_.fail("KQ-2", std::string(rs.code, 2), std::string(rs.message, 70));
    r.put(w::FECHA_HISTORIA, std::string_view(rs.folio_date, 8));
    r.put(w::HORA_HISTORIA, std::string_view(rs.folio_time, 4));
    r.put(w::ESTADO, "1");
    if (exists) trabajo_.rewrite_must();
    else trabajo_.write_must();
  }

  Request& req_;
  File& trabajo_;
  File& pacientes_;
  File& terceros_;
  std::string year_, server_, directory_, branch_;
  bool generic_payers_kept_ = false, group_filter_ = false;
  char company_class_ = ' ';
};

void work(Request& req) {
  const Record control = statutory::control_record(req);
  const std::string year(control.get(rec::regcont::ANO));
  const NameField work_name = statutory::work_file_name(req, control);

  statutory::ScanFiles files(req, rec::ARCHIVO_RESOL256, work_name);
  File sucursales(req, rec::ARCHIVO_SUCUR, req.company_name(rec::ARCHIVO_SUCUR.default_name));
  File citas(req, rec::ARCHIVO_CITAS, req.data_name(routines::appointment_book_of(year).substr(1)));
  files.open_masters();
  // Opened and closed unread: their failures are no error.
  const bool branches_open = sucursales.try_open(OpenMode::Input).successful();
  const bool book_open = citas.try_open(OpenMode::Input).successful();
  files.trabajo.open_io();

  Scan scan(req, files.trabajo, files.pacientes, files.terceros, year);
  files.scan(req, [&](const Record& v) { scan.voucher(v); });
  if (book_open) citas.close();
  if (branches_open) sucursales.close();
  files.trabajo.close();

  routines::QualityIndicatorFileBBlock b;
  statutory::routine_prefix(b, req.server_name(30).field(), "\\" + std::string(req.company_dir()));
  move_text(b.work_file, sizeof b.work_file, work_name.field());
  move_text(b.start, sizeof b.start, req.item("start-date"));
  move_text(b.end, sizeof b.end, req.item("end-date"));
  move_text(b.type3, 1, req.item("type3-switch"));
  move_text(b.type5, 1, req.item("type5-switch"));
  move_text(b.extended, 1, req.item("extended-type2-switch"));
  routines::QUALITY_INDICATOR_FILE_B(req, b);
  if (routines::return_failed(b)) req.fail("KQ-2", b.return_code(), b.file_message());
  statutory::answer_name(req, b.name().substr(1));
}

const Endpoint kQualityIndicatorFile{
    "quality-indicator-file",
    {kSessionKey, kCompanyDir, kPathPiece, {"start-date", 8}, {"end-date", 8}, {"type3-switch", 1},
     {"type5-switch", 1}, {"extended-type2-switch", 1}, {"group-filter", 1}, {"branch", 2}},
    frames::newest({.missing = missing::kq2_identified(missing::kUsers),
                    .config_zero_test = true,
                    .company_record = true,
                    .company_required = true}),
    work,
    {&rec::REGCONT, &rec::ARCHIVO_RESOL256, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS,
     &rec::ARCHIVO_NACIMIENTOS, &rec::ARCHIVO_SUCUR, &rec::ARCHIVO_CITAS, &rec::FACTURA_SERVICIOS,
     &rec::ARCHIVO_USUARIOS, &rec::ARCHIVO_TRIAGE, &rec::HISTORIA_CLINICA, &rec::ARCHIVO_PLANO},
    {answers::kList},
    "Produces the Resolution 256 quality-indicator submission file of a period"};

}  // namespace

IPS_MODULE(kQualityIndicatorFile)
