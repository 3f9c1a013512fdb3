// prenatal-followup-report: the period's prenatal, delivery and child
// follow-up submission file of a company.  Mode "2" scans the vouchers of
// the eight voucher class files from the period start to its end, in date
// order, gives each voucher that belongs to the report a record kind ("3"
// children under six, "4" six to eleven, "5" adolescents' consultations, "6"
// pregnancy control, "7" deliveries) from its class, purpose, the patient's
// age and its service codes, and collects one work record per kind and
// patient (ARCHIVO-RESOL2175): consultation, supplement and laboratory
// dates, results, the contraceptive dispensed after a delivery
// (prenatal-followup-report-VA) and the newborn of a delivery with a birth
// record (patient-prior-invoices-TS, kind "2").  Then
// prenatal-followup-report-B writes the submission file and the answer is
// its name, in quotes, as one list line.  Any other mode only checks that
// some voucher is dated from the period start on: "PROCESO TERMINADO".
// No voucher from the period start on: "KQ-1" / "08".
//
// The work file is the request's own (its name carries a part of the
// request's) and is removed when the request ends.
#include <cstring>

#include "endpoints/61-statutory-quality-and-event-reports/statutory-work-file.h"
#include "endpoints/shared/class-files.h"
#include "frame/endpoint.h"
#include "frame/work_names.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-plano.h"
#include "records/archivo-resol2175.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/regcont.h"
#include "routines/call-block.h"
#include "routines/statutory/patient-prior-invoices-ts-newborn-voucher.h"
#include "routines/statutory/prenatal-followup-report-b-submission-file.h"
#include "routines/statutory/prenatal-followup-report-va-contraceptive-dispensing.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace f = rec::factura_servicios;
namespace w = rec::resol2175;

constexpr int kKeyDate = 2;

// ---- the voucher's codes ----

// A line carries a code when its 17-character item code is the code and blanks.
bool carries(const Record& v, int line, std::string_view code) { return v.get(f::ART(line)) == fit(code, 17); }
bool carries_one(const Record& v, int line, std::initializer_list<std::string_view> codes) {
  for (std::string_view c : codes)
    if (carries(v, line, c)) return true;
  return false;
}
// The code of lines 1 or 2 among `codes`.
bool first_two_carry(const Record& v, std::initializer_list<std::string_view> codes) {
  return carries_one(v, 1, codes) || carries_one(v, 2, codes);
}
bool delivery_group(const Record& v) {
  std::string_view g = v.get(f::GRUPO(1));
  return g == "73" || g == "74";
}
// The first line's code among `codes`: that code, else empty.
std::string first_line_code(const Record& v, std::initializer_list<std::string_view> codes) {
  for (std::string_view c : codes)
    if (carries(v, 1, c)) return std::string(c);
  return {};
}

struct Supplements {
  bool iron = false, a11cv = false, b03bf = false, a12ac = false;
  bool any() const { return iron || a11cv || b03bf || a12ac; }
};

// Rule S over lines 1 to 30 of a drug voucher.
Supplements supplements_of(const Record& v) {
  Supplements s;
  for (int i = 1; i <= f::kItemLines; ++i) {
    std::string_view a = v.get(f::COD_ART(i));
    if (a == "B03AH011161  " || a == "B03AH011201  ") s.iron = true;
    if (a == "A11CV019141  ") s.a11cv = true;
    if (a == "B03BF014011  ") s.b03bf = true;
    if (a == "A12AC001011  ") s.a12ac = true;
  }
  return s;
}

std::string result_class(char interpretation) {
  switch (interpretation) {
    case '1': case '4': case '8': return "01";
    case '2': case '3': case '7': return "02";
    default: return "00";
  }
}

// ---- one request's scan ----

class Scan {
 public:
  Scan(Request& req, File& trabajo, File& pacientes, File& nacimientos)
      : req_(req), trabajo_(trabajo), pacientes_(pacientes), nacimientos_(nacimientos) {
    start_ = req.item("start-date");
    end_ = req.item("end-date");
    server_ = req.server_name(30).field();
    directory_ = fit("\\" + std::string(req.company_dir()), 35);
    const std::string client = Request::setting("prenatal-z717-exclusion-client", "");
    z717_client_ = !client.empty() &&
                   text_to_unsigned_whole(client).to_int() == req.company().whole(rec::usuarios::NIT);
  }

  void voucher(const Record& v) {
    if (is_blank(v.get(f::GRUPO(1))) && is_blank(v.get(f::GRUPO(2))) && is_blank(v.get(f::GRUPO(3)))) return;
    supplements_ = {};
    Record& r = trabajo_.rec;
    r.initialize();
    std::string purpose(v.get(f::FINALID_ESTAD));
    if (purpose == "01" && !delivery_group(v)) return;
    const char cl = v.get(f::CL)[0];
    const std::string_view unit = v.get(f::UNID_EDAD_ELAB);
    const long long age = v.whole(f::VLR_EDAD_ELAB);
    char kind = ' ';
    if (cl == '0') {
      supplements_ = supplements_of(v);
      if (!supplements_.any()) return;
      if (supplements_.a11cv) kind = '3';
      else if (supplements_.iron && unit == "A" && age < 6) kind = '3';
      else if (unit == "A" && age > 9) kind = '6';
      else return;
    } else if (cl == '1') {
      if (!delivery_group(v)) return;
      kind = '7';
      purpose = "01";
    } else if (cl == '7') {
      if (!one_of(purpose, {"01", "04", "05", "06", "10"})) return;
      if (delivery_group(v)) {
        purpose = "01";
      } else if (purpose == "06") {
        if (!first_two_carry(v, {"890201", "890203", "890206", "890301", "890303", "890305", "890306"})) return;
        if (z717_client_ && v.get(f::COD_DIAG_ESTAD(1)) == "Z717") return;
      } else if (!first_two_carry(v, {"890201", "890205", "890301", "890305"})) {
        return;
      }
    } else {
      return;
    }
    if (unit == "D" || unit == "M") {
      kind = '3';
    } else if (unit == "A") {
      if (age < 6) kind = '3';
      else if (age <= 11) kind = '4';
      else if (purpose == "01") kind = '7';
      else if (purpose == "06") kind = '6';
      else if (age <= 17 && purpose == "05") kind = '5';
      else return;
    }
    if (kind == ' ') return;

    const std::string patient(v.get(f::ID_HISTORIA));
    if (!pacientes_.read_by_key(patient)) return;
    if (pacientes_.rec.get(rec::pacientes::SEXO) == "M" && (kind == '6' || kind == '7')) return;
    r.put(w::TIPO, std::string(1, kind));
    r.put(w::ID_PACIENTE, patient);
    found_ = trabajo_.read();
    r.put(w::EDAD, v.get(at(14453, 4)));
    service_ = std::string(v.get(f::FECHA_ING_ESTAD));
    if (text_to_unsigned_whole(std::string_view(service_).substr(4, 2)).to_int() == 0)
      service_ = std::string(v.get(f::FECHA));

    switch (kind) {
      case '3': return young(v, cl == '0', "04");
      case '4': return young(v, false, "04");
      case '5': return young(v, false, "05");
      case '6': return pregnancy(v, cl == '0');
      case '7': delivery(v); return newborn(v);
    }
  }

 private:
  // Kinds "3" to "5": the drug step (kind "3"), else consultation rule C, else search L1.
  void young(const Record& v, bool drug, std::string_view purpose) {
    Record& r = trabajo_.rec;
    if (drug) {
      if (supplements_.iron) r.put(w::FECHA_HIERRO, service_);
      if (supplements_.a11cv) r.put(w::FECHA_A11CV, service_);
    } else if (std::string code = first_line_code(v, {"890201", "890205", "890301", "890305"}); !code.empty()) {
      r.put(w::CODIGO, code);
      r.put(w::FECHA_CONSULTA, service_);
      r.put(w::FINALIDAD, purpose);
      r.put(w::PESO, v.get(f::PESO));
      r.put(w::TALLA, v.get(f::TALLA));
    } else {
      lab_l1(v);
    }
    store(found_);
  }

  void pregnancy(const Record& v, bool drug) {
    Record& r = trabajo_.rec;
    if (drug) {
      if (supplements_.b03bf) r.put(w::FECHA_B03BF, service_);
      if (supplements_.iron) r.put(w::FECHA_HIERRO, service_);
      if (supplements_.a12ac) r.put(w::FECHA_A12AC, service_);
    } else if (std::string code =
                   first_line_code(v, {"890201", "890301", "890305", "890203", "890303", "890206", "890306"});
               !code.empty()) {
      r.put(w::FINALIDAD, "06");
      if (service_ > r.get(w::FECHA_CONSULTA)) {
        r.put(w::CODIGO, code);
        r.put(w::FECHA_CONSULTA, service_);
      }
      if (v.whole(f::EDAD_GEST) > r.whole(w::EDAD_GEST)) r.put(w::EDAD_GEST, v.get(f::EDAD_GEST));
    } else {
      lab_result(v, "906317", w::CLASE_906317, w::FECHA_906317);
      lab_result(v, "906916", w::CLASE_906916, w::FECHA_906916);
      lab_z717(v);
      lab_result(v, "906249", w::CLASE_906249, w::FECHA_906249);
      lab_l1(v);
      if (lab_line(v, {"A10003"}) > 0) r.put(w::FECHA_A10003, service_);
    }
    store(found_);
  }

  void delivery(const Record& v) {
    Record& r = trabajo_.rec;
    std::string code = first_line_code(v, {"735300", "735910", "740100", "735301"});
    if (code.empty()) return;
    r.put(w::CODIGO, code);
    r.put(w::FECHA_CONSULTA, service_);
    r.put(w::FINALIDAD, "01");
    lab_result(v, "906916", w::CLASE_906916, w::FECHA_906916);
    lab_z717(v);
    lab_result(v, "906249", w::CLASE_906249, w::FECHA_906249);
    routines::PrenatalFollowupReportVaBlock va;
    statutory::routine_prefix(va, server_, directory_);
    move_text(va.patient, 15, v.get(f::ID_HISTORIA));
    move_text(va.start, 8, start_);
    move_text(va.end, 8, end_);
    routines::PRENATAL_FOLLOWUP_REPORT_VA(req_, va);
    if (routines::return_failed(va)) req_.fail("KQ-2", va.return_code(), va.file_message());
    if (text_to_unsigned_whole(va.date().substr(4, 2)).to_int() > 0) r.put(w::FECHA_ANTICONC, va.date());
    store(found_);
  }

  // Rule N: the newborn of a delivery voucher with a birth record.
  void newborn(const Record& v) {
    const std::string_view diagnosis = v.get(f::COD_DIAG_ESTAD(1));
    if (diagnosis == "R104" || diagnosis == "O009") return;
    if (!nacimientos_.read_by_key(v.get(f::LLAVE))) return;
    routines::PatientPriorInvoicesTsBlock ts;
    statutory::routine_prefix(ts, server_, directory_);
    move_text(ts.invoice, 7, v.get(f::FACTURA));
    move_text(ts.start, 8, start_);
    move_text(ts.end, 8, end_);
    routines::PATIENT_PRIOR_INVOICES_TS(req_, ts);
    if (routines::return_failed(ts)) req_.fail("KQ-2", ts.return_code(), ts.file_message());
    if (text_to_unsigned_whole(ts.found_date().substr(4, 2)).to_int() == 0) return;
    Record& r = trabajo_.rec;
    r.initialize();
    r.put(w::TIPO, "2");
    r.put(w::ID_PACIENTE, ts.found_patient());
    const bool exists = trabajo_.read();
    r.initialize(16, 158);
    r.put(w::FECHA_NACIDO, ts.found_date());
    store(exists);
  }

  // The first of lines 1 to 10 that carries one of `codes` (0: none).
  int lab_line(const Record& v, std::initializer_list<std::string_view> codes) const {
    for (int i = 1; i <= 10; ++i)
      if (carries_one(v, i, codes)) return i;
    return 0;
  }
  // L1: the latest date of a haemoglobin line and its result value.
  void lab_l1(const Record& v) {
    int i = lab_line(v, {"902213", "902211", "902207"});
    if (i == 0) return;
    Record& r = trabajo_.rec;
    r.put(w::RESULTADO_LAB, v.get(f::VLR_RESUL(i)));
    if (service_ > r.get(w::FECHA_LAB)) r.put(w::FECHA_LAB, service_);
  }
  // L2, L3, L5: a result line's class and date.
  void lab_result(const Record& v, std::string_view code, const Field& result, const Field& date) {
    int i = lab_line(v, {code});
    if (i == 0) return;
    trabajo_.rec.put(result, result_class(v.get(f::VLR_INTERP(i))[0]));
    trabajo_.rec.put(date, service_);
  }
  // L4: a counselling line of a voucher whose first diagnosis is Z717.
  void lab_z717(const Record& v) {
    if (lab_line(v, {"890205", "990213"}) > 0 && v.get(f::COD_DIAG_ESTAD(1)) == "Z717")
      trabajo_.rec.put(w::FECHA_Z717, service_);
  }

  void store(bool exists) {
    if (exists) trabajo_.rewrite_must();
    else trabajo_.write_must();
  }

  Request& req_;
  File& trabajo_;
  File& pacientes_;
  File& nacimientos_;
  std::string start_, end_, server_, directory_, service_;
  bool z717_client_ = false;
  bool found_ = false;
  Supplements supplements_;
};

// Any mode but "2": is there a voucher from the period start on?
void existence_check(Request& req) {
  for (char d = '0'; d <= '7'; ++d) {
    File facturas(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, d));
    facturas.open_input();
    facturas.rec.clear();
    facturas.rec.put(f::FECHA, req.item("start-date"));
    const bool any = facturas.start(kKeyDate, Relation::GreaterEqual);
    facturas.close();
    if (any) return statutory::answer_name(req, "PROCESO TERMINADO");
  }
  req.fail_kq1("08");
}

void work(Request& req) {
  const Record control = statutory::control_record(req);
  if (req.item("mode") != "2") return existence_check(req);

  const NameField work_name = statutory::work_file_name(req, control);

  statutory::ScanFiles files(req, rec::ARCHIVO_RESOL2175, work_name);
  files.open_masters();
  files.trabajo.open_io();

  Scan scan(req, files.trabajo, files.pacientes, files.nacimientos);
  files.scan(req, [&](const Record& v) { scan.voucher(v); });
  files.trabajo.close();

  routines::PrenatalFollowupReportBBlock b;
  statutory::routine_prefix(b, req.server_name(30).field(), "\\" + std::string(req.company_dir()));
  move_text(b.unused, sizeof b.unused, req.item("unused"));
  move_text(b.work_file, sizeof b.work_file, work_name.field());
  move_text(b.start, sizeof b.start, req.item("start-date"));
  move_text(b.end, sizeof b.end, req.item("end-date"));
  routines::PRENATAL_FOLLOWUP_REPORT_B(req, b);
  if (routines::return_failed(b)) req.fail("KQ-2", b.return_code(), b.file_message());
  statutory::answer_name(req, b.name().substr(1));
}

const Endpoint kPrenatalFollowupReport{
    "prenatal-followup-report",
    {kSessionKey, kCompanyDir, kPathPiece, {"mode", 1}, {"start-date", 8}, {"end-date", 8}, {"unused", 4}},
    frames::newest({.missing = missing::kq2_identified(missing::kUsers),
                    .config_zero_test = true,
                    .company_record = true,
                    .company_required = true}),
    work,
    {&rec::REGCONT, &rec::ARCHIVO_RESOL2175, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS,
     &rec::ARCHIVO_NACIMIENTOS, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_USUARIOS, &rec::ARCHIVO_PLANO},
    {answers::kList},
    "Produces the Resolution 2175 prenatal follow-up submission file of a period"};

}  // namespace

IPS_MODULE(kPrenatalFollowupReport)
