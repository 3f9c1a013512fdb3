// PLAN-PACESE: one patient line of a flat-file import checked and stored.

#include "routines/patient/plan-pacese-patient-import-line.h"

#include <cstring>

#include "vocabulary/dates.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-colegios.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-usuarios.h"
#include "routines/call-block.h"

namespace ips::routines {

namespace {

namespace line = plan_line;
namespace pac = rec::pacientes;

// The document types of the national list of identification documents.
constexpr const char* kTipos[] = {"CC ", "CE ", "PA ", "RC ", "TI ", "ASI", "MSI", "NUI", "CD ", "SC ", "PE ", "CN "};

bool known_type(std::string_view t) {
  for (const char* k : kTipos)
    if (t == k) return true;
  return false;
}

void put(char* dst, size_t n, std::string_view s) { move_text(dst, n, s); }

// A file name built in 100 characters: the server prefix, the company
// directory where the file is the company's (a "\" and a directory that
// passes the checked form), then the relative name, each in place of the
// first run of blanks as long as the piece.
NameField file_name(const PlanPaceseBlock& b, bool company, std::string_view relative) {
  NameField n(100, std::string_view(b.server, sizeof b.server));
  if (company) {
    std::string_view dir(b.company, sizeof b.company);
    std::string_view given = rtrim(dir);
    if (given.size() < 2 || given[0] != '\\' || !safe_name_piece(given.substr(1))) n.refuse();
    n.append(dir);
  }
  n.append(relative);
  return n;
}

// The company's tax number equals the import client's (a setting of whole
// digits; blank when no installation is the import client).
bool import_client(const Record* company) {
  std::string client(trim(Request::setting("import-client-tax-number", "")));
  if (company == nullptr || client.empty() || !all_digits(client) || client.size() > 18) return false;
  return company->num(rec::usuarios::NIT) == text_to_number(client);
}

// Normalises the line in place (sex, document type, the import client's
// type and city) and gives the error number of its checks: the checks run
// in order and the last failing one decides.
int check_line(PlanPaceseBlock& b, bool client, File& ciudad) {
  char& sexo = b.line[line::SEXO.offset];
  if (sexo == '1') sexo = 'M';
  if (sexo == '2') sexo = 'F';

  if (client) {
    std::string born = b.line_field(line::NACIMIENTO);
    const std::string y2003 = fit("2003", 10), y2013 = fit("2013", 10);
    char* tipo = b.line + line::TIPO_ID.offset;
    if (born < y2003) put(tipo, 3, "CC ");
    if (born > y2003) put(tipo, 3, "TI ");
    if (born > y2013) put(tipo, 3, "RC ");
    std::string city(trim(Request::setting("import-client-city-code", "")));
    if (city.size() == 5 && all_digits(city)) put(b.line + line::CIUDAD.offset, 5, city);
  }

  std::string tipo = b.line_field(line::TIPO_ID);
  if (tipo == "AS ") put(b.line + line::TIPO_ID.offset, 3, "ASI");
  if (tipo == "MS ") put(b.line + line::TIPO_ID.offset, 3, "MSI");

  int error = 0;
  // The identification becomes the patient's key: fifteen digits.
  if (!all_digits(b.line_field(line::IDENTIFICACION))) error = 3;
  if (!all_digits(b.line_field(line::DEPARTAMENTO))) error = 1;
  std::string muni = b.line_field(line::MUNICIPIO);
  if (!all_digits(muni) || muni == "000") error = 2;
  ciudad.rec.clear();
  ciudad.rec.put(rec::ciudad::CODIGO, b.line_field(line::CIUDAD));
  if (!ciudad.read()) error = 2;
  if (!all_digits(b.line_field(line::DIA)) || !all_digits(b.line_field(line::MES)) ||
      !all_digits(b.line_field(line::ANO)))
    error = 4;
  if (!known_type(b.line_field(line::TIPO_ID))) error = 11;
  if (sexo != 'M' && sexo != 'F') error = 13;
  return error;
}

const char* message_of(int error) {
  switch (error) {
    case 1: return kErrorDepartamento;
    case 2: return kErrorCiudad;
    case 3: return kErrorIdentificacion;
    case 4: return kErrorNacimiento;
    case 11: return kErrorTipoId;
    case 13: return kErrorSexo;
  }
  return "";
}

}  // namespace

PlanPaceseBlock::PlanPaceseBlock() { blank_block(*this); }

void PlanPaceseBlock::set_server(std::string_view s) { put(server, sizeof server, s); }
void PlanPaceseBlock::set_company(std::string_view s) { put(company, sizeof company, s); }
void PlanPaceseBlock::set_line(std::string_view s) { put(line, sizeof line, s); }

void PLAN_PACESE(Request& req, PlanPaceseBlock& b) {
  File usuarios(req, rec::ARCHIVO_USUARIOS, file_name(b, true, rec::ARCHIVO_USUARIOS.default_name));
  NameField patient = usuarios.name;
  patient.replace_first("KQ-ARCHUSU.DAT", "KQ-PACIE.DAT  ");
  File pacientes(req, rec::ARCHIVO_PACIENTES, patient);
  File ciudad(req, rec::ARCHIVO_CIUDAD, file_name(b, false, "\\PROG\\DATOS\\KQ-ARCHCIUD.DAT"));
  File colegios(req, rec::ARCHIVO_COLEGIOS, file_name(b, false, "\\PROG\\DATOS\\KQ-COLEG.DAT"));
  for (File* f : {&usuarios, &pacientes, &ciudad, &colegios}) f->routine = true;

  try {
    usuarios.open_input();
    usuarios.rec.clear();
    bool has_company = usuarios.next();
    usuarios.close();

    pacientes.open_io();
    ciudad.open_input();
    colegios.open_input();

    int error = check_line(b, import_client(has_company ? &usuarios.rec : nullptr), ciudad);
    put(b.line_message, sizeof b.line_message, message_of(error));
    if (error != 0) {
      ciudad.close();
      colegios.close();
      pacientes.close();
      return;
    }

    // The first surname stored: identifications 1 to 9999 mark the patient
    // with a "*" (patient lists show such patients to privileged operators
    // only).
    std::string apellido = b.line_field(line::APELLIDO_1);
    long long id = read_unsigned(b.line + line::IDENTIFICACION.offset, 15, 0).to_int();
    if (id >= 1 && id <= 9999) apellido = "*" + apellido.substr(0, 14);
    std::string today = dates::now14().substr(0, 8);

    Record& r = pacientes.rec;
    r.initialize();
    r.put(pac::COD, b.line_field(line::IDENTIFICACION));
    bool found = pacientes.read();
    if (!found) {
      r.initialize();
      r.put(pac::COD, b.line_field(line::IDENTIFICACION));
    }
    r.put(pac::_1ER_APEL, apellido);
    r.put(pac::_2DO_APEL, b.line_field(line::APELLIDO_2));
    r.put(at(pac::_1ER_NOM.offset, 24), b.line_field(line::NOMBRES));  // both given names
    r.put(pac::CIUDAD, b.line_field(line::CIUDAD));
    r.put(pac::TIPO_ID, b.line_field(line::TIPO_ID));
    r.put(pac::FECHA_CREA, today);
    if (found) {
      pacientes.rewrite_must();
    } else {
      r.put(at(pac::NACIM.offset, 4), b.line_field(line::ANO));
      r.put(at(pac::NACIM.offset + 4, 2), b.line_field(line::MES));
      r.put(at(pac::NACIM.offset + 6, 2), b.line_field(line::DIA));
      r.put(pac::SEXO, b.line_field(line::SEXO));
      // A patient written meanwhile by another request takes the
      // duplicate-key status.
      if (!pacientes.write()) pacientes.check(files::status::kDuplicate);
    }
    ciudad.close();
    colegios.close();
    pacientes.close();
  } catch (const RoutineFailure& f) {
    std::memcpy(b.code, f.status.str().data(), 2);
    std::string text;
    if (f.name == usuarios.name.field()) {
      text = "NOM-USUAR-ECBL-LNK";
    } else if (f.name == ciudad.name.field()) {
      text = "NOM-CIUDA-ECBL-LNK";
    } else if (f.name == colegios.name.field()) {
      text = "NOM-COL-ECBL-LNK";
    } else {
      text = pacientes.name.field().substr(0, 35);
    }
    put(b.file_message, sizeof b.file_message, text);
  }
}

}  // namespace ips::routines
