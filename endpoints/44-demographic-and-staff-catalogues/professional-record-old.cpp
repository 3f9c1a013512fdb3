// professional-record-old: one professional of the older page set's
// register (ARCHIVO-PROFESIONALES in its 3598-byte form) by its ten-digit
// code, answered as one record of 51 fields joined by "|" with the names of
// the professional's account (ARCHIVO-MAESTROS, key: the account, 7 blanks
// and "4"), division, branch (the shared table of the data root) and five
// specialties; status "00" when found.  A code not on file answers "01"
// with the code and every other field as for a blank record, no master read.
// A master with a blank code, or not on file, gives a blank name; a
// specialty code is looked up also when blank.  An authorised operator of
// four blanks is answered "XXXX", any other with each "*" as "X"; the
// interval and the appointments with their last digit unsigned; the agenda
// form "S" or "N".  A register of another record length is answered as its
// "39".  The tax-page frame: errors through RECIBIDOSTAX, the answer through
// the frameworks page.
#include <string>
#include <vector>

#include "frame/endpoint.h"
#include "records/archivo-division.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-maestros.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-sucur.h"

namespace {
using namespace ips;
namespace p = rec::profesionales_3598;

// The name of the master record whose key is `code`, blank when the code is
// blank, is not on file or `look` is false.
std::string master_name(File& master, std::string_view code, const Field& name, bool look) {
  if (!look || is_blank(code) || !master.read_by_key(code)) return std::string(name.width, ' ');
  return master.rec.str(name);
}

std::string operator_code(std::string_view stored) {
  if (is_blank(stored)) return "XXXX";
  std::string code(stored);
  replace_all(code, '*', 'X');
  return code;
}

void work(Request& req) {
  File profesionales(req, rec::ARCHIVO_PROFESIONALES_3598,
                     req.company_name(rec::ARCHIVO_PROFESIONALES_3598.default_name));
  File maestros(req, rec::ARCHIVO_MAESTROS, req.company_name(rec::ARCHIVO_MAESTROS.default_name));
  File divisiones(req, rec::ARCHIVO_DIVISION, req.company_name(rec::ARCHIVO_DIVISION.default_name));
  File sucursales(req, rec::ARCHIVO_SUCUR, req.data_name("PROG\\DATOS\\KQ-SUCUR.DAT"));
  File especialidades(req, rec::ARCHIVO_ESPECIALIDAD, req.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name));
  for (File* f : {&profesionales, &maestros, &divisiones, &sucursales, &especialidades}) f->open_input();

  const std::string code = unsigned_image(req.item("professional-code"));
  const bool found = profesionales.read_by_key(code);
  Record& r = profesionales.rec;
  if (!found) {
    r.clear();
    r.put(p::IDENTIFICACION, code);
  }
  const std::string account(r.get(p::CTARET));
  std::vector<std::string> fields = {
      found ? "00" : "01",
      r.str(p::DESCRIP),
      r.str(p::IDENTIFICACION),
      r.str(p::DETALLE),
      r.str(p::REGISTRO),
      r.str(p::ATIENDE),
      r.str(p::CONTRATO),
      r.str(p::PORCENT),
      r.str(p::ESTADO),
      account,
      master_name(maestros, account + std::string(7, ' ') + "4", rec::maestros::NOMBRE, found && !is_blank(account)),
      r.str(p::DIVISION),
      master_name(divisiones, r.get(p::DIVISION), rec::division::DESCRIPCION, found),
      r.str(p::SUCURSAL),
      master_name(sucursales, r.get(p::SUCURSAL), rec::sucur::DESCSUC, found),
  };
  for (int i = 1; i <= 7; ++i) fields.push_back(r.str(p::cl(i)));
  for (int j = 1; j <= 5; ++j) {
    const std::string specialty(r.get(p::esp(j)));
    const bool listed = found && especialidades.read_by_key(specialty);
    fields.push_back(specialty);
    fields.push_back(listed ? especialidades.rec.str(rec::especialidad::DESCRIP_ESP) : std::string(70, ' '));
  }
  for (const Field& f : {p::OPERAUT, p::OPERCIRU, p::OPEROTR, p::OPERAUT4, p::OPERAUT5})
    fields.push_back(operator_code(r.get(f)));
  fields.push_back(unsigned_image(r.get(p::INTMIN)));
  fields.push_back(unsigned_image(r.get(p::CITAS)));
  fields.push_back(r.get(p::FORMAGEN) == "S" ? "S" : "N");
  for (const Field& f : {p::SOBREAGEN, p::OPER, p::FECHA, p::FECHAINI, p::HORAINI, p::FECHAFIN, p::HORAFIN,
                         p::DATO_DVD, p::DATO_BIRAD, p::DATO_NORM, p::DATO_ASOCI})
    fields.push_back(r.str(f));

  for (File* f : {&profesionales, &maestros, &divisiones, &sucursales, &especialidades}) f->close();
  std::string answer = fields[0];
  for (size_t i = 1; i < fields.size(); ++i) answer += "|" + fields[i];
  req.answer(answer);
}

const Endpoint kProfessionalRecordOld{
    "professional-record-old",
    {kSessionKey, kCompanyDir, {"path-piece", 2}, {"unused", 4}, {"professional-code", 10}},
    frames::tax_page({.buffer = 1000,
                      .session_kq = true,
                      .create = ConfigCreate::WriteOnUpdate,
                      .create_sets_dot = true,
                      .missing = missing::va(),
                      .all_slashes = true,
                      .description_names = true}),
    work,
    {&rec::ARCHIVO_PROFESIONALES_3598, &rec::ARCHIVO_MAESTROS, &rec::ARCHIVO_DIVISION, &rec::ARCHIVO_SUCUR,
     &rec::ARCHIVO_ESPECIALIDAD},
    {answers::kFrameworksRecord},
    "Answers one professional of the older register with its names"};
}  // namespace

IPS_MODULE(kProfessionalRecordOld)
