// invoice-print-header: the invoice print screen's five operations on one
// invoice, chosen by the fourth "datosh" item:
//   "1" (and any other value) header print: the header with its patient,
//       payer, referred third party, zone and fifty payments, as a list;
//   "2" header text update: the two texts, the state and the operator (the
//       co-payment value at 916 made zero);
//   "3" line pass: one object per voucher of the invoice with its print
//       items, over the eight class files;
//   "4" invoice close: state "1", the close date, marks, date and time;
//   "5" header field update: policy, clinical history number, days of stay.
// The rewrites read the header under the update open (its record lock) and
// change only their fields.  Every answer line goes out converted to the
// page's letters with every run of blanks squeezed to one.  Line-feed and
// carriage-return bytes of stored texts go out as blanks; the texts
// themselves are kept as they are.
#include <optional>

#include "frame/endpoint.h"
#include "vouchers/invoice_vouchers.h"
#include "frame/json.h"
#include "frame/list.h"
#include "frame/setting_lists.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-zonas.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;
namespace t = rec::terceros;
namespace pa = rec::pacientes;

constexpr const char* kIdentifier = "invoice-print-header";
// Patient number shared by vouchers without a patient record of their own; voucher_step prints the
// voucher's detail text for it and skips the patient read.
constexpr const char* kGenericPatient = "000000000000001";

// The list-line step: NUL bytes and "\" replaced, KQ-LETTER, the blank
// squeeze, one repeated "datosrecibidos".
void squeezed(std::string& line) { routines::convert_answer_line_in_place(line, routines::line_form::kSqueezed); }
// Lists built with this form pass their lines through squeezed(), so the code that sends them does
// not convert lines itself.
constexpr ListForm kForm{.convert = squeezed};

// A stored text converted by KQ-LETTER at its own width.
std::string letters(std::string_view text) {
  // The result is cut back to the length of the input, so it can be put back into the field it
  // came from without running over.
  routines::KqLetterBlock b(text);
  routines::KQ_LETTER(b);
  return b.str().substr(0, text.size());
}

// ---- header print ------------------------------------------------------------------

// The payment amount: a sign position, twelve whole positions, the point
// and two decimals; zero all blanks.
std::string payment_amount(const Decimal& v) {
  // One sign position, twelve digits, the point and two decimals make 16 characters, the width
  // that payment_entry gives VLRABON_NUM. The sign is set apart, so the editing gets the amount
  // without it.
  if (v.is_zero()) return std::string(16, ' ');
  return (v.negative() ? "-" : " ") + edited_amount(v.abs(), 12);
}

// Builds one entry of the payment table. The caller picks the separator: a comma between entries,
// a blank after the last one.
std::string payment_entry(std::string_view lot, std::string_view date, std::string_view amount, char separator) {
  JsonElement e;
  e.pair("LOTEABON_NUM", lot, 2).pair("FECHAABON_NUM", date, 8).pair("VLRABON_NUM", amount, 16);
  return e.text(separator);
}

// Line 1 of the header object: its seventeen values, then the opening of
// the payment table.
struct FirstLine {
  std::string descrip, idpac, nombrepac, convenio, estado, fecharet, factcapit, observ, anexos, fechaing, fechapre,
      nit, nit_ter, descrip_ter, direcc_ter, tel_ter, dv_ter;
  // Returns the object still open, ending inside the payment array: payment entries must follow,
  // then the "]" of the array and the end of the object. A default FirstLine gives the same line
  // with blank values, used to close the list.
  std::string text() const {
    JsonElement e;
    e.pair("DESCRIP_NUM", descrip, 40)
        .pair("IDPAC_NUM", idpac, 15)
        .pair("NOMBREPAC_NUM", nombrepac, 40)
        .pair("CONVENIO_NUM", convenio, 25)
        .pair("ESTADO_NUM", estado, 1, {.after_colon = 1})
        .pair("FECHARET_NUM", fecharet, 8, {.after_colon = 1})
        .pair("FACTCAPIT_NUM", factcapit, 7, {.after_colon = 1})
        .pair("OBSERV_NUM", observ, 240, {.after_colon = 1})
        .pair("ANEXOS_NUM", anexos, 180, {.after_colon = 1})
        .pair("FECHAING_NUM", fechaing, 8)
        .pair("FECHAPRE_NUM", fechapre, 8)
        .pair("NIT_NUM", nit, 10)
        .pair("NIT_TER", nit_ter, 10)
        .pair("DESCRIP_TER", descrip_ter, 50)
        .pair("DIRECC_TER", direcc_ter, 45)
        .pair("TEL_TER", tel_ter, 12)
        .pair("DV_TER", dv_ter, 1)
        .literal(",\"TABLARBOS_NUM\":[");
    return e.pairs();
  }
};

// A keyed read that starts from an empty record: a record not on file reads
// as blanks and zeros, never as an earlier read.
bool read_fresh(File& f, std::string_view key) {
  // The record is emptied before the read and again after a failed one, so nothing the failed read
  // may have left in it is taken for data. Callers that ignore the result simply work with blanks
  // and zeros.
  f.rec.initialize();
  if (f.read_by_key(key)) return true;
  f.rec.initialize();
  return false;
}

// An unknown code gives 20 blanks, the width of the city fields in the answer, and not an error.
std::string city_name(File& ciudades, std::string_view code) {
  ciudades.rec.clear();
  return ciudades.read_by_key(code) ? ciudades.rec.str(rec::ciudad::NOMBRE) : std::string(20, ' ');
}

// Does all its reads before sending the first line, then sends the header object in pieces:
// FirstLine, the payment entries, the "]" of their array and the remaining fields. A blank object
// ends the list.
void header_print(Request& req) {
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File tarifas(req, rec::ARCHIVO_TARIFAS, req.company_name(rec::ARCHIVO_TARIFAS.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File ciudades(req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name));
  File zonas(req, rec::ARCHIVO_ZONAS, req.company_name(rec::ARCHIVO_ZONAS.default_name));
  for (File* f : {&numeracion, &tarifas, &terceros, &pacientes, &ciudades, &zonas}) f->open_input();
  // Tested before the list is opened, so a missing invoice is answered as an error and not in the
  // middle of a started list.
  if (!numeracion.read_by_key(req.item("invoice-key"))) {
    numeracion.close();
    req.fail_kq1("01");
  }
  JsonList list(req, "NUMERACION", kForm);

  // The converted texts are put back into the record in memory, from which the lines below read
  // them. The file is open for input, so the stored header keeps its own letters.
  Record& h = numeracion.rec;
  for (const Field& f : {n::DESCRIP_NUM, n::PACIENTE_NUM, n::OBSERV_NUM, n::OBSERV2_NUM})
    h.put(f, letters(h.get(f)));

  read_fresh(tarifas, h.get(n::CONVENIO_NUM));
  Record& pac = pacientes.rec;
  read_fresh(pacientes, h.get(n::IDPAC_NUM));
  std::string patient_name = letters(pac.get(pa::NOMBRE));
  // Stars are replaced after the letter conversion, so one that the conversion leaves behind goes
  // too.
  replace_all(patient_name, '*', ' ');
  const std::string patient_city = city_name(ciudades, pac.get(pa::CIUDAD));

  // ter refers to the file's record area, so it shows whatever was read last. The zone has to be
  // looked up while the payer is still there; once the referred party is read, the name, address,
  // city, telephone and terms come from that party, while the zone printed remains the payer's.
  Record& ter = terceros.rec;
  read_fresh(terceros, unsigned_image(h.get(n::NIT_NUM)));
  zonas.rec.clear();
  const std::string zone =
      zonas.read_by_key(rec::zone_key(ter.get(t::ZONA))) ? letters(zonas.rec.get(rec::zonas::DESCRIP)) : "";
  // The third party in hand: the one the payer refers to, when it names one.
  if (ter.num(t::NIT_FACTURA) > Decimal::whole(0)) read_fresh(terceros, unsigned_image(ter.get(t::NIT_FACTURA)));
  const std::string party_city = city_name(ciudades, ter.get(t::CIUDAD));

  FirstLine first;
  first.descrip = h.str(n::DESCRIP_NUM);
  first.idpac = h.str(n::IDPAC_NUM);
  first.nombrepac = h.str(n::PACIENTE_NUM);
  first.convenio = letters(tarifas.rec.get(rec::tarifas::DESCRIP));
  first.estado = h.str(n::ESTADO_NUM);
  first.fecharet = h.str(n::FECHA_RET);
  first.factcapit = h.str(n::FACTCAPIT_NUM);
  first.observ = h.str(n::OBSERV_NUM);
  first.anexos = h.str(n::OBSERV2_NUM);
  first.fechaing = h.str(n::FECHA_ING);
  first.fechapre = h.str(n::FECHA_PRE);
  // This is the number in the invoice header, even when the name and address below belong to the
  // party the payer refers to.
  first.nit = unsigned_image(h.get(n::NIT_NUM));
  first.nit_ter = ter.str(t::NIT_FACTURA);
  first.descrip_ter = letters(ter.get(t::NOMBRE));
  first.direcc_ter = letters(ter.get(t::DIRECCION));
  first.tel_ter = ter.str(t::TELEFONO);
  first.dv_ter = ter.str(t::DV);
  list.send(first.text());

  // Unused payment slots are sent as well, with the zero amount as 16 blanks, so the table has the
  // same number of entries for any invoice. The last entry gets a blank in place of the comma to
  // end the array properly.
  for (int k = 1; k <= n::kPayments; ++k)
    list.send(payment_entry(h.get(n::CLASE_ABON(k)), h.get(n::FECHA_ABON(k)), payment_amount(h.num(n::VLR_ABON(k))),
                            k < n::kPayments ? ',' : ' '));
  list.send("]");

  // Continues the object that FirstLine left open. NOMBRE_PACI, EPS_PACI and NOMBRE_ENT are part
  // of the answer's layout but go out blank.
  JsonElement fourth = JsonElement::continued();
  fourth.pair("DIASEST_NUM", unsigned_image(h.get(n::DIASEST_NUM)), 3)
      .pair("NROPOL_NUM", h.get(n::NROPOL_NUM), 30, {.after_colon = 1})
      .pair("NROHIST_NUM", h.get(n::NROHIST_NUM), 16)
      .pair("OPERMOD_NUM", h.get(n::OPERMOD_NUM), 4)
      .pair("OPER_NUM", h.get(n::OPER_NUM), 4)
      .pair("OPERBLOQ_NUM", h.get(n::OPERBLOQ_NUM), 4)
      .pair("FECHAMOD_NUM", h.get(n::FECHAMOD_NUM).substr(0, 6), 6)
      .pair("TIPOPACI_NUM", h.get(n::TIPOPACI_NUM), 1)
      .pair("AUTORI_NUM", h.get(n::NROAUTORI_NUM), 15)
      .pair("NACIPACI_NUM", pac.get(pa::NACIM), 8)
      .pair("NROAFIL_PACI", pac.get(pa::NRO_AFIL), 15)
      .pair("NOMBRE_PACI", "", 24)
      .pair("TIPOID_PACI", pac.get(pa::TIPO_ID), 3)
      .pair("SEXO_PACI", pac.get(pa::SEXO), 1)
      .pair("DESCRIP_PACI", patient_name, 54)
      .pair("TELEFONO_PACI", pac.get(pa::TELEFONO), 12)
      .pair("CIUDAD_PACI", patient_city, 20)
      .pair("EPS_PACI", "", 6)
      .pair("NOMBRE_ENT", "", 20)
      .pair("CIUDAD_TER", party_city, 20)
      .pair("FORMACOPAGO_NUM", h.get(n::FORMACOPAG_NUM), 1)
      .pair("PORCECOPAGO_NUM", edited_amount(h.num(n::PORCENTCOP_NUM), 2), 5)
      .pair("ACUERDO260", tarifas.rec.get(rec::tarifas::ACUERDO), 1)
      .pair("ESTRATO_PACI", pac.get(pa::ESTRATO), 1)
      .pair("COPAGO_NUM", h.get(n::NUMERO_903), 9, {.after_colon = 2})
      .pair("CO_PAGO_NUM", h.get(n::COPAGOS_NUM), 9, {.after_colon = 1})
      .pair("FECHA_CRE", h.get(n::FECHACRE_NUM), 8, {.after_colon = 3})
      .pair("ACOMPA_PACI", pac.get(pa::APELLIDOS_ACOMP), 30)
      .pair("PLAZO_TER", unsigned_image(ter.get(t::PLAZO)), 30)
      .pair("REFER1_TER", ter.get(t::REFERENCIA), 40)
      .pair("REFER2_TER", ter.get(t::REFERENCIA_2), 40)
      .pair("DESCRIP_ZONA", zone, 20);
  // The leading comma separates these fields from the payment array closed just before. The comma
  // after the object is needed because the blank closing object follows.
  list.send("," + fourth.text(','));

  // The closing object: line 1 with every value blank, one blank payment,
  // the end of the payments, the object and the list.
  list.send(FirstLine{}.text());
  list.close_line(payment_entry("", "", "", ' '), "]}]}");
  for (File* f : {&numeracion, &pacientes, &ciudades, &tarifas, &zonas, &terceros}) f->close();
  req.end_list();
}

// ---- the line pass -------------------------------------------------------------------

// The voucher object's header line: sixteen values, then the opening of its
// items.
struct VoucherHeader {
  std::string fecha, llave, detalle, orden, nit, paciente, copago, edad, sexo, oper, espec, diag, autor, autor2;
  // Leaves the object open inside its "TABLA" array, so the caller must send the items, a "]" and
  // the closing brace. DV_TEM and IDPAC_TEM are sent blank for all vouchers; the patient's number
  // travels inside the patient text.
  std::string text() const {
    JsonElement e;
    e.pair("FECHA_TEM", fecha, 8, {.after_colon = 3})
        .pair("LLAVEFACT_TEM", llave, 9, {.after_colon = 3})
        .pair("DETALLE_TEM", detalle, 40)
        .pair("ORDEN_TEM", orden, 1, {.after_colon = 3})
        .pair("NIT_TEM", nit, 10)
        .pair("DV_TEM", "", 1)
        .pair("IDPAC_TEM", "", 15)
        .pair("PACIENTE_TEM", paciente, 40)
        .pair("COPAGO_TEM", copago, 10)
        .pair("EDAD_TEM", edad, 4)
        .pair("SEXO_TEM", sexo, 1, {.after_colon = 3})
        .pair("OPER_NUM", oper, 4, {.after_colon = 3})
        .pair("ESPEC_TEM", espec, 3, {.after_colon = 3})
        .pair("CODDIAG_TEM", diag, 4)
        .pair("AUTOR_TEM", autor, 15, {.after_colon = 3})
        .pair("AUTOR2_TEM", autor2, 20)
        .literal(",\"TABLA\":[ ");
    return e.pairs();
  }
};

// One print item; a field an item's rule does not set is blank (zero for
// the quantity).
struct Item {
  // The zero defaults are as wide as their fields, five and eleven digits, so an item that sets no
  // quantity or value still shows a full-width zero.
  std::string concepto, cant = "00000", codigo, cups, iva, comp, valor = "00000000000";
  // The separator also serves to end the table: a comma between items, "]" after the last one, or
  // a blank when the caller sends the "]" itself.
  std::string text(char separator) const {
    JsonElement e;
    e.pair("CONCEPTO_TEM", concepto, 40)
        .pair("CANT_TEM", cant, 5)
        .pair("CODIGO_TEM", codigo, 12)
        .pair("CUPS_TEM", cups, 17)
        .pair("IVA_TEM", iva, 10)
        .pair("COMP_TEM", comp, 10)
        .pair("VALOR_TEM", valor, 11);
    return e.text(separator);
  }
};

// Plain digits of the whole part, without sign, the low `width` of them.
std::string whole_digits(const Decimal& v, size_t width) { return digits(v.abs().to_int(), width); }

// What the line pass keeps from one voucher to the next: the switches, the open files and the
// answer list. The invoice header and its agreement stay in the record areas of their files for
// the whole scan, so voucher_step must not read those two files again.
struct LinePass {
  explicit LinePass(Request& r);
  Request& req;
  char date_rule, patient_detail, drug_detail;
  std::string branch_filter;
  Decimal company_item;
  File numeracion, tarifas, articulos, pacientes, tablas, terceros;
  std::string oper;
  // The list "FACTURA", opened once the invoice is read.
  std::optional<JsonList> list;
  // Requires the list to be open already; line_pass opens it before the scan begins.
  void send(std::string_view line) { list->send(line); }
};

// Takes the switches as single characters and the company number as a number, ready for the
// listed_number test. The files are named here and opened in line_pass.
LinePass::LinePass(Request& r)
    : req(r),
      date_rule(r.item("date-rule")[0]),
      patient_detail(r.item("patient-detail")[0]),
      drug_detail(r.item("drug-detail")[0]),
      branch_filter(r.item("branch")),
      company_item(text_to_number(r.item("company-nit"))),
      numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
      tarifas(r, rec::ARCHIVO_TARIFAS, r.company_name(rec::ARCHIVO_TARIFAS.default_name)),
      articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
      pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
      tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)),
      terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()) {}

// Returns 15 characters for an all-digit number: the first four digits are skipped and the other
// eleven edited, so 000000012345678 gives "12,345,678" right-aligned in 13 positions, then two
// blanks. The second number is preferred when the payer is in the configured list and the patient
// has one.
std::string identification_shown(const LinePass& lp, const Record& pac) {
  const std::string own = pac.str(pa::COD), second = pac.str(pa::NRO_AFIL);
  if (listed_number(Request::setting("print-second-id-payer-tax-number", ""), lp.numeracion.rec.num(n::NIT_NUM)) &&
      !is_blank(second))
    return second;
  if (all_digits(own)) return edit(read_unsigned(own.data() + 4, 11, 0), "ZZZZZ,ZZZ,ZZZ") + "  ";
  return own;
}

// A star of the item's values stays a star: the quotes of the line are its own.
void send_item(LinePass& lp, const Item& item, char separator) { lp.send(item.text(separator)); }

// The tariff entry of a procedure or surgery item; false when not on file.
bool tariff_entry(LinePass& lp, std::string_view prefix, std::string_view code12) {
  // The key is the three-character prefix, table code and class, followed by twelve characters of
  // the service code. When no entry is found the record is emptied but given the key that was
  // looked for, so the item can still be built from it.
  Record& e = lp.tablas.rec;
  e.clear();
  if (lp.tablas.read_by_key(std::string(prefix) + std::string(code12))) return true;
  e.initialize();
  e.put(rec::tablas::LLAVE, std::string(prefix) + std::string(code12));
  return false;
}

// For years 0 and 1 the equivalent code is used when the entry has one; for any other year, or
// without an equivalent, it is the entry's own code.
std::string item_code(const Record& entry, int year) {
  const std::string equivalent = entry.str(rec::tablas::CODRIPSTAB);
  return !is_blank(equivalent) && year <= 1 ? equivalent + " " : entry.str(rec::tablas::CODSERTAB);
}

// Builds one item from line j of the voucher and its tariff entry. The entry is left in the record
// area of the tablas file, from which the description and the code are then taken.
void procedure_item(LinePass& lp, const Record& v, int j, std::string_view prefix, char separator) {
  const std::string entry_code = v.str(fs::ART(j));
  const std::string code12 = entry_code.substr(0, 12);
  Record& e = lp.tablas.rec;
  // Codes that begin with XM are not looked up in the tariff: they share one code and one
  // description, written into the record as if it had been read.
  if (code12.substr(0, 2) == "XM") {
    e.clear();
    e.put(rec::tablas::CODSERTAB, "XM1000");
    e.put(rec::tablas::DESCRIPTAB, "INSUMOS");
  } else {
    tariff_entry(lp, prefix, code12);
  }
  const int year = static_cast<int>(v.whole(fs::FECHA_ANO));
  Item item;
  item.cups = entry_code;
  item.concepto = fit(e.get(rec::tablas::DESCRIPTAB), 30) + std::string(10, ' ');
  // The text is 40 characters long, and the equivalent code takes its last seven, from offset 33.
  // This happens for the years in which item_code does not show the equivalent, so the code is not
  // lost; tables that begin with "IS" are left without it.
  if (prefix.substr(0, 2) != "IS" && year > 1) item.concepto.replace(33, 7, fit(e.get(rec::tablas::CODRIPSTAB), 7));
  item.codigo = item_code(e, year);
  // The digits carry no sign: -1500.75 goes out as 00000001500.
  item.valor = whole_digits(v.num(fs::VLR(j)), 11);
  item.cant = whole_digits(v.num(fs::CANT(j)), 5);
  item.comp = unsigned_image(v.get(fs::MED_OTR));
  // VLR_IVA belongs to the voucher and is repeated on each of its items, so the IVA_TEM values of
  // one voucher must not be added together.
  item.iva = whole_digits(v.num(fs::VLR_IVA), 10);
  send_item(lp, item, separator);
}

// Builds one article item. An article not on file is still sent, under the name "DROGA", because
// the caller counts on one item per line to place the commas and the closing bracket.
void article_item(LinePass& lp, const Record& v, int j, char separator) {
  File& art = lp.articulos;
  art.rec.clear();
  const std::string name = art.read_by_key("0" + v.str(fs::ART(j)))
                               ? art.rec.str(rec::maesart::ART_DESCRIPCION)
                               : std::string("DROGA");
  Item item;
  item.concepto = name.substr(0, 40);
  item.codigo = v.str(fs::ART(j)).substr(0, 12);
  item.valor = whole_digits(v.num(fs::VLR(j)), 11);
  item.cant = whole_digits(v.num(fs::CANT(j)), 5);
  item.comp = unsigned_image(v.get(fs::MED_OTR));
  item.iva = whole_digits(v.num(fs::VLR_IVA), 10);
  send_item(lp, item, separator);
}

void drug_summary_item(LinePass& lp, const Record& v, const Decimal& total) {
  Item item;
  // The value below is sent without its sign, so this concept is what tells the reader that the
  // amount is a deduction: a total of -3500 goes out as 00000003500. That is why the sign is
  // tested before the other two cases.
  if (total.negative()) {
    item.concepto = "MENOS DEVOLUCION DROGA";
  } else if (listed_number(Request::setting("header-print-third-party-concept-tax-number", ""), lp.company_item)) {
    // The payer's kind names the drugs.
    const std::string nit = unsigned_image(lp.numeracion.rec.get(n::NIT_NUM));
    // A payer not on file is shown by its number. One whose kind is neither "1" nor "2" leaves the
    // concept blank.
    lp.terceros.rec.clear();
    if (!lp.terceros.read_by_key(nit)) {
      item.concepto = nit;
    } else {
      const std::string_view kind = lp.terceros.rec.get(t::CLASE);
      if (kind == "1") item.concepto = "SUMINISTROS OPTICOS";
      if (kind == "2") item.concepto = "DROGAS";
    }
  } else {
    item.concepto = "DROGAS";
    item.cups = "DROGAS";
  }
  item.valor = whole_digits(total, 11);
  item.comp = unsigned_image(v.get(fs::MED_OTR));
  item.codigo = "";
  item.iva = whole_digits(v.num(fs::VLR_IVA), 10);
  // The blank separator goes with the "]}," that voucher_step sends after this item.
  send_item(lp, item, ' ');
}

// Sends the parts of one surgery as separate items. They share the tariff entry of the voucher's
// first line, so it is read once and its description, group and code are used for all of them.
void surgery_fee_items(LinePass& lp, const Record& v, std::string_view prefix) {
  const bool found = tariff_entry(lp, prefix, v.str(fs::ART(1)).substr(0, 12));
  const Record& e = lp.tablas.rec;
  const std::string group = found ? edit(e.num(rec::tablas::GRUPO_QX), "ZZ") : "  ";
  // Thirty characters of description, " GR", two for the group and a blank make 36; the
  // four-letter word added in the loop fills the 40 of CONCEPTO_TEM. A longer word would not fit.
  const std::string common = fit(e.get(rec::tablas::DESCRIPTAB), 30) + " GR" + group + " ";
  const std::string code = item_code(e, static_cast<int>(v.whole(fs::FECHA_ANO)));
  struct Fee {
    const char* word;
    int entry;
    const Field* professional;
  };
  std::vector<Fee> fees = {{"H.QX", 2, &fs::MED_CIR}, {"H.AY", 3, &fs::MED_AYU}, {"ANES", 4, &fs::MED_ANE},
                           {"M.QX", 5, nullptr},      {"SALA", 6, nullptr}};
  if (!v.num(fs::VLR(7)).is_zero()) fees.push_back({"INST", 7, nullptr});
  for (size_t i = 0; i < fees.size(); ++i) {
    Item item;
    item.concepto = common + fees[i].word;
    item.codigo = code;
    item.valor = whole_digits(v.num(fs::VLR(fees[i].entry)), 11);
    // A fee without a professional of its own shows "0", not the voucher's MED_OTR as the other
    // items do.
    item.comp = fees[i].professional ? unsigned_image(v.get(*fees[i].professional)) : "0";
    item.iva = whole_digits(v.num(fs::VLR_IVA), 10);
    send_item(lp, item, i + 1 < fees.size() ? ',' : ']');
  }
}

// The voucher step: one object for a voucher of the invoice.
void voucher_step(LinePass& lp, Record v) {
  const Record& h = lp.numeracion.rec;
  const char letter = v.get(fs::PREFIJO)[0];
  // Applies to invoice prefixes A to Z except C, E and U: a voucher dated before admission is
  // shown with the admission date. The voucher was passed by value, so the change affects the
  // answer and not the scan's record.
  if (lp.date_rule == 'N' && letter >= 'A' && letter <= 'Z' && letter != 'C' && letter != 'E' && letter != 'U' &&
      v.get(fs::FECHA) < h.get(n::FECHA_ING))
    v.put(fs::FECHA, h.get(n::FECHA_ING));
  std::string authorization = v.str(fs::NRO_AUTOR_ELAB);
  // Braces in the authorization become blanks, since the text is placed inside a JSON line.
  for (char& c : authorization)
    if (c == '{' || c == '}') c = ' ';
  // "**" accepts all branches. The return comes before the first send, so a voucher of another
  // branch leaves no half-built object in the list.
  if (lp.branch_filter != "**" && v.get(fs::SUC) != lp.branch_filter) return;

  const int cls = static_cast<int>(v.whole(fs::CL));
  // Becomes the first three characters of the tariff key: table code "01" and class 2 give "012".
  // For class 0 the two blanks stay, and the prefix is not used.
  std::string prefix = "  " + v.str(fs::CL);
  if (cls > 0) {
    std::string code = v.str(fs::TARIF);
    if (is_blank(code)) {
      // Classes 8 and 9 have no entry of their own in the agreement.
      const int entry = cls == 7 ? 5 : cls;
      code = entry <= rec::tarifas::kEntries ? lp.tarifas.rec.str(rec::tarifas::CODTABTAR(entry)) : "  ";
    }
    prefix.replace(0, 2, fit(code, 2));
  }

  VoucherHeader hd;
  hd.fecha = v.str(fs::FECHA);
  const std::string diagnosis = v.str(fs::COD_DIAG_ESTAD(1));
  // Compared as text, this leaves out a blank diagnosis and one that holds a lone zero; a code
  // such as "A09 " sorts above both and is kept.
  if (diagnosis > std::string("0   ")) hd.diag = diagnosis;
  hd.orden = cls == 5 || cls == 7 ? "0" : "1";
  hd.llave = v.str(fs::LLAVE);
  const std::string id = v.str(fs::ID_HISTORIA);
  Record& pac = lp.pacientes.rec;
  pac.clear();
  // The generic number is tested first, which saves the read. In both cases the voucher's detail
  // text stands in for the patient, and name, sex and age remain blank.
  if (id == kGenericPatient || !lp.pacientes.read_by_key(id)) {
    hd.detalle = v.str(fs::DETALLE).substr(0, 40);
  } else {
    hd.paciente = pac.str(pa::_1ER_APEL) + " " + pac.str(pa::_1ER_NOM).substr(0, 8) + " " +
                  fit(identification_shown(lp, pac), 15);
    // With this switch at '1' the detail is left blank, but PACIENTE_TEM still carries the name
    // and number.
    hd.detalle = lp.patient_detail == '1' ? "" : hd.paciente;
    hd.sexo = pac.str(pa::SEXO);
    hd.edad = v.str(fs::EDAD_ELAB);
  }
  hd.espec = v.str(fs::ESPEC_ELAB);
  hd.autor = authorization.substr(0, 15);
  hd.autor2 = authorization.substr(0, 20);
  hd.copago = unsigned_image(v.get(fs::COPAGO_ESTIM)) + " ";
  hd.nit = unsigned_image(h.get(n::NIT_NUM));
  hd.oper = lp.oper;

  Decimal total;
  // The decimals are dropped after every addition, not once at the end: 10.60 and 10.60 give 10,
  // then 20, where adding first would give 21. Moving the cut out of the loop would change the
  // totals shown.
  for (int j = 1; j <= fs::kItemLines; ++j) total = Decimal::whole((total + v.num(fs::VLR(j))).to_int());
  total = kept_in(Decimal::whole((total - v.num(fs::VALOR_DES)).to_int()), 11, 0);

  lp.send(hd.text());
  // The header line has left an array and an object open, and each branch has to close both. The
  // summary item ends in a blank and needs "]},"; in the other branches the last item brings the
  // "]" and "}," is enough.
  if (cls == 0 && lp.drug_detail == 'N') {
    drug_summary_item(lp, v, total);
    lp.send("]},");
  } else if (cls == 0) {
    for (int j = 1; j <= fs::kItemLines; ++j) article_item(lp, v, j, j < fs::kItemLines ? ',' : ']');
    lp.send("},");
  } else if (cls == 1 && v.num(fs::VLR(1)) > Decimal::whole(0)) {
    // A value in the first line means the surgery was billed as one procedure, so a single item is
    // sent; otherwise surgery_fee_items splits it.
    procedure_item(lp, v, 1, prefix, ']');
    lp.send("},");
  } else if (cls == 1) {
    surgery_fee_items(lp, v, prefix);
    lp.send("},");
  } else {
    for (int j = 1; j <= fs::kItemLines; ++j) procedure_item(lp, v, j, prefix, j < fs::kItemLines ? ',' : ']');
    lp.send("},");
  }
}

// Reads the invoice and its agreement once, opens the list and lets the scan hand the vouchers to
// voucher_step. A missing invoice is answered before the list is opened; a missing agreement
// counts as an empty record.
void line_pass(Request& req) {
  LinePass lp(req);
  for (File* f : {&lp.numeracion, &lp.tarifas, &lp.articulos, &lp.pacientes, &lp.tablas, &lp.terceros})
    f->open_input();
  const std::string invoice(req.item("invoice-key"));
  if (!lp.numeracion.read_by_key(invoice)) {
    lp.numeracion.close();
    req.fail_kq1("01");
  }
  lp.oper = lp.numeracion.rec.str(n::OPER_NUM);
  lp.tarifas.rec.initialize();
  if (!lp.tarifas.read_by_key(lp.numeracion.rec.get(n::CONVENIO_NUM))) lp.tarifas.rec.initialize();
  lp.list.emplace(req, "FACTURA", kForm);
  // The preparation callback is empty because the header and the agreement are already loaded
  // above.
  scan_invoice_vouchers(
      req, invoice, "", [] {}, [&](Record& v) { voucher_step(lp, v); }, "KQ-1", files::Relation::Equal);
  // Voucher objects end in a comma, so a blank object must close the list. It also makes the
  // answer valid when no voucher was sent.
  lp.list->close_line(VoucherHeader{}.text(), "]}]}");
  for (File* f : {&lp.numeracion, &lp.tarifas, &lp.articulos, &lp.pacientes, &lp.tablas, &lp.terceros}) f->close();
  req.end_list();
}

// ---- the header rewrites ------------------------------------------------------------------

// The invoice read under the update open, changed and rewritten.
template <class Change>
void rewrite_invoice(Request& req, Change change) {
  // Shared by the three updates, which differ in the change they pass. The invoice is checked
  // before the change runs, and the callers send their answer after this returns, so a
  // confirmation follows the rewrite and does not precede it.
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_io();
  if (!numeracion.read_by_key(req.item("invoice-key"))) {
    numeracion.close();
    req.fail_kq1("01");
  }
  change(numeracion.rec);
  numeracion.rewrite_must();
  numeracion.close();
}

// Works on a copy, so the posted item itself is left as it came.
std::string nul_as_blank(std::string_view s) {
  std::string out(s);
  replace_all(out, '\0', ' ');
  return out;
}

// The confirmation shared by the text update and the field update: one object with "00", then a
// blank one that ends the list.
void descrip_answer(Request& req) {
  JsonList list(req, "NUMERACION", kForm);
  list.add(JsonElement().pair("DESCRIP", "00", 50));
  list.close(JsonElement().pair("DESCRIP", "", 50));
  req.end_list();
}

// All of these fields are replaced in each call, so the page has to post both texts and the state
// even when it changes just one of them.
void header_text_update(Request& req) {
  rewrite_invoice(req, [&](Record& h) {
    h.put(n::OBSERV_NUM, nul_as_blank(req.item("first-text")));
    h.put(n::OBSERV2_NUM, nul_as_blank(req.item("second-text")));
    h.put(n::ESTADO_NUM, req.item("state"));
    h.put(n::OPERBLOQ_NUM, req.item("operator"));
    h.put(n::COPAGOS_NUM, "000000000");
  });
  descrip_answer(req);
}

void invoice_close(Request& req) {
  // The state already stored is not looked at: closing an invoice a second time replaces its date,
  // marks and operator with the new ones. Both mark fields receive the same posted character.
  rewrite_invoice(req, [&](Record& h) {
    h.put(n::ESTADO_NUM, "1");
    h.put(n::OPERBLOQ_NUM, req.item("operator"));
    h.put(n::FECHA_RET, req.item("date"));
    h.put(n::LISTARIPS, req.item("close-mark"));
    h.put(n::SEGRIPS_NUM, req.item("close-mark"));
    h.put(n::FECHAMOD_NUM, req.date());
    // Keeps the first four characters of the time, so 143059 would be stored as 1430.
    h.put(n::HORARET_NUM, req.time().substr(0, 4));
  });
  // This answer does not go through a JsonList, so the conversion and the blank squeeze that kForm
  // gives elsewhere are asked for here.
  req.line(routines::convert_answer_line(one_element_list("NUMERACION", JsonElement().pair("FACTURA", "CERRADA")),
                                        routines::line_form::kSqueezed));
  req.end_list();
}

void header_field_update(Request& req) {
  rewrite_invoice(req, [&](Record& h) {
    h.put(n::NROPOL_NUM, req.item("policy"));
    h.put(n::NROHIST_NUM, req.item("history"));
    std::string days(req.item("days"));
    // The last of the three characters is passed through as_digit; the first two are stored as
    // posted. The index relies on the item's declared width of three.
    days[2] = as_digit(days[2]);
    h.put(n::DIASEST_NUM, days);
  });
  descrip_answer(req);
}

// Each operation sends its whole answer and ends the list itself, so nothing may be sent after the
// switch.
void work(Request& req) {
  switch (req.item("operation")[0]) {
    case '2': return header_text_update(req);
    case '3': return line_pass(req);
    case '4': return invoice_close(req);
    case '5': return header_field_update(req);
    default: return header_print(req);
  }
}

// One item list serves all five operations, so an item keeps its place even where the chosen
// operation does not read it. The file list is likewise the sum of what the operations open, and a
// file added to one of them belongs here too.
const Endpoint kInvoicePrintHeader{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"operation", 1}, {"spare", 5}, {"invoice-key", 7}, {"first-text", 240},
     {"second-text", 180}, {"state", 1}, {"date-rule", 1}, {"branch", 2}, {"company-nit", 10, true},
     {"patient-detail", 1}, {"drug-detail", 1}, {"operator", 4}, {"days", 3}, {"policy", 30}, {"history", 16},
     {"date", 8}, {"close-mark", 1}},
    frames::newest({.buffer = 600,
                    .session_equal = true,
                    .missing = missing::kq2_identified(missing::kUsers),
                    .config_zero_test = true,
                    .empty_config_missing = true,
                    .company_record = true,
                    .description_names = true}),
    work,
    {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PACIENTES,
     &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_ZONAS, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_TABLAS, &rec::FACTURA_SERVICIOS},
    {answers::kList},
    "Serves the invoice print screen: header, payments, text, close and print items"};

}  // namespace

IPS_MODULE(kInvoicePrintHeader)
