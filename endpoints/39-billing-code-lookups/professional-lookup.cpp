// professional-lookup: one professional of the company's file in its
// 2556-byte form (ARCHIVO-PROFESIONALES-2556) by the ten-character code, its
// last character made a digit: "00" or "01", the name (in 78 characters),
// the state, the seven classes, the ten specialties, the division, the
// attending type and the registration.  A file of the current 2576-byte
// records answers the runtime's "39".
#include "endpoints/39-billing-code-lookups/code-read.h"
#include "records/archivo-profesionales.h"

namespace {
using namespace ips;
using namespace ips::codes;
namespace p = rec::profesionales;

std::vector<Answered> fields() {
  std::vector<Answered> f{{p::NOMBRE_2556, 78}, {p::ESTADO_2556}};
  for (int i = 1; i <= 7; ++i) f.push_back({p::CLASE_2556(i)});
  for (int i = 1; i <= 10; ++i) f.push_back({p::ESPECIALIDAD_2556(i)});
  for (Field x : {p::DIVISION_2556, p::ATIENDE_2556, p::REGISTRO_2556}) f.push_back({x});
  return f;
}

const CodeRead kProfessionals{.layout = &rec::ARCHIVO_PROFESIONALES_2556,
                              .key_width = 10,
                              .key_form = codes::KeyForm::LastDigit,
                              .fields = fields()};
const Endpoint kProfessionalLookup = code_read_endpoint("professional-lookup", kProfessionals,
                                                        "Answers one professional of the professionals file");
}  // namespace

IPS_MODULE(kProfessionalLookup)
