// growth-record-lookup: answers, for one patient identification, the head
// of the nutrition-surveillance record, the patient's identifying data and
// the name of the patient's city in one 268-character record of 24 fields:
// first the two marks, patient found and surveillance record found ("00" /
// "01").  A missing record is no error: its fields stay blank (the
// identification comes from the request), and the city is read also without
// a patient (by a blank code).  Every answer starts blank, so nothing of an
// earlier request shows in it; NUL bytes go out as blanks.  Through
// RECIBIDOSPLANO with "statuscode" "00" and "growth-patient-consult" as
// "programa-id"; errors name the endpoint.
//
// nutrition-patient-view-old: the older build, on the patient master of the
// 6103-byte layout (phone at 180, ethnic group at 375), answering a missing
// session "KQ" with the session key and "Sesion no valida!".
#include <string>

#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-pacientes-6103.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-sisvan.h"

namespace {
using namespace ips;
namespace s = rec::sisvan;
namespace p = rec::pacientes;

struct Build {
  const Layout* patients;
  Field telefono, etnia;
};
const Build kCurrent{&rec::ARCHIVO_PACIENTES, p::TELEFONO, p::ETNIA};
const Build kOld{&rec::ARCHIVO_PACIENTES_6103, at(180, 10), rec::pacientes_6103::ETNIA};

constexpr const char* kAnswerIdentifier = "growth-patient-consult";

void work(Request& req, const Build& b) {
  File pac(req, *b.patients, req.company_name("\\CONTROL\\KQ-PACIE.DAT"));
  File ciu(req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name));
  File sis(req, rec::ARCHIVO_SISVAN, req.data_name(rec::ARCHIVO_SISVAN.default_name));
  pac.open_input();
  ciu.open_input();
  sis.open_input();
  std::string_view cod = req.item("cod-sis");

  const bool sis_found = sis.read_by_key(cod);
  auto from_sis = [&](const Field& f, size_t width) {
    return sis_found ? fit(sis.rec.get(f), width) : std::string(width, ' ');
  };
  const bool pac_found = pac.read_by_key(cod);
  auto from_pac = [&](const Field& f, size_t width) {
    return pac_found ? fit(pac.rec.get(f), width) : std::string(width, ' ');
  };
  std::string city_code = pac_found ? std::string(pac.rec.get(p::CIUDAD)) : std::string(5, ' ');
  const bool city_found = ciu.read_by_key(city_code);
  std::string city = city_found ? std::string(ciu.rec.get(rec::ciudad::NOMBRE)) : std::string(20, ' ');

  std::string record = join({pac_found ? "00" : "01",
                             sis_found ? "00" : "01",
                             sis_found ? fit(sis.rec.get(s::COD_SIS), 15) : fit(cod, 15),
                             from_pac(p::NOMBRE, 54),
                             from_sis(s::NRO_SIS, 6),
                             from_sis(s::FECHA_SIS, 8),
                             from_pac(p::NACIM, 8),
                             from_pac(p::SEXO, 1),
                             from_pac(p::DIRECC, 50),
                             city,
                             from_pac(b.telefono, 10),
                             from_pac(p::ZONA, 1),
                             from_pac(p::TIPO, 1),
                             from_pac(b.etnia, 1),
                             from_sis(s::TEXTO_SIS, 20),
                             from_sis(s::BARRIO_SIS, 20),
                             from_sis(s::BENEFIC_SIS, 2),
                             from_sis(s::LACT_ACT, 1),
                             from_sis(s::LACT_EXCLUS, 1),
                             from_sis(s::NUM_SIS, 2),
                             from_sis(s::OPER1_SIS, 4),
                             from_sis(s::FECHA1_SIS, 6),
                             from_sis(s::OPER2_SIS, 4),
                             from_sis(s::FECHA2_SIS, 6)});
  replace_all(record, '\0', ' ');
  pac.close();
  ciu.close();
  sis.close();
  req.set_cnv("statuscode", "00");
  req.set_cnv("datosrecibidos", record);
  req.set_cnv("programa-id", kAnswerIdentifier);
  req.send("..\\PAGINAS\\RECIBIDOSPLANO.ASPX");
}

constexpr FrameOptions options(bool old) {
  return {.buffer = 100,
          .session_kq = old,
          .create = ConfigCreate::WriteOnUpdate,
          .missing = missing::kq2_identified(),
          .all_slashes = true};
}
const std::vector<Item> kItems = {kSessionKey, kCompanyDir, {"path-piece", 2}, {"cod-sis", 15}};

const Endpoint kGrowthRecordLookup{"growth-record-lookup", kItems, frames::current(options(false)),
                                   [](Request& req) { work(req, kCurrent); },
                                   {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_SISVAN},
                                   {answers::record_on(frame_pages::kErrorPage)},
                                   "Answers a patient's nutrition-surveillance head with the patient's data and city"};
const Endpoint kNutritionPatientViewOld{"nutrition-patient-view-old", kItems, frames::current(options(true)),
                                        [](Request& req) { work(req, kOld); },
                                        {&rec::ARCHIVO_PACIENTES_6103, &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_SISVAN},
                                        {answers::record_on(frame_pages::kErrorPage)},
                                        "Answers a patient's nutrition-surveillance head with the patient's data (older build)"};
}  // namespace

#if defined(IPS_OLD)
IPS_MODULE(kNutritionPatientViewOld)
#else
IPS_MODULE(kGrowthRecordLookup)
#endif
