// bill-header-import-auto and bill-header-import: load the outside
// invoicing system's file of invoice headers, one issued invoice a line.  A
// line that passes the checks (an invoice number, a payer or patient on
// file, an invoice date) creates its invoice header or rewrites the fields
// the import owns; a line that fails them is answered with its message and
// changes nothing.
//
// bill-header-import-auto reads the previous day's file ("EncabezadoFE" and
// the date, ".csv") and, for a line whose posting switch is "2", has
// CSV-CONAUTO post the invoice's capitation voucher.  bill-header-import
// (built without IPS_HEADER_AUTO) is the second client installation's
// import: its fixed file "Encabezado.csv", read again by every request, the
// key letter the prefix's first character, no posting mark and no voucher.
// The day's file of bill-header-import-auto is marked once loaded and
// refused after; its load commits a thousand lines at a time, the headers
// with their vouchers and the lot's counter, each step counted in the mark,
// so that a request after a crash loads only the lines not counted.  A
// step's files are committed one after another, the headers with the count
// first, then the vouchers, then the lot's counter: the rerun completes the
// vouchers and the counter of the lines the last commit counted before it
// loads the rest.  A file
// with a line refused is not marked: its steps from that line on are
// committed without being counted and the mark is removed at the end, so
// that the file, mended, loads again whole (its stored lines rewrite their
// headers, their vouchers are on file already) and its refused lines with it.
//
// No session: "datosh" is the company directory and the path piece.  Both
// answer as "bill-header-import-first", the list "NUM-PLANO": one entry per
// line, then a blank closing entry.
#include <optional>
#include <string>

#include "endpoints/shared/detail-import.h"
#include "frame/endpoint.h"
#include "frame/load_marker.h"
#include "records/archivo-cargado.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/invoice-header-csv.h"
#include "vocabulary/dates.h"
#ifdef IPS_HEADER_AUTO
#include "records/archivo-ciudad.h"
#include "records/archivo-colegios.h"
#include "records/archivo-cups.h"
#include "records/archivo-lotes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "routines/billing/csv-conauto-capitation-voucher.h"
#endif

namespace {
using namespace ips;
namespace e = rec::encabezado_fe;
namespace nu = rec::numeracion;

#ifdef IPS_HEADER_AUTO
constexpr bool kAuto = true;
#else
constexpr bool kAuto = false;
#endif

// The date in the name of bill-header-import-auto's day file: the calendar
// day before today ("20210205" reads the file of "20210204"; the 1st of a
// month the last day of the month before, "20210301" that of "20210228").
std::string header_file_date(std::string_view today) { return dates::previous_day(today); }

// The list entry: 163 characters, `last` after the closing brace.
std::string entry(std::string_view nro, std::string_view nit, std::string_view fecha, std::string_view error,
                  std::string_view capita, char last) {
  std::string s = "{\"NROFACT\":\"" + fit(nro, 6) + "\",\"NITENT\":\"" + fit(nit, 15) + "\",\"FECHAFACT\":\"" +
                  fit(fecha, 12) + "\",\"ERROR\":\"" + fit(error, 30) + "\",\"ERRORCAPITA\":\"" + fit(capita, 30) +
                  "\"}" + std::string(1, last);
  replace_all(s, '\0', ' ');
  return s;
}

// The days of a month as the import counts them: February has 28.
int month_days(std::string_view mm) {
  if (one_of(mm, {"01", "03", "05", "07", "08", "10", "12"})) return 31;
  if (one_of(mm, {"04", "06", "09", "11"})) return 30;
  if (mm == "02") return 28;
  return 0;
}

struct Import {
  Request& req;
  File terceros, pacientes, numeracion;

  explicit Import(Request& r)
      : req(r),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)) {
    terceros.error_detail = "bill-header-import-first-TER";
  }

  // The checks of a line: "00", or the code of the last one that failed.
  std::string check(const Record& l, std::string* holder_name, std::string* holder_agreement) {
    std::string code = "00";
    const std::string nro = l.str(e::FACTURA);
    bool zero = true;
    for (char c : nro) zero = zero && digit_value(c) == 0;
    if (zero) code = "01";

    const std::string id = unsigned_image(l.get(e::IDENTIFICACION));
    terceros.rec.initialize();
    if (terceros.read_by_key(id.substr(5, 10))) {
      *holder_name = terceros.rec.str(rec::terceros::NOMBRE).substr(0, 40);
      *holder_agreement = terceros.rec.str(rec::terceros::CONVENIO);
    } else {
      *holder_name = std::string(40, ' ');
      *holder_agreement = "  ";
      pacientes.rec.initialize();
      if (!pacientes.read_by_key(id) && l.str(e::PREFIJO) != "FV ") code = "06";
    }

    const std::string f = l.str(e::FECHA);
    const std::string yyyy = f.substr(0, 4), mm = f.substr(5, 2), dd = f.substr(8, 2);
    if (!all_digits(yyyy) || !all_digits(mm) || !all_digits(dd) || std::stoi(yyyy) < 1990 || std::stoi(dd) < 1)
      code = "04";
    const int limit = month_days(mm);
    if (limit == 0 || (all_digits(dd) && std::stoi(dd) > limit)) code = "04";
    return code;
  }

  // The header's key: the letter and the line's invoice number.
  static std::string key_of(const Record& l) {
    std::string number = l.str(e::FACTURA);
    number[5] = as_digit(number[5]);
    return (kAuto ? (l.str(e::PREFIJO) == "FV " ? "E" : "A") : l.str(e::PREFIJO).substr(0, 1)) + number;
  }

  // The capitation voucher of the invoice `key` for a line whose posting
  // switch is "2": its check's message, or blanks.  `again`: the rerun of a
  // load cut short, which also brings the lot up to a voucher on file.
  std::string capitation([[maybe_unused]] const Record& l, [[maybe_unused]] const std::string& key,
                         [[maybe_unused]] bool again) {
    std::string capita;
#ifdef IPS_HEADER_AUTO
    if (l.str(e::CONTABILIZAR) == "2") {
      routines::CsvConautoBlock b;
      move_text(b.server, 30, req.data_root().field().substr(0, 30));
      move_text(b.directory, 35, req.company_dir());
      move_text(b.period, 9, req.item("path-piece"));
      move_text(b.invoice_key, 7, key);
      move_unsigned(b.amount, 14, 2, l.num(e::VALOR));
      if (again)
        routines::CSV_CONAUTO_AGAIN(req, b);
      else
        routines::CSV_CONAUTO(req, b);
      if (b.failed()) req.fail("KQ-2", std::string_view(b.message, 45), std::string_view(b.code, 2));
      capita = std::string(b.check, 30);
    }
#endif
    return capita;
  }

  // A line the last commit of a run cut short stored: its header is on file
  // with the count; its capitation voucher and the lot's counter, committed
  // after the headers, are completed.  A refused line stored nothing.
  void complete(const std::string& text) {
    const Record l = rec::header_line_parse(text);
    std::string holder_name, holder_agreement;
    if (check(l, &holder_name, &holder_agreement) != "00") return;
    capitation(l, key_of(l), true);
  }

  // False when the line is refused.  `again`: the rerun of a load cut short.
  bool line(const std::string& text, bool again) {
    const Record l = rec::header_line_parse(text);
    const std::string nit15 = unsigned_image(l.get(e::IDENTIFICACION));
    std::string holder_name, holder_agreement;
    const std::string code = check(l, &holder_name, &holder_agreement);
    if (code != "00") {
      const char* why = code == "01" ? "NUMERO DE FACTURA EN CERO" : code == "04" ? "ERROR EN FECHA DE FACTURA"
                                                                              : "ERROR EN NIT TERCERO";
      req.line(entry(l.get(e::FACTURA), nit15, l.get(e::FECHA), why, "", ','));
      return false;
    }

    Record& h = numeracion.rec;
    const std::string key = key_of(l);
    h.initialize();
    const bool existing = numeracion.read_by_key(key);
    if (!existing) {
      // A new header: blank and zero, the two dates after the mark too.
      h.initialize();
      h.put(nu::LLAVE, key);
      h.put(at(1423, 16), std::string(16, '0'));
    }
    const std::string f = l.str(e::FECHA);
    const std::string date = f.substr(0, 4) + f.substr(5, 2) + f.substr(8, 2);
    h.put(nu::CONVENIO_NUM, holder_agreement);
    h.put(nu::ESTADO_NUM, "1");
    h.put(nu::NIT_NUM, nit15.substr(5, 10));
    h.put(nu::DESCRIP_NUM, holder_name);
    h.put(nu::PACIENTE_NUM, l.str(e::NOMBRE).substr(0, 40));
    h.put(nu::IDPAC_NUM, "000000000000001");
    h.put(nu::FECHA_ING, date);
    h.put(nu::FECHA_RET, date);
    h.put(nu::OBSERV_NUM, l.str(e::OBSERVACIONES).substr(0, 240));
    h.put(nu::OBSERV2_NUM, l.str(e::NOMBRE).substr(0, 180));
    h.set(at(916, 9, Kind::Unsigned), kept_in(l.num(e::VALOR_15).rescaled(0), 9, 0));
    h.put(at(939, 20), l.str(e::CAMPO_5));
    h.put(at(1908, 4), f.substr(0, 4));
    h.put(at(1912, 2), f.substr(5, 2));
    h.set(at(1914, 14, Kind::Signed, 2), l.num(e::VALOR));
    if (kAuto) {
      const std::string payer = l.str(e::CLASE_PAGADOR);
      h.put(nu::MARCA, l.str(e::MARCA) == "1" ? " " : "M");
      if (!existing && (payer == fit("SOAT", 20) || payer == fit("ASEGURADORAS", 20))) {
        h.put(nu::MARCA, "T");
        h.put(nu::CONVENIO_NUM, "SO");
      } else if (existing && payer == fit("SOAT", 20)) {
        h.put(nu::MARCA, "T");
      }
    } else {
      h.put(nu::MARCA, " ");
    }
    if (existing)
      numeracion.rewrite_must();
    else
      numeracion.write_must();

    const std::string capita = capitation(l, key, again);
    req.line(entry(l.get(e::FACTURA), nit15, l.get(e::FECHA), "", capita, ','));
    return true;
  }
};

void work(Request& req) {
  Import imp(req);
  NameField name = kAuto ? detail_import::file_in_planos("EncabezadoFE" + header_file_date(req.date()) + ".csv")
                         : detail_import::file_in_planos("Encabezado.csv");
  File plano(req, rec::PLANO_CAR_ENCABEZADO, name);
  // The day's file is loaded once; the second installation's fixed file is
  // read again by every request.
  std::optional<LoadMarker> marker;
  // The fixed file, read again by every request, is read by one at a time:
  // a second one waits for the first and then finds its headers on file.
  std::optional<SameWork> turn;
  if (kAuto) {
    marker.emplace(req, plano.name);
    marker->refuse_when_loaded();
  } else {
    turn.emplace(plano);
  }
  plano.open_input();
  imp.terceros.open_input();
  imp.pacientes.open_input();
  imp.numeracion.open_io();
  if (marker) marker->keep_progress_in(imp.numeracion);  // the headers carry the count
#ifdef IPS_HEADER_AUTO
  // The voucher file that CSV-CONAUTO opens and closes at every posted
  // line, held open over the load: its vouchers go into the file's
  // commits every thousand changes and at the end, as the headers do,
  // instead of one commit of several pages each.  Missing or refused
  // here, each call opens it (and answers its failure) as before.  Opened
  // after the headers and before the first posting opens the lot's
  // journal, so that each commit writes the headers and their count, then
  // the vouchers, then the counter.
  File vouchers(req, rec::FACTURA_SERVICIOS,
                routine_file_name(rtrim(req.data_root().field().substr(0, 30)), rtrim(fit(req.company_dir(), 35)),
                                  "\\CONTROL\\KQ-FACSA.DAT"));
  vouchers.try_open(OpenMode::InputOutput);
#endif
  req.line("{\"NUM-PLANO\":[");
  std::string text;
  // A line refused: the lines counted stay those before it (none of them
  // refused), and the file is not marked.
  bool refused = false;
  // A run cut short committed its files one after another: the headers with
  // their count (opened first), then the vouchers, then the lot's counter.
  // The rerun completes the lines of its last commit, and commits them
  // before it stores any line past them.
  const bool again = marker && marker->earlier_lines() > 0;
  while (plano.read_line(&text)) {
    if (marker) {
      marker->add(text);
      if (marker->stored_in_last_commit(detail_import::kLinesPerStep)) imp.complete(text);
      if (marker->lines() == marker->earlier_lines()) req.commit_writes();
      if (marker->stored_before()) continue;  // loaded by a run cut short
    }
    refused = !imp.line(text, again) || refused;
    if (marker && marker->lines() % detail_import::kLinesPerStep == 0) {
      if (refused)
        req.commit_writes();
      else
        marker->step();
    }
  }
  req.line(entry("", "", "", "", "", ' '));
  req.line("]}");
  plano.close();
  imp.terceros.close();
  imp.numeracion.close();
  imp.pacientes.close();
#ifdef IPS_HEADER_AUTO
  if (vouchers.is_open()) vouchers.close();
#endif
  if (marker && refused)
    marker->remove();
  else if (marker)
    marker->write();
  req.end_list();
}

#if defined(IPS_HEADER_AUTO)
constexpr std::string_view kBuildSummary = "Imports the previous day's invoice-header CSV and posts the capitation vouchers it asks for";
#else
constexpr std::string_view kBuildSummary = "Imports the second installation's \"Encabezado.csv\" as invoice headers";
#endif
const Endpoint kBillHeaderImport{
    "bill-header-import-first",
    {kCompanyDir, kPathPiece},
    frames::kCompanyImport,
    work,
    {&rec::PLANO_CAR_ENCABEZADO, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_NUMERACION
#ifdef IPS_HEADER_AUTO
     ,
     &rec::ARCHIVO_CARGADO, &rec::ARCHIVO_USUARIOS, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_CIUDAD, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_CUPS,
     &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_COLEGIOS, &rec::ARCHIVO_LOTES, &rec::MOVIMIENTO_DIARIO
#endif
    },
    {answers::kList},
    kBuildSummary};
}  // namespace

IPS_MODULE(kBillHeaderImport)
