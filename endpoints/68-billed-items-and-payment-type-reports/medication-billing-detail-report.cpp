// medication-billing-detail-report: one invoice's service vouchers of a
// date range, one line each, looked up in the eight voucher files of the
// company ("KQ-FACSA-0.DAT" to "KQ-FACSA-7.DAT") in slot order: the code,
// description and amounts (full value, supplies, discount, net value,
// copayment, moderating fee, balance) of the voucher's last priced line, or
// its supplies as "XM9999" / "INSUMOS"; then a total line over every priced
// line and every supplies line.
//
// A line is priced from its billed value and the invoice agreement's
// percentage for the tariff kind of its tariff-table entry: the full value
// rounded to pesos and then to hundreds, the copayment or moderating fee on
// line 1 only, the balance, and the discount (the full value less the net
// value; a full value below the net value shows the net value).  With the
// switch "S" the lines without value are listed while nothing was priced.
#include <string>

#include "frame/endpoint.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "medication-billing-detail-report";
constexpr const char* kThirdPartyDetail = "medication-billing-detail-report TERCE";
constexpr int kInvoiceKey = 3;

// An amount of 12 integer digits and 2 decimals: higher digits are lost.
Decimal kept(const Decimal& v) { return kept_in(v, 14, 2); }

// The 16-character edited amount: a sign position, twelve integer
// positions with leading zeros blank, ".", two decimals; zero is blank.
std::string edited(const Decimal& v) {
  if (v.is_zero()) return std::string(16, ' ');
  return (v.negative() ? "-" : " ") + edited_amount(v, 12);
}

struct Amounts {
  Decimal proc, insu, descto, neto, copago, moderadora, saldo;
  void add(const Amounts& a) {
    proc = kept(proc + a.proc);
    insu = kept(insu + a.insu);
    descto = kept(descto + a.descto);
    neto = kept(neto + a.neto);
    copago = kept(copago + a.copago);
    moderadora = kept(moderadora + a.moderadora);
    saldo = kept(saldo + a.saldo);
  }
};

// The detail line: each value at its width.
struct Detail {
  std::string sucursal = std::string(2, ' '), comprobante = std::string(9, ' '), autorizacion = std::string(15, ' '),
              tipo_doc = std::string(3, ' '), nro_doc = std::string(15, ' '), apellido_1 = std::string(15, ' '),
              apellido_2 = std::string(15, ' '), nombre = std::string(24, ' '), fecha = std::string(8, ' '),
              codigo = std::string(15, ' '), detalle = std::string(30, ' ');
  Amounts a;

  std::string text(char separator) const {
    auto pair = [](std::string_view key, std::string_view value, size_t width) {
      return "\"" + std::string(key) + "\":\"" + fit(value, width) + "\"";
    };
    return "{" + pair("SUCURSAL", sucursal, 2) + "," + pair("COMPROBANTE", comprobante, 9) + "," +
           pair("AUTORIZACION", autorizacion, 15) + "," + pair("TIPO_DOC", tipo_doc, 3) + "," +
           pair("NRO_DOC", nro_doc, 15) + "," + pair("APELLIDO_1", apellido_1, 15) + "," +
           pair("APELLIDO_2", apellido_2, 15) + "," + pair("NOMBRE", nombre, 24) + "," + pair("FECHA", fecha, 8) +
           "," + pair("CODIGO", codigo, 15) + "," + pair("DETALLE", detalle, 30) + "," +
           pair("VALOR_PROC", edited(a.proc), 16) + "," + pair("VALOR_INSU", edited(a.insu), 16) + "," +
           pair("DESCTO", edited(a.descto), 16) + "," + pair("VALOR_NETO", edited(a.neto), 16) + "," +
           pair("COPAGO", edited(a.copago), 16) + "," + pair("MODERADORA", edited(a.moderadora), 16) + "," +
           pair("SALDO", edited(a.saldo), 16) + "}" + separator;
  }
};

struct Report {
  Request& req;
  File pacientes, terceros, tablas, articulos, tarifas, numeracion;
  std::string invoice, first, last, zero_switch;
  Amounts totals;
  Detail d;
  Decimal line_sum;  // the latest full value of the voucher in hand
  bool kind_3_company = false;

  explicit Report(Request& r)
      : req(r),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        tarifas(r, rec::ARCHIVO_TARIFAS, r.company_name(rec::ARCHIVO_TARIFAS.default_name)),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        first(r.item("initial-date")),
        last(r.item("final-date")),
        zero_switch(r.item("zero-switch")) {
    terceros.error_detail = kThirdPartyDetail;
    // The invoice number's sixth character becomes a digit by its low four bits.
    std::string number(r.item("invoice-number"));
    number[5] = as_digit(number[5]);
    invoice = std::string(r.item("invoice-prefix")) + number;
    const std::string nit(trim(Request::setting("kind-3-company-nit", "")));
    kind_3_company = !nit.empty() && text_to_unsigned_whole(nit) == r.company().num(rec::usuarios::NIT);
  }

  // ---- the line routines -------------------------------------------------------

  // The tariff entry of an item: the voucher's own tariff-table code, its
  // class digit and the item's first 12 characters.
  bool tariff_entry(const Record& v, std::string_view item) {
    return tablas.read_by_key(v.str(fs::TARIF) + v.str(fs::CL) + std::string(item.substr(0, 12)));
  }

  // A line without value, listed while no line of the voucher has a full
  // value, when its code is not blank and the switch is "S".
  void zero_value_line(const Record& v, int n, std::string_view code) {
    if (!line_sum.is_zero() || is_blank(code.substr(0, 2)) || zero_switch != "S") return;
    std::string description = v.str(fs::ART(n)) + std::string(13, ' ');
    if (tariff_entry(v, code)) description = tablas.rec.str(rec::tablas::DESCRIPTAB);
    line_sum = Decimal();
    d.a = Amounts();
    d.codigo = std::string(code);
    d.detalle = description;
  }

  void price(const Record& v, int n) {
    const std::string code = v.str(fs::ART(n)).substr(0, 15);
    if (code.substr(0, 2) == "XM") return;
    const Decimal value = v.num(fs::VLR(n));
    if (value.is_zero()) return zero_value_line(v, n, code);
    line_sum = Decimal();
    d.a = Amounts();
    const bool drug = v.whole(fs::CL) == 0;
    std::string description = "MEDICAMENTO";
    char kind = '9';
    if (!drug) {
      if (tariff_entry(v, code)) {
        description = tablas.rec.str(rec::tablas::DESCRIPTAB);
        kind = tablas.rec.get(rec::tablas::INCREM)[0];
      } else {
        description = code.substr(0, 12);
      }
    }
    d.detalle = fit(description, 30);
    Amounts& a = d.a;
    a.neto = value;
    if (kind < '1' || kind > '9') kind = kind_3_company ? '3' : '9';
    Decimal factor(1000, 3);
    if (kind != '9') factor = Decimal::divide(tarifas.rec.num(rec::tarifas::CLASS_PERCENT(kind - '0')), Decimal::whole(100), 4).rounded(3);
    const Decimal full = factor.is_zero() ? Decimal() : kept(Decimal::divide(value, factor, 3).rounded(2));
    line_sum = full;
    if (!drug) a.proc = kept(a.proc + full).rounded(0);
    d.codigo = code;
    if (n == 1) {
      const Decimal fee = v.num(fs::COPAGO_ESTIM);
      if (v.get(fs::TIPO_COPAGO) == "1") a.copago = fee;
      if (v.get(fs::TIPO_COPAGO) == "2") a.moderadora = fee;
    }
    a.saldo = kept(a.neto - a.copago - a.moderadora);
    a.insu = Decimal();
    a.proc = kept(Decimal::divide(a.proc, Decimal::whole(100), 3).rounded(0) * Decimal::whole(100));
    a.descto = kept(a.proc - a.neto);
    if (a.descto.negative()) {
      a.descto = Decimal();
      a.proc = a.neto;
    }
    totals.add(a);
  }

  // ---- one voucher ---------------------------------------------------------------

  // Lines 2 to 6 of a class-1 voucher whose line 1 has no value join line 1.
  static void merge_first_lines(Record& v) {
    Decimal sum;
    for (int n = 1; n <= 6; ++n) sum = kept(sum + v.num(fs::VLR(n)));
    v.set(fs::VLR(1), sum);
    for (int n = 2; n <= 6; ++n) {
      const uint32_t at = fs::line_at(n);
      v.put(at, 26, std::string(26, ' '));
      v.put(at + 26, 9, std::string(9, '0'));
      v.set(fs::CANT(n), Decimal());
      v.set(fs::VLR(n), Decimal());
      v.put(at + 63, 7, std::string(7, '0'));
      v.put(at + 70, 1, " ");
      v.put(at + 71, 1, "0");
    }
  }

  void voucher(Record& v) {
    Decimal sum;
    for (int n = 1; n <= fs::kItemLines; ++n) sum = kept(sum + v.num(fs::VLR(n)));
    if (sum.is_zero() && zero_switch == "N") return;
    d.comprobante = v.str(fs::LLAVE);
    d.sucursal = v.str(fs::SUC);
    d.autorizacion = std::string(v.get(fs::NRO_AUTOR_ELAB).substr(0, 15));
    d.nro_doc = v.str(fs::ID_HISTORIA);
    namespace p = rec::pacientes;
    if (pacientes.read_by_key(v.get(fs::ID_HISTORIA))) {
      d.tipo_doc = pacientes.rec.str(p::TIPO_ID);
      d.apellido_1 = pacientes.rec.str(p::_1ER_APEL);
      d.apellido_2 = pacientes.rec.str(p::_2DO_APEL);
      d.nombre = pacientes.rec.str(p::NOMBRE).substr(30, 24);
    } else {
      d.tipo_doc = std::string(3, ' ');
      d.apellido_1 = v.str(fs::ID_HISTORIA);
      d.apellido_2 = std::string(15, ' ');
      d.nombre = std::string(24, ' ');
    }
    d.fecha = v.str(fs::FECHA);
    if (v.whole(fs::CL) == 1 && v.num(fs::VLR(1)).is_zero()) merge_first_lines(v);
    // A voucher with nothing priced shows a blank code and blank amounts.
    line_sum = Decimal();
    d.a = Amounts();
    d.codigo = std::string(15, ' ');
    d.detalle = std::string(30, ' ');
    if (v.get(fs::TIPO_COPAGO) < "1") v.put(fs::TIPO_COPAGO, "1");
    for (int n = 1; n <= fs::kItemLines; ++n) price(v, n);

    Decimal supplies;
    bool any_supply = false;
    for (int n = 1; n <= fs::kItemLines; ++n)
      if (v.get(fs::ART(n)).substr(0, 2) == "XM") {
        supplies = kept(supplies + v.num(fs::VLR(n)));
        any_supply = true;
      }
    if (any_supply) {
      d.codigo = fit("XM9999", 15);
      d.detalle = fit("INSUMOS", 30);
      d.a = Amounts();
      d.a.insu = d.a.neto = d.a.saldo = supplies;
      totals.add(d.a);
    }
    req.line(d.text(','));
  }

  // One pass over the voucher file of a slot: false when it holds no
  // voucher of the invoice.
  bool slot(char digit, bool found) {
    File facturas(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, digit));
    facturas.open_input();
    Record& v = facturas.rec;
    v.initialize();
    v.put(fs::FACTURA, invoice);
    if (!facturas.start(kInvoiceKey, Relation::Equal)) {
      if (!found && digit == '7') req.fail("KQ-2", "08", kIdentifier);
      facturas.close();
      return false;
    }
    // The invoice's vouchers come together on its key: the first voucher of
    // another invoice ends them.
    while (facturas.next() && v.get(fs::FACTURA) == invoice) {
      const std::string_view date = v.get(fs::FECHA);
      if (date > std::string_view(last) || date < std::string_view(first)) continue;
      voucher(v);
    }
    facturas.close();
    return true;
  }
};

void work(Request& req) {
  Report r(req);
  for (File* f : {&r.pacientes, &r.terceros, &r.tablas, &r.articulos, &r.tarifas, &r.numeracion}) f->open_input();
  if (!r.numeracion.read_by_key(r.invoice)) req.fail("KQ-2", "01", kIdentifier);
  std::string party(r.numeracion.rec.get(rec::numeracion::NIT_NUM));
  party[9] = as_digit(party[9]);
  r.terceros.read_by_key(party);  // a missing third party is no error
  // A missing agreement leaves a cleared record: blank codes, zero percentages.
  if (!r.tarifas.read_by_key(r.numeracion.rec.get(rec::numeracion::CONVENIO_NUM))) r.tarifas.rec.initialize();
  req.line("{\"DATOS\":[");
  bool found = false;
  for (char digit = '0'; digit <= '7'; ++digit) found = r.slot(digit, found) || found;

  Detail total;
  total.detalle = fit("TOTAL", 30);
  total.a = r.totals;
  req.line(total.text(' '));
  req.line("]}");
  for (File* f : {&r.pacientes, &r.terceros, &r.tablas, &r.articulos, &r.tarifas, &r.numeracion}) f->close();
  req.end_list();
}

const Endpoint kReport{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece, {"invoice-prefix", 1}, {"invoice-number", 6},
                        {"zero-switch", 1}, {"initial-date", 8}, {"final-date", 8}},
                       frames::current({.session_equal = true, .missing = missing::vali(), .company_record = true}),
                       work,
                       {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_TABLAS, &rec::MAESTRO_ARTICULOS,
                        &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_NUMERACION, &rec::FACTURA_SERVICIOS},
                       {answers::kList},
                       "Lists one invoice's vouchers of a date range with their billed items"};

}  // namespace

IPS_MODULE(kReport)
