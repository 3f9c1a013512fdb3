// professional-list: the full register entry of one professional as the list
// "PERSATI" of exactly one element: the record's fields, the names of its
// withholding account, division, branch and first five specialties, the
// withholding major account of the company's type, and the weekly timetable
// as the nested list "TABLA".  A code that no professional carries is
// answered from an empty record.  The answer is always eleven lines: the
// opening, the element cut into two lines (after the last pair that ends
// within the line's 1024 characters), seven days and the closing; each line
// goes through the answer-line conversion.
//
// Installation settings: data-flag-clients and full-schedule-clients, the
// company tax numbers for which the four data flags are answered and for
// which a day whose first shift starts at "0000" is still answered (none by
// default); withholding-major-account ("2365") and
// withholding-major-account-4-6 ("2436", companies of type "4" or "6").
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/setting_lists.h"
#include "records/archivo-division.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-maestros.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-sucur.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace p = rec::profesionales;

constexpr Item kCode{"professional", 10};
constexpr size_t kElementLine = 1024;

void send(Request& req, std::string_view text) {
  req.line(routines::convert_answer_line(text, routines::line_form::kStandard));
}

// The requested code with its leading zeros as blanks; ten zeros give blanks.
std::string zero_suppressed(std::string code) {
  for (char& c : code) {
    if (c != '0') break;
    c = ' ';
  }
  return code;
}

// An operator field: four blanks, or a double quote and three blanks, give
// "XXXX"; every "*" is an "X".
std::string operator_field(std::string_view stored) {
  std::string v = fit(stored, 4);
  if (v == "    " || v == "\"   ") v = "XXXX";
  replace_all(v, '*', 'X');
  return v;
}

// The name of a looked-up record, blank when there is none.
std::string name_of(File& f, std::string_view key, const Field& name) {
  return f.read_by_key(key) ? f.rec.str(name) : std::string();
}

struct Company {
  bool data_flags;
  bool full_schedule;
  std::string major_account;
};

Company company_of(Request& req) {
  Decimal nit = req.company().num(rec::usuarios::NIT);
  std::string type = req.company().str(rec::usuarios::TIPO_EMPRESA);
  return {listed_number(Request::setting("data-flag-clients", ""), nit),
          listed_number(Request::setting("full-schedule-clients", ""), nit),
          type == "4" || type == "6" ? Request::setting("withholding-major-account-4-6", "2436")
                                     : Request::setting("withholding-major-account", "2365")};
}

struct Lookups {
  File& maestros;
  File& especialidad;
  File& division;
  File& sucur;
};

// The element: 1308 characters, every value at its full width.
std::string element(const Record& r, std::string_view code, const Company& company, Lookups& l) {
  std::string account = r.str(p::CTARET);
  std::string account_name =
      is_blank(account) ? "" : name_of(l.maestros, rec::maestros::auxiliary_key(account), rec::maestros::NOMBRE);
  std::string division = r.str(p::DIVISION);
  std::string division_name =
      is_blank(division) ? "" : name_of(l.division, division, rec::division::DESCRIPCION);
  std::string branch = r.str(p::SUCURSAL);
  std::string branch_name = is_blank(branch) ? "" : name_of(l.sucur, branch, rec::sucur::DESCSUC);
  auto flag = [&](const Field& f) { return company.data_flags ? r.str(f) : std::string(" "); };

  JsonElement e;
  e.pair("IDENTIFICACION", zero_suppressed(std::string(code)), 10)
      .pair("DESCRIP", r, p::DESCRIP)
      .pair("DETALLE", r, p::DETALLE)
      .pair("REGISTRO", r, p::REGISTRO)
      .pair("MAYORRET", company.major_account, 4)
      .pair("ATIENDE", r, p::ATIENDE)
      .pair("CONTRATO", r, p::CONTRATO)
      .pair("PORCENT", r, p::PORCENT)
      .pair("ESTADO", r, p::ESTADO)
      .pair("CTARET", r, p::CTARET)
      .pair("NOMCTA", account_name, 30)
      .pair("DIVISION", r, p::DIVISION)
      .pair("DESCDIV", division_name, 20)
      .pair("SUCURSAL", r, p::SUCURSAL)
      .pair("DESCSUC", branch_name, 20);
  for (int i = 1; i <= 7; ++i) e.pair(p::cl(i).name, r, p::cl(i));
  for (int j = 1; j <= 5; ++j) {
    const Field f = p::esp(j);
    std::string specialty = name_of(l.especialidad, r.get(f), rec::especialidad::DESCRIP_ESP);
    e.pair(f.name, r, f, {.after_colon = j >= 4 ? 4u : 0u});
    e.pair(std::string("DESCESP") + std::to_string(j), specialty, 70);
  }
  for (const Field& f : {p::OPERAUT, p::OPERCIRU, p::OPEROTR, p::OPERAUT4, p::OPERAUT5})
    e.pair(f.name, operator_field(r.get(f)), 4);
  e.pair("INTMIN", r, p::INTMIN)
      .pair("CITAS", r, p::CITAS)
      .pair("FORMAGEN", r.get(p::FORMAGEN) == "S" ? "S" : "N", 1)
      .pair("SOBREAGEN", r, p::SOBREAGEN)
      .pair("RANGO", r, p::RANGO)
      .pair("OPER", r, p::OPER)
      .pair("FECHA", r, p::FECHA)
      .pair("FECHAINI", r, p::FECHAINI)
      .pair("HORAINI", r, p::HORAINI)
      .pair("FECHAFIN", r, p::FECHAFIN)
      .pair("HORAFIN", r, p::HORAFIN)
      .pair("DATO_DVD", flag(p::DATO_DVD), 1)
      .pair("DATO_BIRAD", flag(p::DATO_BIRAD), 1)
      .pair("DATO_NORM", flag(p::DATO_NORM), 1)
      .pair("DATO_ASOCI", flag(p::DATO_ASOCI), 1)
      .literal(",\"TABLA\":[");
  return e.pairs();  // the element goes on with the day list
}

// One day of the timetable: 293 characters with the "," (days 1 to 6) or
// blank (day 7) after it.  A day whose first shift starts at "0000" is
// answered blank, unless the company has the full schedule.
std::string day(const Record& r, int d, const Company& company) {
  const bool shown = r.get(p::horaing(d, 1)) != "0000" || company.full_schedule;
  auto v = [&](const Field& f) { return shown ? r.get(f) : std::string_view(); };
  JsonElement e;
  for (int s = 1; s <= p::kShifts; ++s) {
    // The start of the first shift alone has no blank after its colon.
    e.pair(p::sucursal(d, s).name, v(p::sucursal(d, s)), 2)
        .pair(p::horaing(d, s).name, v(p::horaing(d, s)), 4, {.after_colon = s == 1 ? 0u : 1u})
        .pair(p::horaret(d, s).name, v(p::horaret(d, s)), 4, {.after_colon = 1})
        .pair(p::intmintab(d, s).name, v(p::intmintab(d, s)), 2);
  }
  return e.text(d < p::kDays ? ',' : ' ');
}

void work(Request& req) {
  const Company company = company_of(req);
  File maestros(req, rec::ARCHIVO_MAESTROS, req.company_name(rec::ARCHIVO_MAESTROS.default_name));
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  File especialidad(req, rec::ARCHIVO_ESPECIALIDAD, req.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name));
  File division(req, rec::ARCHIVO_DIVISION, req.company_name(rec::ARCHIVO_DIVISION.default_name));
  File sucur(req, rec::ARCHIVO_SUCUR, req.company_name(rec::ARCHIVO_SUCUR.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  for (File* f : {&maestros, &profesionales, &especialidad, &division, &sucur, &terceros}) f->open_input();

  send(req, "{\"PERSATI\":[");
  const std::string code = unsigned_image(fit(req.item(kCode.name), 10));
  profesionales.rec.initialize();
  if (!profesionales.read_by_key(code)) {
    profesionales.rec.initialize();
    profesionales.rec.put(p::IDENTIFICACION, code);
  }
  const Record r = profesionales.rec;

  Lookups lookups{maestros, especialidad, division, sucur};
  const std::string text = element(r, code, company, lookups);
  for (std::string_view line : lines_at_members(text, kElementLine)) send(req, line);
  for (int d = 1; d <= p::kDays; ++d) send(req, day(r, d, company));
  send(req, "]}]}");

  for (File* f : {&maestros, &profesionales, &especialidad, &division, &sucur, &terceros}) f->close();
  req.set_cnv("statuscode", "00");
  req.set_cnv("programa-id", "professional-suite");
  req.send("..\\PAGINAS\\RECIBIDOSLISTADO.ASPX");
}

const Endpoint kProfessionalList{
    "professional-list", {kSessionKey, kCompanyDir, kPathPiece, kCode},
    frames::current({.create = ConfigCreate::WriteOnOutput, .missing = missing::kq2_identified(), .company_record = true}),
    work,
    {&rec::ARCHIVO_MAESTROS, &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_DIVISION,
     &rec::ARCHIVO_SUCUR, &rec::ARCHIVO_TERCEROS},
    {answers::kList},
    "Answers the complete register entry of one professional as a list"};
}  // namespace

IPS_MODULE(kProfessionalList)
