// production-by-service: the services billed in a period, per payer and
// production category, with quantity, value and value per unit, as the list
// {"Listado":[ ... ]}.  Three passes over two work files of the request's
// own (removed at its end): the billed lines of the period's vouchers summed
// per payer, voucher and line code; those sums classified by the ordered
// category rules (production-categories.h) and summed per payer and
// category; and the answer, one element per payer and category in NIT and
// category order.
//
// The vouchers are read from the eight class files by voucher date from
// item "from" to item "to", of one payer or all ("99") and one voucher prefix
// or all ("**"); prefix "GR" is read as "01", and a re-billed voucher (its
// re-billing number above zero) is left out.  A class-1 voucher is one line
// of quantity 1 valued at its lines 2 to 6; drug and supply quantities are
// divided by the article's divisor.  Every sum is cut to whole units.
//
// The older build (production-by-service-old, IPS_PRODUCTION_OLD) reads the
// single voucher file from its first record with no lower bound, skipping a
// voucher dated after item "to" (6 characters) and two blanks; it describes
// the patient file with the older 6184-byte record, writes the 295-byte work
// file, answers its empty passes "08 TEMPORAL" and "08 TEMPORAL2", shows the
// section digit and two blanks as COD_EDIT_11_J, and every file error's
// detail is the identifier.  It finds the web configuration in the fixed
// folder and makes a missing one.
#include <optional>
#include <string>

#include "endpoints/66-service-production-and-drug-billing-reports/production-categories.h"
#include "endpoints/66-service-production-and-drug-billing-reports/production-work.h"
#include "frame/endpoint.h"
#include "frame/work_names.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-pacientes-6184.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-temporal-produccion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "vouchers/invoice_vouchers.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace w2 = rec::temporal2_produccion;

#ifdef IPS_PRODUCTION_OLD
constexpr bool kOlder = true;
namespace w1 = rec::temporal_produccion_295;
namespace pa = rec::pacientes_6184;
const Layout& kWork1 = rec::ARCHIVO_TEMPORAL_PRODUCCION_295;
const Layout& kPatients = rec::ARCHIVO_PACIENTES_6184;
constexpr size_t kDateItem = 6;
#else
constexpr bool kOlder = false;
namespace w1 = rec::temporal_produccion;
namespace pa = rec::pacientes;
const Layout& kWork1 = rec::ARCHIVO_TEMPORAL_PRODUCCION;
const Layout& kPatients = rec::ARCHIVO_PACIENTES;
constexpr size_t kDateItem = 8;
#endif

constexpr const char* kIdentifier = "production-by-service";

constexpr production::VoucherPatientFields kVoucherPatient{
    w1::ID_PACIENTE, w1::NOMBRE_TER, w1::DIAGNOSTICOS, w1::OPERADOR, w1::UNSERV, w1::FINALIDAD, w1::ESPECIALIDAD,
    w1::APELLIDO,    w1::NOMBRE,     w1::NACIM,        w1::TIPO_USUARIO,
    pa::_1ER_APEL, pa::_1ER_NOM, pa::NACIM, pa::TIPO};

// The detail of a file's error answers: the identifier and the file's number
// (the older build: the identifier alone).
std::string detail(int number) { return kOlder ? kIdentifier : kIdentifier + std::to_string(number); }

struct Files {
  Request& req;
  File pacientes, terceros, gr_ser, grupos, articulos, cups, temporal, unid_serv, tablas, temporal2;
  std::optional<File> facturas;  // the older build's single voucher file

  explicit Files(Request& r)
      : req(r),
        pacientes(r, kPatients, r.patient_name()),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        gr_ser(r, rec::ARCHIVO_GR_SER, r.company_name(rec::ARCHIVO_GR_SER.default_name)),
        grupos(r, rec::ARCHIVO_GRUPOS, r.company_name(rec::ARCHIVO_GRUPOS.default_name)),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        cups(r, rec::ARCHIVO_CUPS, r.data_name(rec::ARCHIVO_CUPS.default_name)),
        temporal(r, kWork1,
                 private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", r.item("operator"), r.now14(),
                                              ".TMP")),
        unid_serv(r, rec::ARCHIVO_UNID_SERV, r.company_name(rec::ARCHIVO_UNID_SERV.default_name)),
        tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)),
        temporal2(r, rec::ARCHIVO_TEMPORAL2_PRODUCCION,
                  private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", r.item("operator"), r.now14(),
                                               "2.TMP")) {
    temporal.remove_at_end = true;
    temporal2.remove_at_end = true;
    if (kOlder) facturas.emplace(r, rec::FACTURA_SERVICIOS, single_voucher_file_name(r));
    const std::pair<File*, int> numbered[] = {{&grupos, 3},    {&gr_ser, 4},    {&pacientes, 5}, {&terceros, 6},
                                              {&articulos, 7}, {&cups, 8},      {&temporal, 9},  {&temporal2, 10},
                                              {&unid_serv, 11}, {&tablas, 12}};
    for (auto [f, n] : numbered) f->error_detail = detail(n);
  }
};

// ---- pass 1: the billed lines --------------------------------------------------

struct Accumulation {
  Request& req;
  Files& f;
  const long long payer = req.item_number("payer");
  const std::string_view prefix = req.item("prefix");
  std::string payer_name = {};

  // The payer's name: the first 30 characters of the third party's, or its
  // NIT when it is not on file.
  void read_payer(const Record& v) {
    const std::string nit(v.get(fs::NIT));
    payer_name = f.terceros.read_by_key(nit) ? f.terceros.rec.str(rec::terceros::NOMBRE).substr(0, 30) : nit;
  }

  // The group name of a line: the inventory group of a drug or supply, the
  // service group of a procedure; the key itself when it is not on file.
  std::string description(bool drug, std::string_view code) {
    if (drug) {
      const std::string key = "0" + std::string(code.substr(0, 2));
      return f.grupos.read_by_key(key) ? f.grupos.rec.str(rec::grupos::DESCRIP) : key;
    }
    const std::string key(code.substr(0, 2));
    return f.gr_ser.read_by_key(key) ? f.gr_ser.rec.str(rec::gr_ser::DESCRIPCION) : key;
  }

  // A new work record for a line: the voucher's fields, the sums, the names
  // and the patient's data.
  void write_new(const Record& v, std::string_view key, const Decimal& quantity, const Decimal& value, bool drug,
                 const Decimal& article_data, std::string_view group_name) {
    Record& t = f.temporal.rec;
    t.initialize();
    t.put(w1::LLAVE, key);
    t.put(w1::DESCRIP, group_name);
    t.set(w1::CANTIDAD, quantity.rescaled(0));
    t.set(w1::VALOR, value.rescaled(0));
    t.set(w1::DATO_ARTICULO, drug ? article_data : Decimal());
    t.put(w1::MES, v.get(fs::FECHA).substr(0, 6));
    t.put(w1::FECHA_ING, v.get(fs::FECHA_ING_ESTAD).substr(0, 6));
    production::put_voucher_and_patient(t, kVoucherPatient, v, f.pacientes, payer_name);
    f.temporal.write_must();
  }

  void line(const Record& v, std::string_view code, Decimal quantity, const Decimal& value) {
    const bool drug = v.get(fs::CL) == "0";
    Decimal article_data;
    if (drug) {
      Record& a = f.articulos.rec;
      if (f.articulos.read_by_key("0" + std::string(code))) {
        const Decimal divisor = a.num(rec::maesart::ART_DIVISOR);
        if (!divisor.is_zero()) quantity = Decimal::divide(quantity, divisor, 12).rounded(2);
        article_data = a.num(rec::maesart::ART_DATO_195);
      }
      quantity = kept_in(quantity, 8, 2);
    } else {
      f.cups.read_by_key(code.substr(0, 12));  // looked up; nothing of it is kept
    }
    const std::string key = digits(v.whole(fs::NIT), 10) + std::string(v.get(fs::LLAVE)) + std::string(code) + " ";
    const std::string group_name = description(drug, code);
    Record& t = f.temporal.rec;
    if (f.temporal.read_by_key(key)) {
      t.set(w1::CANTIDAD, (t.num(w1::CANTIDAD) + quantity).rescaled(0));
      t.set(w1::VALOR, (t.num(w1::VALOR) + value).rescaled(0));
      f.temporal.rewrite_must();
    } else {
      write_new(v, key, quantity, value, drug, article_data, group_name);
    }
  }

  void voucher(Record& v) {
    if (payer != 99 && v.whole(fs::NIT) != payer) return;
    if (v.get(fs::SUC) == "GR") v.put(fs::SUC, "01");
    if (prefix != "**" && v.get(fs::SUC) != prefix) return;
    if (kOlder && v.get(fs::FECHA) > std::string(req.item("to")) + "  ") return;
    if (v.num(fs::REFACTURA_CON_SIGNO) > Decimal()) return;
    read_payer(v);
    if (v.get(fs::CL) == "1") {
      Decimal value;
      for (int i = 2; i <= 6; ++i) value = value + v.num(fs::VLR(i));
      line(v, v.get(fs::ART(1)), Decimal::whole(1), kept_in(value.rescaled(0), 10, 0));
      return;
    }
    for (int i = 1; i <= fs::kItemLines; ++i) {
      const Decimal quantity = v.num(fs::CANT(i)), value = v.num(fs::VLR(i));
      if (quantity.is_zero() && value.is_zero()) continue;
      line(v, v.get(fs::ART(i)), quantity, value);
    }
  }

  void run() {
    if (kOlder) f.facturas->open_input();
    for (File* x : {&f.pacientes, &f.terceros, &f.gr_ser, &f.grupos, &f.articulos, &f.cups}) x->open_input();
    f.temporal.open_output();
    f.temporal.close();
    f.temporal.open_io();
    f.temporal.rec.initialize();
    auto each = [&](Record& v) { voucher(v); };
    if (kOlder) {
      f.facturas->rec.initialize();
      while (f.facturas->next()) each(f.facturas->rec);
      f.facturas->close();
    } else {
      scan_dated_vouchers(req, req.item("from"), req.item("to"), detail(2), each, "KQ-2", "08");
    }
    for (File* x : {&f.temporal, &f.terceros, &f.pacientes, &f.grupos, &f.gr_ser, &f.articulos, &f.cups}) x->close();
    for (File* x : {&f.temporal, &f.unid_serv, &f.tablas, &f.terceros}) x->open_input();
  }
};

// ---- pass 2: the categories ------------------------------------------------------

void classify(Request& req, Files& f) {
  f.temporal2.open_output();
  f.temporal2.close();
  f.temporal2.open_io();
  Record& t = f.temporal.rec;
  t.initialize();
  if (!f.temporal.start(0, Relation::GreaterEqual, 10)) req.fail("KQ-2", kOlder ? "08 TEMPORAL" : "08", kIdentifier);
  Record& c = f.temporal2.rec;
  while (f.temporal.next()) {
    const std::string code = t.str(w1::CODIGO);
    const production::Category* category =
        production::classify({code, t.get(w1::CL)[0], t.whole(w1::UNSERV), t.whole(w1::FINALIDAD),
                              t.whole(w1::ESPECIALIDAD)});
    if (!category) continue;
    c.initialize();
    c.put(w2::NIT, t.get(w1::NIT));
    c.put(w2::CATEGORIA, category->code);
    if (f.temporal2.read(0)) {
      c.set(w2::CANTIDAD, c.num(w2::CANTIDAD) + t.num(w1::CANTIDAD));
      c.set(w2::VALOR, c.num(w2::VALOR) + t.num(w1::VALOR));
      f.temporal2.rewrite_must();
    } else {
      c.put(w2::MES, t.get(w1::MES));
      c.put(w2::ENCABEZADO, category->heading);
      c.put(w2::ETIQUETA, category->label);
      c.set(w2::CANTIDAD, t.num(w1::CANTIDAD));
      c.set(w2::VALOR, t.num(w1::VALOR));
      f.temporal2.write_must();
    }
  }
  f.temporal2.close();
  f.temporal2.open_input();
  c.initialize();
  if (!f.temporal2.start(0, Relation::GreaterEqual, 10)) req.fail("KQ-2", kOlder ? "08 TEMPORAL2" : "08", kIdentifier);
}

// ---- the answer ---------------------------------------------------------------------

std::string_view section_heading(char digit) {
  switch (digit) {
    case '1': return "URGENCIAS";
    case '2': return "SERVICIOS AMBULATORIOS";
    case '3': return "HOSPITALIZACION";
    case '4': return "QUIROFANOS Y SALAS DE PARTO";
    case '5': return "APOYO DIAGNOSTICO";
    case '6': return "APOYO TERAPEUTICO";
    default: return "";  // sections 7 and 8 carry no heading
  }
}

// The edited amount: "-" or a blank, then the whole number in 14 positions
// without leading zeros; zero is all blanks.
std::string amount(const Decimal& v) { return edit(v, "-Z(14)"); }

struct Element {
  std::string heading, group, year, code, label, average, quantity, value, payer;
  std::string edit_code;

  // The 328-byte element: every value at its width, then the separator.
  std::string text(char separator) const {
    return "{\"DESCRIP_J\":\"" + fit(heading, 30) + "\",\"COD_EDIT_11_J\":\"" + fit(edit_code, 3) +
           "\",\"DESCRIP1_J\":\"" + fit(group, 30) + "\",\"ANO_J\":\"" + fit(year, 4) + "\",\"COD_J\":\"" +
           fit(code, 6) + "\",\"DESCRIP2_J\":\"" + fit(label, 30) + "\",\"VALOR_J\":\"" + fit(average, 15) +
           "\",\"VALOR1_J\":\"" + fit(quantity, 15) + "\",\"VALOR2_J\":\"" + fit(value, 15) +
           "\",\"DESCRIP_TER_J\":\"" + fit(payer, 30) + "\"}" + separator;
  }
};

Element element(Files& f, const Record& c) {
  const std::string code(c.get(w2::CATEGORIA));
  Element e;
  e.heading = section_heading(code[0]);
  e.edit_code = kOlder ? std::string(1, code[0]) + "  " : code.substr(0, 1) + "." + code.substr(1, 1);
  e.code = code.substr(0, 1) + "." + code.substr(1, 1) + "." + code.substr(2, 2);
  e.group = c.str(w2::ENCABEZADO);
  e.year = digits(2000 + read_unsigned(c.get(w2::MES).data() + 2, 2, 0).to_int(), 4);
  std::string label = c.str(w2::ETIQUETA);
  replace_all(label, ',', ' ');
  e.label = label;
  const Decimal quantity = c.num(w2::CANTIDAD), value = c.num(w2::VALOR);
  // A category of no quantity has no value per unit.
  if (!quantity.is_zero()) e.average = amount(Decimal::divide(value, quantity, 0));
  e.quantity = amount(quantity);
  e.value = amount(value);
  e.payer = f.terceros.read_by_key(c.get(w2::NIT)) ? f.terceros.rec.str(rec::terceros::NOMBRE) : std::string(50, '*');
  return e;
}

void work(Request& req) {
  Files f(req);
  Accumulation(req, f).run();
  req.line("{\"Listado\":[");
  classify(req, f);
  while (f.temporal2.next()) req.line(element(f, f.temporal2.rec).text(','));
  // The list closes with an element of blank values.
  req.line(Element{}.text(' ') + "]}");
  for (File* x : {&f.temporal, &f.unid_serv, &f.tablas, &f.terceros, &f.temporal2}) x->close();
  req.end_list();
}

const std::vector<Item> kItems{kSessionKey,       kCompanyDir,        kPathPiece, {"operator", 4},
                               {"payer", 10, true}, {"from", kDateItem}, {"to", kDateItem}, {"prefix", 2}};

#ifdef IPS_PRODUCTION_OLD
constexpr FrameBuild kFrame = frames::current({.create = ConfigCreate::WriteOnOutput,
                                               .missing = missing::kq2_identified(missing::kUsers),
                                               .company_record = true,
                                               .description_names = true});
#else
constexpr FrameBuild kFrame = frames::newest({.missing = missing::kq2_identified(missing::kUsers),
                                              .config_zero_test = true,
                                              .company_record = true,
                                              .description_names = true,
                                              .company_detail = "production-by-service12"});
#endif

#if defined(IPS_PRODUCTION_OLD)
constexpr std::string_view kBuildSummary = "Reports the services billed to payers in a period (older build)";
#else
constexpr std::string_view kBuildSummary = "Reports the services billed to payers in a period by payer and report category";
#endif
const Endpoint kReport{kIdentifier,
                       kItems,
                       kFrame,
                       work,
                       {&kWork1, &rec::ARCHIVO_TEMPORAL2_PRODUCCION, &kPatients, &rec::ARCHIVO_TERCEROS,
                        &rec::ARCHIVO_GR_SER, &rec::ARCHIVO_GRUPOS, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_CUPS,
                        &rec::ARCHIVO_UNID_SERV, &rec::ARCHIVO_TABLAS, &rec::FACTURA_SERVICIOS},
                       {answers::kList},
                       kBuildSummary};

}  // namespace

IPS_MODULE(kReport)
