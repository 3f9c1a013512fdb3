// voucher-entry-support, option "8": the tariff entry of a service line
// (the table of item 14 and the service code of item 10) with its
// procedure's data, answered as one object, then checked against the
// patient (item 11, age item 12), the invoice (item 13) and the rules of
// particular companies.  The object goes out before the checks that follow
// it; a refusal then answers the error page alone.
//
//   "01" invoice, patient or tariff entry not on file; "7R" an entry whose
//   description begins with "*" (and, for the companies of the setting
//   hidden-procedure-companies, such a procedure); "9R" a procedure not in
//   the catalogue; "74" a procedure of another sex or age; "8J" one of
//   another care level than the invoice's; "5L" the CIS rule of the
//   companies of cis-companies.
//
// An invoice key that begins with "C" or "E" is not looked up: its level
// and CIS mark count as blank.  The procedure is looked up with its first
// six characters (the rest blank) unless the company is one of
// full-code-companies or the service group one of full-code-service-groups.
#include "endpoints/11-service-voucher-capture/entry-support.h"
#include "frame/setting_lists.h"
#include "records/archivo-cups.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-usuarios.h"

namespace ips::entry {
namespace t = rec::tablas;
namespace c = rec::cups;

namespace {
// Whether the company's tax number is in a list of tax numbers.
bool company_listed(Request& req, const std::string& list) {
  return listed_number(list, req.company().num(rec::usuarios::NIT));
}

// A procedure's age limit, read with its sign: zero or less is no limit.
Decimal age_limit(const Record& r, const Field& f) {
  Field s = f;
  s.kind = Kind::Signed;
  return r.num(s);
}

// The age checks: the patient's age `n` in the unit `u` against the
// procedure's limits in the unit `U`.  Units that differ refuse only the
// pairs in which the patient's unit cannot be compared in the right sense.
bool age_refused(const Record& procedure, char u, const Decimal& n) {
  const char unit = procedure.get(c::UND_EDAD)[0];
  const Decimal min = age_limit(procedure, c::EDAD_MIN), max = age_limit(procedure, c::EDAD_MAX);
  const Decimal zero(0, 0);
  if (min > zero) {
    if (u == unit) {
      if (n < min) return true;
    } else if (unit == 'A' || (unit == 'M' && u == 'D')) {
      return true;
    }
  }
  if (max > zero) {
    if (u == unit) {
      if (n > max) return true;
    } else if (unit == 'D' || (unit == 'M' && u == 'A')) {
      return true;
    }
  }
  return false;
}
}  // namespace

void service_price(Request& req) {
  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  tablas.open_input();
  cups.open_input();
  pacientes.open_input();
  numeracion.open_input();

  // The invoice, the patient, the tariff entry.
  std::string_view invoice = req.item(kInvoice.name);
  const bool invoice_read = invoice[0] != 'C' && invoice[0] != 'E';
  numeracion.rec.clear();
  if (invoice_read && !numeracion.read_by_key(invoice)) req.fail_kq1("01");
  if (!pacientes.read_by_key(req.item(kPatient.name))) req.fail_kq1("01");
  const std::string service = std::string(req.item(kCode18.name).substr(0, 12));
  if (!tablas.read_by_key(std::string(req.item(kCode3.name)) + service)) req.fail_kq1("01");
  const Record& entry = tablas.rec;
  if (entry.get(t::DESCRIPTAB)[0] == '*') req.fail_kq1("7R");

  // The procedure.
  std::string key = service;
  if (!company_listed(req, Request::setting("full-code-companies", "")) &&
      !listed_code(Request::setting("full-code-service-groups", "XX,F5,F6,F7,E8,E9,D8,D9,AU,F8,FS,P0,60,10,F9"),
                   entry.get(t::GRSERTAB)))
    key = fit(key.substr(0, 6), 12);
  if (!cups.read_by_key(key)) req.fail_kq1("9R");
  const Record& procedure = cups.rec;

  ProcedureObject p;
  p.descripcion = entry.str(t::DESCRIPTAB);
  p.grser = entry.str(t::GRSERTAB);
  p.monto = amount_15(entry.num(t::MONTO));
  p.formaliq = entry.str(t::FORMA_LIQ);
  p.incremen = entry.str(t::INCREM);
  p.codtab = entry.str(t::CODTAB);
  p.cdser = entry.str(t::CDSER);
  p.llavetipo = entry.str(t::LLAVE).substr(0, 3);
  p.codpaqint = entry.str(t::CODPAQINT);
  p.codser = " " + entry.str(t::CODSERTAB);
  p.nivel = procedure.str(c::NIVEL);
  p.cis = procedure.str(c::CIS);
  p.ocultar = procedure.str(c::DESCRIP).substr(0, 1);
  p.sexo = procedure.str(c::SEXO);
  p.unidadedad = procedure.str(c::UND_EDAD);
  p.edadmin = procedure.str(c::EDAD_MIN);
  p.edadmax = procedure.str(c::EDAD_MAX);
  p.div2 = procedure.str(c::DIV2);
  p.division = procedure.str(c::DIV1);
  p.diagn = procedure.str(c::DIAGN);
  p.copagomod = procedure.str(c::COPAGO);
  p.descripcup = procedure.str(c::DESCRIP);
  req.line(procedure_line(p));

  // The checks.
  std::string_view sex = procedure.get(c::SEXO);
  if (sex != " " && sex != pacientes.rec.get(rec::pacientes::SEXO)) req.fail_kq1("74");
  std::string_view age = req.item(kAge.name);
  if (age_refused(procedure, age[0], read_signed(age.data() + 1, 3, 0))) req.fail_kq1("74");
  std::string_view level = numeracion.rec.get(rec::numeracion::NIVELCUPS_NUM);
  if (invoice_read && level != "*" && level != " " && level != procedure.get(c::NIVEL)) req.fail_kq1("8J");
  std::string cis = procedure.str(c::CIS);
  if (cis == " " || cis == "0") cis = "N";
  if (company_listed(req, Request::setting("hidden-procedure-companies", "")) && procedure.get(c::DESCRIP)[0] == '*')
    req.fail_kq1("7R");
  if (company_listed(req, Request::setting("cis-companies", "")) &&
      numeracion.rec.get(rec::numeracion::CIS_NUM) == "S" && cis == "N")
    req.fail_kq1("5L");
  req.end_list();
}

}  // namespace ips::entry
