// professional-record-json: one professional ("cod_prof" read as a number,
// its whole part the 10-digit code), or every professional in code order
// when that number is zero, as the list "REG_PROF" of objects: the
// professional template of 3925 characters sent in the getters' pieces, each
// through the getters' answer line.  A specialty not on file is named by its
// own code.  A code not on file answers an empty list.
#include "endpoints/40-billing-selection-lists-and-getters/answer-line.h"
#include "endpoints/40-billing-selection-lists-and-getters/professional-template.h"
#include "frame/endpoint.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-profesionales.h"

namespace {
using namespace ips;
namespace p = rec::profesionales;

void send_professional(Request& req, File& especialidades, const Record& professional, bool first) {
  getters::send_line(req, first ? "{" : ",{");
  const std::string text = getters::professional_text(professional, [&](const std::string& code) {
    especialidades.rec.initialize();
    if (!especialidades.read_by_key(code)) return code;
    return especialidades.rec.str(rec::especialidad::DESCRIP_ESP);
  });
  getters::send_pieces(req, text);
  getters::send_line(req, "}");
}

void work(Request& req) {
  const long long code = text_to_number(req.field("cod_prof", 10)).abs().to_int() % 10000000000LL;
  getters::send_line(req, "{\"REG_PROF\":[");
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  File especialidades(req, rec::ARCHIVO_ESPECIALIDAD, req.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name));
  profesionales.open_input();
  especialidades.open_input();
  profesionales.rec.initialize();
  if (code == 0) {
    bool first = true;
    if (profesionales.start(0, Relation::GreaterEqual))
      while (profesionales.next()) {
        send_professional(req, especialidades, profesionales.rec, first);
        first = false;
      }
  } else if (profesionales.read_by_key(digits(code, 10))) {
    send_professional(req, especialidades, profesionales.rec, true);
  }
  profesionales.close();
  especialidades.close();
  getters::send_line(req, "]}");
  req.end_list();
}

const Endpoint kProfessionalRecordJson{"professional-record-json", {kSessionKey, kCompanyDir, kPathPiece},
                                       getters::kRecordFrame, work,
                                       {&rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_ESPECIALIDAD},
                                       {answers::kList},
                                       "Answers one or every professional, with the specialty names"};

}  // namespace

IPS_MODULE(kProfessionalRecordJson)
