// bill-detail-import: loads the outside invoicing system's day file of
// invoice detail lines ("DetalleFE", the date and ".csv", in the folder
// "FACT-ESE\" of the flat-file folder; the date is today's on the 1st and
// the 2nd of a month, the day before from the 3rd on).  A validating pass checks
// every line and lists the failing ones; only when none failed does the
// loading pass store each line as a new service voucher of its invoice,
// numbered in the accounting series of its service class.  Both passes keep
// the masters up to date: a missing patient, article or procedure is
// created, a known patient gets the line's names and the invoice header the
// line's patient.  A file once loaded is marked and refused after.
//
// A flat-file import: "datosh" is the company directory and the path piece
// of the accounting journal; no session.  Answers the list "SALUD-PLANO":
// the failing lines of the validating pass, or every line loaded, then a
// blank closing entry.
#include <string>

#include "endpoints/89-invoice-csv-import/detail-line-steps.h"
#include "endpoints/shared/detail-import.h"
#include "frame/endpoint.h"
#include "records/archivo-cargado.h"
#include "records/archivo-cups.h"
#include "records/archivo-lotes.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "routines/billing/detail-line-price.h"
#include "vocabulary/dates.h"

namespace {
using namespace ips;
namespace d = rec::detalle_fe;
using detail_lines::LineWork;

const char* message_of(std::string_view code) {
  if (code == "02") return "ERROR EN SUCURSAL";
  if (code == "05") return "ERROR FACTURA NO EXISTE";
  if (code == "07") return routines::kPriceTooLarge;
  if (code == "08") return "NO EXISTE CONVENIO";
  if (code == "09") return "NO EXISTE TABLA CUPS";
  if (code == "15") return "ERROR EN CANTIDAD";
  return "";
}

using detail_import::list_amount;

struct Import {
  Request& req;
  detail_lines::RunFiles files;
  detail_lines::RunSettings settings;
  std::string file_date, run_date;
  std::string warning = "";  // MSJ2: once given, on every later entry of the run

  explicit Import(Request& r) : req(r), files(r), settings(detail_lines::run_settings(r)) {}

  std::string entry(const detail_import::Run& run, const rec::DetailLine& l, const LineWork& w) const {
    detail_import::ListEntry e;
    e.value("ESTADO", run.loading() ? "CARGANDO  ..." : "VALIDANDO ...", 13);
    e.value("SUC", l.text(d::SUCURSAL), 5);
    e.value("PUERT", w.door, 1);
    e.value("UNSERV", w.unit, 2);
    e.value("FECHAFAC", w.date8, 8);
    e.value("PREFIJO", w.prefix, 1);
    e.value("NROFACT", l.text(d::FACTURA), 6);
    e.value("NITENT", w.entity, 10);
    e.value("PACIENTE", w.patient, 15);
    e.value("CUPS", l.text(d::CODIGO), 18);
    e.value("CLASE", fit(w.code, 15).substr(13, 2), 2);
    e.value("LOTE", "", 4);
    e.value("ALM", w.warehouse, 5);
    e.value("CANT", list_amount(kept_in(w.quantity, 12, 0)), 15);
    e.value("VLRTOT", list_amount(w.value), 15);
    e.value("VLRCOPAG", list_amount(kept_in(w.copay, 12, 0)), 15);
    e.value("TIPODIAG", l.text(d::TIPO_DIAG), 1);
    e.value("DIAG1", l.text(d::DIAG_1), 4);
    e.value("DIAG2", l.text(d::DIAG_2), 4);
    e.value("DIAG3", l.text(d::DIAG_3), 4);
    e.value("DIAG4", l.text(d::DIAG_4), 4);
    e.value("CAUSA", l.text(d::CAUSA), 2);
    e.value("IDMED", l.text(d::ID_MEDICO), 15);
    e.value("EDAD", w.age, 4);
    e.value("COSTO", l.text(d::COSTO), 4);
    e.value("FINALID", l.text(d::FINALIDAD), 2);
    e.value("AUTORIZ", l.text(d::AUTORIZACION), 20);
    e.value("MSJ", message_of(w.error), 30);
    e.value("MSJ2", warning, 25);
    e.value("MSJ3", "", 30);
    return e.closed(',');
  }

  // The road of one line, the same in both passes.
  void line(detail_import::Run& run, rec::DetailLine& l) {
    LineWork w;
    if (!detail_lines::derive(l, settings.code_pairs, &w)) return;  // a blank line
    if (!detail_lines::date_is_valid(l))
      req.fail(l.text(d::CLASE) + " ", l.text(d::FACTURA), digits(run.line_count(), 6));
    detail_lines::resolve_patient(files, l, run_date, &w);
    if (detail_lines::match_header(files, l, &w) && warning.empty()) warning = "FECHA NO ES IGUAL QUE LA";
    detail_lines::ensure_item(files, settings, l, file_date, req.now14(), &w);
    if (w.error == "00" && w.value.is_zero() && w.service_class > '0') {
      routines::DetailLinePrice p;
      p.agreement = w.agreement;
      p.service_class = w.service_class;
      p.item_code = w.code;
      p.quantity = w.quantity;
      p.tolerant = settings.catalogue_tolerant;
      routines::DETAIL_LINE_PRICE(files.tarifas, files.tablas, p);
      w.error = p.code;
      w.value = p.value;
      w.table_code = p.table_code;
    }
    if (w.error != "00") {
      run.line_failed();
      run.add_line(entry(run, l, w));
      return;
    }
    if (!run.loading()) return;
    if (run.completing()) {
      detail_lines::complete_voucher(req, files, l, w);  // stored and answered by the run cut short
      return;
    }
    detail_lines::store_voucher(req, files, l, w);
    run.add_line(entry(run, l, w));
  }

  // The closing entry: every value blank but NITENT and FINALID.
  void close(detail_import::Run& run) {
    detail_import::ListEntry e;
    for (auto [key, width] : std::initializer_list<std::pair<const char*, size_t>>{
             {"ESTADO", 13}, {"SUC", 5}, {"PUERT", 1}, {"UNSERV", 2}, {"FECHAFAC", 8}, {"PREFIJO", 1},
             {"NROFACT", 6}, {"NITENT", 10}, {"PACIENTE", 15}, {"CUPS", 18}, {"CLASE", 2}, {"LOTE", 4},
             {"ALM", 5}, {"CANT", 15}, {"VLRTOT", 15}, {"VLRCOPAG", 15}, {"TIPODIAG", 1}, {"DIAG1", 4},
             {"DIAG2", 4}, {"DIAG3", 4}, {"DIAG4", 4}, {"CAUSA", 2}, {"IDMED", 15}, {"EDAD", 4},
             {"COSTO", 4}, {"FINALID", 2}, {"AUTORIZ", 20}, {"MSJ", 30}, {"MSJ2", 25}, {"MSJ3", 30}})
      e.value(key, std::string_view(key) == "NITENT" ? "0000000000" : std::string_view(key) == "FINALID" ? "00" : "",
              width);
    run.add_line(e.closed(' '));
    run.add_line("]}");
    run.close_input();
    files.close();
    req.end_list();
  }
};

void work(Request& req) {
  Import imp(req);
  imp.file_date = detail_import::bill_detail_file_date(req.date());
  detail_import::Run run(req, {.file = detail_import::file_in_planos(d::kPrefix + imp.file_date + ".csv"),
                               .progress_in = &imp.files.servicios});
  imp.files.open();
  imp.run_date = req.date();
  run.start("{\"SALUD-PLANO\":[");
  run.passes([&](detail_import::Run& r, rec::DetailLine& l) { imp.line(r, l); });
  imp.close(run);
}

const Endpoint kBillDetailImport{
    "bill-detail-import",
    {kCompanyDir, kPathPiece},
    frames::kCompanyImport,
    work,
    {&rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_TARIFAS, &rec::FACTURA_SERVICIOS,
     &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_PACIENTES,
     &rec::PLANO_CAR_DETALLE, &rec::ARCHIVO_CARGADO, &rec::ARCHIVO_LOTES, &rec::MOVIMIENTO_DIARIO},
    {answers::kList},
    "Imports the day's invoice-detail CSV of the outside system as service vouchers"};
}  // namespace

IPS_MODULE(kBillDetailImport)
