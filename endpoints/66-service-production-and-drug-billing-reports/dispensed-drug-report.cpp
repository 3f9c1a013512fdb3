// dispensed-drug-report: the drugs outside the benefit plan (group "NP")
// billed on the class-0 vouchers of the closed invoices of a period, one
// object per invoice, article and batch, with the company, the patient, the
// payer's entity, the prescriber, the filing and the invoice's payments and
// objections, as the list {"FACTURA":[ ... ]}.
//
// The invoice headers are taken by admission date from item "from" up to
// the first one after item "to", of one payer or all ("99"), with the MYT
// flag "S" and the state "1".  Each line takes the CUM of its batch (the
// line's, or the article's default batch), else of the first batch of the
// article that has one.  The payments and objections counted are those of
// the invoice's movement table dated within the request's period.  The
// work file is the request's own and is removed at its end.
//
// The module links the routine consult-billing-batch-R4, which no step of
// the report calls.
#include <string>

#include "frame/endpoint.h"
#include "frame/work_names.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-temporal-dispensados.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;
namespace w = rec::temporal_dispensados;
namespace p = rec::pacientes;
namespace t = rec::terceros;
namespace lf = rec::lote_farm;

constexpr const char* kIdentifier = "dispensed-drug-report";
// These numbers pick the key each file is positioned on: 7 walks the invoice headers by admission
// date, 3 finds the vouchers of an invoice and 1 the batches of an article. The loops that follow
// each start rely on that order to know when to stop.
constexpr int kAdmissionKey = 7;
constexpr int kInvoiceKey = 3;
constexpr int kArticleKey = 1;
constexpr int kMovements = 20;

// The files that stay open for the whole request. The voucher file is not among them: vouchers()
// opens and closes it once per selected invoice.
struct Files {
  File temporal, numeracion, terceros, pacientes, articulos, lotes;

  explicit Files(Request& r)
      : temporal(r, rec::ARCHIVO_TEMPORAL_DISPENSADOS,
                 private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", r.item("operator"), r.now14(),
                                              "22.TMP")),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        lotes(r, rec::ARCHIVO_LOTE_FARM, r.company_name(rec::ARCHIVO_LOTE_FARM.default_name)) {
    temporal.remove_at_end = true;
  }
};

// ---- the invoice step --------------------------------------------------------------

struct Invoice {
  Request& req;
  Files& f;
  // Eight-character dates compared as text, here and in the main loop, so the comparison follows
  // the calendar only while both sides are written year first at full width.
  const std::string from = std::string(req.item("from")), to = std::string(req.item("to"));

  // The invoice-level part of the work record, from the header and its payer.
  void header_fields(const Record& h, std::string_view entity) {
    // The work file's record doubles as the invoice's template: this method clears and fills it,
    // movements() adds the totals, and line() completes it for each item. It has to run first,
    // since the clearing would wipe whatever the others had put there.
    Record& r = f.temporal.rec;
    r.initialize();
    r.put(w::FACTURA, h.get(n::LLAVE_NUM));
    r.put(w::CONVENIO, h.get(n::CONVENIO_NUM));
    r.put(w::ESTADO, h.get(n::ESTADO_NUM));
    r.put(w::NIT, h.get(n::NIT_NUM));
    r.put(w::DESCRIP, h.get(n::DESCRIP_NUM));
    r.put(w::NOMBRE, h.get(n::PACIENTE_NUM));
    r.put(w::ID_PACIENTE, h.get(n::IDPAC_NUM));
    r.put(w::HABITACION, h.get(n::HAB_NUM));
    r.put(w::ENVIO, h.get(n::ENVIO_NUM));
    r.put(w::FECHA_INGRESO, h.get(n::FECHA_ING));
    r.put(w::FECHA_SALIDA, h.get(n::FECHA_RET));
    r.put(w::FECHA_RADICACION, h.get(n::FECHA_PRE));
    r.put(w::OPER_CREA, h.get(n::OPER_NUM));
    r.put(w::OPER_MODIFICA, h.get(n::OPERMOD_NUM));
    r.put(w::OPER_BLOQUEO, h.get(n::OPERBLOQ_NUM));
    r.put(w::FECHA_BLOQUEO, h.get(n::FECHAMOD_NUM));
    r.put(w::SERVICIO, h.get(n::SERVIC_NUM));
    r.put(w::POLIZA, h.get(n::NROPOL_NUM));
    r.put(w::FACTURA_CAPITA, h.get(n::FACTCAPIT_NUM));
    r.put(w::COSTO, h.get(n::COSTO_NUM));
    r.set(w::VALOR_903, Decimal::whole(h.num(n::NUMERO_903).to_int()));
    r.put(w::DATO_912, h.get(n::PORCENTCOP_NUM));
    r.put(w::CONTROL_CAPITA, h.get(n::CONTROLCAP_NUM));
    r.put(w::AUTORIZACION, h.get(n::NROAUTORI_NUM));
    r.put(w::ENTIDAD, entity);
    r.put(w::RADICACION_EXT, h.get(n::RADICACION_EXT_NUM));
    r.put(w::OBSERVACION, h.get(n::OBSERV_NUM).substr(0, 220));
  }

  // The payments and objections of the movement table dated within the
  // request's period.
  void movements(const Record& h) {
    // Totals cover the whole invoice, so every work record written for it carries the same two
    // amounts. They must be in the record before vouchers() runs, because line() copies them along
    // with the header fields.
    Record& r = f.temporal.rec;
    Decimal paid, objected;
    for (int i = 1; i <= kMovements; ++i) {
      const std::string_view date = h.get(n::FECHA_ABON(i));
      if (date < std::string_view(from) || date > std::string_view(to)) continue;
      // A class starting with "G" counts as an objection and every other class as a payment. The
      // date kept for each kind is that of the last matching entry in table order, which need not
      // be the latest: entries dated 20240320 and then 20240305 leave 20240305.
      if (h.get(n::CLASE_ABON(i)).substr(0, 1) == "G") {
        objected = objected + h.num(n::VLR_ABON(i));
        r.put(w::FECHA_GLOSA, date);
      } else {
        paid = paid + h.num(n::VLR_ABON(i));
        r.put(w::FECHA_ABONO, date);
      }
    }
    r.set(w::PAGADO, paid);
    r.set(w::GLOSADO, objected);
  }

  // The CUM of a line: its batch's, else the first of the article's batches
  // that has one.
  std::string cum(std::string_view article_key, std::string_view batch) {
    Record& l = f.lotes.rec;
    // The article's other batches are searched only when this key finds no record.
    if (f.lotes.read_by_key("00000" + unsigned_image(fit(batch, 4)))) return l.str(lf::PRODUCTO);
    l.initialize();
    l.put(lf::ARTICULO, article_key);
    // Positioning alone reads nothing; the loop below fetches the batches one by one and ends at
    // the first one of another article or at the end of the file. With no CUM found, the result is
    // 15 blanks, the width of the field.
    if (!f.lotes.start(kArticleKey, Relation::Equal)) return std::string(15, ' ');
    while (f.lotes.next() && l.get(lf::ARTICULO) == article_key)
      if (!is_blank(l.get(lf::PRODUCTO))) return l.str(lf::PRODUCTO);
    return std::string(15, ' ');
  }

  // Handles one item slot of a voucher: either adds it to the work record of the same invoice,
  // article and batch or creates that record. On return the shared record holds just the
  // invoice-level fields again, ready for the next slot.
  void line(const Record& v, int i, const std::string& professional, std::string_view diagnosis,
            std::string_view service_date) {
    const std::string_view code = v.get(fs::ART(i));
    if (is_blank(code) || code.substr(0, 2) != "NP") return;
    const std::string article_key = "0" + std::string(code);
    // Cleared before the read, whose result is not tested, so that an article not on file does not
    // inherit the default batch of the article read before it.
    f.articulos.rec.initialize();
    f.articulos.read_by_key(article_key);  // its default batch only
    const std::string_view line_batch = v.get(fs::COD_LOTE(i));
    // The default batch serves the CUM lookup only. The work record keeps the line's own batch, so
    // a line without one is grouped apart from a line that names the default batch explicitly,
    // though both look up the same CUM.
    const std::string_view batch = is_blank(line_batch) ? f.articulos.rec.get(rec::maesart::ART_LOTE_DEFECTO) : line_batch;
    const std::string line_cum = cum(article_key, batch);
    Record& r = f.temporal.rec;
    // Saved because the read below replaces the record's contents when the group already exists;
    // without the copy, the next item would start from that group's quantities and values.
    const std::string header(r.bytes());  // the invoice-level fields
    r.put(w::ARTICULO, code.substr(0, 15));
    r.put(w::LOTE, line_batch);
    const Decimal quantity = v.num(fs::CANT(i)), value = v.num(fs::VLR(i));
    // Looks for a record with the key just filled in. Two lines of 10 units for 5000.00 and 5
    // units for 2500.00 end as one record of 15 units and 7500.00. Diagnosis, CUM, prescriber and
    // service date stay those of the first line.
    if (f.temporal.read(0)) {
      r.set(w::CANTIDAD, r.num(w::CANTIDAD) + quantity);
      r.set(w::VALOR, r.num(w::VALOR) + value);
      r.set(w::VALOR_REPORTADO, r.num(w::VALOR_REPORTADO) + value);
      f.temporal.rewrite_must();
    } else {
      r.set(w::CANTIDAD, quantity);
      r.set(w::VALOR, value);
      r.set(w::VALOR_REPORTADO, value);
      r.put(w::DIAGNOSTICO, diagnosis);
      r.put(w::CUM, line_cum);
      r.put(w::MEDICO, professional);
      r.put(w::FECHA_SERVICIO, service_date);
      f.temporal.write_must();
    }
    r.assign(header);
  }

  void vouchers(const Record& h) {
    File facturas(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, '0'));
    facturas.open_input();
    Record& v = facturas.rec;
    v.initialize();
    v.put(fs::FACTURA, h.get(n::LLAVE_NUM));
    // An invoice without class-0 vouchers, or whose vouchers have no "NP" item, writes no work
    // record and so does not appear in the list.
    if (facturas.start(kInvoiceKey, Relation::Equal)) {
      while (facturas.next() && v.get(fs::FACTURA) == h.get(n::LLAVE_NUM)) {
        // The referring professional's number wins; when it is zero the voucher's other physician
        // is used. Ten digits, because values() later uses it as the key to the third parties.
        const std::string professional =
            digits(v.whole(fs::REMITE) != 0 ? v.whole(fs::REMITE) : v.whole(fs::MED_OTR), 10);
        const std::string diagnosis(v.get(fs::TABLA_DIAG_ESTAD).substr(0, 4));
        // Characters 5 and 6 are the month of a year-first date. A zero month, as in "00000000",
        // means no admission date was recorded, and the voucher's own date stands in.
        const std::string service_date(read_unsigned(v.get(fs::FECHA_ING_ESTAD).data() + 4, 2, 0).is_zero()
                                           ? v.get(fs::FECHA)
                                           : v.get(fs::FECHA_ING_ESTAD));
        for (int i = 1; i <= fs::kItemLines; ++i) line(v, i, professional, diagnosis, service_date);
      }
    }
    facturas.close();
  }
};

// ---- the answer ----------------------------------------------------------------------

// The amount picture: the magnitude, 12 whole positions, the point and two
// decimals; zero is all blanks.
std::string amount(const Decimal& v) { return edit(v.abs(), "Z(12).ZZ"); }

// One object: each value at its width after its key and the blanks the
// report puts behind the colon.
struct Object {
  std::string text = "{";
  Object& pair(std::string_view key, int blanks, std::string_view value, size_t width) {
    // Each value is left with its closing quote unwritten; the next pair, or closed() for the last
    // one, supplies it. The size test recognises the first pair, when the text is still just the
    // brace.
    if (text.size() > 1) text += "\",";
    text += "\"" + std::string(key) + "\":" + std::string(blanks, ' ') + "\"" + fit(value, width);
    return *this;
  }
  std::string closed(char separator) const { return text + "\"}" + separator; }
};

// Members left unset go out as blanks at their full width, which is how a missing patient or
// prescriber shows and how the closing object is built.
struct Values {
  std::string nit, nombre, tipo, tipoid, nrodoc, prapel, segapel, pranom, segnom, sexo, nac, ciudad, tipopac, eps,
      diag, fact, cum, tipmed, docmed, apel1, apel2, nomb1, fechaser, cant, ciudpres, nrorad, nroradint, fechapre,
      tipoorig, cantsumi, vlruni, vlrtot, vlrpag, vlrglo, fechabo;

  std::string line(char separator) const {
    Object o;
    o.pair("NIT", 4, nit, 10)
        .pair("NOMBRE", 2, nombre, 30)
        .pair("TIPO", 4, tipo, 3)
        .pair("TIPOID", 2, tipoid, 3)
        .pair("NRODOC", 2, nrodoc, 15)
        .pair("PRAPEL", 2, prapel, 15)
        .pair("SEGAPEL", 1, segapel, 15)
        .pair("PRANOM", 2, pranom, 12)
        .pair("SEGNOM", 2, segnom, 12)
        .pair("SEXO", 4, sexo, 1)
        .pair("NAC", 5, nac, 8)
        .pair("CIUDAD", 2, ciudad, 5)
        .pair("TIPOPAC", 1, tipopac, 1)
        .pair("EPS", 5, eps, 6)
        .pair("DIAG", 4, diag, 4)
        .pair("NOMBREENT", 0, nombre, 30)
        .pair("FACT", 4, fact, 7)
        .pair("CUM", 5, cum, 15)
        .pair("TIPMED", 2, tipmed, 2)
        .pair("DOCMED", 2, docmed, 10)
        .pair("APEL1TER", 0, apel1, 20)
        .pair("APEL2TER", 0, apel2, 20)
        .pair("NOMB1TER", 0, nomb1, 30)
        .pair("FECHASER", 0, fechaser, 8)
        .pair("CANT", 4, cant, 15)
        .pair("NITPRES", 1, nit, 10)
        .pair("CIUDPRES", 0, ciudpres, 5)
        .pair("NRORAD", 2, nrorad, 20)
        .pair("NRORADINT", 0, nroradint, 6)
        .pair("FECHAPRE", 0, fechapre, 8)
        .pair("TIPOORIG", 0, tipoorig, 3)
        .pair("CANTSUMI", 0, cantsumi, 5)
        .pair("VLRUNI", 2, vlruni, 15)
        .pair("VLRTOT", 2, vlrtot, 15)
        .pair("VLRPAG", 2, vlrpag, 15)
        .pair("VLRGLO", 2, vlrglo, 15)
        .pair("FECHABO", 1, fechabo, 8);
    return o.closed(separator);
  }
};

// Turns one work record into the printed values, looking up the patient and the prescriber again
// for each record.
Values values(Request& req, Files& f, const Record& r) {
  Values v;
  Record& c = req.company();
  v.nit = unsigned_image(c.get(rec::usuarios::NIT));
  v.nombre = c.str(rec::usuarios::LLAVE).substr(0, 30);
  v.tipo = "IPS";
  if (f.pacientes.read_by_key(r.get(w::ID_PACIENTE))) {
    const Record& pa = f.pacientes.rec;
    v.tipoid = pa.str(p::TIPO_ID);
    v.prapel = pa.str(p::_1ER_APEL);
    v.segapel = pa.str(p::_2DO_APEL);
    v.pranom = pa.str(p::_1ER_NOM);
    v.segnom = pa.str(p::_2DO_NOM);
    v.sexo = pa.str(p::SEXO);
    v.nac = pa.str(p::NACIM);
    v.ciudad = pa.str(p::CIUDAD);
    // Only "C" is passed through; any other type, like a patient not on file, is reported as "S".
    v.tipopac = pa.get(p::TIPO) == "C" ? "C" : "S";
  } else {
    v.tipopac = "S";
  }
  v.nrodoc = r.str(w::ID_PACIENTE);
  v.eps = r.str(w::ENTIDAD);
  v.diag = r.str(w::DIAGNOSTICO);
  v.fact = r.str(w::FACTURA);
  v.cum = r.str(w::CUM);
  v.tipmed = "CC";
  v.docmed = r.str(w::MEDICO);
  if (f.terceros.read_by_key(r.get(w::MEDICO))) {
    v.apel1 = f.terceros.rec.str(t::APELLIDO_1);
    v.apel2 = f.terceros.rec.str(t::APELLIDO_2);
    v.nomb1 = f.terceros.rec.str(t::NOMBRE_PERSONA);
  }
  v.fechaser = r.str(w::FECHA_SERVICIO);
  const Decimal quantity = r.num(w::CANTIDAD);
  v.cant = amount(quantity);
  v.ciudpres = c.str(rec::usuarios::ITEM_111);
  v.nrorad = r.str(w::RADICACION_EXT) + "     ";
  v.nroradint = r.str(w::ENVIO);
  // A zero filing month means the invoice has no filing date, so its discharge date is shown
  // instead.
  v.fechapre = r.whole(w::MES_RADICACION) == 0 ? r.str(w::FECHA_SALIDA) : r.str(w::FECHA_RADICACION);
  v.tipoorig = "CTC";
  // Five digits without sign or decimals; the remainder keeps larger quantities in width, so
  // 123456 shows as "23456", while CANT holds the full figure.
  v.cantsumi = digits(quantity.abs().to_int() % 100000, 5);
  // The average over the merged lines, 7500.00 over 15 giving 500.00. A zero quantity skips the
  // division and leaves the field blank.
  if (!quantity.is_zero()) v.vlruni = amount(Decimal::divide(r.num(w::VALOR), quantity, 2));
  v.vlrtot = amount(r.num(w::VALOR_REPORTADO));
  // Payments and objections belong to the invoice and are repeated on each of its objects: an
  // invoice with three articles shows the same amount three times, so adding up this column
  // overstates it.
  v.vlrpag = amount(r.num(w::PAGADO));
  v.vlrglo = amount(r.num(w::GLOSADO));
  v.fechabo = r.str(w::FECHA_ABONO);
  return v;
}

void work(Request& req) {
  Files f(req);
  // Opening for output creates the work file empty; it is then reopened for update because line()
  // must read and rewrite records as well as add them.
  f.temporal.open_output();
  for (File* x : {&f.numeracion, &f.terceros, &f.pacientes, &f.articulos, &f.lotes}) x->open_input();
  f.temporal.close();
  f.temporal.open_io();
  req.line("{\"FACTURA\":[");

  Invoice invoice{req, f};
  Record& h = f.numeracion.rec;
  h.initialize();
  h.put(n::FECHA_ING, req.item("from"));
  // Fails only when no invoice was admitted on or after the first date. If the first one found is
  // already past the last date, the loop stops at once and the list holds just the closing object.
  if (!f.numeracion.start(kAdmissionKey, Relation::GreaterEqual)) req.fail_kq1("01");
  // Compared as a number, so leading zeros in the item do not matter, and 99 selects every payer.
  const long long payer = req.item_number("payer");
  while (f.numeracion.next()) {
    // A payer not on file has no entity code.
    const std::string entity =
        f.terceros.read_by_key(h.get(n::NIT_NUM)) ? f.terceros.rec.str(t::ENTIDAD) : std::string(6, ' ');
    // Stopping here is right only because the headers arrive in admission-date order; the tests
    // below must skip instead, since later invoices may still qualify.
    if (h.get(n::FECHA_ING) > req.item("to")) break;
    if (payer != 99 && h.whole(n::NIT_NUM) != payer) continue;
    if (h.get(n::MYT_NUM) != "S" || h.get(n::ESTADO_NUM) != "1") continue;
    invoice.header_fields(h, entity);
    invoice.movements(h);
    invoice.vouchers(h);
  }

  f.temporal.close();
  // Reopened for input so that reading begins at the first record, once all invoices have been
  // merged.
  f.temporal.open_input();
  while (f.temporal.next()) req.line(values(req, f, f.temporal.rec).line(','));
  // Every real object ends in a comma, so a last one without it is needed to keep the list valid.
  // It carries zeros or blanks, is sent even when nothing was selected, and readers have to
  // discount it.
  Values closing;
  closing.nit = closing.docmed = "0000000000";
  closing.ciudad = closing.ciudpres = closing.cantsumi = "00000";
  req.line(closing.line(' '));
  req.line("]}");
  for (File* x : {&f.temporal, &f.numeracion, &f.terceros, &f.pacientes, &f.articulos, &f.lotes}) x->close();
  req.end_list();
}

// The "operator" item does not filter anything: it only goes into the work file's name.
const Endpoint kReport{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece, {"from", 8}, {"to", 8}, {"payer", 10, true},
                        {"operator", 4}},
                       frames::newest({.session_equal = true,
                                       .missing = missing::kq2_identified(missing::kUsers),
                                       .all_slashes = true,
                                       .company_record = true,
                                       .description_names = true}),
                       work,
                       {&rec::ARCHIVO_TEMPORAL_DISPENSADOS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TERCEROS,
                        &rec::ARCHIVO_PACIENTES, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_LOTE_FARM,
                        &rec::FACTURA_SERVICIOS},
                       {answers::kList},
                       "Lists the \"NP\" drugs of a period's closed invoices per invoice, article and batch"};

}  // namespace

IPS_MODULE(kReport)
