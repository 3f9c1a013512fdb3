// unit-voucher-query: item 4 chooses the action.  "2" answers the
// description of a procedure or tariff code (the tariff table under "SO" or
// the procedure catalogue, by the control record's date), "3" the name of a
// service unit or "GENERALIZA UNIDAD n" for a group of units, "4" collects
// the vouchers of a date range or one invoice in the eight class files, by
// professional, line code (or group), cost centre, specialty and (unless
// joined) voucher, into a work file of the request's own, and answers the
// quantities by service setting, the values net of the deductions and the
// copayments as the list "CONSULTA"; any other value checks that a class
// file holds a voucher from the first date ("PROCESO TERMINADO").
//
// The control file is named through the checked path builder (item 3); the
// work file from item 23 through the checked builder, the time and a part of
// the request's own, and is removed at the end.  A surgery voucher's charge
// is split by the subsystem's fee shares and its net reported once; a tariff
// description taken for a code missing from the catalogue uses item 7 as its
// class; every file that fails is answered as its file error.
#include <string>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "endpoints/72-attended-patient-exports/attended-patient-rules.h"
#include "endpoints/72-attended-patient-exports/voucher-selection.h"
#include "endpoints/shared/billing-report-kit.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-temporal-unidades.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/regcont.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace u = rec::temporal_unidades;

constexpr const char* kIdentifier = "unit-voucher-query";

// Answer lines go out through here, so a line is brought to the kLetterText width before it is
// converted; text beyond that width would be at stake if a row were made longer.
void send(Request& req, std::string_view line) {
  req.line(routines::convert_answer_line(fit(line, routines::kLetterText), routines::line_form::kSqueezed));
}
// Closes the list after its one text, so a caller must return straight afterwards and send nothing
// more.
void answer_one(Request& req, std::string_view text) {
  send(req, "\"" + std::string(text) + "\"");
  req.end_list();
}

// Action 1: a class file holds a voucher dated from the first date.
void check_dates(Request& req) {
  // The classes are tried in order and the first hit ends the search. The last date plays no part:
  // a voucher dated long after the range still counts as found.
  for (char digit = '0'; digit <= '7'; ++digit) {
    File facturas(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, digit));
    facturas.open_input();
    // The area is initialised before the date goes in, so that what an earlier record left in it
    // cannot shift the starting point.
    facturas.rec.initialize();
    facturas.rec.put(fs::FECHA, req.item("first-date"));
    const bool found = facturas.start(2, Relation::GreaterEqual);
    facturas.close();
    if (found) return answer_one(req, "PROCESO TERMINADO");
  }
  // Reached when none of the eight files has a voucher on or after the first date.
  req.fail_kq1("08");
}

// Action 2: the description of a code.
void describe_code(Request& req) {
  // The path is put together left to right: data root, company directory, control folder, file
  // name. The folder comes from the request, so a value the path builder does not accept ends in
  // refuse() instead of being opened.
  File regcont(req, rec::REGCONT, NameField(100, req.data_root().name()));
  regcont.name.append_item(rtrim(req.company_dir()));
  if (!regcont.name.append_path_item(rtrim(req.item("control-folder")))) regcont.name.refuse();
  regcont.name.append("KQ-REGCONT.DAT");
  regcont.open_input();
  // A control file without records leaves a cleared area rather than the bytes of a failed read.
  if (!regcont.next()) regcont.rec.clear();
  const std::string control(regcont.rec.bytes(20, 6));
  regcont.close();
  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  tablas.open_input();
  cups.open_input();
  // Twelve characters: the two of the group and the first ten of the line code.
  const std::string code = std::string(req.item("line-group")) + std::string(req.item("line-code").substr(0, 10));
  // The table key is "SO", one class digit and the twelve-character code. A code without a table
  // record is answered as its own description, padded to 50.
  auto from_table = [&] {
    const std::string key = "SO" + std::string(1, as_digit(req.item("voucher-class")[0])) + code;
    return tablas.read_or_initialize(key) ? fit(tablas.rec.get(rec::tablas::DESCRIPTAB), 50) : fit(code, 50);
  };
  std::string text;
  // Six characters compared as text, so the first two weigh most: "150630" lies between the bounds
  // and uses the catalogue, "950630" and "000000" lie outside and use the table. A code missing
  // from the catalogue falls back to the table as well.
  if (control > "900101" || control < "010101") text = from_table();
  else text = cups.read_or_initialize(code) ? std::string(cups.rec.bytes(12, 50)) : from_table();
  send(req, "\"" + text + "\"");
  tablas.close();
  cups.close();
  req.end_list();
}

// Action 3: a service unit or a group of them.
void describe_unit(Request& req) {
  File unidades(req, rec::ARCHIVO_UNID_SERV, req.company_name(rec::ARCHIVO_UNID_SERV.default_name));
  unidades.open_input();
  const std::string_view unit = req.item("service-unit");
  std::string name;
  // A "*" in second place asks for a group: "1*" stands for the units whose code begins with 1 and
  // is answered "GENERALIZA UNIDAD 1".
  if (unit[1] == '*') {
    unidades.rec.initialize();
    unidades.rec.put(0, 1, std::string(1, as_digit(unit[0])));
    // The start compares one character of the key, so a single unit with that first digit is
    // enough; no record is read, as the name is built from the digit.
    if (!unidades.start(0, Relation::Equal, 1)) req.fail_kq1("01");
    name = fit(std::string("GENERALIZA UNIDAD ") + as_digit(unit[0]), 30);
  } else {
    if (!unidades.read_by_key(unit)) req.fail_kq1("01");
    name = unidades.rec.str(rec::unid_serv::DESCRIP);
  }
  send(req, "\"" + name + "\"");
  unidades.close();
  req.end_list();
}

// ---- action 4: the collection --------------------------------------------------

struct Collection {
  Request& req;
  File pacientes, terceros, grupos, articulos, gr_ser, tablas, cups, numeracion, work;
  // Set by collect() when it creates the work file, so that the classes that follow add to the
  // same file.
  bool created = false;

  // Names the files without opening them: collect() opens the lookups before the pass and creates
  // the work file during it.
  explicit Collection(Request& r)
      : req(r),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        grupos(r, rec::ARCHIVO_GRUPOS, r.company_name(rec::ARCHIVO_GRUPOS.default_name)),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        gr_ser(r, rec::ARCHIVO_GR_SER, r.company_name(rec::ARCHIVO_GR_SER.default_name)),
        tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)),
        cups(r, rec::ARCHIVO_CUPS, r.data_name(rec::ARCHIVO_CUPS.default_name)),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        work(r, rec::ARCHIVO_TEMPORAL_UNIDADES, report::work_file_name(r, r.item("operator-code"))) {}

  // The files held open for the whole pass. The work file is left out because it is created, then
  // reopened for reading, on its own schedule.
  std::vector<File*> lookups() { return {&pacientes, &terceros, &grupos, &articulos, &gr_ser, &tablas, &cups, &numeracion}; }
  std::string_view item(const char* name) const { return req.item(name); }

  // Run each time the pass is positioned, to drop what the previous class left in the work area.
  // The date put here is the first date asked for; voucher() and line() do not replace it with the
  // voucher's own.
  void fresh_buffer() {
    Record& w = work.rec;
    w.initialize();
    w.put(u::ARTICULO, "0");
    w.put(u::EDAD, " 000");
    w.put(u::FECHA, item("first-date"));
  }

  // Filters one voucher, settles which professional it counts under, fills the fields its rows
  // share and hands its lines to line(). It edits `v` in place, so the order matters: later tests
  // and sums see the split values and the cleared professionals.
  void voucher(Record& v) {
    // Done before any field is read, so that texts copied from bytes 57 to 13452 into the work
    // record carry no commas.
    for (uint32_t i = 57; i < 57 + 13396; ++i)
      if (v.data()[i] == ',') v.data()[i] = ' ';
    if (v.num(fs::REFACTURA_CON_SIGNO) > Decimal()) return;
    const char klass = v.get(fs::CL)[0];
    const std::string_view class_item = item("voucher-class");
    // "*" takes the classes except 0; class 0 has to be asked for by its digit. line() relies on
    // this when it tells drugs by the item instead of by the voucher.
    if (class_item == "*" ? klass == '0' : klass != class_item[0]) return;
    // 99 means no filter, here as for the professional and the payer below.
    const long long purpose = req.item_number("purpose");
    if (purpose != 99 && v.whole(fs::FINALID_ESTAD) != purpose) return;
    if (!attended::selection::code_passes(item("specialty"), v.get(fs::ESPEC_ELAB), 2)) return;
    if (item("invoice-prefix") != "*" && item("invoice-prefix") != v.get(fs::PREFIJO)) return;
    if (!attended::selection::code_passes(item("service-unit"), v.get(fs::UNSERV), 1)) return;
    // With a cost centre asked for, the one on the invoice's numbering record replaces the
    // voucher's, unless it is blank or "0000", and is then both compared and reported. With "****"
    // the voucher keeps its own.
    if (item("cost-centre") != "****") {
      const std::string header_cost =
          numeracion.read_or_initialize(v.get(fs::FACTURA)) ? numeracion.rec.str(rec::numeracion::COSTO_NUM) : "    ";
      if (header_cost != "    " && header_cost != "0000") v.put(fs::COSTO, header_cost);
      if (item("cost-centre") != v.get(fs::COSTO)) return;
    }
    if (klass == '1' && v.num(fs::VLR(1)) > Decimal()) attended::surgery_fee_split(v);
    const long long professional = req.item_number("professional");
    const long long source = req.item_number("professional-source");
    // Leaves in place the professional fields that may match below. Source 2 puts REMITE into
    // MED_OTR; otherwise a surgery gives up MED_OTR and another class gives up the four surgical
    // fields.
    if (source == 2) v.put(fs::MED_OTR, v.get(fs::REMITE));
    else if (klass == '1') v.set(fs::MED_OTR, 0LL);
    else
      for (const Field& f : {fs::MED_CIR, fs::MED_AYU, fs::MED_ANE, fs::MED_INS}) v.set(f, 0LL);
    if (klass == '1' && source == 1 && professional != 99) {
      for (const attended::FeeShare& s : attended::kFeeShares)
        if (v.whole(s.professional) != professional) v.set(fs::VLR(s.line), Decimal(0, 2));
      v.set(fs::VLR(5), Decimal(0, 2));
      v.set(fs::VLR(6), Decimal(0, 2));
    }
    // MED_INS is not among the fields tested, so a voucher naming nobody else is left out.
    const Field people[] = {fs::MED_OTR, fs::MED_CIR, fs::MED_AYU, fs::MED_ANE};
    bool anyone = false, asked = professional == 99;
    for (const Field& f : people) {
      anyone = anyone || v.whole(f) != 0;
      asked = asked || v.whole(f) == professional;
    }
    // Asking for 99 does not let in a voucher without a professional: one of the four fields must
    // still be filled.
    if (!anyone || !asked) return;
    const long long payer = req.item_number("payer");
    if (payer != 99 && v.whole(fs::NIT) != payer) return;
    // A surgery makes one row, so one person has to stand for it in MED_OTR: MED_CIR when 99 is
    // asked for, else the field in which the professional asked for was found.
    if (klass == '1') {
      if (professional == 99 || v.whole(fs::MED_CIR) == professional) v.put(fs::MED_OTR, v.get(fs::MED_CIR));
      else if (v.whole(fs::MED_ANE) == professional) v.put(fs::MED_OTR, v.get(fs::MED_ANE));
      else if (v.whole(fs::MED_AYU) == professional) v.put(fs::MED_OTR, v.get(fs::MED_AYU));
    }
    // The fields from here to the specialty are the same for the voucher's lines; line() adds the
    // article and looks the row up.
    Record& w = work.rec;
    const std::string doctor(v.get(fs::MED_OTR));
    w.put(u::ID_MEDICO, doctor);
    // The name is copied out at once, because the payer's look-up below reuses the same
    // third-party area. A party not on file is shown by its number.
    w.put(u::MEDICO, terceros.read_or_initialize(doctor) ? terceros.rec.get(rec::terceros::NOMBRE) : doctor);
    w.put(u::COSTO, v.get(fs::COSTO));
    w.put(u::ID_PAC, v.get(fs::ID_HISTORIA));
    w.put(u::EDAD, v.get(fs::EDAD_ELAB));
    const std::string payer_id(v.get(fs::NIT));
    w.put(u::EPS, payer_id);
    w.put(u::NOM_EPS, terceros.read_or_initialize(payer_id) ? terceros.rec.get(rec::terceros::NOMBRE) : payer_id);
    // A fixed voucher number lets several vouchers gather in one row; purpose and procedure type
    // are blanked because they belong to a single voucher.
    if (item("split-by-voucher") == "N") {
      w.put(u::COMPROBANTE, "  0000000");
      w.put(u::FINALIDAD, "");
      w.put(u::TIPO_PROC, "");
    } else {
      w.put(u::COMPROBANTE, v.get(fs::LLAVE));
      w.put(u::FINALIDAD, klass == '7' ? v.get(fs::FINALID_ESTAD) : "");
      w.put(u::TIPO_PROC, std::string(v.get(fs::TIPO_PROC_ESTAD)) + " ");
    }
    // "000" joins the specialties in the same way.
    w.put(u::ESPEC, item("split-by-specialty") == "N" ? "000" : v.get(fs::ESPEC_ELAB));
    Decimal total;
    // Summed after the split and the emptied shares, so the factor and the surgery's net rest on
    // what is left of the voucher.
    for (int n = 1; n <= fs::kItemLines; ++n) total = kept_in(total + v.num(fs::VLR(n)), 14, 2);
    const Decimal deduction = v.num(fs::VALOR_DES_CON_SIGNO);
    // Lines of 300.00 with a deduction of 100.00 give 0.6667.
    const Decimal ratio = attended::value_factor(total, deduction).abs();
    if (klass == '1') {
      // One line, the net once.
      v.set(fs::CANT(1), Decimal(100, 2));
      v.set(fs::VLR(1), kept_in(total - deduction, 14, 2));
      // The factor is 1 because the deduction is already taken off the value; passing `ratio`
      // would take it off twice.
      line(v, klass, 1, Decimal(10000, 4));
      return;
    }
    for (int n = 1; n <= fs::kItemLines; ++n) line(v, klass, n, ratio);
  }

  // Adds one voucher line to the work file: filters it, scales its value, finds its description,
  // then either adds to the row with the same key or writes a new one. voucher() must have filled
  // the shared fields of the work area first.
  void line(Record& v, char klass, int n, const Decimal& ratio) {
    const Decimal quantity = v.num(fs::CANT(n));
    // A line is empty only when both are zero; a quantity without a value, or a value without a
    // quantity, still counts.
    if (quantity.is_zero() && v.num(fs::VLR(n)).is_zero()) return;
    const std::string group(v.get(fs::GRUPO(n)));
    const std::string code(v.get(fs::ART(n)));
    if (!report::passes(item("line-group"), "**", group)) return;
    // The stored code begins with its two group characters, so the item is compared with the
    // fifteen that follow.
    if (item("line-code")[0] != '*' && item("line-code") != std::string_view(code).substr(2, 15)) return;
    // With the factor 0.6667, a line of 150.00 comes to 100.005 and is kept as 100.01.
    const Decimal value = attended::scaled_value(v.num(fs::VLR(n)), ratio);
    std::string description;
    Decimal factor;
    const bool drugs = item("voucher-class") == "0";
    if (drugs) {
      const std::string key = "0" + code;
      if (articulos.read_or_initialize(key)) {
        description = articulos.rec.str(rec::maesart::ART_DESCRIPCION);
        // Six digits with two decimals: "000250" is 2.50, so a quantity of 4.00 is reported as
        // 10.00.
        factor = read_unsigned(articulos.rec.data() + 128, 6, 2);
      } else {
        description = key;
      }
    } else {
      // Tariff, class digit and twelve characters of the code make the key; without a record those
      // twelve characters serve as the description.
      const std::string key = std::string(v.get(fs::TARIF)) + klass + code.substr(0, 12);
      description = tablas.read_or_initialize(key) ? tablas.rec.str(rec::tablas::DESCRIPTAB) : code.substr(0, 12);
    }
    // The factor stays zero for services and for drugs not on file, and their quantity is then
    // reported as it stands.
    const Decimal reported = factor.is_zero() ? quantity : kept_in((quantity * factor).rounded(2), 14, 2);
    Record& w = work.rec;
    // The article is set before the work file is read because it decides the row: the full code
    // gives a row per code, the group alone gathers its codes and takes the group's name as
    // description.
    if (item("full-code") == "S") {
      w.put(u::ARTICULO, code + " ");
    } else {
      w.put(u::ARTICULO, group);
      description = drugs ? (grupos.read_or_initialize("0" + group) ? std::string(grupos.rec.bytes(3, 30)) : "0" + group)
                          : (gr_ser.read_or_initialize(group) ? std::string(gr_ser.rec.bytes(2, 30)) : group);
    }
    const std::string unit(v.get(fs::UNSERV));
    // A unit that is not listed here counts under HOSP, so a new unit lands there until it is
    // given a column.
    const Field& column = unit == "01" || unit == "09"                ? u::URGE
                          : unit == "02" || unit == "06" || unit == "07" ? u::EXTER
                          : unit == "08"                               ? u::PYP
                                                                       : u::HOSP;
    auto add = [&](const Field& f, const Decimal& d) { w.set(f, kept_in(w.num(f) + d, f.width, f.decimals)); };
    const std::string key(w.get(u::LLAVE));
    // Saved because the read below uses the same area, and the fields voucher() prepared are
    // needed again if there is no such row.
    const Record kept = w;
    if (work.read(0)) {
      add(u::CANT, reported);
      add(column, reported);
      add(u::VALOR, value);
      if (n == 1) add(u::COPAGO, v.num(fs::COPAGO_ESTIM));
      work.rewrite_must();
      return;
    }
    w.assign(kept.bytes());
    w.set(u::CANT, kept_in(reported, 8, 2));
    // The four settings are cleared before one is set, since the area can still hold the
    // quantities of the row handled before.
    for (const Field& f : {u::URGE, u::EXTER, u::HOSP, u::PYP}) w.set(f, Decimal(0, 2));
    w.set(column, kept_in(reported, 8, 2));
    w.set(u::VALOR, value);
    // A voucher's copayment counts once, in the record its line 1 reaches.
    w.set(u::COPAGO, n == 1 ? v.num(fs::COPAGO_ESTIM) : Decimal());
    w.put(u::DESCRIP, description);
    const Record& p = pacientes.rec;
    // Read for new rows only; a row already on file keeps the patient it was written with. `p`
    // refers to the file's area, so it shows the record this read brings in.
    pacientes.read_or_initialize(v.get(fs::ID_HISTORIA));
    w.put(u::COD_PACI, p.get(rec::pacientes::COD));
    w.put(u::NOM_PACI_1, p.bytes(18, 14));
    w.put(u::NOM_PACI_2, p.bytes(48, 10));
    work.write_must();
  }
};

// Zero comes out as sixteen blanks, not as 0.00; the sign takes a position of its own in front,
// blank when positive.
std::string amount(const Decimal& v) {
  const Decimal k = kept_in(v, 14, 2);
  return k.is_zero() ? std::string(16, ' ') : (k.negative() ? "-" : " ") + edited_amount(k, 12);
}
std::string_view month_name(std::string_view mm) {
  static constexpr std::string_view kMonths[] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                                                 "JUL", "AGT", "SEP", "OCT", "NOV", "DIC"};
  // Text that is not all digits becomes 0 and gives no name; "08" gives "AGT".
  const int m = all_digits(mm) ? std::atoi(std::string(mm).c_str()) : 0;
  return m >= 1 && m <= 12 ? kMonths[m - 1] : "";
}

// Builds one list element from a work record, or the blank closing element when `w` is null. Both
// have the same members at the same widths, so a reader of the list meets a single shape.
JsonElement entry(const Record* w, std::string_view specialty_name) {
  auto text = [&](const Field& f) { return w ? std::string(w->get(f)) : std::string(); };
  auto money = [&](const Field& f) { return w ? amount(w->num(f)) : std::string(); };
  JsonElement e;
  std::string description = text(u::DESCRIP);
  // Descriptions come from the lookup files, which the comma clearing in voucher() does not reach.
  replace_all(description, ',', ' ');
  // The copayment's stored units are taken as whole amounts: 5000 units are shown as 5,000 with
  // two zero decimals.
  e.pair("MEDIC", text(u::MEDICO), 30)
      .pair("CODMEDIC", text(u::ID_MEDICO), 15)
      .pair("COSTO", text(u::COSTO), 4)
      .pair("ID_PAC", text(u::ID_PAC), 15)
      .pair("EDAD", w ? text(u::EDAD) : " 000", 4)
      .pair("LLAVE", text(u::COMPROBANTE), 9)
      .pair("FINALIDAD", text(u::FINALIDAD), 2)
      .pair("TIPO_PROC", text(u::TIPO_PROC), 2)
      .pair("ESPEC", text(u::ESPEC), 3)
      .pair("NOM_ESP", specialty_name.substr(0, std::min<size_t>(25, specialty_name.size())), 30)
      .pair("ARTIC", w ? text(u::ARTICULO) : "0", 18)
      .pair("DESCRIP_ART", description, 30)
      .pair("COD_PACI", w && w->whole(u::NRO) > 0 ? text(u::COD_PACI) : "", 15)
      .pair("NOM_PACI", text(u::NOM_PACI), 25)
      .pair("EPS", text(u::EPS), 10)
      .pair("NOM_EPS", text(u::NOM_EPS), 60)
      .pair("MES", w ? month_name(w->bytes(265, 2)) : "", 3)
      .pair("VALOR", "     " + money(u::VALOR), 21)
      .pair("CANT", money(u::CANT), 16)
      .pair("COPAGO", " " + (w ? amount(Decimal(w->num(u::COPAGO).units() * 100, 2)) : std::string()), 17)
      .pair("URGE", money(u::URGE), 16)
      .pair("EXTER", money(u::EXTER), 16)
      .pair("PYP", money(u::PYP), 16)
      .pair("HOSP", money(u::HOSP), 16);
  return e;
}

// Runs in two stages: the pass over the class files gathers rows in the work file, then the rows
// are read back and sent. Nothing is sent before the gathering is over, because a row may still
// grow until the last voucher.
void collect(Request& req) {
  Collection c(req);
  for (File* f : c.lookups()) f->open_input();
  const std::string invoice(req.item("invoice-key"));
  // An invoice key beginning with "*" means a date range; otherwise the one invoice is collected
  // and the dates are not tested.
  const bool by_date = invoice[0] == '*';
  // Both sides of the date test are padded to 132, the item's width, so that they compare as texts
  // of equal length.
  const std::string last = fit(req.item("last-date"), 132);
  report::ClassPass pass;
  pass.key = by_date ? 2 : 3;
  pass.value = by_date ? std::string(req.item("first-date")) : invoice;
  pass.relation = by_date ? Relation::GreaterEqual : Relation::Equal;
  pass.none_code = "KQ-1";
  pass.positioned = [&](char) {
    if (!c.created) {
      report::create_work_file(c.work);
      c.created = true;
    }
    c.fresh_buffer();
  };
  // The date pass starts at the first date with no upper end of its own, so the last date is
  // tested here; the invoice pass holds while the invoice stays the same.
  pass.same = [&](const Record& v) {
    return by_date ? fit(v.get(fs::FECHA), 132) <= last : v.get(fs::FACTURA) == invoice;
  };
  pass.each = [&](Record& v) { c.voucher(v); };
  report::run_class_pass(req, pass);
  for (File* f : c.lookups()) f->close();
  report::reopen_for_reading(c.work);
  File especialidad(req, rec::ARCHIVO_ESPECIALIDAD, req.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name));
  especialidad.open_input();
  send(req, "{\"CONSULTA\":[");
  // A reference to the file's area: each next() below changes what it shows.
  const Record& w = c.work.rec;
  while (c.work.next()) {
    const std::string spec(w.get(u::ESPEC));
    // A specialty not on file is shown by its code.
    const std::string name = especialidad.read_or_initialize(spec) ? std::string(especialidad.rec.bytes(3, 70)) : spec;
    send(req, entry(&w, name).text(','));
  }
  // Rows end in a comma, so this blank element without one closes the array properly, also when no
  // row came before it.
  send(req, entry(nullptr, "").text(' '));
  send(req, "]}");
  especialidad.close();
  c.work.close();
  req.end_list();
}

// An action other than 2, 3 or 4 ends in the date check, a blank one included.
void work(Request& req) {
  const std::string_view action = req.item("action");
  if (action == "2") return describe_code(req);
  if (action == "3") return describe_unit(req);
  if (action == "4") return collect(req);
  check_dates(req);
}

// The order is the request's: the control folder is item 3, the action item 4 and the operator
// code item 23. An item inserted in between would move those after it.
const Endpoint kQuery{kIdentifier,
                      {kSessionKey,
                       kCompanyDir,
                       {"control-folder", 9},
                       {"action", 1},
                       {"voucher-type", 1, true},
                       {"professional-source", 1, true},
                       {"voucher-class", 1},
                       {"invoice-prefix", 1},
                       {"split-by-voucher", 1},
                       {"split-by-specialty", 1},
                       {"professional", 10, true},
                       {"invoice-key", 7},
                       {"payer", 10, true},
                       {"first-date", 8},
                       {"last-date", 132},
                       {"line-group", 2},
                       {"line-code", 15},
                       {"full-code", 1},
                       {"cost-centre", 4},
                       {"specialty", 3},
                       {"purpose", 2, true},
                       {"service-unit", 2},
                       {"operator-code", 4}},
                      frames::kNewestCheckedCompanyDescribed,
                      work,
                      {&rec::REGCONT, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_CUPS,
                       &rec::ARCHIVO_UNID_SERV, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_GRUPOS,
                       &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_GR_SER, &rec::ARCHIVO_NUMERACION,
                       &rec::ARCHIVO_TEMPORAL_UNIDADES, &rec::ARCHIVO_ESPECIALIDAD},
                      {answers::kList},
                      "Answers a code's or service unit's description, or a unit's vouchers and services"};

}  // namespace

IPS_MODULE(kQuery)
