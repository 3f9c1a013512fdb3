// dispensed-items-detail-report: the articles and procedures dispensed on a
// period's service vouchers, from the eight voucher files ("KQ-FACSA-0" to
// "-7", each read whole from its first voucher), one record per voucher and
// item code (group-detail switch "S") or per voucher and article group, with
// the quantity dispensed, the billed value, the article's last purchase
// value, the voucher's receipt total (its five payments), its dates,
// patient, entity, diagnoses, operator, service unit and specialty, as the
// list {"DATOS":[ ... ]}.
//
// The filters come in the order of the request: period, branch, patient,
// re-billing, care kind (a care kind "0" passes with the zero-value switch
// "S"), class, prefix, professional (the surgical team of a surgery voucher,
// the attending professional of another) and entity.  With the zero-value
// switch "S" only vouchers whose lines add up to zero are reported.  The
// discount is spread over the lines by the voucher's discount factor
// (1.0000 for no discount, or for lines without value); a surgery voucher
// is one line of its value less its discount; an article's quantity is
// multiplied by its unit factor; a voucher without lines is reported once by
// its empty first entry.  The work file is the request's own and is
// removed at its end.
#include <string>

#include "endpoints/68-billed-items-and-payment-type-reports/billed-items.h"
#include "endpoints/shared/billing-report-kit.h"
#include "frame/endpoint.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-temporal-items-despachados.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "vocabulary/discount_factor.h"

namespace {
using namespace ips;
using billed_items::edited;
using billed_items::kept;
namespace fs = rec::factura_servicios;
namespace w = rec::temporal_items_despachados;

constexpr const char* kIdentifier = "dispensed-items-detail-report";
constexpr const char* kThirdPartyDetail = "dispensed-items-detail-report TERCE";
constexpr int kPayments = 5;



struct Report : billed_items::Masters {
  Request& req;
  File temporal, articulos;
  const std::string branch = std::string(req.item("branch-filter"));
  const std::string patient = std::string(req.item("patient-filter"));
  const char care_kind = req.item("care-kind-filter")[0];
  const char clase = req.item("class-filter")[0];
  const char prefix = req.item("prefix-filter")[0];
  const std::string professional = billed_items::digits_as_sent(req.item("professional-filter"));
  const std::string entity = billed_items::digits_as_sent(req.item("third-party-filter"));
  const std::string group_filter = std::string(req.item("article-group-filter"));
  const bool zero_value = req.item("zero-value-switch") == "S";
  const bool group_detail = req.item("group-detail-switch") == "S";
  const std::string start = std::string(req.item("period-start")), end = std::string(req.item("period-end"));

  explicit Report(Request& r)
      : Masters(r, kThirdPartyDetail),
        req(r),
        temporal(r, rec::ARCHIVO_TEMPORAL_ITEMS_DESPACHADOS, report::work_file_name(r, r.item("operator-code"))),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)) {}

  void open() {
    report::create_work_file(temporal);
    open_masters();
    articulos.open_input();
  }
  void close() {
    temporal.close();
    close_masters();
    articulos.close();
  }

  bool names_professional(const Record& v) const {
    if (professional == "0000000099") return true;
    // The filter as a number, each byte standing for the digit of its low
    // four bits, as a digit field reads: a byte that is no digit is no
    // reason to fail the report.
    const long long code = read_unsigned(professional.data(), professional.size(), 0).to_int();
    if (v.get(fs::CL) == "1") {
      for (const Field& f : {fs::MED_CIR, fs::MED_AYU, fs::MED_ANE, fs::MED_INS})
        if (v.whole(f) == code) return true;
      return false;
    }
    return v.whole(fs::MED_OTR) == code;
  }

  bool selected(const Record& v) const {
    const std::string_view date = v.get(fs::FECHA);
    if (date > std::string_view(end) || date < std::string_view(start)) return false;
    if (branch != "**" && v.get(fs::SUC) != branch) return false;
    if (patient != "0000000000000**" && v.get(fs::ID_HISTORIA) != patient) return false;
    if (v.whole(fs::REFACTURA_CON_SIGNO) > 0) return false;
    const std::string_view kind = v.get(fs::PUERTA_ESTAD);
    if (!(kind == "0" && zero_value)) {
      if (care_kind == '1' && digit_value(kind[0]) != 1) return false;
      if (care_kind == '2' && digit_value(kind[0]) != 2) return false;
    }
    if (clase != '*' && v.get(fs::CL)[0] != clase) return false;
    if (prefix != '*' && v.get(fs::PREFIJO)[0] != prefix) return false;
    if (!names_professional(v)) return false;
    return entity == "0000000099" || v.get(fs::NIT) == entity;
  }

  // What one selected voucher gives each of its new records.
  struct VoucherFields {
    std::string entity, operador;
    Decimal receipt;
  };

  void line(const Record& v, const VoucherFields& vf, int i, const Decimal& quantity, const Decimal& value) {
    const int d = static_cast<int>(v.whole(fs::CL));
    const std::string item(v.get(fs::ART(i)));
    const std::string group = item.substr(0, 2);
    std::string description;
    Decimal unit_factor, last_purchase;
    if (d == 0) {
      const billed_items::Article a = billed_items::article_of(articulos, item);
      description = a.description;
      unit_factor = a.unit_factor;
      last_purchase = a.last_purchase;
    } else {
      description = cups.read_by_key(item.substr(0, 12)) ? cups.rec.str(rec::cups::DESCRIP).substr(0, 50)
                                                          : fit(item.substr(0, 12), 50);
    }
    const Decimal dispensed =
        unit_factor.is_zero() ? kept(quantity) : kept((quantity * unit_factor).rounded(2));
    std::string articulo = item + " ";
    if (!group_detail) {
      articulo = group + std::string(16, ' ');
      description = billed_items::group_description(grupos, gr_ser, d, group);
    }
    report::add_to_work(
        temporal, std::string(v.get(fs::LLAVE)) + articulo,
        [&](Record& r) {
          r.put(w::FECHA, v.get(fs::FECHA));
          r.put(w::UNIDAD_SERVICIO, v.get(fs::UNSERV));
          r.put(w::ESPECIALIDAD, v.get(fs::ESPEC_ELAB));
          r.put(w::FECHA_ATENCION, v.get(fs::FECHA_ING_ESTAD));
          r.put(w::ID_PACIENTE, v.get(fs::ID_HISTORIA));
          r.put(w::OPERADOR, vf.operador);
          r.put(w::ENTIDAD, vf.entity);
          r.set(w::CANTIDAD, kept_in(dispensed.rescaled(0), 6, 0));
          r.set(w::VALOR, kept_in(value.rescaled(0), 11, 0));
          r.set(w::VALOR_ULTIMA_COMPRA, kept_in(last_purchase, 11, 0));
          r.set(w::VALOR_RBO, kept_in(vf.receipt.rescaled(0), 11, 0));
          r.put(w::DESCRIPCION, description.substr(0, 30));
          for (int n = 1; n <= 4; ++n) r.put(w::DIAGNOSTICO(n), v.get(fs::COD_DIAG_ESTAD(n)));
          if (pacientes.read_by_key(v.get(fs::ID_HISTORIA))) {
            r.put(w::DESCRIPCION_PACIENTE,
                  std::string(pacientes.rec.bytes(18, 14)) + " " + std::string(pacientes.rec.bytes(48, 10)));
            r.put(w::FECHA_NACIMIENTO, pacientes.rec.bytes(72, 8));
          }
        },
        [&](Record& r) {
          r.set(w::CANTIDAD, kept_in((r.num(w::CANTIDAD) + dispensed).rescaled(0), 6, 0));
          r.set(w::VALOR, kept_in((r.num(w::VALOR) + value).rescaled(0), 11, 0));
        });
  }

  void voucher(const Record& v) {
    if (!selected(v)) return;
    VoucherFields vf;
    vf.entity = v.str(fs::NIT) + std::string(20, ' ');  // a third party without a record: its code
    if (terceros.read_by_key(v.get(fs::NIT))) vf.entity = terceros.rec.str(rec::terceros::NOMBRE).substr(0, 30);
    vf.operador = is_blank(v.get(fs::OPER_CORREC)) ? v.str(fs::OPER_ELAB) : v.str(fs::OPER_CORREC);
    Decimal line_sum;
    for (int i = 1; i <= fs::kItemLines; ++i) line_sum = kept(line_sum + v.num(fs::VLR(i)));
    for (int n = 1; n <= kPayments; ++n) vf.receipt = kept(vf.receipt + v.num(fs::VLR_ABON_SALUD(n)));
    if (zero_value && !line_sum.is_zero()) return;
    const Decimal discount = v.num(fs::VALOR_DES_CON_SIGNO);
    if (v.get(fs::CL) == "1") {
      // A surgery voucher is one line: its first entry with the whole value.
      if (group_filter == "**" || v.get(fs::GRUPO(1)) == group_filter)
        line(v, vf, 1, Decimal(100, 2), kept(line_sum - discount));
      return;
    }
    const Decimal factor = discount_factor(line_sum, discount);
    const bool without_lines = is_blank(v.get(fs::GRUPO(1))) && is_blank(v.get(fs::GRUPO(2))) &&
                               is_blank(v.get(fs::GRUPO(3)));
    for (int i = 1; i <= fs::kItemLines; ++i) {
      const Decimal quantity = v.num(fs::CANT(i)), value = v.num(fs::VLR(i));
      if (quantity.is_zero() && value.is_zero() && !(i == 1 && without_lines)) continue;
      if (group_filter != "**" && v.get(fs::GRUPO(i)) != group_filter) continue;
      line(v, vf, i, quantity, kept_in((value * factor).rounded(2), 14, 2));
    }
  }
};

// The 584-character object of a work record (or, without one, the closing
// object of blank values) and its separator.
std::string object(const Record* r, char last) {
  auto text = [&](const Field& f) { return r ? std::string(r->get(f)) : std::string(f.width, ' '); };
  auto amount = [&](const Field& f) { return r ? edited(r->num(f)) : std::string(16, ' '); };
  const std::string last_purchase = r ? std::string(r->get(w::VALOR_ULTIMA_COMPRA)) : std::string(11, ' ');
  std::string o = "{\"COMPROBANTE\":\"" + text(w::COMPROBANTE) + "\",\"ARTICULO\":\"" + text(w::ARTICULO) +
                  "\",\"DESCRIPCION\":\"" + text(w::DESCRIPCION) + "\",\"CANTIDAD\":\"" +
                  amount(w::CANTIDAD).substr(0, 15) + "\",\"VALOR\":\"" + amount(w::VALOR) +
                  "\",\"VALOR_ULTIMA_COMPRA\":\"" + last_purchase + "     \",\"VALOR_RBO\":\"" +
                  amount(w::VALOR_RBO) + "\",\"FECHA\":\"" + text(w::FECHA) + "\",\"FECHA_ATENCION\":\"" +
                  text(w::FECHA_ATENCION) + "\",\"ID_PACIENTE\":\"" + text(w::ID_PACIENTE) +
                  "\",\"DESCRIPCION_PACIENTE\":\"" + text(w::DESCRIPCION_PACIENTE) + "\",\"ENTIDAD\":\"" +
                  text(w::ENTIDAD) + "\"";
  for (int n = 1; n <= 4; ++n)
    o += ",\"DIAGNOSTIO" + std::to_string(n) + "\":\"" + text(w::DIAGNOSTICO(n)) + "\"";
  o += ",\"OPERADOR\":\"" + text(w::OPERADOR) + "\",\"UNIDAD_SERVICIO\":\"" + text(w::UNIDAD_SERVICIO) +
       "\",\"FECHA_NACIMIENTO\":\"" + text(w::FECHA_NACIMIENTO) + "\",\"ESPECIALIDAD\":\"" + text(w::ESPECIALIDAD) +
       "\"}";
  o.push_back(last);
  return o;
}

void work(Request& req) { billed_items::answer_vouchers<Report>(req, object); }

const Endpoint kItemsDetail{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"branch-filter", 2}, {"patient-filter", 15}, {"care-kind-filter", 1},
     {"class-filter", 1}, {"prefix-filter", 1}, {"professional-filter", 10}, {"third-party-filter", 10},
     {"article-group-filter", 2}, {"zero-value-switch", 1}, {"group-detail-switch", 1}, {"operator-code", 4},
     {"period-start", 8}, {"period-end", 8}},
    frames::current({.session_equal = true,
                     .missing = missing::vali(),
                     .company_record = true,
                     .company_required = true}),
    work,
    {&rec::ARCHIVO_TEMPORAL_ITEMS_DESPACHADOS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_GRUPOS,
     &rec::ARCHIVO_GR_SER, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_CUPS, &rec::MAESTRO_ARTICULOS,
     &rec::FACTURA_SERVICIOS},
    {answers::kList},
    "Lists the articles dispensed on a period's vouchers, one line per voucher and article"};

}  // namespace

IPS_MODULE(kItemsDetail)
