// displaced-person-list: one person of the company's displaced-persons
// register (ARCHIVO-DESPLAZADOS) by identification, as the JSON list
// "DESPLAZADO" of one entry with the names of both cities (ARCHIVO-CIUDAD);
// a city not on file is answered as its code and 15 blanks.  The entry is a
// star-quote line: its "*" become quotes, the stored values go out by the
// frame's JSON value rule (a stored "*" stays "*").  A person not on file is
// answered "KQ-1" / "01" after the opening line.  The two files' errors carry
// the identifier as text and the file's name as detail.
#include <string>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-desplazados.h"

namespace {
using namespace ips;
namespace d = rec::desplazados;

// The city's name, or its code and 15 blanks when it is not on file.
std::string city_name(File& ciudades, std::string_view code) {
  ciudades.rec.clear();
  if (!ciudades.read_by_key(code)) return fit(code, 20);
  return ciudades.rec.str(rec::ciudad::NOMBRE);
}

void work(Request& req) {
  File reg(req, rec::ARCHIVO_DESPLAZADOS, req.company_name(rec::ARCHIVO_DESPLAZADOS.default_name));
  File ciudades(req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name));
  for (File* f : {&reg, &ciudades}) {
    f->error_text = req.identifier();
    f->error_detail = f->name.field();
  }
  reg.open_input();
  ciudades.open_input();

  req.star_line("{*DESPLAZADO*:[");
  reg.rec.clear();
  if (!reg.read_by_key(req.item("cedula"))) req.fail_kq1("01");
  const Record& r = reg.rec;
  auto v = [&](const Field& f) { return star_text(r.get(f)); };
  std::string lugar = city_name(ciudades, r.get(d::LUGAR));
  std::string ciudesp = city_name(ciudades, r.get(d::CIUDESP));
  std::string entry = "{*ESTADO*:*00*,*PRIAPELLIDO*:*" + v(d::PRIAPELLIDO) + "*,*SEGAPELLIDO*:*" +
                      v(d::SEGAPELLIDO) + "*,*PRINOMBRE*:*" + v(d::PRINOMBRE) + "*,*SEGNOMBRE*:*" +
                      v(d::SEGNOMBRE) + "*,*LUGAR*:*" + v(d::LUGAR) + "*,*DESCRIPLUGAR*:*" + star_text(lugar) +
                      "*,*SITIO*:*" + v(d::SITIO) + "*,*CIUDESP*:*" + v(d::CIUDESP) + "*,*DESCRIPCIUDESP*:*" +
                      star_text(ciudesp) + "*,*ZONADESP*:*" + v(d::ZONADESP) + "*,*FECHADESP*:*" +
                      v(d::FECHADESP) + "*,*FUNC*:*" + v(d::FUNC) + "*,*EXPLOS*:*" + v(d::EXPLOS) +
                      "*,*INCEND*:*" + v(d::INCEND) + "*,*DESPLAZ*:*" + v(d::DESPLAZ) + "*}";
  req.star_line(entry);
  req.line("]}");
  reg.close();
  ciudades.close();
  req.end_list();
}

const Endpoint kDisplacedPersonList{
    "displaced-person-list",
    {kSessionKey, kCompanyDir, {"path-piece", 2}, {"cedula", 15}, {"unused", 4}},
    frames::current({.buffer = 100,
                     .create = ConfigCreate::WriteOnOutput,
                     .missing = missing::vali(),
                     .all_slashes = true,
                     .description_names = true}),
    work,
    {&rec::ARCHIVO_DESPLAZADOS, &rec::ARCHIVO_CIUDAD},
    {answers::kList},
    "Lists the displaced-persons register"};
}  // namespace

IPS_MODULE(kDisplacedPersonList)
