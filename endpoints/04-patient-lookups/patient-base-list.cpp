// patient-base-list: the patients of the second patient base (the patient file
// of the company folder named by the setting "second-patient-base", "BASE09"),
// whatever company the request names, as the JSON list "PACIBASE09": all of
// them or those whose name holds the search text.  The list closes with one
// row of blank values.  Rows are sent as built: no text conversion.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "endpoints/04-patient-lookups/patient-row.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-entidades.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-usunet.h"

namespace {
using namespace ips;
using namespace ips::patient_lookups;
namespace pa = rec::pacientes;

constexpr Item kFilter{"filter", 2};
constexpr Item kSearch{"search-text", 10};
constexpr Item kUnused{"unused", 2};

// "\\", the server-and-share item with every "/" as "\", "\", the second
// base's folder and "\CONTROL\KQ-PACIE.DAT".
NameField second_base(Request& req) {
  NameField n = req.server_name();
  n.put_at_first_blank('\\');
  n.append_item(Request::setting("second-patient-base", "BASE09"));
  n.append(rec::ARCHIVO_PACIENTES.default_name);
  return n;
}

void work(Request& req) {
  ListFiles files(req, second_base(req));
  File& pacientes = files.pacientes;
  files.open();

  const bool filtering = filter_on(req.item(kFilter.name));
  const std::string pattern = name_pattern(req.item(kSearch.name));

  JsonList list(req, "PACIBASE09", {.close_on_same_line = true});
  RowFiles lookups = files.lookups();
  std::string last_cod(15, ' ');  // the "COD" of the last row built
  std::string row;
  while (pacientes.next()) {
    std::string_view cod = pacientes.rec.get(pa::COD);
    if (is_unwritten(cod)) continue;
    if (cod == last_cod) continue;
    if (filtering && !name_contains(pacientes.rec.get(pa::NOMBRE), pattern)) continue;
    patient_row(row, pacientes.rec, lookups, kBaseListStyle);
    list.add_line(std::move(row));
    last_cod = row_cod(pacientes.rec, kBaseListStyle);
  }
  list.close(blank_row(kBaseListStyle));

  files.close();
  req.end_list();
}

// The list answers under the identifier of the patient search list.
const Endpoint kPatientBaseList{"patient-search-list",
                                {kSessionKey, kCompanyDir, kPathPiece, kFilter, kSearch, kUnused},
                                frames::current({.create = ConfigCreate::WriteOnUpdate,
                                                 .missing = missing::kq2_identified(),
                                                 .company_record = true,
                                                 .company_detail = "patient-search-list- USU"}),
                                work,
                                {&rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_OCUPACIONES,
                                 &rec::ARCHIVO_PACIENTES},
                                {answers::kList},
                                "Lists the patients of the second patient base"};
}  // namespace

IPS_MODULE(kPatientBaseList)
