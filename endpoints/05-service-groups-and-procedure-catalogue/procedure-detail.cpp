// procedure-detail: one procedure of the catalogue (ARCHIVO-CUPS) as the JSON
// list "CUPS" with one element: the stored fields at full width, the texts of
// its type and co-payment class, and the names that the division, third-party,
// account and cost-centre files give to the codes it holds (or a fixed
// not-found text).  The element goes out in six lines; the ledger accounts are
// the list "CTA_CONTAB" of six elements, the last three blank.
//
// The older build procedure-record-view-old answers the record
// alone, one JSON object in one line, and looks nothing up; a code not on
// file is answered with "ESTADO" "01", the requested code and blanks.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-costo.h"
#include "records/archivo-cups.h"
#include "records/archivo-division.h"
#include "records/archivo-maestros.h"
#include "records/archivo-terceros.h"

namespace {
using namespace ips;
namespace c = rec::cups;

// The older build: the record alone, one object in one line.
void record_alone(Request& req) {
  File cups(req, rec::ARCHIVO_CUPS, req.data_name("/PROG/DATOS/KQ-ARCHCUPS.DAT"));
  cups.open_input();
  cups.rec.clear();
  cups.rec.put(c::LLAVE, req.item("procedure-code").substr(0, 12));
  const bool found = cups.read();
  cups.close();

  // A code not on file: its key and blanks.
  Record p(rec::ARCHIVO_CUPS);
  p.clear();
  if (found) {
    p.assign(cups.rec.bytes());
  } else {
    p.put(c::LLAVE, req.item("procedure-code").substr(0, 12));
  }
  // The description's own quotes and stars go out as blanks; a blank or zero
  // type as "1", a blank co-payment class as "3".
  std::string description = p.str(c::DESCRIP);
  replace_all(description, '*', ' ');
  std::string type, copay = p.str(c::COPAGO);
  if (found) {
    type = p.whole(c::TIPO_CUPS) == 0 ? "1" : digits(p.whole(c::TIPO_CUPS), 1);
    if (is_blank(copay)) copay = "3";
  }

  // The three accounts, separated by a comma and two blanks.
  std::string accounts;
  for (const Field& f : {c::CTA_CONTAB_1, c::CTA_CONTAB_2, c::CTA_CONTAB_3}) {
    std::string a = p.str(f);
    if (!accounts.empty()) accounts += ",  ";
    JsonElement account;
    account.pair("MAY_CUP", a.substr(0, 4), 4).pair("SCTA_CUP", a.substr(4, 2), 2);
    account.pair("CTA_CONTAB_CUP", a, 11).pair("AUXIL_CUP", a.substr(6, 5), 5);
    accounts += account.closed();  // the separators are the list's own
  }

  const Spacing one{.after_colon = 1};
  JsonElement e;
  e.pair("LLAVE", p, c::LLAVE).pair("DESCRIP", description, 100);
  e.literal(",\"LLAVE_ALT\":[\"" + json_text(fit(type, 9)) + "\",\"" + json_text(p.get(c::ABREVE)) + "\"]");
  e.literal(",\"CTA_CONTAB\":[" + accounts + " ]");
  e.pair("DIV1", p, c::DIV1).pair("DIV2", p, c::DIV2).pair("COPAGO", copay, 1).pair("NOPOS", p, c::NOPOS);
  e.pair("DURACION", p, c::DURACION).pair("NIVEL", p, c::NIVEL).pair("NIT_OTR", p, c::NIT_OTR);
  e.pair("MED_100", p, c::MED_100).pair("CTA_OTR", p, c::CTA_OTR).pair("DIAGN", p, c::DIAGN);
  e.pair("SEXO", p, c::SEXO).pair("EDAD_MIN", p, c::EDAD_MIN).pair("EDAD_MAX", p, c::EDAD_MAX);
  e.pair("UND_EDAD", p, c::UND_EDAD).pair("COSTO", p, c::COSTO).pair("PORC_CL", p, c::PORC_CL);
  e.pair("PORC_OTR", p.get(c::PORC_OTR), 5).pair("CIS", p, c::CIS).pair("OPER_ELAB", p, c::OPER_ELAB);
  e.pair("FECHA_ELAB", p, c::FECHA_ELAB).pair("HORA_ELAB", p, c::HORA_ELAB);
  e.pair("OPER_MOD", p, c::OPER_MOD, one).pair("FECHA_MOD", p, c::FECHA_MOD, one);
  e.pair("HORA_MOD", p, c::HORA_MOD, one).pair("ESTADO", found ? "00" : "01", 2, one);
  req.line(fit(e.text(' '), 900));
  req.end_list();
}

std::string type_text(long long type) {
  switch (type) {
    case 1: return "1 - CIRUGIA";
    case 2: return "2 - LABORATORIO";
    case 3: return "3 - RX-ECOGRAFIAS";
    case 4: return "4 - OTROS SERVICIOS";
    case 5: return "5 - CONSULTAS Y TERA";
    case 7: return "7 - PROMOCION Y PREV";
    default: return "";
  }
}

std::string copay_text(std::string_view cls) {
  if (cls == "1") return "1 - COPAGO";
  if (cls == "2") return "2 - CUOTA MODER";
  if (cls == "3") return "3 - NO APLICA";
  return "";
}

// The account elements of one line: major account, sub-account, the whole
// account and the auxiliary; the first element's major account stands four
// blanks after its colon, the others' one.
std::string accounts_line(const std::string (&accounts)[3]) {
  std::string out;
  for (int i = 0; i < 3; ++i) {
    const std::string& a = accounts[i];
    JsonElement e;
    e.pair("MAY_CUP", a.substr(0, 4), 4, {.after_colon = i == 0 ? 4u : 1u})
        .pair("SCTA_CUP", a.substr(4, 2), 2)
        .pair("CTA_CONTAB_CUP", a, 11)
        .pair("AUXIL_CUP", a.substr(6, 5), 5);
    if (i > 0) out += ',';
    out += e.closed();
  }
  return out;
}

void work(Request& req) {
  File cups(req, rec::ARCHIVO_CUPS, req.data_name("/PROG/DATOS/KQ-ARCHCUPS.DAT"));
  File costo(req, rec::ARCHIVO_COSTO, req.company_name(rec::ARCHIVO_COSTO.default_name));
  File maestros(req, rec::ARCHIVO_MAESTROS, req.company_name(rec::ARCHIVO_MAESTROS.default_name));
  File division(req, rec::ARCHIVO_DIVISION, req.company_name(rec::ARCHIVO_DIVISION.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.company_name(rec::ARCHIVO_TERCEROS.default_name));
  cups.open_input();
  costo.open_input();
  maestros.open_input();
  division.open_input();
  terceros.open_input();
  auto close_all = [&] {
    cups.close();
    costo.close();
    maestros.close();
    division.close();
    terceros.close();
  };

  JsonList list(req, "CUPS");

  cups.rec.clear();
  cups.rec.put(c::LLAVE, req.item("procedure-code").substr(0, 12));
  if (!cups.read()) {
    close_all();
    req.fail_kq1("01");
  }
  const Record& p = cups.rec;

  // A division's name: blank code, no read; not on file, its own text.
  auto division_name = [&](const Field& code, std::string_view missing) -> std::string {
    if (is_blank(p.get(code))) return "";
    division.rec.clear();
    division.rec.put(rec::division::CODIGO, p.get(code));
    if (!division.read()) return std::string(missing);
    return division.rec.str(rec::division::DESCRIPCION).substr(0, 15);
  };
  std::string div1 = division_name(c::DIV1, "NO EXISTE DIVIS");
  std::string div2 = division_name(c::DIV2, std::string(15, '*'));

  // The other share's third party: zero (or blank) means none.
  std::string third;
  Decimal nit = p.num(c::NIT_OTR);
  if (!nit.is_zero()) {
    terceros.rec.clear();
    terceros.rec.set(rec::terceros::NIT, nit);
    third = terceros.read() ? terceros.rec.str(rec::terceros::NOMBRE) : "NO EXISTE TERCENO EXISTE TERCENO EXISTE TERCENO EX";
  }

  // The other share's account, read at auxiliary level.
  std::string account_name;
  if (!is_blank(p.get(c::CTA_OTR))) {
    maestros.rec.clear();
    maestros.rec.put(rec::maestros::LLAVE, rec::maestros::auxiliary_key(p.get(c::CTA_OTR)));
    account_name = maestros.read() ? maestros.rec.str(rec::maestros::NOMBRE) : "NO EXISTE CTAMAE";
  }

  std::string cost_name = "NO EXISTE COSTO";
  if (!is_blank(p.get(c::COSTO))) {
    costo.rec.clear();
    costo.rec.put(rec::costo::CODIGO, p.get(c::COSTO));
    if (costo.read()) cost_name = costo.rec.str(rec::costo::NOMBRE);
  }

  const std::string med = is_blank(p.get(c::MED_100)) ? std::string(1, 'N') : p.str(c::MED_100);

  // The element's stored fields at their full widths.
  JsonElement first;
  first.pair("LLAVE", p, c::LLAVE)
      .pair("DESCRIP", p.get(c::DESCRIP), 100)
      .pair("TIPO_CUPS", type_text(p.whole(c::TIPO_CUPS)), 20, {.after_colon = 3})
      .pair("ABREVE", p, c::ABREVE, {.after_colon = 1})
      .pair("DIV1", p, c::DIV1)
      .pair("DESCRIP_DIV1", div1, 15)
      .pair("DIV2", p, c::DIV2)
      .pair("DESCRIP_DIV2", div2, 15)
      .pair("COPAGO", copay_text(p.get(c::COPAGO)), 15)
      .pair("NOPOS", p, c::NOPOS)
      .pair("DURACION", p, c::DURACION)
      .pair("NIVEL", p, c::NIVEL)
      .pair("NIT_OTR", p, c::NIT_OTR)
      .pair("DESCRIP_NIT", third, 50, {.after_colon = 4})
      .pair("MED_100", med, 1)
      .pair("CTA_OTR", p, c::CTA_OTR)
      .pair("NOMBRE_MAE", account_name, 30)
      .pair("DIAGN", p, c::DIAGN)
      .pair("SEXO", p, c::SEXO)
      .pair("EDAD_MIN", p, c::EDAD_MIN)
      .pair("EDAD_MAX", p, c::EDAD_MAX)
      .pair("UND_EDAD", p, c::UND_EDAD)
      .pair("COSTO", p, c::COSTO)
      .pair("DESCRIPCOSTO", cost_name, 20);

  // The other share's percentage: "12.50", " 5.50", "  .50", blank at zero;
  // a sign carried in the last digit is not shown.
  JsonElement second = JsonElement::continued();
  second.pair("PORC_CL", p, c::PORC_CL)
      .pair("PORC_OTR", edit(p.num(c::PORC_OTR), "ZZ.ZZ"), 5)
      .pair("CIS", p, c::CIS)
      .pair("OPER_ELAB", p, c::OPER_ELAB)
      .pair("FECHA_ELAB", p, c::FECHA_ELAB)
      .pair("HORA_ELAB", p, c::HORA_ELAB)
      .pair("OPER_MOD", p, c::OPER_MOD, {.after_colon = 1})
      .pair("FECHA_MOD", p, c::FECHA_MOD, {.after_colon = 1})
      .pair("HORA_MOD", p, c::HORA_MOD, {.after_colon = 1})
      .pair("ESTADO", "00", 2, {.after_colon = 1})
      .literal(",\"CTA_CONTAB\":[");

  const std::string accounts[3] = {p.str(c::CTA_CONTAB_1), p.str(c::CTA_CONTAB_2), p.str(c::CTA_CONTAB_3)};
  const std::string blank[3] = {fit("", 11), fit("", 11), fit("", 11)};

  // The element goes out in lines of its own: the two lines of fields, the
  // accounts, the blank accounts, and the closing of both lists.
  list.send(first.pairs() + ",");
  list.send(second.pairs());
  list.send(accounts_line(accounts) + ",");
  list.send(accounts_line(blank) + " ");
  list.send("]}]}");

  close_all();
  req.end_list();
}

const Endpoint kProcedureDetail{"procedure-detail", {kSessionKey, kCompanyDir, kPathPiece, {"procedure-code", 15}},
                                frames::current({.create = ConfigCreate::WriteOnUpdate,
                                                 .missing = missing::kq2_identified(),
                                                 .all_slashes = true}),
                                work,
                                {&rec::ARCHIVO_CUPS, &rec::ARCHIVO_COSTO, &rec::ARCHIVO_MAESTROS,
                                 &rec::ARCHIVO_DIVISION, &rec::ARCHIVO_TERCEROS},
                                {answers::kList},
                                "Answers one record of the procedure catalogue"};
const Endpoint kProcedureRecordViewOld{"procedure-record-view-old",
                                       {kSessionKey, kCompanyDir, kPathPiece, {"procedure-code", 15}},
                                       frames::of_2020_long_message({.buffer = 1000,
                                                                     .create = ConfigCreate::WriteOnUpdate,
                                                                     .missing = missing::kq2_identified(),
                                                                     .all_slashes = true}),
                                       record_alone,
                                       {&rec::ARCHIVO_CUPS},
                                       {answers::kList},
                                       "Answers one record of the procedure catalogue (older build)"};
}  // namespace

#ifdef IPS_OLD
IPS_MODULE(kProcedureRecordViewOld)
#else
IPS_MODULE(kProcedureDetail)
#endif
