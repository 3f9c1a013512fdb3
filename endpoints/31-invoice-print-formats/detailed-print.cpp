/*
 * Fills one shared line object for each printed line of an invoice and hands it to the format's
 * write_line step. positioned() puts in the payer and its check digit, and voucher() sets the
 * voucher's values, lets the format add its own, and then sends the billed items through the drug,
 * service or surgery step. Those steps overwrite the item values in the shared object, so whatever
 * a step does not set still stands from the voucher or from the line before. write_line has to be
 * set before voucher() runs, while voucher_extra and own_lines may stay empty.
 */
#include "endpoints/31-invoice-print-formats/detailed-print.h"

#include "frame/setting_lists.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace ips::detailed_print {

namespace {
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;
namespace pac = rec::pacientes;
namespace ma = rec::maesart;
using print_road::edited;
using print_road::Picture;
using print_road::whole_part;


// Places `text` at 1-based position `from` of the concept.
void place(std::string& concept_text, size_t from, std::string_view text) {
  // The text must already reach position `from` - 1, or replace throws; the 47 blanks set for each
  // voucher ensure that. Seven characters placed at 41 fill 41 to 47, the end of the column.
  concept_text.replace(from - 1, text.size(), text);
}
}  // namespace

Print::Print(Request& r, Form f)
    : print_road::Lookups(r), req(r), form(f), invoice(r, r.item("invoice-key")) {}

void Print::positioned() {
  line.payer = invoice.billed_nit();
  line.check_digit = invoice.terceros.rec.str(rec::terceros::DV);
}

void Print::voucher_values(Record& v) {
  LineValues& x = line;
  const Record& h = invoice.numeracion.rec;
  // Class 0 is a drug voucher. When the form does not clear its date, it falls under the admission
  // rule like the others: a voucher of 20240305 with an admission of 20240310 prints 20240310.
  const long long cls = v.whole(fs::CL);
  if (cls == 0 && form.drug_date_cleared)
    v.put(fs::FECHA, "00000000");
  else if (form.early_date_raised && v.get(fs::FECHA) < h.get(n::FECHA_ING))
    v.put(fs::FECHA, h.get(n::FECHA_ING));
  x.cls = as_digit(v.get(fs::CL)[0]);
  // A drug voucher leaves the previous tariff standing; drug_line does not read it.
  if (cls > 0) x.tariff = invoice.tariff_code(v);
  x.date = v.str(fs::FECHA);
  x.service_date = v.str(fs::FECHA_ING_ESTAD);
  x.branch = listed_number(Request::setting("print-branch-order-tax-number", ""), req.company().num(rec::usuarios::NIT))
                 ? v.str(fs::SUC)
                 : std::string();
  // The patient.
  const std::string id = v.str(fs::ID_HISTORIA);
  x.age.clear();
  x.sex.clear();
  x.name.clear();
  // The generic identification is tested first, so no patient is read for it and pacientes.rec
  // must not be used unless the result is Found.
  patient = id == print_road::kGenericPatient ? Patient::Generic
            : pacientes.read_by_key(id)            ? Patient::Found
                                                   : Patient::Missing;
  if (patient == Patient::Generic) {
    x.identification = v.str(fs::DETALLE).substr(0, 15);
  } else if (patient == Patient::Missing) {
    x.identification = id;
  } else {
    const Record& p = pacientes.rec;
    const std::string own = p.str(pac::COD);
    // The affiliation number goes first, for listed payers and only if the patient has one.
    // Otherwise an all-digit identification is read from its third character, 13 digits long:
    // "000000012345678" gives 12345678. One with other characters is printed as stored.
    if (listed_number(Request::setting("affiliation-number-payer", ""), h.num(n::NIT_NUM)) &&
        !is_blank(p.get(pac::NRO_AFIL)))
      x.identification = p.str(pac::NRO_AFIL);
    else if (all_digits(own))
      x.identification = edited(Picture::LongIdentification, read_unsigned(own.data() + 2, 13, 0));
    else
      x.identification = own;
    x.name = p.str(pac::_1ER_APEL) + " " + p.str(pac::_1ER_NOM).substr(0, 8) + " ";
    // An invoice key starting with "P" prints neither name nor identification, but sex and age are
    // still filled in below.
    if (invoice.key[0] == 'P') {
      x.identification.clear();
      x.name.clear();
    }
    x.sex = p.str(pac::SEXO) + " ";
    x.age = v.str(fs::EDAD_ELAB);
  }
  std::string authorization = v.str(fs::NRO_AUTOR_ELAB).substr(0, 20);
  if (form.braces_blanked) {
    replace_all(authorization, '{', ' ');
    replace_all(authorization, '}', ' ');
  }
  x.specialty = v.str(fs::ESPEC_ELAB);
  x.unit = unsigned_image(v.get(fs::UNSERV));
  x.authorization = authorization.substr(0, 8);
  x.authorization_long = authorization;
  x.cost = v.str(fs::COSTO);
  // Service lines do not set the drug code, so without this they would show the one of an earlier
  // drug voucher.
  x.cum.clear();
  x.cups.clear();
  x.copayment = invoice.copayment(v);
  x.copayment_type = v.str(fs::TIPO_COPAGO);
  x.value = Decimal(0, 0);
  x.quantity = Decimal(0, 0);
  x.tax = whole_part(v.num(fs::VLR_IVA), 10);
  x.concept_text = std::string(47, ' ');
  x.vat_percent = " 0";  // drug lines set their own
}

void Print::service_line(const Record& v, int k) {
  const std::string procedure = v.str(fs::ART(k)).substr(0, 12);
  const print_road::TariffEntry t = print_road::tariff_entry(tablas, line.tariff, line.cls, procedure);
  if (form.described) {
    std::string description = t.description;
    // A procedure without a tariff entry takes its description from the CUPS file, and a blank one
    // if it is not there either.
    if (!t.found) description = cups.read_by_key(procedure) ? cups.rec.str(rec::cups::DESCRIP).substr(0, 30) : "";
    line.concept_text = fit(description, 47);
  }
  line.cups = v.str(fs::ART(k));
  // The equivalent code takes 41 to 47 and two blanks go to 32, so a long description keeps only 1
  // to 31 and 34 to 40.
  if (line.tariff != "IS" && v.whole(fs::FECHA_ANO) > 1) {
    place(line.concept_text, 32, "  ");
    place(line.concept_text, 41, fit(t.equivalent, 7));
  }
  line.code = print_road::printed_code(t, procedure, v);
  line.value = whole_part(v.num(fs::VLR(k)), 11);
  line.quantity = whole_part(v.num(fs::CANT(k)), 5);
  line.professional = unsigned_image(v.get(fs::MED_OTR));
  write_line();
}

// Entry 1 of the voucher names the procedure and entries 2 to 7 hold the component values. The
// concept is built once; the loop changes only the label at 37 to 40, so the group text from 32
// has to end by 36.
void Print::surgery_breakdown(const Record& v) {
  const std::string procedure = v.str(fs::ART(1)).substr(0, 12);
  const print_road::TariffEntry t = print_road::tariff_entry(tablas, line.tariff, line.cls, procedure);
  line.code = print_road::printed_code(t, procedure, v);
  line.cups.clear();  // the components have no code of their own
  if (form.described) place(line.concept_text, 1, fit(t.description, 31));
  if (listed_number(Request::setting("tariff-code-concept-companies", ""), req.company().num(rec::usuarios::NIT)))
    place(line.concept_text, 41, fit(t.equivalent, 7));
  place(line.concept_text, 32, "GR" + edited(Picture::GroupNumber, Decimal(t.group, 0)) + " ");
  struct Component {
    const char* label;
    int item;
    const Field* professional;  // nullptr: ten zeros
  };
  // The constexpr table holds addresses, which need objects of static storage.
  static constexpr Field kSurgeon = fs::MED_CIR, kAssistant = fs::MED_AYU, kAnaesthetist = fs::MED_ANE;
  static constexpr Component kComponents[] = {{"H.QX", 2, &kSurgeon},  {"H.AY", 3, &kAssistant},
                                              {"ANES", 4, &kAnaesthetist}, {"M.QX", 5, nullptr},
                                              {"SALA", 6, nullptr},    {"INST", 7, nullptr}};
  line.quantity = Decimal(0, 0);
  // All six components go to write_line, including those with a zero value.
  for (const Component& c : kComponents) {
    place(line.concept_text, 37, c.label);
    line.value = whole_part(v.num(fs::VLR(c.item)), 11);
    line.professional = c.professional ? unsigned_image(v.get(*c.professional)) : std::string("0000000000");
    write_line();
  }
}

// Takes the first lot of the article with a product code; the result is empty when the article has
// no lot or none of its lots has a code.
std::string Print::drug_code(const std::string& article_key) {
  lotes.rec.put(rec::lote_farm::ARTICULO, article_key);
  if (!lotes.start(1, Relation::Equal)) return {};
  while (lotes.next() && lotes.rec.get(rec::lote_farm::ARTICULO) == article_key)
    if (!is_blank(lotes.rec.get(rec::lote_farm::PRODUCTO))) return lotes.rec.str(rec::lote_farm::PRODUCTO);
  return {};
}

void Print::drug_line(const Record& v, int k) {
  std::string key = "0" + v.str(fs::ART(k));
  // Reset for each drug, as one voucher can mix tax classes. Class "2" takes the company's second
  // VAT rate; an unknown article or another class stays at "00".
  line.vat_percent = "00";
  if (articulos.read_by_key(key)) {
    const std::string tax_class = articulos.rec.str(ma::ART_IVA);
    if (tax_class == "1" || tax_class == "2" || tax_class == "3")
      line.vat_percent = unsigned_image(req.company().get(rec::usuarios::TARIFA_IVA(tax_class[0] - '0')));
    if (invoice.numeracion.rec.get(n::TIPOPACI_NUM) == "S" && articulos.rec.get(ma::ART_HOMOLOGO) == "S" &&
        v.get(fs::ALM(k)) == "SIN99") {
      // The equivalent article serves the drug code lookup below. The printed code stays that of
      // the billed article, whose VAT rate was already taken.
      key = articulos.rec.str(ma::ART_EQUIVALENTE);
      articulos.read_by_key(key);
    }
  }
  line.code = v.str(fs::ART(k)).substr(0, 12);
  line.cups = v.str(fs::ART(k));
  line.value = whole_part(v.num(fs::VLR(k)), 11);
  line.quantity = whole_part(v.num(fs::CANT(k)), 5);
  line.professional = unsigned_image(v.get(fs::MED_OTR));
  line.cum = drug_code(key);
  write_line();
}

void Print::voucher(Record& stored) {
  // The steps below capture this copy by reference, so they must run before voucher() returns.
  Record v = stored;  // the date rules change the print's copy only
  voucher_values(v);
  if (voucher_extra) voucher_extra(v);
  if (own_lines && own_lines(v)) return;
  print_road::voucher_lines(v, false,
                            {.drug_summary = nullptr,
                             .drug = [&](int k) { drug_line(v, k); },
                             .service = [&](int k) { service_line(v, k); },
                             .surgery = [&] { surgery_breakdown(v); }});
}

}  // namespace ips::detailed_print
