// payer-flat-file-export: the payer key list that remittance-key-collector
// built, as the payer's flat-file lines.  For every key-list record, in
// invoice order, the record's voucher is looked for in the class files 0 to 7
// (by its key, taken where its invoice is the record's); its line is built
// from the voucher, its invoice header, the payer, the patient, the article or
// procedure and the diagnoses, and answered, one "LINEA" object each, when the
// record's value is not zero.  The flat file is named "C:\ZELTRIO\EXPORTAR\"
// + the name part + the control period + "NI" + the company's tax number in
// 12 digits + ".TXT" and created empty; its lines travel in the answer.
//
// The key list is taken only by a name of the collector's form (item 4, "/"
// read as "\"); any other name is answered as a missing file.  A missing
// header, payer or patient is read as a blank record with its key.  Stored
// values go into the lines by the JSON value rule.
#include <array>
#include <memory>
#include <string>

#include "endpoints/49-remittance-listings-and-payer-export/payer-export.h"
#include "endpoints/49-remittance-listings-and-payer-export/payer-line.h"
#include "frame/endpoint.h"
#include "frame/setting_lists.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-temporal-pagador.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/regcont.h"
#include "routines/rips/patient-prior-invoices-cf-cc-invoice-diagnoses.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
using namespace ips::payer_line;
namespace n = rec::numeracion;
namespace v = rec::factura_servicios;
namespace t = rec::temporal_pagador;
namespace u = rec::usuarios;
namespace pa = rec::pacientes;

// Serves both as the endpoint's name and as the text of the failure when no class file holds a
// voucher.
constexpr const char* kIdentifier = "payer-flat-file-export";

// The company tax numbers that switch parts of the line.
struct Switches {
  // zero_amounts holds for a company on either zero-amount list, zero_amount_1 only for one on the
  // first. Both blank the amounts, but only the first list also brings the default diagnosis in
  // diagnoses().
  bool fixed_payer, zero_amounts, zero_amount_1, default_reference;
  explicit Switches(const Decimal& nit)
      : fixed_payer(listed_number(Request::setting("fixed-payer-nit", ""), nit)),
        zero_amounts(listed_number(Request::setting("zero-amount-nit-1", ""), nit) ||
                     listed_number(Request::setting("zero-amount-nit-2", ""), nit)),
        zero_amount_1(listed_number(Request::setting("zero-amount-nit-1", ""), nit)),
        default_reference(listed_number(Request::setting("default-reference-nit", ""), nit)) {}
};

// The service-unit code of the line.
std::string unit_code(std::string_view unit) {
  // The match is on the exact two characters, and several units share one code: "04" gives "05",
  // while "01", "05" and "07" all give "02". A unit not in the table, such as "14" or blanks,
  // falls through to "01".
  static constexpr std::array<std::array<const char*, 2>, 17> kUnits{{{"01", "02"},
                                                                      {"02", "01"},
                                                                      {"03", "03"},
                                                                      {"04", "05"},
                                                                      {"05", "02"},
                                                                      {"06", "01"},
                                                                      {"07", "02"},
                                                                      {"08", "01"},
                                                                      {"09", "03"},
                                                                      {"10", "01"},
                                                                      {"11", "06"},
                                                                      {"12", "07"},
                                                                      {"13", "07"},
                                                                      {"21", "06"},
                                                                      {"22", "07"},
                                                                      {"31", "06"},
                                                                      {"32", "07"}}};
  for (const auto& [from, to] : kUnits)
    if (unit == from) return to;
  return "01";
}

// One request's run. The files stay open across the records, while the line and the members below
// it are overwritten for each voucher that is built. The three build steps talk to each other
// through these members and through the records last read, so a step may count on what an earlier
// one left.
struct Export {
  Request& req;
  const Switches sw;
  const bool price_check = req.item("unit-price-check") == "S";
  const bool other_values = req.item("other-values") == "S";
  File plano, enfermedad, numeracion, terceros, pacientes, articulos, tarifas, lista, cups;
  std::string control_period;  // REGCONT's 6 characters at 20
  // The first two characters of the control period as a number, "2406" giving 24; dates() uses it
  // as the latest year a discharge may carry.
  long long control_year = 0;
  int lines_sent = 0;

  // The line being built and what its steps hand on.
  PayerLine line;
  // Not owned: it points at the record inside one of the class files. It stays good because those
  // files live behind unique_ptr until the request ends, but the next read of the same class file
  // changes what it shows.
  Record* vch = nullptr;
  std::string invoice;        // the voucher's invoice key, or its linked invoice
  // Chosen in header_company_payer; service_detail may still put the default reference in its
  // place before it reaches field 48.
  std::string reference;      // the key list's reference text, as the prefix rules leave it
  Decimal header_total;       // the header amounts of entries 1 to 10, whole pesos
  // Filled by patient_and_item for an article and by service_detail for a procedure, so exactly
  // one of the two sets it for each line.
  std::string description;    // the item's 30 characters

  // The flat file is the one file built here without a name; name_flat_file must give it one
  // before run opens it.
  explicit Export(Request& r)
      : req(r),
        sw(r.company().num(u::NIT)),
        plano(r, rec::PLANO_PAGADOR),
        enfermedad(r, rec::ARCHIVO_ENFERMEDAD, r.data_name(rec::ARCHIVO_ENFERMEDAD.default_name)),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        tarifas(r, rec::ARCHIVO_TARIFAS, r.company_name(rec::ARCHIVO_TARIFAS.default_name)),
        lista(r, rec::ARCHIVO_TEMPORAL_PAGADOR, payer_export::posted_key_list_name(r.item("key-list"))),
        cups(r, rec::ARCHIVO_CUPS, r.data_name(rec::ARCHIVO_CUPS.default_name)) {}

  void send(std::string text) {
    // Each piece of the answer is made exactly 1024 characters, padded with blanks or cut, before
    // the letters are converted in place. Text beyond that length is lost, so a longer line format
    // needs a larger size here.
    text.resize(1024, ' ');
    routines::convert_answer_line_in_place(text, routines::line_form::kStandard);
    req.line(text);
  }

  // ---- the run ----------------------------------------------------------------

  void name_flat_file() {
    File regcont(req, rec::REGCONT, req.company_name(rec::REGCONT.default_name));
    regcont.open_input();
    // Only the first record of the control file counts; an empty file leaves a period of six
    // blanks, so the name still keeps its length.
    if (regcont.next()) control_period = regcont.rec.str(rec::regcont::FECHA_CONTROL);
    else control_period = std::string(6, ' ');
    regcont.close();
    control_year = digit_value(control_period[0]) * 10 + digit_value(control_period[1]);
    NameField name(56, Request::export_folder() + "N1N1N1F1F1F1NIN1N1N1N1N1N1.TXT");
    name.fill_item("N1N1N1", fit(req.item("name-part"), 6));
    name.fill("F1F1F1", control_period);
    // Two fixed zeros and ten digits fill the twelve-character marker: tax number 800123456
    // becomes "000800123456".
    name.fill("N1N1N1N1N1N1", "00" + digits(req.company().num(u::NIT).to_int(), 10));
    plano.name = name;
  }

  void run() {
    // Must come first: it names the flat file opened on the next line and sets the control year
    // that dates() needs.
    name_flat_file();
    plano.open_output();
    for (File* f : {&enfermedad, &numeracion, &terceros, &pacientes, &articulos, &tarifas, &lista}) f->open_input();
    cups.try_open(OpenMode::Input);  // no error procedure: a failed lookup gives the code as its description
    std::string name = plano.name.field();
    send("{\"INFO\":[{\"ARCHIVO\":\"" + json_text(name) + "\", \"DATOS\":[");
    // Positions the second key of the list below its invoices: a leading blank sorts before any
    // letter or digit. When the start finds nothing, the loop is skipped and the answer still
    // closes as a valid object with an empty "DATOS" list.
    lista.rec.initialize();
    lista.rec.put(t::FACTURA, " 000000");
    if (lista.start(1, Relation::GreaterEqual))
      while (lista.next()) record();
    send("]}]}");
    for (File* f : {&enfermedad, &numeracion, &terceros, &pacientes, &articulos, &tarifas, &lista}) f->close();
    if (cups.is_open()) cups.close();
    // A class file that no search reached was never created, hence the null test.
    for (auto& f : classes)
      if (f) f->close();
    plano.close();
    req.end_list();
  }

  // The class files, each opened when a search first reaches it and kept
  // open to the end of the request (a missing one is answered then).
  std::array<std::unique_ptr<File>, 8> classes;
  File& class_file(char digit) {
    // The digit is the index into the eight slots, so only '0' to '7' may be passed.
    std::unique_ptr<File>& f = classes[digit - '0'];
    if (!f) {
      f = std::make_unique<File>(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, digit));
      f->open_input();
    }
    return *f;
  }

  // The voucher of one key-list record, looked for in the class files 0 to 7
  // by its key; the first found under the record's invoice builds the line.
  void record() {
    bool positioned = false;
    for (char digit = '0'; digit <= '7'; ++digit) {
      File& facturas = class_file(digit);
      facturas.rec.put(v::LLAVE, lista.rec.get(t::COMPROBANTE));
      if (!facturas.start(0, Relation::Equal)) {
        // The failure needs all eight class files to lack the voucher key. If one of them has the
        // key but under another invoice, the record is passed over with no line and no failure.
        if (!positioned && digit == '7') req.fail("KQ-2", "08", kIdentifier);
        continue;
      }
      positioned = true;
      if (!facturas.next()) continue;
      // A fresh line for each voucher, so a field that no step sets cannot carry the value of the
      // line before.
      line = PayerLine();
      if (facturas.rec.get(v::FACTURA) != lista.rec.get(t::FACTURA)) continue;
      vch = &facturas.rec;
      build();
      // The value is tested only after the build, so a record of value zero still goes through all
      // lookups and can still fail in them. It adds no line and does not count in lines_sent,
      // which keeps the commas between sent lines right.
      if (!lista.rec.num(t::VALOR).is_zero()) {
        if (lines_sent > 0) send(",");
        send(line.answer());
        ++lines_sent;
      }
      // Ends the search even when no line was sent: the first voucher under the right invoice
      // settles the record, and higher class files are not looked at.
      return;
    }
  }

  // The order is fixed: the first step reads the invoice header and sets the invoice, the
  // reference and the header total; the other two use them, and the diagnoses in the last one
  // search by that invoice.
  void build() {
    header_company_payer();
    patient_and_item();
    service_detail();
  }

  const Record& key() const { return lista.rec; }
  std::string prefix() const { return key().str(t::PREFIJO); }

  // ---- the invoice, company and payer fields -------------------------------------

  void header_company_payer() {
    Record& h = numeracion.rec;
    const std::string own = vch->str(v::FACTURA);
    // On a miss the record is cleared before its key is put in, so no amount or date of an earlier
    // line's header gets into this one.
    if (!numeracion.read_by_key(own)) {
      h.initialize();
      h.put(n::LLAVE_NUM, own);
    }
    reference = key().str(t::REFERENCIA);
    // For these three prefixes the key list's reference is dropped: the header's authorization
    // number is used or, when that is blank, the first 20 characters of the voucher's own.
    if (one_of(vch->get(v::PREFIJO), {"P", "T", "A"})) {
      const std::string_view auth = h.get(n::NROAUTORI_NUM);
      reference = !is_blank(auth) ? fit(auth, 20) : std::string(vch->get(v::NRO_AUTOR_ELAB).substr(0, 20));
    }
    // The linked key is a prefix character and six more. Only the six are tested, so a link of
    // zeros or blanks counts as none whatever its prefix, and the voucher's own invoice is used.
    const std::string_view linked = h.get(n::FACTCAPIT_NUM).substr(1);
    invoice = (linked != "000000" && !is_blank(linked)) ? h.str(n::FACTCAPIT_NUM) : own;
    line.set(1, invoice.substr(0, 1));
    line.set(2, unsigned_blank_zeros(invoice.substr(1, 6)));
    line.set(3, "NI");
    const Record& c = req.company();
    line.set(4, unsigned_blank_zeros(c.get(u::NIT)));
    std::string branch = c.str(u::SUCURSAL);
    if (branch == "GR") {
      // The change goes into the request's company record too, so later lines of the run already
      // find "01" there.
      req.company().put(u::SUCURSAL, "01");
      branch = "01";
    }
    line.set(5, c.str(u::ITEM_111) + c.str(u::ITEM_131) + branch);
    Record& p = terceros.rec;
    if (!terceros.read_by_key(unsigned_image(key().get(t::NIT)))) {
      p.initialize();
      p.put(rec::terceros::NIT, unsigned_image(key().get(t::NIT)));
    }
    line.set(6, sw.fixed_payer ? Request::setting("rips-fixed-payer-entity", "EPS045") : p.str(rec::terceros::ENTIDAD));
    line.set(7, linked == "000000" ? "26" : "25");
    line.set(9, slashed_date(h.get(n::FECHA_RET)));
    // The total is a member and has to start from zero for each line. whole_sum drops the fraction
    // at every step, not once at the end: 100.60 and 200.60 give 100, then 300, where a single cut
    // would give 301.
    header_total = Decimal();
    for (int k = 1; k <= n::kMonths; ++k) {
      const Decimal a = h.num(n::VLR_FACT(k));
      if (!a.is_zero()) header_total = payer_export::whole_sum(header_total, a);
    }
    line.set(10, signed_whole(header_total, 16));
    line.set(12, zero_mark(16));
    const Decimal others = key().num(t::TOTAL_OTROS);
    line.set(15, prefix() == "P" || others.is_zero() || sw.zero_amounts ? zero_mark(16) : signed_amount(others));
  }

  // ---- the patient and item-kind fields --------------------------------------------

  bool counts(std::string_view code) const {
    // Companies off the zero-amount lists count an entry unless its class is one of these twelve;
    // the other-values switch has no effect on them.
    if (!sw.zero_amounts)
      return !one_of(code, {"1R", "2R", "3R", "4R", "5R", "6R", "7R", "8R", "9R", "GT", "GP", "GA"});
    // For zero-amount companies with prefix P or T nothing counts unless the switch is "S", and
    // then 7R, 8R and 9R count as well. With any other prefix the line below lets each class
    // through, GT, GP and GA included.
    if (prefix() == "P" || prefix() == "T")
      return other_values && !one_of(code, {"1R", "2R", "3R", "4R", "5R", "6R", "GT", "GP", "GA"});
    return true;
  }

  void patient_and_item() {
    const Record& h = numeracion.rec;
    Decimal others;
    for (int k = 1; k <= n::kValueEntries; ++k)
      if (counts(h.get(n::CLASE_ABON(k)))) others = payer_export::whole_sum(others, h.num(n::VLR_ABON(k)));
    const Decimal copay = key().num(t::TOTAL_COPAGOS);
    // The 15-character amount takes a trailing blank to fill the field's 16 characters.
    line.set(11, prefix() == "P" || sw.zero_amounts || copay.is_zero() ? zero_mark(16) : amount_15(copay) + " ");
    // Both forms are 16 wide: a positive total is 14 characters between two blanks, while zero or
    // a negative one is its absolute value in ten digits and six blanks, so 0 gives "0000000000"
    // and the blanks.
    line.set(18, header_total > Decimal() ? " " + blank_zeros(header_total, 14) + " "
                                          : digits(header_total.abs().to_int(), 10) + std::string(6, ' '));
    line.set(16, others.is_zero() ? zero_mark(16) : amount_15(others) + " ");
    const std::string city = req.company().str(u::CIUDAD);
    // The first two characters of the city code are the department: "11001" gives 11 and so "26",
    // "05001" gives 5 and so "27".
    const int department = digit_value(city[0]) * 10 + digit_value(city[1]);
    line.set(20, department == 11 || department == 25 ? "26" : "27");
    line.set(21, "2");
    line.set(22, unit_code(vch->get(v::UNSERV)));
    line.set(27, patient_id(key().get(t::ID_PACIENTE)));
    Record& p = pacientes.rec;
    // For a patient not on file the identification also stands as first surname, so field 30 is
    // not left empty.
    if (!pacientes.read_by_key(key().get(t::ID_PACIENTE))) {
      p.initialize();
      p.put(pa::COD, key().get(t::ID_PACIENTE));
      p.put(pa::_1ER_APEL, key().get(t::ID_PACIENTE));
    }
    line.set(28, p.str(pa::_1ER_NOM));
    line.set(29, p.str(pa::_2DO_NOM));
    line.set(30, p.str(pa::_1ER_APEL));
    line.set(31, p.str(pa::_2DO_APEL));
    line.set(26, p.str(pa::TIPO_ID));
    // Only years carry the stored number; months and days both give "000", and any other unit
    // leaves field 32 as a new line has it.
    const std::string_view unit = vch->get(v::UNID_EDAD_ELAB);
    if (unit == "A") line.set(32, unsigned_image(vch->get(v::VLR_EDAD_ELAB)));
    else if (unit == "M" || unit == "D") line.set(32, "000");
    line.set(33, p.str(pa::SEXO));
    line.set(34, vch->get(v::ESTAD_SAL_ESTAD) == "2" ? "0" : "1");
    line.set(35, one_of(p.get(pa::DISCAP), {"2", "3", "4", "5", "6"}) ? "S" : "N");
    const std::string code = key().str(t::CODIGO);
    // A '0' as third character of the voucher key marks an article, anything else a procedure.
    // service_detail repeats this test and the two must agree, or the description of the previous
    // line would be used again.
    if (key().get(t::COMPROBANTE)[2] == '0') {
      const std::string article_key = "0" + code;
      // An article not on file is described by its own key, with the "0" put before the code.
      std::string name = articulos.read_by_key(article_key) ? articulos.rec.str(rec::maesart::ART_DESCRIPCION)
                                                             : fit(article_key, 50);
      description = name.substr(0, 30);
      line.set(36, code.substr(0, 2) == "MQ" ? "I" : "M");
    } else {
      line.set(36, "P");
    }
  }

  // ---- the item, price, date and diagnosis fields ---------------------------------

  void service_detail() {
    const Record& k = key();
    const std::string code = k.str(t::CODIGO);
    const bool articles = k.get(t::COMPROBANTE)[2] == '0';
    if (!articles) {
      // The fallback is the code padded to 80 characters, long enough for the 30 taken below; it
      // holds both when the procedure file did not open and when the code is not in it.
      std::string procedure = code.substr(0, 12) + std::string(68, ' ');
      if (cups.is_open() && cups.read_by_key(code.substr(0, 12))) procedure = cups.rec.str(rec::cups::DESCRIP);
      description = procedure.substr(0, 30);
    }
    // An article code loses its first two characters, the ones compared with "MQ" earlier, and
    // keeps the next 13; a procedure code goes whole.
    line.set(37, articles ? code.substr(2, 13) : code);
    // One blank for one quote, so the description keeps its length.
    replace_all(description, '"', ' ');
    line.set(39, description);
    prices();
    const Decimal vat = vch->num(v::VLR_IVA);
    line.set(13, vat.is_zero() ? zero_mark(16) : signed_amount(vat));
    line.set(14, zero_mark(16));
    // Has to precede field 48: from there on a blank reference is already turned into the zero
    // mark.
    if (sw.default_reference && is_blank(reference)) reference = fit(Request::setting("payer-export-default-reference", "11"), 20);
    line.set(48, is_blank(reference) ? zero_mark(30) : reference);
    line.set(44, zero_mark(16));
    const std::string p = prefix();
    line.set(45, p == "P" || sw.zero_amounts ? zero_mark(16) : signed_amount(k.num(t::OTROS_APORTES)));
    // Stays blank for prefix P, and for prefix A at zero-amount companies; field 46 then takes the
    // zero mark. Prefix A otherwise uses the copayments, and the remaining prefixes the discount
    // brought to two decimals.
    std::string copay;
    if (p == "A") copay = sw.zero_amounts ? "" : signed_amount(k.num(t::COPAGOS));
    else if (p != "P") copay = signed_amount(k.num(t::DESCUENTO).rescaled(2));
    line.set(46, is_blank(copay) ? zero_mark(16) : copay);
    // Set before diagnoses(), because borrow() reads this field from the line and may replace it.
    line.set(50, vch->str(v::TIP_DIAG_ESTAD));
    dates();
    diagnoses();
    const std::string city = req.company().str(u::CIUDAD);
    line.set(57, city.substr(0, 2));
    line.set(58, city.substr(2, 3));
    line.set(59, zero_mark(16));
    line.set(60, zero_mark(16));
  }

  void prices() {
    const Decimal q = key().num(t::CANTIDAD), value = key().num(t::VALOR);
    line.set(42, signed_whole(q, 6));
    // Remains zero when the quantity is zero, so with the price check on, a value other than zero
    // then takes the replacement below.
    Decimal check;
    if (!q.is_zero()) {
      const Decimal unit = Decimal::divide(value, q, 0);
      line.set(43, signed_whole(unit, 16));
      check = kept_in(kept_in(unit, 10, 0) * q, 10, 0);
    }
    // Whole unit price times quantity must give back the value exactly, or the line becomes one
    // unit at the full value. Value 10000 for 3 units gives 3333, and 3333 x 3 is 9999, so it goes
    // out as 1 at 10000; for 4 units 2500 fits and both fields stay. A value with cents never
    // matches, the product being whole.
    if (price_check && !(check.rescaled(2) == value)) {
      line.set(42, signed_whole(Decimal::whole(1), 6));
      line.set(43, signed_whole(kept_in(value, 12, 0), 16));
    }
    line.set(47, signed_whole(kept_in(value, 10, 0), 16));
  }

  // A four-digit year as stored: below 100 it takes 2000.
  static long long full_year(long long year) { return year < 100 ? year + 2000 : year; }

  void dates() {
    const long long header_date = numeracion.rec.num(n::FECHA_RET).to_int();
    const std::string_view service = vch->get(v::FECHA_ING_ESTAD);
    // The date is put together as one number so that it can be compared: a stored "00240315"
    // becomes 2024 x 10000 + 315 = 20240315. It may not pass the invoice date; with an invoice of
    // 20240310 the service moves back to that day.
    long long work = full_year(read_unsigned(service.data(), 4, 0).to_int()) * 10000 +
                     read_unsigned(service.data() + 4, 4, 0).to_int();
    if (work > header_date) work = header_date;
    const std::string service_date = slashed_date(digits(work, 8));
    const std::string hour = unsigned_image(vch->get(v::HORA_ATEN_ESTAD));
    const std::string service_time = hour.substr(0, 2) + ":" + hour.substr(2, 2);
    line.set(40, service_date);
    line.set(41, service_time);
    line.set(53, service_date);
    line.set(54, service_time);
    const std::string_view exit = vch->get(v::FECHA_SAL_ESTAD);
    // A month of zero means no discharge date, and the service date, already held to the invoice
    // date, stands in for it.
    if (read_unsigned(exit.data() + 4, 2, 0).is_zero()) {
      line.set(55, service_date);
    } else {
      long long year = full_year(read_unsigned(exit.data(), 4, 0).to_int());
      // The year is lowered alone, month and day staying: with control year 24, 20250301 becomes
      // 20240301. The invoice date then limits the result.
      if (year > 2000 + control_year) year = 2000 + control_year;
      long long out = year * 10000 + read_unsigned(exit.data() + 4, 4, 0).to_int();
      if (out > header_date) out = header_date;
      line.set(55, slashed_date(digits(out, 8)));
    }
    std::string exit_time = unsigned_image(vch->get(v::HORA_SALID_ESTAD));
    // Only the hours are compared. With service at 0930, a discharge at 0815 or at 0010 takes
    // 09:30, while 0910 stays because its hour is not lower.
    if (exit_time.substr(0, 2) == "00" || exit_time.substr(0, 2) < hour.substr(0, 2)) exit_time = hour;
    line.set(56, exit_time.substr(0, 2) + ":" + exit_time.substr(2, 2));
  }

  void diagnoses() {
    line.set(49, vch->str(v::COD_DIAG_ESTAD(1)));
    enfermedad.read_by_key("2" + line.get(49));
    line.set(51, vch->str(v::COD_DIAG_ESTAD(2)));
    enfermedad.read_by_key("2" + line.get(51));
    line.set(52, vch->str(v::COD_DIAG_ESTAD(3)));
    // Only these voucher classes look for diagnoses elsewhere. The CF search runs when the
    // voucher's own first diagnosis is blank, the CC search only if field 49 is still blank after
    // it; the default further down does not depend on the class.
    const bool borrows = one_of(vch->get(v::CL), {"0", "2", "3", "4"});
    if (is_blank(vch->get(v::COD_DIAG_ESTAD(1))) && borrows) borrow<routines::ConsultDiagnosesBlock>(
        routines::PATIENT_PRIOR_INVOICES_CF, "patient-prior-invoices-CF");
    if (is_blank(line.get(49)) && borrows)
      borrow<routines::VoucherDiagnosesBlock>(routines::PATIENT_PRIOR_INVOICES_CC, "patient-prior-invoices-CC");
    if ((sw.fixed_payer || sw.zero_amount_1) && is_blank(line.get(49)))
      line.set(49, Request::setting("payer-export-default-diagnosis", "Z008"));
  }

  // The diagnoses of another voucher of the invoice, written into the line's
  // four diagnosis fields by the routine.
  template <class Block>
  void borrow(void (*routine)(Request&, Block&), std::string_view name) {
    Block b;
    b.set_server(req.server_name(30).field());
    b.set_directory("\\" + std::string(req.company_dir()));
    // The check after the call takes a code above zero as failure, so the block starts from "00".
    b.preset_code("00");
    // The invoice set by header_company_payer: the linked one when there is one, not always the
    // voucher's own.
    b.set_invoice(invoice);
    b.set_diagnoses(line.get(49), line.get(51), line.get(52), line.get(50));
    routine(req, b);
    if (read_unsigned(b.code, 2, 0) > Decimal()) req.fail("KQ-2", b.return_code(), fit(b.message_text(), 100));
    (void)name;
    // The three diagnoses and their type are taken back together, so the type always belongs to
    // the diagnoses beside it.
    line.set(49, b.diagnosis(0));
    line.set(51, b.diagnosis(1));
    line.set(52, b.diagnosis(2));
    line.set(50, b.diagnosis_type());
  }
};

void work(Request& req) {
  Export x(req);
  x.run();
}

constexpr FrameBuild export_frame() {
  // The company record is needed from the start: the constructor of Export reads its tax number
  // for the switches, and later steps its branch and city.
  FrameBuild b = frames::current({.create = ConfigCreate::WriteOnUpdate,
                                  .missing = missing::kq2_identified(missing::kUser),
                                  .company_record = true});
  b.config_test = false;
  return b;
}

// The width of "key-list" is the 35 characters in which key_list_name builds the name, and
// "name-part" has the six of its marker in the flat file's name; they have to change together.
const Endpoint kPayerFlatFileExport{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"key-list", 35}, {"name-part", 6}, {"unit-price-check", 1},
     {"other-values", 1}},
    export_frame(),
    work,
    {&rec::REGCONT, &rec::PLANO_PAGADOR, &rec::ARCHIVO_ENFERMEDAD, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TERCEROS,
     &rec::ARCHIVO_PACIENTES, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_TEMPORAL_PAGADOR,
     &rec::ARCHIVO_CUPS, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_USUARIOS},
    {answers::kList},
    "Writes a payer's invoice key list as the payer's 60-field flat file"};

}  // namespace

IPS_MODULE(kPayerFlatFileExport)
