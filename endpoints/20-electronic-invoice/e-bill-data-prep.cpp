// e-bill-data-prep: the item lines of one invoice, or of every invoice of a
// remittance, gathered into a new e-invoice work file in the temp folder
// ("C:\ZELTRIO\TEMP\" + operator + HHMMSS + ".TEM"), whose name is the one
// line of the answer.  The document build reads that file.
//
// Per invoice: the header, its tariff agreement and its payer (the NIT and
// check digit of the lines); then the invoice's vouchers in the company's
// voucher file ("\CONTROL\KQ-FACSA.DAT"), each giving its lines: services, the surgery concepts or one surgery
// procedure, medicines and supplies.  Lines of one key merge, with summed
// quantity, value and VAT.  Every data file is only read.
//
// The work file is made empty before any invoice is read, so the answered
// name is always this request's own file; a name that another running
// request holds, or that an earlier request of the same second was given,
// moves on to the next second.  An invoice listed twice in a
// remittance is prepared once.  A patient or an article that is missing, a
// service line and a surgery concept take blank codes and "00" VAT rather
// than those of the line before.
//
// The same preparation is the linked routine e-bill-data-prep
// (routines/billing/e-bill-data-prep.h), built from this source with
// IPS_EBILL_DATA_PREP_ROUTINE: no frame, names from the caller's server
// prefix and directory, failures into its return code and message.
#include <array>
#include <cstring>
#include <set>

#include "frame/work_names.h"
#include "frame/endpoint.h"
#include "vocabulary/fixed.h"
#include "frame/setting_lists.h"
#include "vouchers/voucher_file.h"
#include "platform/files/file_claim.h"
#include "records/archivo-atc.h"
#include "records/archivo-cups.h"
#include "records/archivo-envios.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-temporal-fe.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/regcont.h"
#include "routines/call-block.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"
#include "routines/billing/e-bill-data-prep.h"
#include "routines/words/nit-check-digit.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;
namespace w = rec::temporal_fe;
namespace pa = rec::pacientes;
namespace t = rec::tablas;
namespace ma = rec::maesart;
namespace u = rec::usuarios;

const std::string kIdentifier = "e-bill-data-prep";

// Where the preparation's files are: the company root and the data root
// (100-character names), and the third parties' file of the company record.
struct Place {
  NameField company_root, data_root;
  std::string third_parties;  // 50 characters

  NameField company(std::string_view relative) const { return under(company_root, relative); }
  NameField data(std::string_view relative) const { return under(data_root, relative); }
  NameField third_party() const { return under(data_root, third_parties); }
  NameField patient() const {
    NameField n = third_party();
    n.replace_first("KQ-ARCHTER.DAT", "KQ-PACIE.DAT  ");
    return n;
  }
  // The company's voucher file.
  NameField voucher_file() const { return company("\\CONTROL\\KQ-FACSA.DAT"); }
  static NameField under(const NameField& root, std::string_view relative) {
    NameField n(100, root);
    if (root.refused()) n.refuse();
    n.append(relative);
    return n;
  }
};

// What the caller asks: the items of the request, or the routine's parameters.
struct Asked {
  std::string mode, remittance, op, invoice, path_piece;
};

// A failure of the routine form: its return code and message.
struct PrepFailure {
  std::string code, message;
};

std::string braces_blank(std::string s) {
  for (char& c : s)
    if (c == '{' || c == '}') c = ' ';
  return s;
}

// The patient's name in 54 characters: each part at the first run of blanks
// as long as the part, a marker after the text so far keeps one blank
// between parts (two where a part is empty).
std::string patient_name(const Record& p) {
  std::string name(54, ' ');
  auto place = [&](std::string part) {
    size_t run = part.size();
    for (size_t pos = 0; pos + run <= name.size(); ++pos)
      if (name.compare(pos, run, std::string(run, ' ')) == 0) {
        name.replace(pos, run, part);
        return;
      }
  };
  auto mark = [&] {
    size_t last = name.find_last_not_of(' ');
    size_t at = last == std::string::npos ? 0 : last + 1;
    if (at < name.size()) name[at] = '*';
  };
  place(braces_blank(p.str(pa::_1ER_APEL)));
  mark();
  place(braces_blank(p.str(pa::_2DO_APEL)));
  mark();
  place(braces_blank(p.str(pa::_1ER_NOM)));
  mark();
  place(braces_blank(p.str(pa::_2DO_NOM)));
  for (char& c : name)
    if (c == '*') c = ' ';
  return name;
}

struct Prep {
  Request& req;
  const Asked& asked;
  bool routine;
  const Record& company;
  const Place& place_;
  File envios, grupos, tablas, tarifas, articulos, cups, pacientes, lotes, atc, numeracion, terceros;
  File temp;
  files::FileClaim claim;
  Decimal company_nit;
  bool voucher_identity, short_code, soat_prefix, drug_group;
  // Per voucher.
  std::string tariff;   // tariff code and class digit
  Decimal pending_vat;  // whole units
  Record equivalence;   // the article whose equivalence flag the line used

  Prep(Request& r, const Place& place, const Record& company_record, const Asked& a, bool as_routine)
      : req(r),
        asked(a),
        routine(as_routine),
        company(company_record),
        place_(place),
        envios(r, rec::ARCHIVO_ENVIOS, place.company(rec::ARCHIVO_ENVIOS.default_name)),
        grupos(r, rec::ARCHIVO_GR_SER, place.company(rec::ARCHIVO_GR_SER.default_name)),
        tablas(r, rec::ARCHIVO_TABLAS, place.company(rec::ARCHIVO_TABLAS.default_name)),
        tarifas(r, rec::ARCHIVO_TARIFAS, place.company(rec::ARCHIVO_TARIFAS.default_name)),
        articulos(r, rec::MAESTRO_ARTICULOS, place.company(rec::MAESTRO_ARTICULOS.default_name)),
        cups(r, rec::ARCHIVO_CUPS, place.data(rec::ARCHIVO_CUPS.default_name)),
        pacientes(r, rec::ARCHIVO_PACIENTES, place.patient()),
        lotes(r, rec::ARCHIVO_LOTE_FARM, place.company(rec::ARCHIVO_LOTE_FARM.default_name)),
        atc(r, rec::ARCHIVO_ATC, place.data(rec::ARCHIVO_ATC.default_name)),
        numeracion(r, rec::ARCHIVO_NUMERACION, place.company(rec::ARCHIVO_NUMERACION.default_name)),
        terceros(r, rec::ARCHIVO_TERCEROS, place.third_party()),
        temp(r, rec::ARCHIVO_TEMPORAL_FE, NameField(35)),
        company_nit(company_record.num(u::NIT)),
        voucher_identity(listed_number(Request::setting("einvoice-voucher-identity-companies", ""), company_nit)),
        short_code(listed_number(Request::setting("einvoice-short-code-companies", ""), company_nit)),
        soat_prefix(listed_number(Request::setting("einvoice-soat-prefix-companies", ""), company_nit)),
        drug_group(listed_number(Request::setting("einvoice-drug-group-companies", ""), company_nit)),
        equivalence(rec::MAESTRO_ARTICULOS) {
    for (File* f : files()) f->routine = routine;
  }

  std::array<File*, 12> files() {
    return {&envios, &grupos, &tablas, &tarifas, &articulos, &cups, &pacientes, &lotes, &atc, &numeracion,
            &terceros, &temp};
  }

  Record& area() { return temp.rec; }

  // A failure the road names: the endpoint's error answer, or the routine's
  // return code and message.
  [[noreturn]] void fail(std::string_view code, std::string_view text, std::string_view detail,
                         std::string_view routine_code, std::string_view routine_message) {
    if (routine) throw PrepFailure{std::string(routine_code), std::string(routine_message)};
    req.fail(code, text, detail);
  }

  // ---- the work file ----------------------------------------------------------------

  // "C:\ZELTRIO\TEMP\" + operator + HHMMSS + ".TEM": a name that another
  // running request holds, or that an earlier request of the same second was
  // given (its file kept for the document build), moves to the next second.
  void create_work_file() {
    // The caller's request clock; a caller without one takes the time of day.
    const std::string time = req.time().size() == 6 ? req.time() : req.time_hundredths().substr(0, 6);
    temp.name = claim_timed_work_file_name(claim, Request::temp_folder(), "AAAAT1T1T1.TEM", asked.op, req.date(),
                                           time, 35);
    temp.error_detail = kIdentifier + "-TEMP";
    temp.error_text = temp.name.field();
    temp.open_output();
    temp.close();
    temp.open_io();
    temp.rec.initialize();
  }

  // One item line: a new key is written, a known one adds its amounts.
  void accumulate(const Decimal& quantity, const Decimal& value) {
    Record& r = area();
    if (!temp.read_by_key(r.get(w::LLAVE))) {
      r.set(w::VALOR, value);
      r.set(w::CANTIDAD, quantity);
      r.set(w::IVA, pending_vat);
      temp.write_must();
    } else {
      r.set(w::VALOR, r.num(w::VALOR) + value);
      r.set(w::CANTIDAD, r.num(w::CANTIDAD) + quantity);
      r.set(w::IVA, r.num(w::IVA) + pending_vat);
      temp.rewrite_must();
    }
    r.set(w::COPAGO, 0);
    r.set(w::IVA, 0);
    pending_vat = Decimal();
    r.put(w::ATC, "");
    equivalence.put(ma::ART_HOMOLOGO, "");
  }

  // ---- services and surgery ---------------------------------------------------------

  // SOAT code, description and whether the tariff table had the entry.
  struct TableEntry {
    bool found = false;
    std::string description, soat, group = "00";
  };
  TableEntry table_entry(const std::string& tariff_code, std::string_view code12) {
    TableEntry e;
    if (tablas.read_by_key(tariff_code + tariff.substr(2, 1) + std::string(code12))) {
      e.found = true;
      e.description = tablas.rec.str(t::DESCRIPTAB);
      e.soat = tablas.rec.str(t::CODRIPSTAB);
      e.group = tablas.rec.str(t::MONTO).substr(10, 2);
    }
    return e;
  }

  std::string procedure_code(std::string_view code, const std::string& soat, bool dated) {
    std::string pc = !rtrim(soat).empty() && !dated ? soat + " " : std::string(code.substr(0, 12));
    if (short_code) pc = pc.substr(0, 6) + std::string(6, ' ');
    return pc;
  }

  void service_line(const Record& v, int line) {
    Record& r = area();
    bool soat_invoice = numeracion.rec.str(n::MARCA) == "T";
    std::string tariff_code = soat_invoice ? "SO" : tariff.substr(0, 2);
    std::string code = v.str(fs::ART(line));
    if (code[0] == 'I') code = code.substr(1, 14) + "   ";
    TableEntry e = table_entry(tariff_code, std::string_view(code).substr(0, 12));
    if (!e.found) {
      e.description = cups.read_by_key(code.substr(0, 12)) ? cups.rec.str(rec::cups::DESCRIP).substr(0, 30) : "";
      e.soat = "";
    }
    r.put(w::CODIGO, soat_invoice ? fit(e.soat, 11) + std::string(6, ' ') : v.str(fs::ART(line)));
    r.put(w::DESCRIPCION, fit(e.description, 30) + " ");
    r.put(at(117, 22), "");
    bool dated = v.num(fs::FECHA_ANO) > Decimal::whole(1);
    if (tariff_code != "IS" && dated) r.put(at(127, 7), fit(e.soat, 7));
    r.put(w::COD_PROD, procedure_code(code, fit(e.soat, 11), dated));
    r.set(w::MEDICO, v.num(fs::MED_OTR));
    r.set(w::PORC_IVA, 0);
    accumulate(v.num(fs::CANT(line)), v.num(fs::VLR(line)));
  }

  void surgery_concepts(const Record& v) {
    Record& r = area();
    std::string code = v.str(fs::ART(1));
    TableEntry e = table_entry(tariff.substr(0, 2), std::string_view(code).substr(0, 12));
    std::string group = e.group == "00" ? "  " : e.group;
    if (group[0] == '0') group[0] = ' ';
    r.put(w::DESCRIPCION, fit(e.description, 30) + " ");
    bool dated = v.num(fs::FECHA_ANO) > Decimal::whole(1);
    r.put(w::COD_PROD, procedure_code(code, fit(e.soat, 11), dated));
    // The code part of the key is the concept's own: no code of a line before.
    r.put(at(127, 29), "");
    if (soat_prefix) r.put(at(127, 7), fit(e.soat, 7));
    r.put(w::GR, "GR");
    r.put(w::GRUPO, group + " ");
    r.set(w::PORC_IVA, 0);
    struct Concept {
      const char* code;
      int line;
      Field professional;
      bool always;
    };
    const Concept concepts[] = {{"H.QX", 2, fs::MED_CIR, true}, {"H.AY", 3, fs::MED_AYU, true},
                                {"ANES", 4, fs::MED_ANE, true}, {"M.QX", 5, Field{}, true},
                                {"SALA", 6, Field{}, true},     {"INST", 7, Field{}, false}};
    for (const Concept& c : concepts) {
      Decimal value = v.num(fs::VLR(c.line));
      if (!c.always && value.is_zero()) continue;
      r.put(w::CONCEPTO, c.code);
      if (c.professional.width > 0)
        r.set(w::MEDICO, v.num(c.professional));
      else
        r.set(w::MEDICO, 0);
      accumulate(Decimal(), value);
    }
  }

  // ---- medicines and supplies ---------------------------------------------------------

  void medicine_line(const Record& v, int line) {
    Record& r = area();
    std::string alm = v.str(fs::ALM(line));
    if (alm == "SIN99") {
      std::string pending = v.str(at(fs::SUC_ENTREPENDI.offset, 9));
      if (pending > "0        ") return;
    } else if (v.num(fs::VLR(line)).is_zero()) {
      return;
    }
    std::string grupo = v.str(fs::GRUPO(line)), numero = v.str(fs::COD_ART(line)), clase = v.str(fs::CLASE_ART(line));
    std::string key = drug_group ? "0PO" + grupo + numero.substr(0, 11) + clase : "0" + grupo + numero + clase;
    Record& a = articulos.rec;
    if (!articulos.read_by_key(key)) {
      a.clear();
      a.put(ma::ART_DESCRIPCION, "MEDICAMENTOS");
    }
    equivalence.put(ma::ART_HOMOLOGO, a.get(ma::ART_HOMOLOGO));
    std::string group = key.substr(1, 2);
    if (group == "PO" || group == "NP") {
      std::string atc_code = a.str(ma::ART_REFERENCIA).substr(4, 11);
      r.put(w::ATC, atc.read_by_key(atc_code) ? atc.rec.str(rec::atc::CONCENTRADO).substr(0, 15) : "");
    } else {
      r.put(w::ATC, a.get(ma::ART_REFERENCIA));
    }
    std::string category = a.str(ma::ART_IVA);
    if (category == "1" || category == "2" || category == "3")
      r.set(w::PORC_IVA, company.num(u::TARIFA_IVA(category[0] - '0')));
    else
      r.set(w::PORC_IVA, 0);
    std::string article_name = a.str(ma::ART_DESCRIPCION);
    if (numeracion.rec.str(n::TIPOPACI_NUM) == "S" && equivalence.str(ma::ART_HOMOLOGO) == "S" && alm == "SIN99") {
      std::string equivalent_key = a.str(ma::ART_EQUIVALENTE);
      r.put(at(87, 31), article_name.substr(0, 31));
      Record keep = a;
      r.put(at(118, 21), articulos.read_by_key(equivalent_key) ? a.str(ma::ART_DESCRIPCION).substr(0, 21) : "NO EXISTE");
      a = keep;
    } else {
      r.put(at(87, 50), article_name);
      r.put(at(137, 2), "");
    }
    r.put(at(127, 12), "");
    r.put(w::COD_PROD, v.str(fs::ART(line)).substr(0, 12));
    r.put(w::CODIGO, v.get(fs::ART(line)));
    r.set(w::MEDICO, v.num(fs::MED_OTR));
    r.put(w::CUM, "");
    accumulate(v.num(fs::CANT(line)), v.num(fs::VLR(line)));
  }

  // ---- one voucher --------------------------------------------------------------------

  void voucher(Record v) {
    Record& r = area();
    const Record& h = numeracion.rec;
    v.put(fs::NRO_AUTOR_ELAB, braces_blank(v.str(fs::NRO_AUTOR_ELAB)));
    int cl = static_cast<int>(v.whole(fs::CL));
    if (cl > 0) {
      int index = cl == 7 ? 5 : cl;
      std::string code = v.str(fs::TARIF);
      if (rtrim(code).empty()) code = tarifas.rec.str(rec::tarifas::CODTABTAR(index));
      tariff = code + std::to_string(cl);
    }
    // Dates.
    r.put(w::FECHA, v.get(fs::FECHA));
    r.put(w::FECHA_INGRESO, v.get(fs::FECHA_ING_ESTAD));
    std::string first_code = v.str(fs::ART(1)).substr(0, 2);
    if ((first_code == "S1" || first_code == "10" || first_code == "11" || first_code == "12") &&
        v.str(fs::FECHA_SAL_ESTAD) > "0       ")
      r.put(w::FECHA, v.get(fs::FECHA_SAL_ESTAD));
    bool common_pharmacy = cl == 0 && !voucher_identity;
    if (common_pharmacy) {
      if (h.num(n::MES_RET) > Decimal())
        r.put(w::FECHA, h.get(n::FECHA_RET));
      else
        r.put(w::FECHA, h.str(n::ANO_ING) + h.str(n::MES_ING) + "99");
    }
    r.put(w::DIAGNOSTICO, v.get(fs::COD_DIAG_ESTAD(1)));
    r.put(w::SERVICIO, cl == 5 || cl == 7 ? "0" : "1");
    r.put(w::SUC, v.get(fs::SUC));
    r.set(w::CL, cl);
    r.put(w::NRO_COMP, common_pharmacy ? "000000" : v.str(fs::NRO));
    std::string id = routines::normalized_patient_id(v.str(fs::ID_HISTORIA));
    v.put(fs::ID_HISTORIA, id);
    // Patient.
    if (id == "000000000000001") {
      r.put(at(17, 69), v.str(fs::DETALLE).substr(0, 69));
      r.put(at(288, 6), "");
      r.put(w::TIPO_ID, "");
    } else if (!pacientes.read_by_key(id)) {
      r.put(at(288, 9), "");
      r.put(w::PACIENTE, id);
      r.put(w::ID_PACIENTE, "");
      r.put(w::TIPO_ID, "");
    } else {
      const Record& p = pacientes.rec;
      r.put(w::PACIENTE, patient_name(p));
      r.put(w::ID_PACIENTE, braces_blank(p.str(pa::COD)));
      r.put(w::SEXO, braces_blank(p.str(pa::SEXO)) + " ");
      r.put(w::TIPO_ID, braces_blank(p.str(pa::TIPO_ID)));
      r.put(w::EDAD, v.str(fs::EDAD_ELAB));
    }
    // Common fields.
    r.put(w::ESPEC, v.get(fs::ESPEC_ELAB));
    r.put(w::UNID_SERV, v.get(fs::UNSERV));
    std::string authorization = v.str(fs::NRO_AUTOR_ELAB);
    if (rtrim(authorization.substr(0, 20)).empty()) {
      std::string header_authorization = h.str(n::NROAUTORI_NUM);
      r.put(w::NRO_AUTOR, header_authorization);
      r.put(w::AUTORIZ_8, header_authorization.substr(0, 8));
    } else {
      r.put(w::AUTORIZ_8, authorization.substr(0, 8));
      r.put(w::NRO_AUTOR, authorization.substr(0, 20));
    }
    r.put(w::COSTO, v.str(fs::COSTO).substr(0, 2));
    r.put(w::CUM, "");
    Decimal form = h.num(n::FORMACOPAG_NUM);
    if (form == Decimal::whole(2) || form == Decimal::whole(3))
      r.set(w::COPAGO, 0);
    else
      r.set(w::COPAGO, v.num(fs::COPAGO_ESTIM));
    r.put(w::TIPO_COPAGO, v.get(fs::TIPO_COPAGO));
    // The VAT's whole units: twelve integer digits cut to the last ten.
    Decimal vat = v.num(fs::VLR_IVA);
    long long units = vat.abs().to_int() % 10000000000LL;
    pending_vat = Decimal::whole(vat.negative() ? -units : units);
    // Item lines.
    if (cl == 0) {
      for (int i = 1; i <= fs::kItemLines; ++i) medicine_line(v, i);
    } else if (cl == 1) {
      if (v.num(fs::VLR(1)) > Decimal())
        service_line(v, 1);
      else
        surgery_concepts(v);
    } else {
      for (int i = 1; i <= fs::kItemLines; ++i)
        if (!v.num(fs::VLR(i)).is_zero()) service_line(v, i);
    }
  }

  // ---- one invoice ---------------------------------------------------------------------

  void invoice(const std::string& key) {
    if (!numeracion.read_by_key(key)) fail("KQ-1", "01", kIdentifier + "-NUM", "01", "NO EXISTE NUM");
    const Record& h = numeracion.rec;
    int state = static_cast<int>(h.whole(n::ESTADOFE_NUM));
    if (state != 0 && state != 1) return;
    Record& r = area();
    r.put(w::COD_PACI, h.get(n::IDPAC_NUM));
    r.put(w::NOMBRE, h.get(n::PACIENTE_NUM));
    r.put(w::RED_EXTERNA, h.get(n::REDEXTER_NUM));
    if (!tarifas.read_by_key(h.get(n::CONVENIO_NUM))) tarifas.rec.put(rec::tarifas::DESCRIP, "");
    // The payer: its second NIT, when it has one, with its own check digit.
    Record& payer = terceros.rec;
    if (!terceros.read_by_key(h.get(n::NIT_NUM))) {
      payer.set(rec::terceros::NIT_FACTURA, 0);
      payer.put(rec::terceros::DV, "");
    }
    if (payer.num(rec::terceros::NIT_FACTURA).is_zero()) {
      r.put(w::NIT, h.get(n::NIT_NUM));
      r.set(w::DV, payer.num(rec::terceros::DV));
    } else {
      r.put(w::NIT, payer.get(rec::terceros::NIT_FACTURA));
      r.set(w::DV, routines::nit_check_digit(payer.get(rec::terceros::NIT_FACTURA)));
    }
    // The vouchers of the invoice, by their invoice key.
    File facturas(req, rec::FACTURA_SERVICIOS, place_.voucher_file());
    facturas.routine = routine;
    facturas.open_input();
    facturas.rec.put(fs::FACTURA, key);
    if (!facturas.start(3, Relation::GreaterEqual)) fail("KQ-1", "08", kIdentifier, "08", kIdentifier + "-SALUD");
    while (facturas.next() && facturas.rec.get(fs::FACTURA) == key) voucher(facturas.rec);
    facturas.close();
  }

  // The whole preparation, from the control record on; answers the work
  // file's 35-character name.
  std::string run() {
    // The control record, named by the path piece: its first record is read.
    NameField regcont_name = place_.company_root;
    regcont_name.append_path_item(rtrim(asked.path_piece));
    regcont_name.append("KQ-REGCONT.DAT");
    File regcont(req, rec::REGCONT, regcont_name);
    regcont.routine = routine;
    regcont.open_input();
    regcont.next();
    regcont.close();

    for (File* f : {&envios, &grupos, &tablas, &tarifas, &articulos, &cups, &pacientes, &lotes, &atc, &numeracion,
                    &terceros})
      f->open_input();
    create_work_file();

    if (asked.mode == "2") {
      namespace e = rec::envios;
      envios.rec.clear();
      envios.rec.set(e::NUMERO, asked.remittance);
      if (!envios.read_by_key(envios.rec.get(e::NUMERO)))
        fail("KQ-1", "01", kIdentifier + "-ENV", "01", kIdentifier + "-ENV");
      const Record remittance = envios.rec;
      std::set<std::string> done;
      for (size_t i = 1; i <= e::kFacturas; ++i) {
        std::string key = remittance.str(e::factura(i));
        if (remittance.num(at(e::factura(i).offset + 1, 6, Kind::Unsigned)).is_zero()) continue;
        if (!done.insert(key).second) continue;
        invoice(key);
      }
    } else {
      invoice(asked.invoice);
    }
    numeracion.close();
    temp.close();
    std::string name = temp.name.field();
    for (File* f : {&envios, &grupos, &tarifas, &tablas, &cups, &articulos, &pacientes, &lotes, &atc, &terceros})
      f->close();
    return name;
  }
};

}  // namespace

namespace ips::routines {

EBillDataPrepBlock::EBillDataPrepBlock() {
  blank_block(*this);
}

// The routine form: the company record read here, every name under the
// server prefix and the directory.
void E_BILL_DATA_PREP(Request& req, EBillDataPrepBlock& b) {
  Place place;
  place.data_root = NameField(100, std::string_view(b.server, sizeof b.server));
  place.company_root = routine_file_name(std::string_view(b.server, sizeof b.server),
                                         std::string_view(b.directory, sizeof b.directory), "");
  Asked asked{std::string(b.mode, sizeof b.mode), std::string(b.remittance, sizeof b.remittance),
              std::string(b.op, sizeof b.op), std::string(b.invoice, sizeof b.invoice),
              std::string(b.path_piece, sizeof b.path_piece)};
  try {
    File usuarios(req, rec::ARCHIVO_USUARIOS, place.company(rec::ARCHIVO_USUARIOS.default_name));
    usuarios.routine = true;
    usuarios.open_input();
    usuarios.rec.clear();
    usuarios.next();
    usuarios.close();
    Record company = usuarios.rec;
    place.third_parties = company.str(u::ARCHIVO_TERCEROS);
    Prep(req, place, company, asked, true).run();
  } catch (const RoutineFailure& failure) {
    std::memcpy(b.code, failure.status.str().data(), 2);
    move_text(b.message, sizeof b.message, failure.name.substr(0, 70));
  } catch (const PrepFailure& failure) {
    move_text(b.code, sizeof b.code, failure.code);
    move_text(b.message, sizeof b.message, failure.message);
  }
}

}  // namespace ips::routines

#ifndef IPS_EBILL_DATA_PREP_ROUTINE
namespace {

void work(Request& req) {
  Place place{req.company_root(), req.data_root(), req.company().str(u::ARCHIVO_TERCEROS)};
  Asked asked{std::string(req.item("mode")), std::string(req.item("remittance")), std::string(req.item("operator")),
              std::string(req.item("invoice")), std::string(req.item("path-piece"))};
  std::string name = Prep(req, place, req.company(), asked, false).run();
  req.line(routines::convert_answer_line("\"" + name + "\""));
  req.end_list();
}

const Endpoint kEBillDataPrep{"e-bill-data-prep",
                              {kSessionKey, kCompanyDir, kPathPiece, {"mode", 1}, {"remittance", 6}, {"operator", 4},
                               {"invoice", 7}},
                              frames::current({.missing = missing::vali(), .company_record = true}),
                              work,
                              {&rec::REGCONT, &rec::ARCHIVO_ENVIOS, &rec::ARCHIVO_GR_SER, &rec::ARCHIVO_TABLAS,
                               &rec::ARCHIVO_TARIFAS, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_CUPS,
                               &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_LOTE_FARM, &rec::ARCHIVO_ATC,
                               &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_TEMPORAL_FE,
                               &rec::FACTURA_SERVICIOS},
                              {answers::kList},
                              "Prepares the item lines of an invoice, or of a remittance's invoices, in a work file"};
}  // namespace

IPS_MODULE(kEBillDataPrep)
#endif
