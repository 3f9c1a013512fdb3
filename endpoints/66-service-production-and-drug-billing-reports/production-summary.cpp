// production-summary: the services produced in a period counted into the
// numbered summary lines (summary-lines.h), each in four columns by the
// patients' user type ("CONTRIBUTIVO", "SUBSIDIADO", "VINCULADO", "OTROS"),
// with the dental treatments finished in the period (BUSC-TRA-TER-ODO) as
// line 12, answered as the list {"RESUMEN":[ ... ]} in line order.
//
// Pass 1 sums the billed lines of the period's vouchers in the eight class
// files per voucher and line code, of one payer or all ("99"), one voucher
// prefix and one service group or all ("**"); class-0 vouchers and re-billed
// ones are left out, and a class-1 voucher counts its first line as one.
// Pass 2 counts every sum into its lines.  Both work files are the
// request's own and are removed at its end.
//
// The web configuration is in the fixed folder; a missing one is made and
// answered "KQ-2" / "Falta configurar usuarios".  The setting
// production-summary-short-list-client names the client whose nursing
// controls are only "890205" and "890305".
#include <string>

#include "endpoints/66-service-production-and-drug-billing-reports/summary-lines.h"
#include "endpoints/66-service-production-and-drug-billing-reports/production-work.h"
#include "frame/endpoint.h"
#include "frame/work_names.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-temporal-resumen.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/archivo-usuarios.h"
#include "records/evolucion-odontologia.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "routines/clinical-billing/busc-tra-ter-odo-finished-dental-treatments.h"
#include "vouchers/invoice_vouchers.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace w1 = rec::temporal_resumen;
namespace w2 = rec::temporal2_resumen;
namespace p = rec::pacientes;

constexpr const char* kIdentifier = "production-summary";

// The entries are positional and must keep the member order of VoucherPatientFields: the work
// file's fields (w1) come first, then the four patient fields (p). Swapping two of them still
// compiles but puts data into the wrong field.
constexpr production::VoucherPatientFields kVoucherPatient{
    w1::ID_PACIENTE, w1::NOMBRE_TER, w1::DIAGNOSTICOS, w1::OPERADOR, w1::UNSERV, w1::FINALIDAD, w1::ESPECIALIDAD,
    w1::APELLIDO,    w1::NOMBRE,     w1::NACIM,        w1::TIPO_USUARIO,
    p::_1ER_APEL, p::_1ER_NOM, p::NACIM, p::TIPO};

// The files of one request, shared by both passes and the answer. run() and answer() open and
// close them in groups, so a function using one relies on the step before having left it open.
struct Files {
  File pacientes, terceros, gr_ser, grupos, articulos, cups, temporal, temporal2, unid_serv, tablas;

  explicit Files(Request& r)
      : pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        gr_ser(r, rec::ARCHIVO_GR_SER, r.company_name(rec::ARCHIVO_GR_SER.default_name)),
        grupos(r, rec::ARCHIVO_GRUPOS, r.company_name(rec::ARCHIVO_GRUPOS.default_name)),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        cups(r, rec::ARCHIVO_CUPS, r.data_name(rec::ARCHIVO_CUPS.default_name)),
        // Work file 1 named to the minute, work file 2 to the second.
        temporal(r, rec::ARCHIVO_TEMPORAL_RESUMEN,
                 joined_work_file_name(Request::temp_folder(), {r.item("operator"), r.now14().substr(0, 12)},
                                       unique_name_part() + ".TMP")),
        temporal2(r, rec::ARCHIVO_TEMPORAL2_RESUMEN,
                  joined_work_file_name(Request::temp_folder(), {r.item("operator"), r.now14()},
                                        unique_name_part() + ".TMP")),
        unid_serv(r, rec::ARCHIVO_UNID_SERV, r.company_name(rec::ARCHIVO_UNID_SERV.default_name)),
        tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)) {
    // Marked here, before either work file is created, so the mark already stands if a later step
    // fails.
    temporal.remove_at_end = true;
    temporal2.remove_at_end = true;
  }
};

// ---- pass 1: the billed lines ----------------------------------------------------

struct Accumulation {
  Request& req;
  Files& f;
  // The member initialisers below read req, so req must stay declared before them. Payer 99 means
  // all payers, so a payer numbered 99 cannot be selected alone.
  const long long payer = req.item_number("payer");
  const std::string_view prefix = req.item("prefix");
  const std::string_view group = req.item("group");
  // "S" keeps the description of the service itself; anything else replaces it with that of its
  // group.
  const bool own_description = req.item("describe") == "S";
  // Set by voucher() for the current voucher before it calls line(), which passes it on to each
  // new work record.
  std::string payer_name = {};

  // Adds one item line to work file 1, either into the record of the same voucher and code or as a
  // new one. It uses the voucher's payer_name and leaves the work file's record area changed.
  void line(const Record& v, int i, const Decimal& quantity) {
    const std::string_view code = v.get(fs::ART(i));
    const Decimal value = v.num(fs::VLR(i));
    // Only a line with neither quantity nor value is skipped. A class-1 voucher passes the
    // quantity 1.00, so its first line always gets past this test.
    if (quantity.is_zero() && value.is_zero()) return;
    // The service group is the first two characters of the line code.
    if (group != "**" && code.substr(0, 2) != group) return;
    std::string description = f.cups.read_by_key(code.substr(0, 12))
                                  ? f.cups.rec.str(rec::cups::DESCRIP).substr(0, 50)
                                  : std::string(code);
    // Without "S" the description found above is discarded for the group's, or for the bare
    // two-character group code when the group is not on file.
    if (!own_description) {
      const std::string g(code.substr(0, 2));
      description = f.gr_ser.read_by_key(g) ? f.gr_ser.rec.str(rec::gr_ser::DESCRIPCION) : g;
    }
    // The voucher key is part of the record key, so equal codes are summed within one voucher and
    // never across vouchers. Pass 2 depends on this when it counts a sum as one.
    const std::string key = std::string(v.get(fs::LLAVE)) + std::string(code) + "   ";
    Record& t = f.temporal.rec;
    // A code repeated in the voucher meets its own record: quantities 2.00 and 3.00 leave one
    // record with 5.00. Only quantity and value change; the description, dates and patient data
    // stay those of the first line.
    if (f.temporal.read_by_key(key)) {
      t.set(w1::CANTIDAD, t.num(w1::CANTIDAD) + quantity);
      t.set(w1::VALOR, t.num(w1::VALOR) + value);
      f.temporal.rewrite_must();
      return;
    }
    // The record area still holds what the last read or write left there, so it is cleared before
    // the new record is filled.
    t.initialize();
    t.put(w1::LLAVE, key);
    t.put(w1::DESCRIP, description);
    t.set(w1::CANTIDAD, quantity);
    t.set(w1::VALOR, value);
    t.put(w1::FECHA, v.get(fs::FECHA));
    t.put(w1::FECHA_ING, v.get(fs::FECHA_ING_ESTAD));
    production::put_voucher_and_patient(t, kVoucherPatient, v, f.pacientes, payer_name);
    f.temporal.write_must();
  }

  void voucher(const Record& v) {
    if (prefix != "**" && v.get(fs::SUC) != prefix) return;
    if (v.get(fs::CL) == "0") return;
    // Only a signed value above zero excludes the voucher; zero and negative values pass.
    if (v.num(fs::REFACTURA_CON_SIGNO) > Decimal()) return;
    if (payer != 99 && v.whole(fs::NIT) != payer) return;
    const std::string nit(v.get(fs::NIT));
    // A payer missing from the third-party file is named by its number.
    payer_name = f.terceros.read_by_key(nit) ? f.terceros.rec.str(rec::terceros::NOMBRE).substr(0, 30) : nit;
    // Decimal(100, 2) is 1.00. Returning here leaves the voucher's other lines out, so it gives
    // one work record at most.
    if (v.get(fs::CL) == "1") {
      line(v, 1, Decimal(100, 2));
      return;
    }
    // Item lines are numbered from 1, so the last index, kItemLines, is included.
    for (int i = 1; i <= fs::kItemLines; ++i) line(v, i, v.num(fs::CANT(i)));
  }

  void run() {
    for (File* x : {&f.pacientes, &f.terceros, &f.gr_ser, &f.grupos, &f.articulos, &f.cups}) x->open_input();
    // Opening for output creates the file empty; it is then reopened for input and output, because
    // line() both reads and rewrites records.
    f.temporal.open_output();
    f.temporal.close();
    f.temporal.open_io();
    f.temporal.rec.initialize();
    scan_dated_vouchers(req, req.item("from"), req.item("to"), "", [&](Record& v) { voucher(v); }, "KQ-1", "08");
    for (File* x : {&f.temporal, &f.terceros, &f.pacientes, &f.grupos, &f.gr_ser, &f.articulos, &f.cups}) x->close();
    f.temporal2.open_output();
    f.temporal2.close();
    f.temporal2.open_io();
    // Work file 1 was closed after the scan and is now opened for reading only, beside the two
    // lookup files. Work file 2 stays open for update, as add() needs it.
    for (File* x : {&f.temporal, &f.unid_serv, &f.tablas}) x->open_input();
  }
};

// ---- pass 2: the summary lines -------------------------------------------------------

// The column of a user type.
const Field& column(char user_type) {
  // Any character other than C, S or V, a blank included, counts under OTROS, so no sum is lost
  // for its user type.
  switch (user_type) {
    case 'C': return w2::CONTRIBUTIVO;
    case 'S': return w2::SUBSIDIADO;
    case 'V': return w2::VINCULADO;
    default: return w2::OTROS;
  }
}

// Adds a value to one column of a summary line and creates the line on its first count. The label
// is stored only then; later labels for the same line are ignored.
void add(File& summary, int line, std::string_view label, char user_type, const Decimal& value) {
  Record& s = summary.rec;
  s.initialize();
  // Two digits keep key order equal to line order: LINEA09 comes before LINEA10.
  s.put(w2::LLAVE, "LINEA" + digits(line, 2));
  if (summary.read(0)) {
    s.set(column(user_type), s.num(column(user_type)) + value);
    summary.rewrite_must();
    return;
  }
  s.put(w2::ETIQUETA, label);
  // The other three columns keep the cleared state from initialize() until a count reaches them.
  s.set(column(user_type), value);
  summary.write_must();
}

// Whether the company is the client of the short list of nursing controls.
bool short_list_client(Request& req) {
  const std::string client(trim(Request::setting("production-summary-short-list-client", "")));
  if (client.empty()) return false;
  // Compared as numbers, so leading zeros in the setting make no difference.
  return req.company().num(rec::usuarios::NIT) == text_to_unsigned_whole(client);
}

void count_lines(Request& req, Files& f) {
  const bool short_list = short_list_client(req);
  // Finds a surgery tariff under "SO1" plus the twelve-character code; nullopt tells summary_lines
  // that there is none. The amount is read by position: 14 characters from 46, signed, with two
  // decimals.
  const production::TariffLookup tariff = [&](std::string_view code12) -> std::optional<production::SurgeryTariff> {
    if (!f.tablas.read_by_key("SO1" + std::string(code12))) return std::nullopt;
    return production::SurgeryTariff{f.tablas.rec.whole(rec::tablas::FORMA_LIQ),
                                     f.tablas.rec.num(at(46, 14, Kind::Signed, 2))};
  };
  Record& t = f.temporal.rec;
  t.initialize();
  // An empty work file fails the start, and the loop is passed over; the dental treatments are
  // still counted.
  if (f.temporal.start(0, Relation::GreaterEqual)) {
    while (f.temporal.next()) {
      const std::string code = t.str(w1::CODIGO);
      const char user_type = t.get(w1::TIPO_USUARIO)[0];
      // One sum may count into several lines. Each count adds either 1.00 or the summed quantity:
      // for a quantity of 3.00, a count marked one adds 1.00 and the others 3.00.
      for (const production::Count& c : production::summary_lines(
               {code, t.get(w1::CL)[0], t.whole(w1::UNSERV), t.whole(w1::FINALIDAD), short_list}, tariff))
        add(f.temporal2, c.line, c.label, user_type, c.one ? Decimal(100, 2) : t.num(w1::CANTIDAD));
    }
  }

  routines::FinishedTreatmentsBlock b;
  b.set_server(req.server_name(30).field());
  b.set_directory("\\" + std::string(req.company_dir()));
  b.set_period(req.item("from"), req.item("to"));
  b.clear_counts();
  routines::BUSC_TRA_TER_ODO(req, b);
  // The codes are compared as text; one above "0 " ends the request with that code and message.
  if (b.return_code() > "0 ") req.fail("KQ-2", b.return_code(), b.file_message().substr(0, 35));
  if (b.treatment_count() == 0) return;
  Record& s = f.temporal2.rec;
  s.initialize();
  s.put(w2::LLAVE, "LINEA12");
  s.put(w2::ETIQUETA, "TRATAMIENTOS TERMINADOS DE ODONTOLOGIA");
  // The routine's totals are not numbered in column order: 3, 2, 1 and 4 feed the columns from
  // left to right.
  s.set(w2::CONTRIBUTIVO, b.total(3));
  s.set(w2::SUBSIDIADO, b.total(2));
  s.set(w2::VINCULADO, b.total(1));
  s.set(w2::OTROS, b.total(4));
  // Written directly and not through add(), so the loop above must not have created LINEA12
  // already.
  f.temporal2.write_must();
}

// ---- the answer ---------------------------------------------------------------------------

// The 16-character edited value: "-" or a blank, the whole part without
// leading zeros, the point and two decimals; zero is all blanks.
std::string value(const Decimal& v) { return edit(v, "-Z(12).ZZ"); }

std::string object(std::string_view key, std::string_view label, std::string_view c, std::string_view s,
                   std::string_view v, std::string_view o, char separator) {
  return "{\"NROLINEA\":\"" + fit(key, 9) + "\",\"DESCRIPCION\":\"" + fit(label, 100) + "\",\"CONTRIBUTIVO\":\"" +
         fit(c, 16) + "\",\"SUBSIDIADO\":\"" + fit(s, 16) + "\",\"VINCULADO\":\"" + fit(v, 16) + "\",\"OTROS\":\"" +
         fit(o, 16) + "\"}" + separator;
}

void answer(Request& req, Files& f) {
  Record& s = f.temporal2.rec;
  s.initialize();
  // With no summary line at all the start fails, and the request ends in an error before any part
  // of the list is sent.
  if (!f.temporal2.start(0, Relation::GreaterEqual)) req.fail_kq1("08");
  req.line("{\"RESUMEN\":[");
  while (f.temporal2.next())
    req.line(object(s.get(w2::LLAVE), s.get(w2::ETIQUETA), value(s.num(w2::CONTRIBUTIVO)),
                    value(s.num(w2::SUBSIDIADO)), value(s.num(w2::VINCULADO)), value(s.num(w2::OTROS)), ','));
  // Every real entry ends in a comma, so this blank entry closes the array without one. Whoever
  // reads the list gets it as a last element with blank fields.
  req.line(object("", "", "", "", "", "", ' '));
  req.line("]}");
  for (File* x : {&f.temporal, &f.unid_serv, &f.tablas, &f.temporal2}) x->close();
}

// The order is fixed: run() fills work file 1 and opens the files for counting, count_lines()
// fills work file 2, and answer() reads it and closes what is still open.
void work(Request& req) {
  Files f(req);
  Accumulation{req, f}.run();
  count_lines(req, f);
  answer(req, f);
  req.end_list();
}

// Group and prefix are two characters wide, so "**" fills either item exactly and matches the
// whole-string tests in Accumulation.
const Endpoint kSummary{kIdentifier,
                        {kSessionKey,
                         kCompanyDir,
                         kPathPiece,
                         {"payer", 10, true},
                         {"from", 8},
                         {"to", 8},
                         {"group", 2},
                         {"describe", 1},
                         {"prefix", 2},
                         {"operator", 4}},
                        frames::current({.create = ConfigCreate::WriteOnOutput,
                                         .missing = missing::kq2_identified(missing::kUsers),
                                         .company_record = true}),
                        work,
                        {&rec::ARCHIVO_TEMPORAL_RESUMEN, &rec::ARCHIVO_TEMPORAL2_RESUMEN, &rec::ARCHIVO_PACIENTES,
                         &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_GR_SER, &rec::ARCHIVO_GRUPOS, &rec::MAESTRO_ARTICULOS,
                         &rec::ARCHIVO_CUPS, &rec::ARCHIVO_UNID_SERV, &rec::ARCHIVO_TABLAS, &rec::FACTURA_SERVICIOS,
                         &rec::EVOLUCION_ODONTOLOGIA},
                        {answers::kList},
                        "Reports the numbered service production summary lines by user type"};

}  // namespace

IPS_MODULE(kSummary)
