// patient-search-list: the company's patients in identification order as the
// JSON list "PACIENTES", all of them or those whose name holds the search
// text.  Patients whose name begins with "*" are shown only to a privileged
// operator who is the operator of the request's session.  Every line goes
// through the answer-line conversion (accented letters to Latin-1).
#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/setting_lists.h"
#include "endpoints/04-patient-lookups/patient-row.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-entidades.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
using namespace ips::patient_lookups;
namespace pa = rec::pacientes;

constexpr Item kFilter{"filter", 2};
constexpr Item kSearch{"search-text", 10};
constexpr Item kBase{"base", 2};
constexpr Item kOperator{"operator", 4};

// Every line goes through the answer-line conversion.
void converted(std::string& line) { routines::convert_answer_line_in_place(line, routines::line_form::kStandard); }

// The patient file: the company's, or under the base selector "RM" the file
// of the same name on the second patient server.
NameField patient_file(Request& req) {
  if (fit(req.item(kBase.name), 2) != "RM") return req.patient_name();
  std::string server(req.web_config().get(rec::usunet::SERVIDOR_PACIENTES));
  size_t slash = server.find('/');
  if (slash != std::string::npos) server[slash] = '\\';
  std::string third = req.company().str(rec::usuarios::ARCHIVO_TERCEROS);
  NameField n(100, "\\\\");
  n.append(server);
  // The stored item or the stored file name carries the separator; when
  // neither does, one is put between them.
  std::string_view srv = rtrim(server);
  if (!srv.empty() && srv.back() != '\\' && srv.back() != '/' && third[0] != '\\' && third[0] != '/')
    n.append("\\");
  n.append(third);
  n.replace_first("KQ-ARCHTER.DAT", "KQ-PACIE.DAT  ");
  return n;
}

void work(Request& req) {
  ListFiles files(req, patient_file(req));
  File& pacientes = files.pacientes;
  files.open();

  const bool filtering = filter_on(req.item(kFilter.name));
  const std::string pattern = name_pattern(req.item(kSearch.name));
  const bool sees_restricted = privileged_operator(req, req.item(kOperator.name));

  // The last patient's row carries a blank instead of the comma, and "]}".
  JsonList list(req, "PACIENTES", {.close_on_same_line = true, .last_without_comma = true, .convert = converted});
  RowFiles lookups = files.lookups();
  std::string row;
  while (pacientes.next()) {
    std::string_view cod = pacientes.rec.get(pa::COD);
    if (is_unwritten(cod)) continue;
    std::string_view name = pacientes.rec.get(pa::NOMBRE);
    if (filtering && !name_contains(name, pattern)) continue;
    if (name[0] == '*' && !sees_restricted) continue;
    patient_row(row, pacientes.rec, lookups, kSearchListStyle);
    list.add_line(std::move(row));
  }
  list.close();

  files.close();
  req.end_list();
}

const Endpoint kPatientSearchList{"patient-search-list",
                                  {kSessionKey, kCompanyDir, kPathPiece, kFilter, kSearch, kBase, kOperator},
                                  frames::current({.create = ConfigCreate::AnswerOnly,
                                                   .missing = missing::kq2_identified(),
                                                   .company_record = true,
                                                   .company_detail = "patient-search-list- USU"}),
                                  work,
                                  {&rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_OCUPACIONES,
                                   &rec::ARCHIVO_PACIENTES},
                                  {answers::kList},
                                  "Lists the company's patients, all or those whose name holds a search text"};
}  // namespace

IPS_MODULE(kPatientSearchList)
