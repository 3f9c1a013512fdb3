// imaging-result-print: the print data of one imaging result as the JSON list
// "IMPRESION": the header (voucher, date and time, patient, age, sex, the
// paying entity and its name, procedure, radiologist), then the main text in
// 11 pieces of 1000 characters and the complementary and additional texts in
// 8 each, then a header of blank values: always 31 lines.  In a text a line
// break "\.br\" goes out as "-" and four blanks.  A result without an entity
// is printed with the entity of the setting imaging-print-default-entity.  It
// answers under the identifier of the results list by doctor.
#include "endpoints/23-imaging-and-laboratory-results/imaging.h"
#include "frame/endpoint.h"
#include "platform/common/settings.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/resultados-rx.h"

namespace {
using namespace ips;
namespace rx = rec::resultados_rx;

struct Header {
  std::string llave, fecha, hora, idhis, paciente, edad, sexo, entidad_nombre, entidad, cups, radiologo, registro,
      medico;
};

std::string header_object(const Header& h) {
  return "{*LLAVE_FACTRX*:*" + star_text(fit(h.llave, 19)) + "*,*FECHA_FACTRX*:*" + star_text(fit(h.fecha, 8)) +
         "*,*HORA_FACTRX*:*" + star_text(fit(h.hora, 4)) + "*,*IDHIS_FACTRX*:*" + star_text(fit(h.idhis, 15)) +
         "*,*DESCRIP_PACIRX*:*" + star_text(fit(h.paciente, 54)) + "*,*EDAD_RX*:*" + star_text(fit(h.edad, 4)) +
         "*,*SEXO_RX*:*" + star_text(fit(h.sexo, 1)) + "*,*DESCRIP_TER*:*" + star_text(fit(h.entidad_nombre, 30)) +
         "*,*IDENTID_RX*: *" + star_text(fit(h.entidad, 10)) + "*,*DESCRIP1_CUPRX*:*" + star_text(fit(h.cups, 60)) +
         "*,*IDRADIOLOGO_RX*:*" + star_text(fit(h.radiologo, 10)) + "*,*REGMED_RX*:*" +
         star_text(fit(h.registro, 10)) + "*,*NOMMEDICO_RX*:*" + star_text(fit(h.medico, 30)) + "*}";
}

// A result text in pieces of 1000 characters, each one object line.
void send_text(Request& req, std::string_view key, std::string_view stored, size_t pieces) {
  std::string area = fit(stored, pieces * 1000);
  for (size_t n = 0; n < pieces; ++n)
    req.star_line("{*" + std::string(key) + "*:*" + imaging::text_value(area.substr(n * 1000, 1000), "-    ") + "*},");
}

void work(Request& req) {
  File resultados(req, rec::RESULTADOS_RX, imaging::results_file_name(req));
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.company_name(rec::ARCHIVO_PACIENTES.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.company_name(rec::ARCHIVO_TERCEROS.default_name));
  resultados.open_input();
  pacientes.open_input();
  terceros.open_input();

  req.star_line("{*IMPRESION*:[");
  const Record& r = resultados.rec;
  if (!resultados.read_by_key(req.item("result").substr(0, 38))) {
    resultados.close();
    pacientes.close();
    terceros.close();
    req.fail_kq1("01");
  }

  Header h;
  h.llave = std::string(r.bytes(0, 19));
  h.fecha = r.str(rx::FECHA_FACT);
  h.hora = r.str(rx::HORA_FACT);
  h.idhis = r.str(rx::ID_HISTORIA_FACT);
  h.paciente = r.str(rx::DESCRIP_PACI);
  h.edad = r.str(rx::EDAD);
  h.sexo = r.str(rx::SEXO);
  h.cups = r.str(rx::DESCRIP_CUP);
  h.radiologo = r.str(rx::ID_RADIOLOGO);
  h.registro = r.str(rx::REG_MEDICO);
  h.medico = r.str(rx::NOM_MEDICO);

  // The patient is read, and whether found changes nothing: the name is the
  // result's own.
  pacientes.rec.clear();
  pacientes.read_by_key(h.idhis);

  h.entidad = r.str(rx::ID_ENTIDAD);
  if (r.num(rx::ID_ENTIDAD) <= Decimal())
    h.entidad = zero_padded(settings::get("imaging-print-default-entity"), 10);
  std::string code = unsigned_image(h.entidad);
  terceros.rec.clear();
  h.entidad_nombre = terceros.read_by_key(code) ? terceros.rec.str(rec::terceros::NOMBRE) : code;
  req.star_line(header_object(h) + ",");

  send_text(req, "RESULTADOPPAL_RX", r.get(rx::RESULTADO_PPAL), 11);
  send_text(req, "RESULTADOCOMP_RX", r.get(rx::RESULTADO_COMP), 8);
  send_text(req, "RESULTADOADIC_RX", r.get(rx::RESULTADO_ADIC), 8);
  req.star_line(header_object(Header{}) + " ");
  req.line("]}");

  resultados.close();
  pacientes.close();
  terceros.close();
  req.end_list();
}

const Endpoint kImagingResultPrint{
    "imaging-results-by-doctor",
    {kSessionKey, kCompanyDir, {"path-piece", 2}, {"unused", 4}, {"result", 40}},
    imaging::kListFrame,
    work,
    {&rec::RESULTADOS_RX, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS},
    {answers::kList},
    "Answers the print data of one imaging result"};
}  // namespace

IPS_MODULE(kImagingResultPrint)
