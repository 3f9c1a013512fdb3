// einvoice-items-prepare: the items of the electronic invoices of a period.
// The service vouchers of the eight class files dated from item 7 to item 8
// whose invoice key begins with the prefix of item 5 become items of a new
// work file (ARCHIVO-TEMPORAL-FE-ITEMS): a pharmacy voucher one item per drug
// or supply line (with its article's description, classification and VAT
// rate), a surgery voucher its procedure or its fee concepts, room and
// instruments, any other voucher one item per service line (with its tariff
// or procedure description).  Lines of one item of a voucher merge.  The
// answer names the work file ("TEMPORAL", which the front end posts back to
// einvoice-document-build) and lists the invoice keys met.  A mode other
// than "2" answers "PROCESO TERMINADO" and walks nothing.
//
// Each voucher's invoice header and agreement are read: the tariff table of
// a line is the voucher's own tariff code, else the agreement's entry of the
// voucher's class (class 7 takes class 5's, classes 8 and 9 none), followed
// by the class digit; the header gives the affiliation number of the
// affiliation payer's patients, drops the co-payment of the invoices of
// co-payment form 2 or 3, lends its authorization number to a voucher
// without one, and allows the linked-article descriptions.  A service or
// surgery item carries VAT rate "00" and a missing article a blank
// classification, never those of the item before.
//
// The work file is named "C:\ZELTRIO\TEMP\" + operator + HHMMSS + ".TEM": a
// name that another running request holds, or that an earlier request of the
// same second was given (its file kept for the document build), moves to the
// next second.
#include <string>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/work_names.h"
#include "vocabulary/fixed.h"
#include "frame/setting_lists.h"
#include "vouchers/voucher_file.h"
#include "platform/files/file_claim.h"
#include "records/archivo-atc.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-temporal-fe-items.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace w = rec::temporal_fe_items;
namespace n = rec::numeracion;
namespace ma = rec::maesart;
namespace pa = rec::pacientes;
namespace ta = rec::tablas;

constexpr const char* kOwnDetail = "einvoice-items-prepare";
constexpr int kDateKey = 2;  // the vouchers' alternate key of their date

// The patient identification without blanks and the marks around it,
// right-aligned; made of digits and hyphens only, its blanks become zeros.
std::string cleaned_id(std::string_view id) {
  static constexpr std::string_view kDropped = " @+*/!#?&()=^,.:;";
  std::string out(15, ' ');
  size_t at = out.size();
  bool numeric = true;
  for (size_t i = id.size(); i-- > 0 && at > 0;) {
    if (kDropped.find(id[i]) != std::string_view::npos) continue;
    if (!(id[i] >= '0' && id[i] <= '9') && id[i] != '-') numeric = false;
    out[--at] = id[i];
  }
  if (numeric)
    for (char& c : out)
      if (c == ' ') c = '0';
  return out;
}

// An identification of digits as printed: grouped by commas in 18
// characters, leading zeros and their commas blank; 18 blanks for zero.
// The 18 characters hold 14 digits: a higher one is lost, as in a MOVE.
std::string printed_id(std::string_view cod) {
  const std::string d = std::to_string(read_unsigned(cod.data(), cod.size(), 0).to_int() % 100000000000000LL);
  if (d == "0") return std::string(18, ' ');
  std::string out;
  for (size_t i = 0; i < d.size(); ++i) {
    if (i > 0 && (d.size() - i) % 3 == 0) out += ',';
    out += d[i];
  }
  return std::string(18 - out.size(), ' ') + out;
}

bool all_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

struct Prepare {
  Request& req;
  File gr_ser, tablas, tarifas, articulos, cups, pacientes, lotes, atc, numeracion, temp;
  files::FileClaim claim;
  Record company;
  std::string announced;         // the last invoice key announced
  Decimal pending_vat;           // the voucher's VAT, carried by its first item
  std::string tariff_prefix;     // the voucher's tariff table and class digit
  bool linked_article = false;   // the article in hand is linked to another
  bool opening_sent = false;
  const bool unit_in_key, short_code, alternative_code;

  explicit Prepare(Request& r)
      : req(r),
        gr_ser(r, rec::ARCHIVO_GR_SER, r.company_name(rec::ARCHIVO_GR_SER.default_name)),
        tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)),
        tarifas(r, rec::ARCHIVO_TARIFAS, r.company_name(rec::ARCHIVO_TARIFAS.default_name)),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        cups(r, rec::ARCHIVO_CUPS, r.data_name(rec::ARCHIVO_CUPS.default_name)),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        lotes(r, rec::ARCHIVO_LOTE_FARM, r.company_name(rec::ARCHIVO_LOTE_FARM.default_name)),
        atc(r, rec::ARCHIVO_ATC, r.data_name(rec::ARCHIVO_ATC.default_name)),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        temp(r, rec::ARCHIVO_TEMPORAL_FE_ITEMS, NameField(35)),
        company(r.company()),
        unit_in_key(r.item("unit-switch") == "S"),
        short_code(listed_number(Request::setting("einvoice-short-code-companies", ""), company_nit())),
        alternative_code(
            listed_number(Request::setting("einvoice-alternative-code-companies", ""), company_nit())) {}

  Decimal company_nit() const { return req.company().num(rec::usuarios::NIT); }
  Record& area() { return temp.rec; }

  // ---- the work file -------------------------------------------------------------

  void create_work_file() {
    temp.name = claim_timed_work_file_name(claim, Request::temp_folder(), "AAAAT1T1T1.TEM", req.item("operator"),
                                           req.date(), req.time(), 35);
    temp.error_detail = "e-bill-data-prep-TEMP35";
    temp.error_text = temp.name.field();
    temp.open_output();
    temp.close();
    temp.open_io();
    area().initialize();
  }

  void line(std::string_view text) { req.line(text); }
  void announce(std::string_view key) { line(JsonElement(Values::AsStored).pair("LLAVE", key, 7).text(',')); }

  // The write step: a zero item is dropped; a new key is written, a known
  // one adds its quantity, value and VAT.  The voucher's amounts go with its
  // first item only.
  void write_item(const Decimal& quantity, const Decimal& value) {
    if (value.is_zero()) return;
    Record& r = area();
    if (announced.empty() || r.get(w::FACTURA) != announced) {
      announced = r.str(w::FACTURA);
      announce(announced);
    }
    // A new key is written as it stands; a key the file holds already (the
    // write refused) takes the stored record and adds to it.
    r.set(w::CANTIDAD, quantity);
    r.set(w::VALOR, value);
    r.set(w::IVA, pending_vat);
    if (!temp.write()) {
      temp.read_must();
      r.set(w::VALOR, kept_in(r.num(w::VALOR) + value, 14, 2));
      r.set(w::CANTIDAD, kept_in(r.num(w::CANTIDAD) + quantity, 7, 2));
      r.set(w::IVA, kept_in(r.num(w::IVA) + pending_vat, 10, 0));
      temp.rewrite_must();
    }
    r.set(w::COPAGO, 0);
    r.set(w::IVA, 0);
    pending_vat = Decimal();
    r.put(w::ATC, "");
    linked_article = false;
  }

  // A line's value in whole pesos (11 digits) and its quantity (5 and 2).
  static Decimal value_of(const Record& v, int i) { return kept_in(v.num(fs::VLR(i)).rescaled(0), 11, 0); }
  static Decimal quantity_of(const Record& v, int i) { return kept_in(v.num(fs::CANT(i)), 7, 2); }

  // ---- the line steps ------------------------------------------------------------

  void drug_line(const Record& v, const Record& h, int i) {
    Record& r = area();
    Record& a = articulos.rec;
    a.clear();
    const std::string code = v.str(fs::ART(i));
    std::string description = "MEDICAMENTOS";
    const bool found = articulos.read_by_key("0" + code);
    if (found) description = a.str(ma::ART_DESCRIPCION);
    linked_article = found && a.get(ma::ART_HOMOLOGO) == "S";
    r.put(w::ATC, "");
    const std::string group = code.substr(0, 2);
    if (!found) {
      // A missing article has no classification.
    } else if (group == "PO" || group == "NP") {
      atc.rec.clear();
      r.put(w::ATC, atc.read_by_key(a.str(ma::ART_REFERENCIA).substr(4, 11)) ? atc.rec.str(rec::atc::CONCENTRADO).substr(0, 15)
                                                                             : "");
    } else {
      r.put(w::ATC, a.get(ma::ART_REFERENCIA));
    }
    const std::string_view tax = found ? a.get(ma::ART_IVA) : " ";
    if (tax == "1" || tax == "2" || tax == "3")
      r.set(w::PORC_IVA, company.num(rec::usuarios::TARIFA_IVA(tax[0] - '0')).abs());
    else
      r.put(w::PORC_IVA, "00");
    r.put(w::DESCRIPCION, description);
    if (h.get(n::TIPOPACI_NUM) == "S" && linked_article && v.get(fs::ALM(i)) == "SIN99") {
      const std::string own = description.substr(0, 31);
      Record keep = a;
      a.clear();
      const std::string linked =
          articulos.read_by_key(keep.get(ma::ART_EQUIVALENTE)) ? a.str(ma::ART_DESCRIPCION).substr(0, 21) : "NO EXISTE";
      a = keep;
      r.put(w::DESCRIPCION, fit(own, 31) + linked);
    }
    r.put(w::CODIGO, code);
    r.put(w::COD_PROD, code.substr(0, 12));
    r.set(w::MEDICO, v.num(fs::MED_OTR));
    r.put(w::LOTE, "");
    write_item(quantity_of(v, i), value_of(v, i));
  }

  std::string code_halves(std::string_view procedure) const {
    return short_code ? fit(procedure.substr(0, 6), 12) : fit(procedure, 12);
  }

  void service_line(const Record& v, int i) {
    Record& r = area();
    const std::string procedure = v.str(fs::ART(i)).substr(0, 12);
    std::string description, alternative;
    tablas.rec.clear();
    if (tablas.read_by_key(tariff_prefix + procedure)) {
      description = tablas.rec.str(ta::DESCRIPTAB);
      alternative = tablas.rec.str(ta::CODRIPSTAB);
    } else {
      cups.rec.clear();
      if (cups.read_by_key(procedure)) description = cups.rec.str(rec::cups::DESCRIP).substr(0, 30);
    }
    r.put(w::CODIGO, v.get(fs::ART(i)));
    r.put(w::DESCRIPCION, fit(description, 30));
    if (tariff_prefix.substr(0, 2) != "IS") r.put(w::CODIGO_ALTERNO, fit(alternative, 11));
    r.put(w::COD_PROD, code_halves(procedure));
    r.put(w::PORC_IVA, "00");
    r.set(w::MEDICO, v.num(fs::MED_OTR));
    write_item(quantity_of(v, i), value_of(v, i));
  }

  void surgery_concepts(const Record& v) {
    Record& r = area();
    const std::string procedure = v.str(fs::ART(1)).substr(0, 12);
    Record& t = tablas.rec;
    t.clear();
    if (!tablas.read_by_key(tariff_prefix + procedure)) {
      t.clear();
      t.set(ta::MONTO, 0);
    }
    // The surgical group: the last two whole digits of the entry's amount.
    const long long group = t.num(ta::MONTO).to_int() % 100;
    const std::string group_text = group == 0 ? "  " : group < 10 ? " " + std::to_string(group) : digits(group, 2);
    r.put(w::DESCRIPCION, t.str(ta::DESCRIPTAB) + " GR" + group_text + " ");
    if (alternative_code) r.put(w::CODIGO_ALTERNO, fit(t.str(ta::CODRIPSTAB), 11));
    r.put(w::COD_PROD, code_halves(procedure));
    r.put(w::CODIGO, "");
    r.put(w::PORC_IVA, "00");
    struct Concept {
      const char* name;
      int line;
      const Field* doctor;
    } concepts[] = {{"H.QX", 2, &fs::MED_CIR}, {"H.AY", 3, &fs::MED_AYU}, {"ANES", 4, &fs::MED_ANE}, {"M.QX", 5, nullptr}};
    for (const Concept& c : concepts) {
      r.put(w::CONCEPTO, c.name);
      if (c.doctor)
        r.set(w::MEDICO, v.num(*c.doctor));
      else
        r.set(w::MEDICO, 0);
      write_item(Decimal(), value_of(v, c.line));
    }
  }

  // ---- one voucher -------------------------------------------------------------------

  void voucher(Record v) {
    Record& r = area();
    const int cl = digit_value(v.get(fs::CL)[0]);
    // The invoice header and the agreement of the voucher.
    Record& h = numeracion.rec;
    h.clear();
    if (!numeracion.read_by_key(v.get(fs::FACTURA))) h.initialize();
    std::string table = v.str(fs::TARIF);
    if (is_blank(table)) {
      tarifas.rec.clear();
      const bool agreement = tarifas.read_by_key(h.get(n::CONVENIO_NUM));
      const int entry = cl == 7 ? 5 : cl;
      table = agreement && entry >= 1 && entry <= rec::tarifas::kEntries ? tarifas.rec.str(rec::tarifas::CODTABTAR(entry))
                                                                         : "  ";
    }
    tariff_prefix = fit(table, 2) + std::string(1, static_cast<char>('0' + cl));

    r.put(w::UNID_SERV_LLAVE, unit_in_key ? v.get(fs::UNSERV) : "");
    r.put(w::SERVICIO, cl == 5 || cl == 7 ? "0" : "1");
    r.put(w::SUC, v.get(fs::SUC));
    r.set(w::CL, cl);
    r.put(w::NRO_COMP, v.str(fs::NRO));
    r.put(w::FECHA, v.get(fs::FECHA));
    r.put(w::HORA_MINUTO, v.get(fs::HORA_ELAB));

    const std::string id = cleaned_id(v.get(fs::ID_HISTORIA));
    v.put(fs::ID_HISTORIA, id);
    r.put(w::COD_PACI, id);
    const char prefix = req.item("prefix")[0];
    if (id == "000000000000001") {
      r.put(w::EDAD, "");
      r.put(w::SEXO, "");
      r.put(w::PACIENTE_Y_ID, v.str(fs::DETALLE).substr(0, 43));
    } else if (!pacientes.read_by_key(id)) {
      r.put(w::EDAD, "");
      r.put(w::SEXO, "");
      r.put(w::ESPEC, "");
      r.put(w::PACIENTE_Y_ID, fit(id, 43));
    } else {
      Record p = pacientes.rec;
      std::string raw(p.bytes());
      for (char& c : raw)
        if (c == '{' || c == '}') c = ' ';
      p.assign(raw);
      const std::string name = p.str(pa::_1ER_APEL) + " " + p.str(pa::_1ER_NOM).substr(0, 8) + " ";
      std::string printed;
      if (listed_number(Request::setting("einvoice-affiliation-payer", ""), h.num(n::NIT_NUM)) &&
          !is_blank(p.get(pa::NRO_AFIL)))
        printed = p.str(pa::NRO_AFIL) + "   ";
      else if (all_digits(p.get(pa::COD)))
        printed = printed_id(p.get(pa::COD));
      else
        printed = p.str(pa::COD) + "   ";
      if (prefix == 'P' || prefix == 'Q' || prefix == 'S') {
        r.put(w::PACIENTE_Y_ID, "");
      } else {
        r.put(w::PACIENTE, name);
        r.put(w::ID_IMPRESO, printed);
      }
      r.put(w::EDAD, v.get(fs::EDAD_ELAB));
      r.put(w::SEXO, p.str(pa::SEXO) + " ");
    }
    r.put(w::ESPEC, v.get(fs::ESPEC_ELAB));
    r.put(w::UNID_SERV, v.get(fs::UNSERV));
    r.put(w::FACTURA, v.get(fs::FACTURA));
    announce(v.get(fs::FACTURA));

    const std::string authorization = v.str(fs::NRO_AUTOR_ELAB).substr(0, 20);
    if (is_blank(authorization)) {
      r.put(w::NRO_AUTOR, h.str(n::NROAUTORI_NUM));
      r.put(w::AUTORIZ_8, h.str(n::NROAUTORI_NUM).substr(0, 8));
    } else {
      r.put(w::AUTORIZ_8, authorization.substr(0, 8));
      r.put(w::NRO_AUTOR, authorization);
    }
    r.put(w::COSTO, v.str(fs::COSTO).substr(0, 2));
    r.put(w::LOTE, "");
    const Decimal form = h.num(n::FORMACOPAG_NUM);
    if (form == Decimal::whole(2) || form == Decimal::whole(3))
      r.set(w::COPAGO, 0);
    else
      r.set(w::COPAGO, v.num(fs::COPAGO_ESTIM));
    r.put(w::TIPO_COPAGO, v.get(fs::TIPO_COPAGO));
    pending_vat = kept_in(v.num(fs::VLR_IVA).rescaled(0), 10, 0);

    if (cl == 0) {
      r.set(w::MEDICO, v.num(fs::MED_OTR));
      for (int i = 1; i <= fs::kItemLines; ++i) {
        const bool taken = v.get(fs::ALM(i)) == "SIN99" ? std::string_view(v.get(fs::NRO_ENTREPENDI)) <= "0        "
                                                        : !v.num(fs::VLR(i)).is_zero();
        if (taken) drug_line(v, h, i);
      }
    } else if (cl == 1) {
      if (v.num(fs::VLR(1)) > Decimal()) {
        service_line(v, 1);
      } else {
        surgery_concepts(v);
        for (int i : {6, 7}) {
          if (i == 7 && v.num(fs::VLR(7)).is_zero()) break;
          r.put(w::CONCEPTO, i == 6 ? "SALA" : "INST");
          r.set(w::MEDICO, 0);
          write_item(Decimal(), value_of(v, i));
        }
      }
    } else {
      for (int i = 1; i <= fs::kItemLines; ++i)
        if (!v.num(fs::VLR(i)).is_zero()) service_line(v, i);
    }
  }

  // ---- the request ------------------------------------------------------------------

  void run() {
    create_work_file();
    for (File* f : {&gr_ser, &tablas, &tarifas, &articulos, &cups, &pacientes, &lotes, &atc, &numeracion})
      f->open_input();
    bool positioned = false;
    const std::string_view to = req.item("to");
    for (char slot = '0'; slot <= '7'; ++slot) {
      File vouchers(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, slot));
      vouchers.open_input();
      Record& v = vouchers.rec;
      v.clear();
      v.put(fs::FECHA, req.item("from"));
      if (!vouchers.start(kDateKey, Relation::GreaterEqual)) {
        if (slot == '7' && !positioned) req.fail("KQ-2", "08", kOwnDetail);
        continue;
      }
      positioned = true;
      if (req.item("mode") != "2") {
        line("\"PROCESO TERMINADO\"");
        return;
      }
      if (!opening_sent) {
        std::string name = temp.name.field();
        for (char& c : name)
          if (c == '\\') c = '/';
        line("{\"TEMPORAL\":\"" + name + "\",\"FACTURAS\":[");
        opening_sent = true;
      }
      while (vouchers.next() && std::string_view(v.get(fs::FECHA)) <= to) {
        if (v.get(fs::PREFIJO) != req.item("prefix")) continue;
        voucher(v);
      }
    }
    announced.clear();
    line(JsonElement().pair("LLAVE", "", 7).closed());
    line("]}");
  }
};

void work(Request& req) {
  Prepare(req).run();
  req.end_list();
}

const Endpoint kItemsPrepare{"e-bill-data-prep",
                             {kSessionKey, kCompanyDir, kPathPiece, {"mode", 1}, {"prefix", 1}, {"unit-switch", 1},
                              {"from", 8}, {"to", 8}, {"operator", 4}},
                             frames::newest({.missing = {.code = "KQ-2",
                                                         .detail = kOwnDetail,
                                                         .text_blank = missing::kUsers,
                                                         .text_created = missing::kUsers},
                                             .config_zero_test = true,
                                             .company_record = true,
                                             .description_names = true}),
                             work,
                             {&rec::ARCHIVO_TEMPORAL_FE_ITEMS, &rec::ARCHIVO_GR_SER, &rec::ARCHIVO_TABLAS,
                              &rec::ARCHIVO_TARIFAS, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_CUPS,
                              &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_LOTE_FARM, &rec::ARCHIVO_ATC,
                              &rec::ARCHIVO_NUMERACION, &rec::FACTURA_SERVICIOS},
                             {answers::kList},
                             "Prepares the items of a period's vouchers of a prefix in a new work file"};

}  // namespace

IPS_MODULE(kItemsPrepare)
