// imaging-result-intake: the imaged procedure lines of one service voucher
// taken in as imaging results.  Of the voucher's first 30 lines, each line
// with a group (none of "XX", "MX", "MQ", "XM") and a quantity above zero
// gives the result record of that line in the shared imaging result file;
// a class-7 voucher gives results only for the procedures of the setting
// imaging-class-7-procedures.  A new record starts from blanks and zeros; an
// existing one keeps its texts, diagnosis, radiologist, technologist and
// stamps, and takes the voucher, patient, procedure and professional data
// afresh.  Answers "PROCESO TERMINADO" however many lines were taken.
#include "endpoints/23-imaging-and-laboratory-results/imaging.h"
#include "frame/endpoint.h"
#include "frame/setting_lists.h"
#include "vouchers/voucher_file.h"
#include "platform/common/settings.h"
#include "records/archivo-cups.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/resultados-rx.h"

namespace {
using namespace ips;
namespace rx = rec::resultados_rx;
namespace fs = rec::factura_servicios;

// A line the results take: a group, a quantity, and on a class-7 voucher one
// of the configured procedures (the code followed by blanks).
bool taken(const Record& voucher, int n, bool class_7) {
  std::string_view group = voucher.get(fs::GRUPO(n));
  for (std::string_view not_imaged : {"  ", "XX", "MX", "MQ", "XM"})
    if (group == not_imaged) return false;
  if (voucher.num(fs::CANT(n)) <= Decimal()) return false;
  if (class_7) return listed_code(settings::get("imaging-class-7-procedures"), voucher.get(fs::ART(n)));
  return true;
}

void work(Request& req) {
  File resultados(req, rec::RESULTADOS_RX, imaging::results_file_name(req));
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  resultados.open_io();
  pacientes.open_input();
  cups.open_input();
  profesionales.open_input();

  std::string voucher_key(req.item("voucher"));
  Record voucher(rec::FACTURA_SERVICIOS);
  {
    File facturas(req, rec::FACTURA_SERVICIOS, voucher_file_name(req, voucher_key));
    facturas.open_input();
    facturas.rec.clear();
    if (!facturas.read_by_key(voucher_key)) req.fail_kq1("01");
    voucher.assign(facturas.rec.bytes());
    facturas.close();
  }
  const bool class_7 = voucher_key[2] == '7';
  const std::string nit = unsigned_image(req.company().get(rec::usuarios::NIT));

  for (int n = 1; n <= fs::kItemLines; ++n) {
    if (!taken(voucher, n, class_7)) continue;
    Record& r = resultados.rec;
    std::string key = nit + voucher_key + std::string(voucher.get(fs::ART(n))) + digits(n, 2);
    r.clear();
    const bool exists = resultados.read_by_key(key);
    if (!exists) {
      r.initialize();
      r.put(rx::LLAVE, key);
    }

    r.put(rx::FECHA_FACT, voucher.get(fs::FECHA));
    r.put(rx::HORA_FACT, req.time().substr(0, 4));
    std::string_view patient = voucher.get(fs::ID_HISTORIA);
    r.put(rx::ID_HISTORIA_FACT, patient);
    pacientes.rec.clear();
    const bool patient_found = pacientes.read_by_key(patient);
    r.put(rx::DESCRIP_PACI, patient_found ? pacientes.rec.get(rec::pacientes::NOMBRE) : patient);

    std::string_view code = voucher.get(fs::ART(n)).substr(0, 12);
    cups.rec.clear();
    r.put(rx::DESCRIP_CUP, cups.read_by_key(code) ? cups.rec.get(rec::cups::DESCRIP) : code);

    std::string professional = unsigned_image(voucher.get(fs::MED_AYU));
    profesionales.rec.clear();
    const bool professional_found = profesionales.read_by_key(professional);

    r.put(rx::CTA_NUM, voucher.get(fs::FACTURA));
    r.put(rx::ID_ENTIDAD, unsigned_image(voucher.get(fs::NIT)));
    r.put(rx::NOM_MEDICO, professional_found ? profesionales.rec.get(rec::profesionales::NOMBRE) : professional);
    r.put(rx::REG_MEDICO, professional_found ? profesionales.rec.get(rec::profesionales::DETALLE) : "");
    r.put(rx::BIRADS, unsigned_image(voucher.get(fs::BIRADS)));
    r.put(rx::EDAD, voucher.get(fs::EDAD_ELAB));
    // A patient missing from the master leaves sex and e-mail blank, never
    // those of the patient read before.
    r.put(rx::SEXO, patient_found ? pacientes.rec.get(rec::pacientes::SEXO) : "");
    r.put(rx::BLOQUEO_FACT, unsigned_image(voucher.get(fs::BLOQUEO_IMP)));
    r.put(rx::SALA, unsigned_image(voucher.get(fs::MED_OTR)));
    r.put(rx::ADMI_TRANS, voucher.get(fs::OPER_ELAB));
    r.put(rx::ADMI_MODIF, voucher.get(fs::OPER_CORR_RIPS));
    r.put(rx::EMAIL, patient_found ? pacientes.rec.get(rec::pacientes::E_MAIL) : "");

    if (exists)
      resultados.rewrite_must();
    else
      resultados.write_must();
  }

  req.line("\"PROCESO TERMINADO\"");
  resultados.close();
  cups.close();
  pacientes.close();
  profesionales.close();
  req.end_list();
}

const Endpoint kImagingResultIntake{
    "imaging-result-intake",
    {kSessionKey, kCompanyDir, kPathPiece, {"voucher", 9}},
    frames::current({.buffer = 100,
                     .session_equal = true,
                     .create = ConfigCreate::WriteOnOutput,
                     .missing = missing::vali(missing::kUsers),
                     .company_record = true}),
    work,
    {&rec::RESULTADOS_RX, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_PROFESIONALES,
     &rec::FACTURA_SERVICIOS},
    {answers::kList},
    "Turns the procedure lines of one service voucher into imaging result records"};
}  // namespace

IPS_MODULE(kImagingResultIntake)
