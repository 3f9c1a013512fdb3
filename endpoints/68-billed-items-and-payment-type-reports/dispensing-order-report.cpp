// dispensing-order-report: what was billed in a period, from the service
// vouchers of the eight voucher files ("KQ-FACSA-0" to "-7", each read whole
// from its first voucher), accumulated per voucher (line mode other than
// "N": by third party and, as the grouping mode says, by discharge order and
// voucher, by invoice, or neither) or per voucher line ("N": by article or
// article group), the value in five columns by the invoice prefix (E cash,
// C credit, P hospital, A outpatient, T traffic accident; another prefix
// counts without value), as the list {"DATOS":[ ... ]}.
//
// A voucher is taken when dated within the period, of the third party asked
// ("0000000099": every one), of the operator asked ("****" every one, a
// code ending in "*" those beginning with its first three) and not
// re-billed.  Per voucher the value is the line sum less the discount plus
// the VAT.  Per line the discount is spread over the lines by the voucher's
// discount factor (1.0000 for no discount, or for lines without value), a
// surgery voucher is one line of its whole value, an article's quantity is
// multiplied by its unit factor, and the description comes from the
// article master (class 0) or the tariff table of the voucher's (or its
// invoice agreement's) tariff, "SO" when none is found.  A grouping mode
// other than 1 to 3 keys as mode 3, and the operator is shown only for a
// pattern filter.  The work file is the request's own and is removed at its
// end.
#include <string>

#include "endpoints/68-billed-items-and-payment-type-reports/billed-items.h"
#include "endpoints/shared/billing-report-kit.h"
#include "frame/endpoint.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-temporal-orden-despacho.h"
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
namespace w = rec::temporal_orden_despacho;

constexpr const char* kIdentifier = "dispensing-order-report";
constexpr const char* kThirdPartyDetail = "dispensing-order-report TERCE";


// The value column of an invoice prefix; none for another letter.
const Field* column_of(char prefijo) {
  switch (prefijo) {
    case 'E': return &w::VALOR_CONT;
    case 'C': return &w::VALOR_CRED;
    case 'P': return &w::VALOR_HOSP;
    case 'A': return &w::VALOR_AMBU;
    case 'T': return &w::VALOR_TRAN;
    default: return nullptr;
  }
}

std::string blanked_separators(std::string s) {
  for (char& c : s)
    if (c == ',' || c == ';') c = ' ';
  return s;
}

struct Report : billed_items::Masters {
  Request& req;
  File temporal, tarifas, numeracion, articulos;
  const std::string nit_filter = billed_items::digits_as_sent(req.item("third-party-filter"));
  const std::string group_filter = std::string(req.item("article-group-filter"));
  const bool per_line = req.item("line-mode") == "N";
  const char grouping = req.item("grouping-mode")[0];
  const bool article_detail = req.item("article-detail-switch") == "S";
  const std::string operator_filter = std::string(req.item("operator-filter"));
  const std::string start = std::string(req.item("period-start")), end = std::string(req.item("period-end"));

  explicit Report(Request& r)
      : Masters(r, kThirdPartyDetail),
        req(r),
        temporal(r, rec::ARCHIVO_TEMPORAL_ORDEN_DESPACHO, report::work_file_name(r, r.item("operator-code"))),
        tarifas(r, rec::ARCHIVO_TARIFAS, r.company_name(rec::ARCHIVO_TARIFAS.default_name)),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)) {}

  void open() {
    report::create_work_file(temporal);
    open_masters();
    for (File* f : {&tarifas, &numeracion, &articulos}) f->open_input();
  }
  void close() {
    temporal.close();
    close_masters();
    for (File* f : {&tarifas, &numeracion, &articulos}) f->close();
  }

  bool selected(const Record& v) const {
    const std::string_view date = v.get(fs::FECHA);
    if (date > std::string_view(end) || date < std::string_view(start)) return false;
    if (nit_filter != "0000000099" && v.get(fs::NIT) != nit_filter) return false;
    if (operator_filter != "****") {
      const std::string_view op = v.get(fs::OPER_ELAB);
      if (operator_filter[3] == '*' ? op.substr(0, 3) != std::string_view(operator_filter).substr(0, 3)
                                    : op != operator_filter)
        return false;
    }
    return v.whole(fs::REFACTURA_CON_SIGNO) <= 0;
  }

  // The key parts and voucher fields of one selected voucher.
  struct Parts {
    std::string order = std::string(10, ' '), clase = " ", number = "000000", cuenta = std::string(7, ' '),
                operador = std::string(4, ' ');
  };
  Parts parts(const Record& v) const {
    Parts p;
    if (grouping == '1') {
      p.order = v.get(fs::ORD_SALIDA);
      p.clase = v.get(fs::CL);
      p.number = v.get(fs::NRO);
      p.cuenta = v.get(fs::FACTURA);
    } else if (grouping == '2') {
      p.clase = v.get(fs::PREFIJO);
      p.number = v.get(fs::NRO_CTA);
      p.cuenta = v.get(fs::FACTURA);
    }
    if (operator_filter[3] == '*') p.operador = v.get(fs::OPER_ELAB);
    return p;
  }

  void patient(const Record& v, Record& r) {
    r.put(w::ID_PACIENTE, v.get(fs::ID_HISTORIA));
    if (pacientes.read_by_key(v.get(fs::ID_HISTORIA)))
      r.put(w::DESCRIPCION_PACIENTE,
            std::string(pacientes.rec.bytes(18, 14)) + " " + std::string(pacientes.rec.bytes(48, 10)));
  }

  // Adds `value` (and `count`) to the work record of the key.
  void accumulate(const Record& v, const Parts& p, std::string_view cliente, std::string_view articulo,
                  std::string_view description, const Decimal& count, const Decimal& value) {
    const Field* column = column_of(v.get(fs::PREFIJO)[0]);
    report::add_to_work(
        temporal, p.order + std::string(cliente) + std::string(articulo) + p.clase + p.number,
        [&](Record& r) {
          r.put(w::CUENTA, p.cuenta);
          r.put(w::OPERADOR, p.operador);
          r.set(w::CANTIDAD, kept_in(count.rescaled(0), 6, 0));
          r.put(w::DESCRIPCION, description.substr(0, 30));
          if (column) r.set(*column, value);
          patient(v, r);
        },
        [&](Record& r) {
          r.set(w::CANTIDAD, kept_in((r.num(w::CANTIDAD) + count).rescaled(0), 6, 0));
          if (column) r.set(*column, kept(r.num(*column) + value));
        });
  }

  void per_voucher(const Record& v, const Parts& p, const Decimal& line_sum) {
    std::string name = v.str(fs::NIT) + std::string(40, ' ');  // a third party without a record: its code
    if (terceros.read_by_key(v.get(fs::NIT))) name = terceros.rec.str(rec::terceros::NOMBRE);
    const Decimal value = kept(line_sum - v.num(fs::VALOR_DES_CON_SIGNO) + v.num(fs::VLR_IVA));
    accumulate(v, p, v.get(fs::NIT), "0" + std::string(17, ' '), name, Decimal::whole(1), value);
  }

  // The tariff under which a voucher of class `d` is looked up: its own, or
  // its invoice agreement's entry for the class ("SO" when none is found).
  std::string tariff(const Record& v, int d) {
    const std::string own(v.get(fs::TARIF));
    if (own != "00" && own != "  ") return own;
    const std::string agreement =
        numeracion.read_by_key(v.get(fs::FACTURA)) ? std::string(numeracion.rec.get(rec::numeracion::CONVENIO_NUM))
                                                    : "SO";
    if (!tarifas.read_by_key(agreement)) return "SO";
    return std::string(tarifas.rec.get(rec::tarifas::CLASS_CODE(d)));
  }

  void per_line_view(const Record& v, const Parts& p, const Decimal& line_sum) {
    const int d = static_cast<int>(v.whole(fs::CL));
    const Decimal factor = discount_factor(line_sum, v.num(fs::VALOR_DES_CON_SIGNO));
    std::string voucher_tariff;  // derived once, at the first line that needs it
    const int last = d == 1 ? 1 : fs::kItemLines;
    for (int i = 1; i <= last; ++i) {
      Decimal quantity = v.num(fs::CANT(i)), value = v.num(fs::VLR(i));
      if (d == 1) {
        quantity = Decimal(100, 2);
        value = kept(line_sum - v.num(fs::VALOR_DES_CON_SIGNO));
      }
      const std::string group(v.get(fs::GRUPO(i)));
      if (quantity.is_zero() || (group_filter != "**" && group != group_filter)) continue;
      if (d != 1) value = kept_in((value * factor).rounded(2), 14, 2);
      const std::string item(v.get(fs::ART(i)));
      std::string description;
      Decimal unit_factor;
      if (d == 0) {
        const billed_items::Article a = billed_items::article_of(articulos, item);
        description = a.description;
        unit_factor = a.unit_factor;
      } else {
        if (voucher_tariff.empty()) voucher_tariff = tariff(v, d);
        const std::string code = group + std::string(v.get(fs::COD_ART(i)).substr(0, 10));
        description = tablas.read_by_key(voucher_tariff + std::to_string(d) + code)
                          ? tablas.rec.str(rec::tablas::DESCRIPTAB)
                          : code + std::string(18, ' ');
        description = blanked_separators(description);
      }
      const Decimal dispensed = unit_factor.is_zero() ? kept_in(quantity, 8, 2)
                                                      : kept_in((quantity * unit_factor).rounded(2), 8, 2);
      std::string articulo;
      if (article_detail || d == 4 || d == 5) {
        articulo = item + " ";
      } else {
        articulo = group + std::string(16, ' ');
        description = billed_items::group_description(grupos, gr_ser, d, group);
      }
      accumulate(v, p, "0000000000", articulo, description, dispensed, value);
    }
  }

  void voucher(const Record& v) {
    if (!selected(v)) return;
    const Parts p = parts(v);
    Decimal line_sum;
    for (int i = 1; i <= fs::kItemLines; ++i) line_sum = kept(line_sum + v.num(fs::VLR(i)));
    if (per_line)
      per_line_view(v, p, line_sum);
    else
      per_voucher(v, p, line_sum);
  }
};

// The 479-character object of a work record (or, without one, the closing
// object of blank values) and its separator.
std::string object(const Record* r, char last) {
  auto text = [&](const Field& f) { return r ? std::string(r->get(f)) : std::string(f.width, ' '); };
  auto amount = [&](const Field& f) { return r ? edited(r->num(f)) : std::string(16, ' '); };
  std::string o = "{\"ORDEN_SALID\":\"" + text(w::ORDEN_SALID) + "\",\"CLIENTE\":\"" + text(w::CLIENTE) +
                  "\",\"DESCRIPCION\":\"" + text(w::DESCRIPCION) + "\",\"CANTIDAD\":\"" +
                  amount(w::CANTIDAD).substr(0, 15) + "\",\"VALOR_CONT\":\"" + amount(w::VALOR_CONT) +
                  "\",\"VALOR_CRED\":\"" + amount(w::VALOR_CRED) + "\",\"VALOR_HOSP\":\"" + amount(w::VALOR_HOSP) +
                  "\",\"VALOR_AMBU\":\"" + amount(w::VALOR_AMBU) + "\",\"VALOR_TRAN\":\"" + amount(w::VALOR_TRAN) +
                  "\",\"ARTICULO\":\"" + text(w::ARTICULO) + "\",\"CLASE\":\"" + text(w::CLASE) +
                  "\",\"ID_PACIENTE\":\"" + text(w::ID_PACIENTE) + "\",\"DESCRIPCION_PACIENTE\":\"" +
                  text(w::DESCRIPCION_PACIENTE) + "\",\"OPERADOR\":\"" + text(w::OPERADOR) + "\",\"CUENTA\":\"" +
                  text(w::CUENTA) + "\",\"NRO_COMPROBANTE\":\"" + text(w::NRO_COMPROBANTE) + "\"}";
  o.push_back(last);
  return o;
}

void work(Request& req) { billed_items::answer_vouchers<Report>(req, object); }

const Endpoint kDispensingOrder{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"third-party-filter", 10}, {"article-group-filter", 2}, {"line-mode", 1},
     {"grouping-mode", 1}, {"article-detail-switch", 1}, {"operator-filter", 4}, {"period-start", 8},
     {"period-end", 8}, {"operator-code", 4}},
    frames::current({.session_equal = true,
                     .missing = missing::vali(),
                     .company_record = true,
                     .company_required = true}),
    work,
    {&rec::ARCHIVO_TEMPORAL_ORDEN_DESPACHO, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_GRUPOS,
     &rec::ARCHIVO_GR_SER, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_NUMERACION,
     &rec::MAESTRO_ARTICULOS, &rec::FACTURA_SERVICIOS},
    {answers::kList},
    "Lists what was billed in a period, per voucher or per line"};

}  // namespace

IPS_MODULE(kDispensingOrder)
