// invoice-print-by-concept: the print data of one invoice by service
// concept.  In concept mode every voucher gives its lines by what they are
// (drugs, a surgery's fees, the tariff description or the service group of
// each service line); in class mode one line per voucher named by its
// class.  Nothing is totalled across vouchers.  Lines go out as built, with
// no character conversion.
#include "endpoints/shared/print-road.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/setting_lists.h"
#include "records/archivo-atc.h"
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
namespace tb = rec::tablas;

constexpr const char* kIdentifier = "invoice-print-by-concept";
// A one-character field of the terceros record, defined here for drug_payer_concept, where "1"
// selects the optical supplies text.
constexpr Field kSupplyClass = text(117, 1);
constexpr std::string_view kNoCopayment = "0000000000";

// Unlike a line that is reset as a whole, this one keeps its values from one written line to the
// next, apart from the co-payment. Each builder must therefore set or clear the concept text,
// code, extended text and amounts it does not want to inherit.
struct ConceptLine {
  std::string concept_text, extended, code, copayment_type, copayment = std::string(kNoCopayment), voucher, date,
                                                                  patient;
  Decimal value{0, 0}, quantity{0, 0};
};

// Builds one printed object; a separator of ' ' gives the blank form, with co-payment, value and
// quantity empty. VALOR is printed without its sign, so -1500 shows as 00000001500 and only the
// concept text tells that it is a return.
std::string object(const ConceptLine& x, char separator) {
  const bool blank = separator == ' ';
  JsonElement e;
  e.pair("CONCEPTO", x.concept_text, 40)
      .pair("CONC_EXT", x.extended, 120)
      .pair("CUP", x.code, 10)
      .pair("TIPO_COPAGO", x.copayment_type, 1)
      .pair("COPAGO", blank ? "" : x.copayment, 10)
      .pair("LLAVE", x.voucher, 9)
      .pair("FECHA_FACT", x.date, 9)
      .pair("ID_HISTORIA", x.patient, 15)
      .pair("VALOR", blank ? "" : digits(x.value.abs().to_int(), 11), 11)
      .pair("CANTIDAD", blank ? "" : edited(Picture::ShortQuantity, whole_part(x.quantity, 4)), 11);
  return e.text(separator);
}

// The state of one request: the options, the open files, and the line that the builders share and
// write_line sends.
struct ByConcept {
  explicit ByConcept(Request& r)
      : req(r),
        concept_mode(r.item("summary-option") == "N"),
        description_option(r.item("tariff-description-option")[0]),
        specialty_tags(r.item("specialty-tag-option") == "S"),
        company(r.company().num(rec::usuarios::NIT)),
        invoice(r, r.item("invoice-key")),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        atc(r, rec::ARCHIVO_ATC, r.data_name(rec::ARCHIVO_ATC.default_name)),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        lotes(r, rec::ARCHIVO_LOTE_FARM, r.company_name(rec::ARCHIVO_LOTE_FARM.default_name)),
        cups(r, rec::ARCHIVO_CUPS, r.data_name(rec::ARCHIVO_CUPS.default_name)),
        tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)),
        grupos(r, rec::ARCHIVO_GR_SER, r.company_name(rec::ARCHIVO_GR_SER.default_name)) {}

  Request& req;
  // True when "summary-option" is "N"; any other value selects class mode.
  bool concept_mode;
  // 'N' names service lines by their group instead of the tariff description. 'S' makes
  // concept_mode print a voucher of class "S" item by item instead of as one line.
  char description_option;
  bool specialty_tags;
  Decimal company;
  print_road::Invoice invoice;
  File pacientes, atc, articulos, lotes, cups, tablas, grupos;
  ConceptLine line;
  // Set for vouchers of a class above 0 and used with the class and code as the key into tablas.
  std::string tariff;

  // Whether the company is one of a setting's tax numbers.
  bool listed(std::string_view numbers) const { return listed_number(numbers, company); }
};

// Sends the line if it has a value, then sets the co-payment to zeros so that it is not repeated
// on the next line. A skipped line keeps it: with item 1 at 0, item 2 at 5000 and item 3 at 3000,
// the co-payment goes out with item 2 and item 3 shows zeros.
void write_line(ByConcept& c) {
  if (c.line.value.is_zero()) return;
  print_road::send_line(c.req, object(c.line, ','), print_road::Send::Raw);
  c.line.copayment = kNoCopayment;
}

// Puts the voucher's co-payment on the next line to be written, so it must come before write_line.
// When the invoice header holds rule 2 or 3 the amount stays at zeros, while the type is still
// printed.
void copayment_step(ByConcept& c, const Record& v) {
  const long long rule = c.invoice.numeracion.rec.whole(n::FORMACOPAG_NUM);
  c.line.copayment = rule == 2 || rule == 3 ? std::string(kNoCopayment) : "0" + unsigned_image(v.get(fs::COPAGO_ESTIM));
  c.line.copayment_type = v.str(fs::TIPO_COPAGO);
}

// ---- the lines of a voucher ------------------------------------------------------

struct Tag {
  std::string_view specialty, tag;
};
// Compared with the first two characters of the specialty. Every tag is ten characters, so that 28
// of description, two blanks and the tag make the 40 of CONCEPTO.
constexpr Tag kSpecialtyTags[] = {{"04", "ENFERMERIA"}, {"46", "ODONTOLOG."}, {"38", "MED.GENER."},
                                  {"61", "REHABILIT."}, {"36", "IMAGENOLOG"}, {"35", "LABORATOR."},
                                  {"71", "TERAP.FAM."}, {"73", "RERAP.RESP"}, {"99", "OTRAS ESP."}};

std::string specialty_tag(std::string_view specialty) {
  for (const Tag& t : kSpecialtyTags)
    if (specialty.substr(0, 2) == t.specialty) return std::string(t.tag);
  return "ESPECIALIS";
}

// The 30-character description of service line k; sets its CUP and extended text.
std::string line_lookup(ByConcept& c, const Record& v, int k) {
  const long long cls = v.whole(fs::CL);
  const std::string code = v.str(fs::ART(k)).substr(0, 12);
  const std::string group = code.substr(0, 2);
  c.line.code = code.substr(0, 10);
  std::string description;
  // Cleared before the lookup so that an item without a tariff entry does not show the extended
  // text of the item before it.
  c.line.extended.clear();
  if (c.tablas.read_by_key(c.tariff + as_digit(v.get(fs::CL)[0]) + code)) {
    description = c.tablas.rec.str(tb::DESCRIPTAB);
    c.line.extended = c.tablas.rec.str(tb::CONC_EXT);
  }
  // With option 'N' a group not on file prints its two-character code, so the description is not
  // left empty. The extended text still comes from the tariff.
  if (c.description_option == 'N')
    description = c.grupos.read_by_key(group) ? c.grupos.rec.str(rec::gr_ser::DESCRIPCION) : group;
  if (cls == 3 || group == "XX") {
    struct Imaging {
      std::string_view start, name;
    };
    static constexpr Imaging kImaging[] = {{"ECO", "ECOGRAFIAS"}, {"MAM", "MAMOGRAFIAS"}, {"TAC", "T.A.C."}};
    // For class 3 the first three letters decide, so "ECOGRAFIA ABDOMINAL" becomes "ECOGRAFIAS".
    // The test sees the group name when option 'N' has replaced the tariff description.
    if (cls == 3)
      for (const Imaging& i : kImaging)
        if (description.compare(0, 3, i.start) == 0) description = i.name;
  }
  // Comes last because it overrides the group name set above; the third character of the code
  // selects the name, '0' for a code such as 890201.
  if (group == "89" && c.description_option == 'N') description = print_road::chapter_89_name(code[2]);
  return fit(description, 30);
}

// Names classes 2 to 7. Others give an empty text, which class_mode takes as nothing to print.
std::string class_concept(long long cls) {
  switch (cls) {
    case 2: return "LABORATORIO CLINICO";
    case 3: return "RX - IMAGENOLOGIA";
    case 4: return "OTROS SERVICIOS";
    case 5: return "CONSULTAS Y TERAPIAS";
    case 6: return "PATOLOGIA Y CITOLOGIA";
    case 7: return "PROMOCION Y PREVENC.";
    default: return "";
  }
}

// Prints item k under its own amount and quantity, replacing the voucher totals in the line. An
// item without an amount returns before the line is touched, so a pending co-payment waits for the
// next item.
void classified_line(ByConcept& c, const Record& v, int k) {
  if (v.num(fs::VLR(k)).is_zero()) return;
  ConceptLine& x = c.line;
  const long long cls = v.whole(fs::CL);
  x.value = whole_part(v.num(fs::VLR(k)), 11);
  x.quantity = whole_part(v.num(fs::CANT(k)), 5);
  const std::string description = line_lookup(c, v, k);
  // The class name is the fallback when the lookup gave no description, such as "CONSULTAS Y
  // TERAPIAS" for class 5. The fixed imaging text of the listed companies replaces a found
  // description only.
  if (!is_blank(description)) {
    x.concept_text = description + std::string(10, ' ');
    if (c.listed(Request::setting("print-imaging-companies", ""))) x.concept_text = "SERVICIOS DE IMAGENOLOGIA";
  } else {
    x.concept_text = class_concept(cls);
  }
  if (c.specialty_tags && (cls == 5 || cls == 7)) {
    // Cutting the text to 28 characters makes room for two blanks and a tag of up to ten, at the
    // cost of the last two characters of a 30-character description.
    x.concept_text = fit(x.concept_text, 28) + "  " + (cls == 7 ? std::string("P Y P") : specialty_tag(v.get(fs::ESPEC_ELAB)));
  }
  write_line(c);
}

// Prints a surgery as separate fees: items 2 to 5, then item 6 as SALA and item 7 as INST, all
// under the procedure code of item 1. The fees before SALA show a zero co-payment, because voucher
// cleared it and copayment_step is first called for SALA.
void surgery_fee_lines(ByConcept& c, const Record& v) {
  ConceptLine& x = c.line;
  const std::string code = v.str(fs::ART(1)).substr(0, 12);
  x.code = code.substr(0, 10);
  const print_road::TariffEntry t = print_road::tariff_entry(c.tablas, c.tariff, as_digit(v.get(fs::CL)[0]), code);
  const std::string head = fit(t.description, 28) + "GR" + edited(Picture::GroupNumber, Decimal(t.group, 0)) + " ";
  // Each fee line counts as one, in place of the summed quantity that voucher left here.
  x.quantity = Decimal(1, 0);
  // Relies on tariff_entry having left the matching record in c.tablas, so no other read of that
  // file may come between.
  x.extended = t.found ? c.tablas.rec.str(tb::CONC_EXT) : std::string();
  struct Fee {
    const char* tag;
    int item;
  };
  static constexpr Fee kFees[] = {{"H.QX", 2}, {"H.AY", 3}, {"ANES", 4}, {"M.Qx", 5}};
  for (const Fee& f : kFees) {
    x.concept_text = head + fit(f.tag, 7);
    x.value = whole_part(v.num(fs::VLR(f.item)), 11);
    write_line(c);
    // The extended text belongs to the first fee only and is dropped after that pass, whether or
    // not the fee was written.
    x.extended.clear();
  }
  x.concept_text = head + "SALA   ";
  x.value = whole_part(v.num(fs::VLR(6)), 11);
  copayment_step(c, v);
  write_line(c);
  if (!v.num(fs::VLR(7)).is_zero()) {
    x.concept_text = head + "INST   ";
    x.value = whole_part(v.num(fs::VLR(7)), 11);
    copayment_step(c, v);
    write_line(c);
  }
}

// The drug concept of the payer-class companies: by the payer's supply
// class; a payer not on file prints its code.
std::string drug_payer_concept(ByConcept& c) {
  const std::string code = unsigned_image(c.invoice.numeracion.rec.get(n::NIT_NUM));
  std::string text = code;
  if (c.invoice.terceros.read_by_key(code))
    text = c.invoice.terceros.rec.get(kSupplyClass) == "1" ? "SUMINISTROS OPTICOS" : "DROGAS";
  // Tested last, so for the listed companies it overrides both the payer's supply class and the
  // code of a payer not on file.
  if (c.listed(Request::setting("print-optical-supply-company", ""))) text = "SUMINISTROS OPTICOS";
  return text;
}

// Chooses the lines of one voucher by its class. The single-line cases print the total that
// voucher left in the line, while the item and fee cases replace it with their own amounts.
void concept_mode(ByConcept& c, const Record& v, bool material) {
  ConceptLine& x = c.line;
  const long long cls = v.whole(fs::CL);
  if (cls == 0) {
    // The order decides: a negative total is a return even when it holds material, and material
    // comes before the payer's concept.
    x.concept_text = x.value < Decimal(0, 0) ? "MENOS DEVOLUCION DROGA"
                     : material              ? "MATERIAL SEG. ART 57"
                     : c.listed(Request::setting("print-payer-class-companies", "")) ? drug_payer_concept(c)
                                                               : "DROGAS";
    x.code.clear();
    copayment_step(c, v);
    // A surgery with a positive amount in item 1 is charged as a whole and prints that one item;
    // otherwise its fees are printed one by one.
    write_line(c);
  } else if (cls == 1 && v.num(fs::VLR(1)) > Decimal(0, 2)) {
    copayment_step(c, v);
    classified_line(c, v, 1);
  } else if (cls == 1) {
    surgery_fee_lines(c, v);
  } else if (c.description_option != 'S' && v.get(fs::CL) == "S") {
    x.concept_text = "PROMOCION Y PREVENCION";
    x.code.clear();
    copayment_step(c, v);
    write_line(c);
  } else {
    // Called once before the loop, so the co-payment goes out with the first item that has an
    // amount and the rest show zeros.
    copayment_step(c, v);
    for (int k = 1; k <= fs::kItemLines; ++k) classified_line(c, v, k);
  }
}

// Prints at most one line, with the voucher total under the name of its class. Nothing is printed
// for a surgery whose item 1 is not positive, or for classes 2 to 7 with a total of zero or less.
void class_mode(ByConcept& c, const Record& v) {
  ConceptLine& x = c.line;
  const long long cls = v.whole(fs::CL);
  std::string text;
  if (cls == 0)
    text = x.value < Decimal(0, 0) ? "MENOS DEVOLUCION DROGA" : "DROGAS";
  else if (cls == 1 && v.num(fs::VLR(1)) > Decimal(0, 2))
    text = "CIRIGIAS";
  else if (cls >= 2 && cls <= 7 && x.value > Decimal(0, 0))
    text = cls == 7 ? "PROMOCION Y PREVENCION" : class_concept(cls);
  if (text.empty()) return;
  x.concept_text = text;
  x.code.clear();
  copayment_step(c, v);
  write_line(c);
}

// Resets the shared line, totals the voucher into it and passes it to the chosen mode. The totals
// must be ready first, since both modes test the sign of the value to recognise a return.
void voucher(ByConcept& c, const Record& stored) {
  Record v = stored;  // the date rule changes the print's copy only
  ConceptLine& x = c.line;
  const char prefix = v.get(fs::FACTURA)[0];
  const Record& h = c.invoice.numeracion.rec;
  // Has to run before the date is copied into the line, because it may change the date in v.
  print_road::raise_to_admission(prefix, v, h);
  const long long cls = v.whole(fs::CL);
  if (cls > 0) c.tariff = c.invoice.tariff_code(v);
  // Every line of the voucher carries its own key, date, patient and co-payment type.
  x.voucher = v.str(fs::LLAVE);
  x.date = v.str(fs::FECHA) + " ";
  x.patient = v.str(fs::ID_HISTORIA);
  x.copayment_type = v.str(fs::TIPO_COPAGO);
  x.copayment = kNoCopayment;
  x.extended.clear();
  bool material = false;
  x.value = Decimal(0, 0);
  x.quantity = Decimal(0, 0);
  for (int k = 1; k <= fs::kItemLines; ++k) {
    if (cls == 0 && v.get(fs::GRUPO(k)) == "99") material = true;
    // The whole part is taken after every addition, so fractions are dropped item by item and not
    // once at the end.
    x.value = whole_part(x.value + v.num(fs::VLR(k)), 11);
    x.quantity = whole_part(x.quantity + v.num(fs::CANT(k)), 5);
  }
  // The discount lowers the voucher total only: items of 1000 and 500 less 100 give 1400, while
  // lines printed per item keep 1000 and 500.
  x.value = whole_part(x.value - v.num(fs::VALOR_DES_CON_SIGNO), 11);
  if (c.concept_mode)
    concept_mode(c, v, material);
  else
    class_mode(c, v);
}

void work(Request& req) {
  ByConcept c(req);
  // The callbacks hold c by reference and may be used only while work is running. The first scans
  // the invoice and passes its vouchers to voucher; the second supplies the blank object.
  print_road::answer_list(
      req,
      {&c.invoice.terceros, &c.pacientes, &c.invoice.numeracion, &c.atc, &c.articulos, &c.lotes, &c.cups, &c.tablas,
       &c.grupos, &c.invoice.tarifas},
      "FACTURA", [&] { c.invoice.scan(print_road::kInvoiceOnly, "", [] {}, [&](Record& v) { voucher(c, v); }); },
      [] { return object(ConceptLine{}, ' '); }, print_road::Send::Raw);
}

// The four items after the path entries are those the ByConcept constructor reads. The record list
// holds the ten files passed to answer_list, plus FACTURA_SERVICIOS.
const Endpoint kInvoicePrintByConcept{
    kIdentifier,
    {kSessionKey,
     kCompanyDir,
     kPathPiece,
     {"invoice-key", 7},
     {"summary-option", 1},
     {"tariff-description-option", 1},
     {"specialty-tag-option", 1}},
    frames::kCompanyUpdatedKq2,
    work,
    {&rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_ATC,
     &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_LOTE_FARM, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_GR_SER,
     &rec::ARCHIVO_TARIFAS, &rec::FACTURA_SERVICIOS},
    {answers::kList},
    "Answers the print data of one invoice by service concept"};

}  // namespace

IPS_MODULE(kInvoicePrintByConcept)
