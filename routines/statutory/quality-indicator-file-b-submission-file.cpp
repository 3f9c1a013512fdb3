// quality-indicator-file-B: the quality-indicator submission file.

#include "routines/statutory/quality-indicator-file-b-submission-file.h"

#include <cstring>

#include "records/archivo-pacientes.h"
#include "records/archivo-resol256.h"
#include "records/archivo-usuarios.h"
#include "routines/call-block.h"
#include "routines/statutory/statutory-plain-lines.h"

namespace ips::routines {

// Turns the work file and the patient file into a bar-separated submission file in two passes,
// with file failures handed back through the call block. The first pass thins the work file and
// yields the total that the control line carries, so it has to finish before that line is written.
// The second pass joins work records with their patients, recodes sex and document type in memory,
// and picks a column table by category. The tables are plain data that plain::lay_out reads
// against the two records and the line number.
QualityIndicatorFileBBlock::QualityIndicatorFileBBlock() { blank_block(*this); }

namespace {

using plain::Column;
using plain::Form;
using plain::lit;
using plain::number;
namespace p = rec::pacientes;
namespace w = rec::resol256;

constexpr Column pat(Form f, const Field& x) { return plain::patient(f, x.offset, x.width); }
constexpr Column wrk(Form f, const Field& x) { return plain::work(f, x.offset, x.width); }
constexpr Column wrk(Form f, const Field& x, uint32_t width) { return plain::work(f, x.offset, width); }

// Columns 2 to 11 of types 2 and 6.
#define IPS_COMMON_256                                                                                       \
  number(6), pat(Form::Text, p::TIPO_ID, 2), wrk(Form::IdNumber, w::ID_PACIENTE), pat(Form::Date, p::NACIM), \
      pat(Form::Text, p::SEXO), pat(Form::Text, p::_1ER_APEL), pat(Form::Text, p::_2DO_APEL),                 \
      pat(Form::Text, p::_1ER_NOM), pat(Form::Text, p::_2DO_NOM), wrk(Form::Text, w::ENTIDAD)
// IPS_COMMON_256 can use this overload although it is declared below the macro, because the name
// is looked up where the macro expands, in the tables that follow.
constexpr Column pat(Form f, const Field& x, uint32_t width) { return plain::patient(f, x.offset, width); }

#define IPS_TYPE_2                                                                                            \
  lit("2"), IPS_COMMON_256, wrk(Form::Text, w::SUBINDICADOR), wrk(Form::ForcedDate, w::FECHA_SOLICITUD),     \
      wrk(Form::Text, w::ESTADO), wrk(Form::ForcedDate, w::FECHA_ASIGNADA), wrk(Form::ForcedDate, w::FECHA_TERCERA)
const Column kType2[] = {IPS_TYPE_2};
const Column kType2Extended[] = {IPS_TYPE_2, wrk(Form::Text, w::CODIGO, 6), wrk(Form::Text, w::ESPECIALIDAD)};
const Column kType6[] = {lit("6"),
                         IPS_COMMON_256,
                         wrk(Form::ForcedDate, w::FECHA_TRIAGE),
                         wrk(Form::Time, w::HORA_TRIAGE),
                         wrk(Form::ForcedDate, w::FECHA_HISTORIA),
                         wrk(Form::Time, w::HORA_HISTORIA)};
// The type-3 line: its first four columns, then eleven columns this system
// leaves empty, each followed by "|".
const Column kType3[] = {lit("3"), number(6), pat(Form::Text, p::TIPO_ID, 2), wrk(Form::IdNumber, w::ID_PACIENTE)};
// lay_out puts no bar after the last column, so the first bar here closes the identity number and
// the others belong to the empty columns.
constexpr std::string_view kType3Tail = "||||||||||||";
// The type-5 line: the type and number, "NI", then ten columns left empty.
const Column kType5[] = {lit("5"), number(6), lit("NI")};
constexpr std::string_view kType5Tail = "||||||||||";

// Changes only the caller's copy of the patient, never the file. The old value is copied out
// first, so a man recoded from "M" to "H" and a woman from "F" to "M" cannot be recoded twice.
void map_patient(Record& pa) {
  std::string sex(pa.get(p::SEXO));
  if (sex == "M") pa.put(p::SEXO, "H");
  else if (sex == "F") pa.put(p::SEXO, "M");
  std::string type(pa.get(p::TIPO_ID));
  if (one_of(type, {"NUI", "MSI"})) pa.put(p::TIPO_ID, "RC ");
  else if (type == "ASI") pa.put(p::TIPO_ID, "CC ");
}

bool generic_patient(std::string_view id, long long tax) {
  if (id == "999            ") return true;
  // The comparison covers the whole stored field, so the zero-filled form differs from the
  // blank-filled one above. It counts as generic only when the configured client number equals the
  // company's tax number; with no setting it is an ordinary patient.
  if (id != "000000000000999") return false;
  std::string client = Request::setting("quality-file-generic-patient-client", "");
  return !client.empty() && text_to_unsigned_whole(client).to_int() == tax;
}

}  // namespace

void QUALITY_INDICATOR_FILE_B(Request& req, QualityIndicatorFileBBlock& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string start(b.start, 8), end(b.end, 8);
  const NameField work_name(100, std::string_view(b.work_file, sizeof b.work_file));
  const bool type3 = b.type3[0] == 'S', type5 = b.type5[0] == 'S', extended = b.extended[0] == 'S';
  plain::giving_back_failure(b, [&] {
    Record company(rec::ARCHIVO_USUARIOS);
    // Read before the work file is touched, so a missing company record ends the run with nothing
    // erased.
    plain::read_company(req, server, directory, company);

    File trabajo(req, rec::ARCHIVO_RESOL256, work_name);
    trabajo.routine = true;
    const long count = plain::erase_dropped(trabajo, [](const Record& r) {
      const char category = r.get(w::CATEGORIA)[0];
      return category == '3' || category == '4';
    });

    File pacientes(req, rec::ARCHIVO_PACIENTES,
                   routine_file_name(server, directory, rec::ARCHIVO_PACIENTES.default_name));
    // Comes before the submission file is opened: a work file left empty by the first pass fails
    // here and no output is created.
    plain::open_for_lines(trabajo, pacientes, work_name);

    const std::string tax(company.get(rec::usuarios::NIT));
    const std::string name = "MCA195MOCA" + end + "NI00" + tax + "C" + end.substr(4, 2) + ".TXT";
    // The copy takes exactly 40 characters: the backslash, then 10 + 8 + 4 + 10 + 1 + 2 + 4 = 39
    // for the name. A change to any piece must keep that sum, or the copy reads past the string or
    // cuts it.
    std::memcpy(b.file_name, ("\\" + name).data(), 40);
    plain::SubmissionFile plano(req, name, all_digits(end));
    plano.open();
    plano.write("1|" + plain::provider_code(company) + "|NI|" + plain::column_text(Form::Count, tax) + "|" +
                plain::column_text(Form::ForcedDate, start) + "|" + plain::column_text(Form::ForcedDate, end) +
                "|" + plain::column_text(Form::Count, digits(count, 6)));

    const long long tax_number = company.whole(rec::usuarios::NIT);
    long sequence = 0;
    bool substituted3 = false, substituted5 = false;
    Record area(rec::ARCHIVO_PACIENTES);
    while (trabajo.next()) {
      const Record& r = trabajo.rec;
      if (generic_patient(r.get(w::ID_PACIENTE), tax_number)) continue;
      plain::patient_area(pacientes, r.get(w::ID_PACIENTE), area);
      map_patient(area);
      ++sequence;
      char type = r.get(w::CATEGORIA)[0];
      // Each substitution happens once per run, and a record turned into "3" no longer passes the
      // "4" test below. With both switches on, three category "6" records therefore come out as
      // types 3, 5 and 6. Generic patients were skipped earlier and use up neither substitution.
      if (type3 && !substituted3 && type > '2') {
        type = '3';
        substituted3 = true;
      }
      if (type5 && !substituted5 && type > '4') {
        type = '5';
        substituted5 = true;
      }
      // The work and patient parts are views into the current records, so the line must be laid
      // out before the next read replaces them.
      const plain::Sources sources{r.bytes(), area.bytes(), digits(sequence, 6)};
      switch (type) {
        case '2': plano.write(plain::lay_out(extended ? std::span<const Column>(kType2Extended) : kType2, sources)); break;
        case '3': plano.write(plain::lay_out(kType3, sources, kType3Tail)); break;
        case '5': plano.write(plain::lay_out(kType5, sources, kType5Tail)); break;
        case '6': plano.write(plain::lay_out(kType6, sources)); break;
        default: break;
      }
    }
    trabajo.close();
    pacientes.close();
    plano.close();
  });
}

}  // namespace ips::routines
