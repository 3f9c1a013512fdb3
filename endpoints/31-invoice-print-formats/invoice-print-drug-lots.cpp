// invoice-print-drug-lots: the print data of one invoice in the detailed
// layout with the data of each drug's lot (number, CUM, sanitary
// registration, expiry) and the article's brand and reference, one object
// of 38 values per billed item, sent as built (no conversion, no blank
// squeeze).  A drug voucher can print as one summary line; every line
// carries the voucher key, a patient detail and the header's patient.  A
// value a line does not give (the lot data of a service, the reference of
// a missing article, a surgery component's CUPS) is blank, never an earlier
// line's.
#include "endpoints/31-invoice-print-formats/detailed-print.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/setting_lists.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;
using namespace ips::print_road;
namespace ma = rec::maesart;
namespace lf = rec::lote_farm;

// Sends one 38-value object per billed item, adding lot and article data to the shared detailed
// print. Three hooks tie DrugLots to its Print: voucher_extra sets the voucher's own values and
// total, own_lines takes over class 0 vouchers, and write_line sends whatever p.line and x hold.
// The shared and the drug lines both end in write_line, so the zero-value rule and the resets are
// the same for both. The values in x are set per header, per voucher or per drug item, and stay
// until the next one replaces them.
constexpr const char* kIdentifier = "invoice-print-drug-lots";

// The values of this format besides the shared ones.
struct DrugLotValues {
  std::string detail, order = "0", key, patient_id, patient_name, diagnosis, external, lot, registration, expiry,
                                       brand, reference;
  Decimal total{0, 0};
};

// The switches do not share one polarity: the three drug flags turn on with N, early-date with S.
// Another letter or a blank leaves the switch off.
struct DrugLots {
  explicit DrugLots(Request& r)
      : req(r),
        summary(r.item("drug-summary") == "N"),
        period_date(r.item("drug-period-date") == "N"),
        p(r, {.drug_date_cleared = r.item("drug-date") == "N",
              .early_date_raised = r.item("early-date") == "S",
              .braces_blanked = true,
              .described = true}) {}
  Request& req;
  bool summary, period_date;
  detailed_print::Print p;
  DrugLotValues x;
};

// The format's own answer object (its members, order and spacing are not the diagnosis format's).
std::string object(const detailed_print::LineValues& v, const DrugLotValues& x, std::string_view name,
                   char separator) {
  // As in the diagnosis format, a blank separator selects the closing object. COMP is cut from the
  // key at position 3, so a key shorter than nine characters, such as the empty default, gives an
  // empty COMP.
  const bool blank = separator == ' ';
  auto amount = [&](const Decimal& d) { return blank ? std::string() : edited(Picture::Amount, d); };
  auto keep = [&](const std::string& s) { return blank ? std::string() : s; };
  JsonElement e;
  e.pair("ORD_SUC", keep(v.branch), 2, {.after_colon = 1})
      .pair("DETALLE", keep(x.detail), 43, {.after_colon = 4})
      .pair("FECHA", keep(v.date), 8, {.after_colon = 2})
      .pair("ORDEN", blank ? "0" : x.order, 1, {.after_colon = 2})
      .pair("LLAVE", keep(x.key), 9, {.after_colon = 2})
      .pair("CONCEPTO", keep(v.concept_text), 47, {.after_colon = 2})
      .pair("CUPS", keep(v.cups), 17, {.after_colon = 6})
      .pair("NIT", keep(v.payer), 10)
      .pair("DV", keep(v.check_digit), 1)
      .pair("CANT", amount(v.quantity), 15)
      .pair("VALOR", amount(v.value), 15)
      .pair("IDPAC", keep(x.patient_id), 15)
      .pair("PACIENTE", keep(x.patient_name), 40)
      .pair("MEDICO", keep(v.professional), 10)
      .pair("NOMMEDICO", name, 50)
      .pair("COPAGO", keep(v.copayment), 10)
      .pair("TIPO_COPAGO", keep(v.copayment_type), 10, {.after_colon = 2})
      .pair("CODIGO", keep(v.code), 12)
      .pair("EDAD", keep(v.age), 4)
      .pair("SEXO", keep(v.sex), 4)
      .pair("ESPEC", keep(v.specialty), 3)
      .pair("AUTOR", keep(v.authorization), 8)
      .pair("DIAGN", keep(x.diagnosis), 4)
      .pair("IVA", amount(v.tax), 15)
      .pair("COSTO", keep(v.cost), 4)
      .pair("UNSERV", keep(v.unit), 2, {.after_colon = 1})
      .pair("RED_EXT", keep(x.external), 2)
      .pair("CUM", keep(v.cum), 15, {.after_colon = 2})
      .pair("FECHA_SER", keep(v.service_date), 15, {.after_colon = 1})
      .pair("AUTOR2", keep(v.authorization_long), 20, {.after_colon = 4})
      .pair("IVA_POR", blank ? std::string("00") : v.vat_percent, 2, {.after_colon = 3})
      .pair("REGULADO", blank ? "00" : " 0", 2, {.after_colon = 2})
      .pair("COD_LTF", keep(x.lot), 9, {.after_colon = 3})
      .pair("INVIMA_LTF", keep(x.registration), 20)
      .pair("COMP", blank || x.key.size() < 9 ? std::string() : x.key.substr(3, 6), 6)
      .pair("VENCE_LTF", keep(x.expiry), 6)
      .pair("MARCA", keep(x.brand), 17)
      .pair("REFART", keep(x.reference), 15);
  return e.text(separator);
}

void write_line(DrugLots& d) {
  detailed_print::LineValues& v = d.p.line;
  // A zero value skips the resets too, so the co-payment and tax wait for the voucher's next line
  // that has a value.
  if (v.value.is_zero()) return;
  File& terceros = d.p.invoice.terceros;  // the payer's values were taken at the header read
  // This read replaces the payer's record in the shared terceros file, so after the first line
  // terceros.rec no longer describes the payer. Code that needs payer fields must copy them at the
  // header read. A professional without a record prints an empty name.
  const std::string name = terceros.read_by_key(v.professional) ? terceros.rec.str(rec::terceros::NOMBRE) : "";
  print_road::send_line(d.req, object(v, d.x, name, ','), print_road::Send::Raw);
  v.copayment = "0000000000";
  v.tax = Decimal(0, 0);
}

// These values stand for the whole invoice, so voucher_values does not touch them.
void header_values(DrugLots& d) {
  d.p.positioned();
  const Record& h = d.p.invoice.numeracion.rec;
  d.x.patient_name = h.str(n::PACIENTE_NUM);
  d.x.patient_id = h.str(n::IDPAC_NUM);
  d.x.external = h.str(n::REDEXTER_NUM) + " ";
}

// The order of the tests matters: the patient's record is used only once the generic and missing
// cases are out of the way. A generic patient prints the voucher's text even on a P invoice, and a
// missing one prints the history number.
std::string patient_detail(DrugLots& d, const Record& v) {
  using detailed_print::Patient;
  if (d.p.patient == Patient::Generic) return v.str(fs::DETALLE).substr(0, 43);
  if (d.p.patient == Patient::Missing) return v.str(fs::ID_HISTORIA);
  if (d.p.invoice.key[0] == 'P') return {};
  const Record& p = d.p.pacientes.rec;
  const std::string own = p.str(pac::COD);
  std::string id;
  // The affiliation number replaces the identification only when the payer is listed in the
  // setting and the patient has one. Otherwise an all-digit code is printed as an edited number
  // and any other code as stored.
  if (listed_number(Request::setting("affiliation-number-payer", ""), d.p.invoice.numeracion.rec.num(n::NIT_NUM)) &&
      !is_blank(p.get(pac::NRO_AFIL)))
    id = p.str(pac::NRO_AFIL) + "   ";
  else if (all_digits(own))
    id = edited(Picture::DetailIdentification, read_unsigned(own.data(), 15, 0));
  else
    id = own + "   ";
  return p.str(pac::_1ER_APEL) + " " + p.str(pac::_1ER_NOM).substr(0, 8) + " " + id;
}

// Must run before drug_voucher, which prints the total computed here and relies on the lot fields
// being empty.
void voucher_values(DrugLots& d, Record& v) {
  DrugLotValues& x = d.x;
  const Record& h = d.p.invoice.numeracion.rec;
  const long long cls = v.whole(fs::CL);
  // With period dating, a drug voucher takes the header's FECHA_RET, or, when MES_RET is zero, the
  // first six digits of FECHA_ING followed by 99: a date ending in 0315 then ends in 0399.
  const bool period = cls == 0 && d.period_date;
  if (period)
    d.p.line.date = !text_to_unsigned_whole(h.get(n::MES_RET)).is_zero() ? h.str(n::FECHA_RET)
                                                                          : h.str(n::FECHA_ING).substr(0, 6) + "99";
  x.detail = patient_detail(d, v);
  x.diagnosis = v.str(fs::COD_DIAG_ESTAD(1));
  x.order = cls == 5 || cls == 7 ? "0" : "1";
  // Branch, class digit and six-digit number make the nine characters that COMP is cut from. Under
  // period dating the number is zeros, so the drug vouchers of one branch share a key.
  x.key = v.str(fs::SUC) + as_digit(v.get(fs::CL)[0]) + (period ? std::string("000000") : unsigned_image(v.get(fs::NRO)));
  // Of the line builders here only drug_item fills these five, so clearing them per voucher keeps
  // a drug's lot off the service lines that follow.
  x.lot.clear();
  x.reference.clear();
  x.brand.clear();
  x.expiry.clear();
  x.registration.clear();
  Decimal total(0, 0);
  // Cents are dropped from each item before adding, so 10.60 and 10.60 make 20, not 21. The
  // discount is then taken off and the tax added, each result again cut to a whole amount.
  for (int k = 1; k <= fs::kItemLines; ++k) total = whole_part(total + whole_part(v.num(fs::VLR(k)), 11), 11);
  total = whole_part(total - v.num(fs::VALOR_DES), 11);
  x.total = whole_part(total + v.num(fs::VLR_IVA), 11);
}

void drug_item(DrugLots& d, const Record& v, int k) {
  detailed_print::LineValues& line = d.p.line;
  File& articulos = d.p.articulos;
  const std::string code = v.str(fs::ART(k));
  // Reset for each item, because only tax classes 1 to 3 set a rate below; otherwise the previous
  // drug's percentage would stay.
  line.vat_percent = "00";
  bool found = articulos.read_by_key("0" + code);
  std::string description = found ? articulos.rec.str(ma::ART_DESCRIPCION) : "DROGA";
  if (found) {
    const std::string tax_class = articulos.rec.str(ma::ART_IVA);
    if (tax_class == "1" || tax_class == "2" || tax_class == "3")
      line.vat_percent = unsigned_image(d.req.company().get(rec::usuarios::TARIFA_IVA(tax_class[0] - '0')));
  }
  // For these patients a SIN99 item whose article is marked as homologated shows both names. The
  // tax rate was already taken from the billed article, while found, the reference and the brand
  // now follow the equivalent one.
  if (found && d.p.invoice.numeracion.rec.get(n::TIPOPACI_NUM) == "S" && articulos.rec.get(ma::ART_HOMOLOGO) == "S" &&
      v.get(fs::ALM(k)) == "SIN99") {
    const std::string first = fit(description, 31);
    found = articulos.read_by_key(articulos.rec.str(ma::ART_EQUIVALENTE));
    // The name is cut to 40 characters below, so after the 31 of the billed article 9 remain for
    // the equivalent, exactly the length of NO EXISTE.
    description = first + fit(found ? articulos.rec.str(ma::ART_DESCRIPCION) : "NO EXISTE", 16);
  }
  const std::string reference = found ? articulos.rec.str(ma::ART_REFERENCIA) : std::string();
  line.concept_text = fit(description, 40) + fit(reference, 7);
  line.code = code.substr(0, 12);
  line.cups = code;
  // An item of 0.40 passes the caller's zero test but becomes 0 here, and write_line then sends
  // nothing.
  line.value = whole_part(v.num(fs::VLR(k)), 11);
  line.quantity = whole_part(v.num(fs::CANT(k)), 5);
  line.professional = unsigned_image(v.get(fs::MED_OTR));
  // Cleared before the lot is read, so a lot without a record still prints its number but no CUM,
  // registration or expiry.
  line.cum.clear();
  d.x.expiry.clear();
  d.x.registration.clear();
  d.x.lot = v.str(fs::COD_LOTE(k)) + "     ";
  d.x.reference = reference;
  d.x.brand = found ? articulos.rec.str(ma::ART_MARCA) : std::string();
  if (d.p.lotes.read_by_key("00000" + v.str(fs::COD_LOTE(k)))) {
    line.cum = d.p.lotes.rec.str(lf::PRODUCTO);
    d.x.registration = d.p.lotes.rec.str(lf::INVIMA);
    d.x.expiry = d.p.lotes.rec.str(lf::ANO_MES);
  }
  write_line(d);
}

// A drug voucher: one summary line, or a line per drug item.
bool drug_voucher(DrugLots& d, const Record& v) {
  // False leaves the voucher to the shared line building; true means its lines were handled here,
  // even if none had a value to send.
  if (v.whole(fs::CL) != 0) return false;
  detailed_print::LineValues& line = d.p.line;
  if (d.summary) {
    line.concept_text = fit("DROGAS", 47);
    line.cups = "DROGAS";
    line.professional = unsigned_image(v.get(fs::MED_OTR));
    line.code.clear();
    // The summary line carries the net total with tax, while item lines carry their own VLR
    // without the voucher's discount. A total of zero sends no line.
    line.value = d.x.total;
    write_line(d);
  } else {
    for (int k = 1; k <= fs::kItemLines; ++k)
      if (!v.num(fs::VLR(k)).is_zero()) drug_item(d, v, k);
  }
  return true;
}

void work(Request& req) {
  DrugLots d(req);
  detailed_print::Print& p = d.p;
  // The hooks must be in place before answer_invoice starts. They refer to d, which lives in work
  // until the answer is complete.
  p.write_line = [&] { write_line(d); };
  p.voucher_extra = [&](Record& v) { voucher_values(d, v); };
  p.own_lines = [&](const Record& v) { return drug_voucher(d, v); };
  // Raw is given here as well as in write_line, so that the closing object goes out in the same
  // way as the lines.
  print_road::answer_invoice(
      req, p.invoice, p.in_order(p.invoice), print_road::kInvoiceOnly, [&] { header_values(d); },
      [&](Record& v) { p.voucher(v); },
      [&] { return object(detailed_print::LineValues{}, DrugLotValues{}, "", ' '); }, print_road::Send::Raw);
}

// Each switch is a one-character item, matching the single letters DrugLots compares with.
const Endpoint kInvoicePrintDrugLots{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}, {"drug-summary", 1}, {"drug-period-date", 1},
     {"drug-date", 1}, {"early-date", 1}},
    frames::kCompanyUpdatedKq2,
    work,
    print_road::Lookups::layouts({&rec::FACTURA_SERVICIOS}),
    {answers::kList},
    "Answers the print data of one invoice with each drug's lot"};

}  // namespace

IPS_MODULE(kInvoicePrintDrugLots)
