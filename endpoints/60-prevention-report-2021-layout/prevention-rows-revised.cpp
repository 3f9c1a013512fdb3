// prevention-rows-revised: the rows of a built Resolution 4505 work file of
// the 2021 layout, as the list {"informe":[ ... ]}, one fixed 124-key row a
// work record in alternate-key order (llave_eps, then consenc).
//
// "datosh" items 4 and 5 are not used; item 6 is the reference date of the
// date completion; item 7 the work file's name as the 2021 build answered it
// ("\PROG\DATOS\RS" or "/PROG/DATOS/RS", six digits, the last five digits
// of the company's tax number, "-21.DAT"): any other name is answered as the
// missing work file, so the request can open for update no other file.  The
// walk holds the build's exclusive lock on the name, so that it never reads a
// file a build is filling and two walks never rewrite the same records.
//
// On the way, a record whose breastfeeding date is empty, or of pregnancy
// code 1 to 3 whose first prenatal or psychology date is empty, has the
// patient's vouchers searched (prevention-report-build-E-21) and is
// rewritten when it then holds one of its four dates: a second call answers
// the completed dates.  The row rules' own changes stay in the row.
//
// A row goes out when the next row is built, so its separator is known:
// "," between rows, a blank and "]}" after the last one (a row followed only
// by records without a patient is the last).  Each row is
// six lines of 1,000 characters and 24 blanks, cut from a blank area of the
// row's text; the second cut falls inside the key "fecha_cons_odont" and is
// moved one character on, past the key's closing quote, because the page
// joins the lines with a line break (line 2 carries 1,001 characters, line 3
// 999).  A record whose patient is missing gives no row.  No row at all:
// "]}" alone in the six lines.
//
// Answers: no record beyond the start key "KQ-2" / "08"; a missing work file
// its "35" and full name; a failed search "KQ-2", the code, " - " and the
// message, "prevention-report-build-E-21".
#include <optional>

#include "endpoints/60-prevention-report-2021-layout/informe-row-21.h"
#include "endpoints/60-prevention-report-2021-layout/prevention-work-file-21.h"
#include "frame/endpoint.h"
#include "frame/shared_lock.h"
#include "records/archivo-entidades.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-resol4505-21.h"
#include "records/factura-servicios.h"
#include "records/archivo-usuarios.h"
#include "routines/call-block.h"
#include "routines/statutory/prevention-report-build-e-21-prenatal-care-dates.h"
#include "routines/statutory/statutory-routine-files.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace w = rec::resol4505_21;

constexpr std::string_view kIdentifier = "prevention-rows-revised";
constexpr std::string_view kSearch = "prevention-report-build-E-21";
constexpr int kKeyAlternate = 1;
constexpr uint32_t kGroupLength = 9;  // llave_eps
constexpr size_t kArea = 10000;
// Where the six lines of a row begin and end in its area.
constexpr size_t kCuts[] = {0, 1000, 2001, 3000, 4000, 5000, 6000};

// The work file's full name when item 7 is a name the 2021 build gives for
// the request's company; a refused name (answered as the missing file) for
// anything else.
NameField work_file_name(Request& req, std::string_view item) {
  std::string asked(up_to_blank(item));
  replace_all(asked, '/', '\\');
  const std::string_view prefix = "\\PROG\\DATOS\\RS";
  const bool month_digits = asked.size() > prefix.size() + 6 && all_digits(asked.substr(prefix.size(), 6));
  const std::string expected =
      month_digits ? std::string(rtrim(prevention21::work_file_relative_name(asked.substr(prefix.size(), 6) + "01",
                                                                             req.company())))
                   : std::string();
  NameField name = prevention21::work_file_full_name(req.web_config(), month_digits ? expected : std::string_view(asked));
  if (!month_digits || asked != expected) name.refuse();
  return name;
}

bool date_empty(const Record& r, const Field& f) { return digit_value(r.get(f)[4]) == 0 && digit_value(r.get(f)[5]) == 0; }

// The request's working storage.
struct Walk {
  Request& req;
  File& trabajo;
  File& pacientes;
  File& entidades;
  std::string reference;
  bool clear_pregnancy;
  prevention21::InformeRow row;
  bool held = false;  // a built row waits for its separator
  bool any = false;   // some row was built
  // The voucher class files the date search reads, open for the whole walk.
  routines::statutory::ClassFiles classes{req};

  void complete_dates();
  void build_row();
  void send(std::string text);
};

// The prenatal, psychology and breastfeeding dates from the patient's
// vouchers, kept in the work file.
void Walk::complete_dates() {
  Record& r = trabajo.rec;
  const long long pregnancy = r.whole(w::GESTACION);
  bool search = pregnancy >= 1 && pregnancy <= 3 &&
                (date_empty(r, w::FECHA_1ER_CNT_PRENATAL) || date_empty(r, w::FECHA_CONSUL_PSICOL));
  if (date_empty(r, w::FECHA_CONS_LACTA)) search = true;
  if (!search) return;
  routines::PreventionReportBuildE21Block b;
  move_text(b.server, sizeof b.server, req.data_root().name());
  move_text(b.directory, sizeof b.directory, req.company_dir());
  move_text(b.patient, sizeof b.patient, r.get(w::ID));
  move_text(b.reference, sizeof b.reference, reference);
  move_text(b.first_prenatal, 8, r.get(w::FECHA_1ER_CNT_PRENATAL));
  move_text(b.last_prenatal, 8, r.get(w::FECHA_ULT_CNT_PRENATAL));
  move_text(b.psychology, 8, r.get(w::FECHA_CONSUL_PSICOL));
  move_text(b.breastfeeding, 8, r.get(w::FECHA_CONS_LACTA));
  routines::PREVENTION_REPORT_BUILD_E_21(req, b, &classes);
  if (routines::return_failed(b)) req.fail("KQ-2", b.return_code() + " - " + b.file_message(), kSearch);
  r.put(w::FECHA_1ER_CNT_PRENATAL, std::string_view(b.first_prenatal, 8));
  r.put(w::FECHA_ULT_CNT_PRENATAL, std::string_view(b.last_prenatal, 8));
  r.put(w::FECHA_CONSUL_PSICOL, std::string_view(b.psychology, 8));
  r.put(w::FECHA_CONS_LACTA, std::string_view(b.breastfeeding, 8));
  for (const Field& f : {w::FECHA_1ER_CNT_PRENATAL, w::FECHA_ULT_CNT_PRENATAL, w::FECHA_CONSUL_PSICOL, w::FECHA_CONS_LACTA})
    if (!date_empty(r, f)) {
      trabajo.rewrite_must();
      return;
    }
}

// The row of the record just read and completed, once the row before it is
// sent with its comma; none when its patient is missing.
void Walk::build_row() {
  if (!pacientes.read_or_initialize(trabajo.rec.get(w::ID))) return;
  if (held) send(std::string(row.text()));
  const bool entity = entidades.read_or_initialize(trabajo.rec.get(w::EPS));
  Record work = trabajo.rec;  // the rules' changes never reach the file
  row.build({work, pacientes.rec, entity ? entidades.rec.get(rec::entidades::NOMBRE) : std::string_view(),
             req.company(), clear_pregnancy});
  held = any = true;
}

// Six lines cut from `text` placed in a blank area.
void Walk::send(std::string text) {
  text.resize(kArea, ' ');
  for (size_t k = 0; k < 6; ++k) {
    std::string line = text.substr(kCuts[k], kCuts[k + 1] - kCuts[k]);
    req.line(routines::convert_answer_line(line));
  }
}

void work(Request& req) {
  File trabajo(req, rec::ARCHIVO_RESOL4505_21, work_file_name(req, req.item("work-file-name")));
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name));
  std::optional<SharedFileLock> lock;
  if (!trabajo.name.refused()) lock.emplace(trabajo);
  trabajo.open_io();  // a missing work file: its "35" and name
  pacientes.open_input();
  entidades.open_input();

  Walk walk{req, trabajo, pacientes, entidades, std::string(req.item("reference-date")),
            req.item("pregnancy-clearing")[0] == 'S', {}};
  Record& r = trabajo.rec;
  r.clear();
  r.put(w::LLAVE_EPS, "        0");
  if (!trabajo.start(kKeyAlternate, Relation::Greater, kGroupLength)) {
    trabajo.close();
    req.fail("KQ-2", "08", kIdentifier);
  }
  req.line(routines::convert_answer_line("{\"informe\":["));
  while (trabajo.next()) {
    walk.complete_dates();
    walk.build_row();
  }
  if (walk.held) {
    std::string last(walk.row.text());
    last.back() = ' ';
    walk.send(last + "]}");
  } else {
    walk.send("]}");
  }
  entidades.close();
  trabajo.close();
  pacientes.close();
  req.end_list();
}

const Endpoint kPreventionRowsRevised{
    std::string(kIdentifier),
    {kSessionKey, kCompanyDir, kPathPiece, {"unused", 4}, {"unused", 8}, {"reference-date", 8}, {"work-file-name", 50},
     {"pregnancy-clearing", 1}},
    frames::current({.create = ConfigCreate::AnswerOnly,
                     .missing = {"KQ-2", "", missing::kUser, missing::kUsers},
                     .company_record = true}),
    work,
    {&rec::ARCHIVO_RESOL4505_21, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_ENTIDADES, &rec::FACTURA_SERVICIOS,
     &rec::ARCHIVO_USUARIOS},
    {answers::kList},
    "Lists the Resolution 4505 rows of the 2021 work file"};

}  // namespace

IPS_MODULE(kPreventionRowsRevised)
