// professional-record-view: one professional as a 664-character answer
// record of 50 fields: the record's own fields with the names of its
// withholding account (by the account's first four characters), division,
// branch and first five specialties.  "00" found, "01" not found (the fields
// then of a blank record); a missing name is blank and never changes the
// status.  Plain answers go through the frameworks page.
#include "frame/endpoint.h"
#include "records/archivo-division.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-maestros.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-sucur.h"

namespace {
using namespace ips;
namespace p = rec::profesionales;

constexpr Item kCode{"professional", 10};

// An operator field: four blanks give "XXXX"; every "*" is an "X".
std::string operator_field(std::string_view stored) {
  std::string v = is_blank(stored) ? "XXXX" : fit(stored, 4);
  replace_all(v, '*', 'X');
  return v;
}

std::string name_of(File& f, std::string_view key, const Field& name) {
  return f.read_by_key(key) ? f.rec.str(name) : std::string(name.width, ' ');
}

void work(Request& req) {
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  File maestros(req, rec::ARCHIVO_MAESTROS, req.company_name(rec::ARCHIVO_MAESTROS.default_name, 60));
  File division(req, rec::ARCHIVO_DIVISION, req.company_name(rec::ARCHIVO_DIVISION.default_name, 60));
  File sucur(req, rec::ARCHIVO_SUCUR, req.company_name(rec::ARCHIVO_SUCUR.default_name, 60));
  File especialidad(req, rec::ARCHIVO_ESPECIALIDAD, req.data_name("\\PROG\\DATOS\\KQ-ARCHESP.DAT", 60));
  for (File* f : {&profesionales, &maestros, &division, &sucur, &especialidad}) f->open_input();

  const std::string code = unsigned_image(fit(req.item(kCode.name), 10));
  std::string status = "00";
  if (!profesionales.read_by_key(code)) {
    status = "01";
    profesionales.rec.clear();
    profesionales.rec.put(p::IDENTIFICACION, code);
  }
  const Record& r = profesionales.rec;

  std::vector<std::string> a{status, r.str(p::DESCRIP), r.str(p::DETALLE), r.str(p::REGISTRO), r.str(p::ATIENDE),
                             r.str(p::CONTRATO), r.str(p::PORCENT), r.str(p::ESTADO)};
  // The account: its first four characters, named by the account of those
  // four, seven blanks and "4".
  const std::string account = r.str(p::CTARET).substr(0, 4);
  a.push_back(account);
  a.push_back(is_blank(account) ? std::string(30, ' ')
                                : name_of(maestros, rec::maestros::auxiliary_key(fit(account, 11)),
                                          rec::maestros::NOMBRE));
  const std::string div = r.str(p::DIVISION);
  a.push_back(div);
  a.push_back(is_blank(div) ? std::string(20, ' ') : name_of(division, div, rec::division::DESCRIPCION));
  const std::string branch = r.str(p::SUCURSAL);
  a.push_back(branch);
  a.push_back(is_blank(branch) ? std::string(20, ' ') : name_of(sucur, branch, rec::sucur::DESCSUC));
  for (int i = 1; i <= 7; ++i) a.push_back(r.str(p::cl(i)));
  for (int j = 1; j <= 5; ++j) {
    a.push_back(r.str(p::esp(j)));
    a.push_back(name_of(especialidad, r.get(p::esp(j)), rec::especialidad::DESCRIP_ESP));
  }
  for (const Field& f : {p::OPERAUT, p::OPERCIRU, p::OPEROTR, p::OPERAUT4, p::OPERAUT5})
    a.push_back(operator_field(r.get(f)));
  a.push_back(unsigned_image(r.get(p::INTMIN)));
  a.push_back(unsigned_image(r.get(p::CITAS)));
  a.push_back(r.get(p::FORMAGEN) == "S" ? "S" : "N");
  for (const Field& f : {p::SOBREAGEN, p::OPER, p::FECHA, p::FECHAINI, p::HORAINI, p::FECHAFIN, p::HORAFIN,
                         p::DATO_DVD, p::DATO_BIRAD, p::DATO_NORM, p::DATO_ASOCI})
    a.push_back(r.str(f));

  std::string answer;
  for (const std::string& field : a) answer += (answer.empty() ? "" : "|") + field;
  for (File* f : {&profesionales, &maestros, &division, &sucur, &especialidad}) f->close();
  req.answer_through(answer, "..\\..\\FRAMEWORKS\\PAGINAS\\RECIBIDOS.ASPX");
}

// The web configuration's and the session's error answers name the file
// description.
const Endpoint kProfessionalRecordView{
    "professional-record-old", {kSessionKey, kCompanyDir, {"path-piece", 2}, {"unused", 4}, kCode},
    frames::current({.buffer = 1000,
                     .create = ConfigCreate::WriteOnOutput,
                     .create_sets_dot = true,
                     .missing = missing::vali(),
                     .all_slashes = true,
                     .description_names = true}),
    work,
    {&rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_MAESTROS, &rec::ARCHIVO_DIVISION, &rec::ARCHIVO_SUCUR,
     &rec::ARCHIVO_ESPECIALIDAD},
    {answers::kFrameworksRecord},
    "Answers one professional of the register"};
}  // namespace

IPS_MODULE(kProfessionalRecordView)
