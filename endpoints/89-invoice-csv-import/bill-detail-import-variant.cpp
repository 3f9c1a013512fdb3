// bill-detail-import-variant: the second client installation's detail
// import.  It reads the outside system's fixed file "Detalle.csv" of the
// folder "FACT-ESE\" of the flat-file folder, twelve fields a line (patient,
// professional, service date "MMM-DD-YYYY" with the month's Spanish name,
// diagnosis, age, purpose, invoice, class, service unit, procedure), and
// writes one service voucher a line: the invoice and the professional must
// exist, the procedure is priced from the invoice's agreement and tariff
// table (to whole pesos), the number comes from the series "8" and the class.
// The first line that fails ends the request; the lines before it stay
// written, each line committed whole: its voucher, its lot's counter and the
// count of the lines stored so far, a progress record of the voucher file
// (frame/load_marker.h) committed with the voucher.  The same file posted
// again (mended, or after a crash) passes over the lines counted and stores
// the rest once; a file whose first lines are no longer those counted is
// refused.  A voucher's number is the first free one from its lot's
// counter, so a counter left behind its vouchers never gives a number twice.
// A complete load marks the file ("Detalle.csv.CARGADO", the digest of its
// lines): the same lines posted again are refused until the mark is
// removed, while a file of other lines under the same name loads (and its
// mark replaces the earlier one).
//
// No session: "datosh" is the company directory and the path piece of the
// accounting journal.  Answers as "bill-detail-import" the list
// "SALUD-PLANO": one entry per voucher written, then a blank closing entry.
#include <string>

#include "endpoints/shared/detail-import.h"
#include "frame/endpoint.h"
#include "frame/load_marker.h"
#include "records/archivo-cargado.h"
#include "records/archivo-cups.h"
#include "records/archivo-lotes.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "routines/billing/detail-line-price.h"
#include "routines/postings/last-voucher-number.h"
#include "vouchers/free_number_write.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace nu = rec::numeracion;

// One line of the file, converted; a field the line does not reach is
// blank, its number zero.
struct VariantLine {
  std::string patient = std::string(15, '0');
  std::string professional = std::string(10, '0');
  std::string date_text = std::string(11, ' ');
  std::string date;  // YYYYMMDD; empty when the month's name is none
  std::string diagnosis = "    ";
  std::string age = " 000";
  std::string purpose = "00";
  std::string invoice_key = " 000000";
  std::string service_class = " ";
  std::string unit = "  ";
  std::string procedure = std::string(17, ' ');
};

std::string month_of(std::string_view name) {
  static const char* kMonths[12] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN", "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"};
  for (int m = 0; m < 12; ++m)
    if (name == kMonths[m]) return digits(m + 1, 2);
  return "";
}

std::string low_digits(std::string_view text, size_t n) {
  std::string out(n, '0');
  move_unsigned(out.data(), n, 0, text_to_unsigned_whole(text));
  return out;
}

VariantLine split(std::string_view raw) {
  VariantLine l;
  const std::string area = upper_ascii(fit(raw, rec::detalle_fe::kLineWidth));
  size_t pos = 0;
  std::string unit_letter = " ", age_value = "000";
  for (int field = 1; field <= 12; ++field) {
    size_t comma = area.find(',', pos);
    std::string piece = area.substr(pos, (comma == std::string::npos ? area.size() : comma) - pos);
    if (field >= 2 && field != 9) replace_all(piece, '"', ' ');
    switch (field) {
      case 1: move_unsigned(l.patient.data(), 15, 0, rec::written_amount(fit(piece, 15)).abs()); break;
      case 2: l.professional = low_digits(piece, 10); break;
      case 3: l.date_text = fit(piece, 11); break;
      case 4: l.diagnosis = fit(piece, 4); break;
      case 6: unit_letter = fit(piece, 1); break;
      case 7: age_value = low_digits(piece, 3); break;
      case 8: l.purpose = low_digits(piece, 2); break;
      case 9: {
        std::string ref = fit(piece, 2);
        l.invoice_key = std::string(1, ref[0]) + "00000" + std::string(1, as_digit(ref[1]));
        break;
      }
      case 10: l.service_class = fit(piece, 1); break;
      case 11: l.unit = fit(piece, 2); break;
      case 12: l.procedure = fit(piece, 17); break;
      default: break;
    }
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  l.age = unit_letter + age_value;
  const std::string month = month_of(l.date_text.substr(0, 3));
  if (!month.empty()) l.date = l.date_text.substr(7, 4) + month + l.date_text.substr(4, 2);
  return l;
}

struct Import {
  Request& req;
  File terceros, articulos, cups, tablas, tarifas, profesionales, pacientes, servicios, numeracion;
  Decimal daily;

  explicit Import(Request& r)
      : req(r),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        cups(r, rec::ARCHIVO_CUPS, r.data_name(rec::ARCHIVO_CUPS.default_name)),
        tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)),
        tarifas(r, rec::ARCHIVO_TARIFAS, r.company_name(rec::ARCHIVO_TARIFAS.default_name)),
        profesionales(r, rec::ARCHIVO_PROFESIONALES, r.company_name(rec::ARCHIVO_PROFESIONALES.default_name)),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        servicios(r, rec::FACTURA_SERVICIOS, single_voucher_file_name(r)),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)) {
    // The daily base value: the company's monthly value / 30, cut to cents,
    // no sign, six whole digits.
    daily = kept_in(Decimal::divide(r.company().num(rec::usuarios::SALARIO_MINIMO).abs(), Decimal::whole(30), 2), 8, 2);
  }

  std::string entry(const VariantLine& l, char last) const {
    std::string s = "{\"ESTADO\": \"" + std::string(13, ' ') + "\",\"SUC\":\"  \",\"UNSERV\":\"" + fit(l.unit, 2) +
                    "\",\"FECHAFAC\":\"" + fit(l.date, 8) + "\",\"PREFIJO\":\" \",\"NROFACT\":\"      \",\"NITENT\":\"" +
                    (last == ' ' ? "0000000000" : std::string(10, ' ')) + "\",\"PACIENTE\":\"" + fit(l.patient, 15) +
                    "\",\"CUPS\":\"" + fit(l.procedure, 18) + "\",\"CANT\":\"" + std::string(15, ' ') +
                    "\",\"VLRTOT\":\"" + std::string(15, ' ') + "\",\"DIAG1\":\"    \",\"IDMED\":\"" +
                    fit(l.professional, 15) + "\",\"EDAD\":\"" + fit(l.age, 4) + "\",\"COSTO\":\"" +
                    (last == ' ' ? std::string("    ") : std::string("0000")) + "\",\"FINALID\":\"" +
                    fit(l.purpose, 2) + "\"}" + std::string(1, last);
    replace_all(s, '\0', ' ');
    return s;
  }

  void line(const std::string& raw) {
    const VariantLine l = split(raw);
    if (l.date.empty()) req.fail("KQ-1", l.date_text, "FECHA-SERVICIO");  // a month name that names none
    Record& h = numeracion.rec;
    h.initialize();
    if (!numeracion.read_by_key(l.invoice_key)) req.fail("KQ-1", l.invoice_key, "ARCHIVO-NUMERACION");
    profesionales.rec.initialize();
    if (!profesionales.read_by_key(l.professional)) req.fail("KQ-1", l.professional, "ARCHIVO-PROFESIONALES");

    routines::DetailLinePrice p;
    p.agreement = h.str(nu::CONVENIO_NUM);
    p.service_class = l.service_class[0];
    p.item_code = l.procedure.substr(0, 12);
    p.quantity = Decimal::whole(1);
    p.wage_when_none = daily;
    p.whole_units = true;
    routines::DETAIL_LINE_PRICE(tarifas, tablas, p);
    if (p.code == "08") req.fail("KQ-1", "01", "bill-detail-import-variant");
    if (p.code == "09") req.fail("KQ-1", l.procedure, "ARCHIVO-TABLA");
    if (p.code == "07") req.fail("KQ-1", routines::kPriceTooLarge, "bill-detail-import-variant");

    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::SUC, "01");
    v.put(fs::CL, l.service_class);
    v.put(fs::FECHA, l.date);
    v.put(fs::FACTURA, l.invoice_key);
    v.put(fs::NIT, unsigned_image(h.get(nu::NIT_NUM)));
    v.put(fs::ID_HISTORIA, l.patient);
    v.put(fs::FECHA_ING_ESTAD, l.date);
    v.put(at(62, 17), l.procedure);
    v.set(fs::CANT(1), Decimal(100, 2));
    v.set(fs::VLR(1), p.value);
    v.put(fs::MED_OTR, l.professional);
    v.put(fs::PUERTA_ESTAD, "2");
    v.put(fs::TARIF, p.table_code);
    v.put(fs::COSTO, "0000");
    v.put(fs::ESPEC_ELAB, profesionales.rec.get(at(77, 3)));
    v.put(fs::EDAD_ELAB, l.age);
    v.put(fs::PERSONAL_ELAB, "2");
    v.put(fs::FINALID_ESTAD, l.purpose);
    v.put(fs::COD_DIAG_ESTAD(1), l.diagnosis);
    v.put(fs::UNSERV, l.unit);

    // The series' next number, reserved under its counter's record lock, and
    // the first key free of it.
    routines::VoucherNumberBlock b;
    b.set_root(req.company_root().field());
    b.set_period(req.item("path-piece"));
    b.set_lot(" ", "8" + l.service_class);
    routines::LAST_VOUCHER_NUMBER(req, b);
    if (b.failed()) req.fail("KQ-2", b.return_code(), b.file_message());
    std::optional<long long> taken =
        write_at_free_number(servicios, v, text_to_unsigned_whole(b.number().substr(3, 6)).to_int());
    if (!taken) req.fail("KQ-2", "SERIE 8" + l.service_class + " SIN NUMEROS LIBRES", req.identifier());
    b.set_number("000" + digits(*taken, 6));
    b.set_date(l.date.substr(2, 6));
    move_text(b.code, 2, "00");
    move_text(b.message, sizeof b.message, "");
    routines::LAST_VOUCHER_NUMBER_LOTS(req, b);
    if (b.failed()) req.fail("KQ-2", b.return_code(), b.file_message());
    req.line(entry(l, ','));
  }
};

void work(Request& req) {
  Import imp(req);
  File plano(req, rec::PLANO_CAR_DETALLE, detail_import::file_in_planos("Detalle.csv"));
  for (File* f : {&imp.terceros, &imp.articulos, &imp.cups, &imp.tablas, &imp.tarifas, &imp.profesionales,
                  &imp.pacientes})
    f->open_input();
  imp.servicios.open_io();
  imp.numeracion.open_io();
  req.line("{\"SALUD-PLANO\":[");
  LoadMarker marker(req, plano.name);
  marker.refuse_when_same_lines_loaded(plano);
  marker.keep_progress_in(imp.servicios);
  plano.open_input();
  std::string text;
  while (plano.read_line(&text)) {
    marker.add(text);
    if (marker.stored_before()) continue;  // stored by a run that ended before the file did
    imp.line(text);
    marker.step();  // the line's voucher, its number and the count, one commit that a later failure leaves
  }
  marker.write();
  VariantLine blank;
  blank.patient = std::string(15, ' ');
  blank.professional = std::string(10, ' ');
  blank.age = "    ";
  blank.purpose = "00";
  blank.date = "        ";
  req.line(imp.entry(blank, ' '));
  req.line("]}");
  plano.close();
  for (File* f : {&imp.terceros, &imp.servicios, &imp.numeracion, &imp.articulos, &imp.cups, &imp.tablas,
                  &imp.tarifas, &imp.profesionales, &imp.pacientes})
    f->close();
  req.end_list();
}

const Endpoint kBillDetailImportVariant{
    "bill-detail-import",
    {kCompanyDir, kPathPiece},
    frames::kCompanyImport,
    work,
    {&rec::ARCHIVO_TERCEROS, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_TABLAS,
     &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_PACIENTES, &rec::FACTURA_SERVICIOS,
     &rec::ARCHIVO_NUMERACION, &rec::PLANO_CAR_DETALLE, &rec::ARCHIVO_CARGADO, &rec::ARCHIVO_LOTES,
     &rec::MOVIMIENTO_DIARIO},
    {answers::kList},
    "Imports the second installation's twelve-field \"Detalle.csv\" as service vouchers"};
}  // namespace

IPS_MODULE(kBillDetailImportVariant)
