// operator-mapping-lookup: the equivalence of one laboratory user code
// (EQUIVALENCIAS-OPERADOR) as "00", its operator code, its number and the
// operator's name from the operator's own record of ARCHIVO-RESTRICCION (the
// operator code and 26 blanks when there is none), 49 characters; a code not
// on file is "01" with the fields blank.
//
// operator-mapping-lookup-alt (IPS_LOOKUP_BY_NUMBER) tells whether a number
// is free for a code: "05|" when the record that carries it is another
// code's, "00|" when no record or the code's own carries it.  It opens the
// restriction file, and closes it, without reading it.
//
// Errors of both data files carry the identifier as text and the file's name
// as detail.
#include "frame/endpoint.h"
#include "records/archivo-restriccion.h"
#include "records/equivalencias-operador.h"

namespace {
using namespace ips;
namespace e = rec::equi_ope;

#ifdef IPS_LOOKUP_BY_NUMBER
constexpr bool kByNumber = true;
#else
constexpr bool kByNumber = false;
#endif

void own_errors(const Request& req, File& f) {
  f.error_text = req.identifier();
  f.error_detail = f.name.field();
}

// The equivalence of the code, with its operator's name.
std::string equivalence(File& equivalencias, File& restricciones, std::string_view lab_code) {
  if (!equivalencias.read_by_key(lab_code))
    return join({"01", std::string(4, ' '), std::string(10, ' '), std::string(30, ' ')});
  const std::string operator_code = equivalencias.rec.str(e::OPERADOR);
  std::string name = operator_code + std::string(26, ' ');
  if (restricciones.read_by_key(operator_code + std::string(10, ' ')))
    name = restricciones.rec.str(rec::restriccion::NOMBRE);
  return join({"00", operator_code, unsigned_image(equivalencias.rec.get(e::ID)), name});
}

// "05" when another code carries the number.
std::string number_check(File& equivalencias, std::string_view lab_code, std::string_view number) {
  const bool other = equivalencias.read_by_key(number, 1) && equivalencias.rec.get(e::LAB) != lab_code;
  return join({other ? "05" : "00", ""});
}

void work(Request& req) {
  File equivalencias(req, rec::EQUIVALENCIAS_OPERADOR, req.data_name(rec::EQUIVALENCIAS_OPERADOR.default_name));
  File restricciones(req, rec::ARCHIVO_RESTRICCION,
                     req.data_name(std::string_view(rec::ARCHIVO_RESTRICCION.default_name).substr(1), 70));
  own_errors(req, equivalencias);
  own_errors(req, restricciones);
  equivalencias.open_input();
  restricciones.open_input();
  const std::string answer = kByNumber
                                 ? number_check(equivalencias, req.item("lab-code"), req.item("operator-id"))
                                 : equivalence(equivalencias, restricciones, req.item("lab-code"));
  equivalencias.close();
  restricciones.close();
  req.answer(answer);
}

std::vector<Item> items() {
  if (kByNumber)
    return {kSessionKey, kCompanyDir, {"path-piece", 2}, {"lab-code", 5}, {"operator-id", 10, true},
            {"unused", 4}};
  return {kSessionKey, kCompanyDir, {"path-piece", 2}, {"lab-code", 5}, {"unused", 4}};
}

#if defined(IPS_LOOKUP_BY_NUMBER)
constexpr std::string_view kBuildSummary = "Looks up one operator equivalence (second deployed name)";
#else
constexpr std::string_view kBuildSummary = "Looks up one operator equivalence";
#endif
const Endpoint kOperatorMappingLookup{kByNumber ? "operator-mapping-lookup-alt" : "operator-mapping-lookup", items(),
                                      frames::current({.buffer = 100,
                                                       .create = ConfigCreate::WriteOnUpdate,
                                                       .missing = missing::vali(),
                                                       .all_slashes = true}),
                                      work,
                                      {&rec::EQUIVALENCIAS_OPERADOR, &rec::ARCHIVO_RESTRICCION},
                                      {answers::kRecord},
                                      kBuildSummary};
}  // namespace

IPS_MODULE(kOperatorMappingLookup)
