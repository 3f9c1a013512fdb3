// school-with-city-view: one school of the school register
// (ARCHIVO-COLEGIOS) with the name of its city from the city master
// (ARCHIVO-CIUDAD), as one 151-character answer: "00" when both are found,
// "01" otherwise, the requested code, the school's fields as stored, the
// city code looked up and the city's name.  A school that is not on file
// answers blank fields and looks its city up with a blank code.  File errors
// name the endpoint as text and the file as detail.
#include "frame/endpoint.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-colegios.h"

namespace {
using namespace ips;
namespace s = rec::colegios;

void work(Request& req) {
  File colegios(req, rec::ARCHIVO_COLEGIOS, req.data_name(rec::ARCHIVO_COLEGIOS.default_name, 60));
  colegios.error_text = req.identifier();
  colegios.error_detail = colegios.name.field();
  colegios.open_input();
  colegios.rec.clear();
  const bool school = colegios.read_by_key(req.item("school"));
  if (!school) colegios.rec.clear();
  colegios.close();
  const Record& r = colegios.rec;

  File ciudad(req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name, 60));
  ciudad.error_text = req.identifier();
  ciudad.error_detail = ciudad.name.field();
  ciudad.open_input();
  ciudad.rec.clear();
  const bool city = ciudad.read_by_key(r.get(s::CIUDAD_2));
  const std::string city_name = city ? ciudad.rec.str(rec::ciudad::NOMBRE) : std::string(20, ' ');
  ciudad.close();

  req.answer(join({school && city ? "00" : "01", "  ", req.item("school"), r.get(s::DESCRIP), r.get(s::NUCLEO),
                   r.get(s::ZONA), r.get(s::DIRECCION), r.get(s::CIUDAD_2), city_name, r.get(s::TELEFONO)}));
}

const Endpoint kSchoolWithCityView{"school-with-city-view",
                                   {kSessionKey, kCompanyDir, {"path-piece", 2}, {"unused", 4}, {"school", 12}},
                                   frames::kTaxPageCreatedVa,
                                   work,
                                   {&rec::ARCHIVO_COLEGIOS, &rec::ARCHIVO_CIUDAD},
                                   {answers::kFrameworksRecord},
                                   "Answers one school with its city's name"};
}  // namespace

IPS_MODULE(kSchoolWithCityView)
