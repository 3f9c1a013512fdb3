// prenatal-followup-report-B: the prenatal, delivery and child follow-up submission file.

#include "routines/statutory/prenatal-followup-report-b-submission-file.h"

#include <cstring>

#include "records/archivo-pacientes.h"
#include "records/archivo-resol2175.h"
#include "records/archivo-usuarios.h"
#include "routines/call-block.h"
#include "routines/statutory/statutory-plain-lines.h"

namespace ips::routines {

// Turns the work records of one period into a submission file with a control line first and then
// the detail lines. Each record kind has a fixed table of columns, and a column names its source:
// a constant, the running number, the patient record or the work record. The entry routine prunes
// and counts the work file before it writes, because the count stands in the control line; it then
// reads the work records in turn, fetches and recodes the patient, and lays out the line by the
// table of the kind. The constructor puts the call block in its starting state.
PrenatalFollowupReportBBlock::PrenatalFollowupReportBBlock() { blank_block(*this); }

namespace {

using plain::Column;
using plain::Form;
namespace p = rec::pacientes;
namespace w = rec::resol2175;

using plain::lit;
using plain::number;
// A column keeps the offset and width of a field, not its text, so one table serves all the
// records of a kind. The helper must match the record the field belongs to: a patient field passed
// to wrk would pick unrelated bytes of the work record.
constexpr Column pat(Form f, const Field& x) { return plain::patient(f, x.offset, x.width); }
constexpr Column wrk(Form f, const Field& x) { return plain::work(f, x.offset, x.width); }

// Columns 2 to 11 of kinds 2 to 5: number, identification, birth date, sex,
// ethnic group and the four names.
#define IPS_COMMON_2175                                                                                    \
  number(6), pat(Form::Text, p::TIPO_ID), wrk(Form::IdNumber, w::ID_PACIENTE), pat(Form::Date, p::NACIM),  \
      pat(Form::Text, p::SEXO), pat(Form::Text, p::ETNIA), pat(Form::Text, p::_1ER_APEL),                   \
      pat(Form::Text, p::_2DO_APEL), pat(Form::Text, p::_1ER_NOM), pat(Form::Text, p::_2DO_NOM)
// The identification and the names of kinds 6 and 7.
#define IPS_NAMES_2175                                                                                     \
  number(6), pat(Form::Text, p::TIPO_ID), wrk(Form::IdNumber, w::ID_PACIENTE), pat(Form::Text, p::_1ER_APEL), \
      pat(Form::Text, p::_2DO_APEL), pat(Form::Text, p::_1ER_NOM), pat(Form::Text, p::_2DO_NOM)

// The order of the entries is the order of the columns in the line. Kind 2 has 13: the kind, the
// ten shared ones, then FECHA_NACIDO twice, as a flag and as an optional date.
const Column kKind2[] = {lit("2"), IPS_COMMON_2175, wrk(Form::DateFlag, w::FECHA_NACIDO),
                         wrk(Form::OptionalDate, w::FECHA_NACIDO)};
// Kind 3 has 21 columns; the three dates between TALLA and FECHA_LAB are what sets it apart from
// kinds 4 and 5.
const Column kKind3[] = {lit("3"),
                         IPS_COMMON_2175,
                         wrk(Form::Date, w::FECHA_CONSULTA),
                         wrk(Form::Text, w::FINALIDAD),
                         wrk(Form::Text, w::CODIGO),
                         wrk(Form::ThreeDecimals, w::PESO),
                         wrk(Form::Count, w::TALLA),
                         wrk(Form::OptionalDate, w::FECHA_HIERRO),
                         wrk(Form::OptionalDate, w::FECHA_A11CV),
                         wrk(Form::OptionalDate, w::FECHA_SIN_USO),
                         wrk(Form::OptionalDate, w::FECHA_LAB),
                         wrk(Form::OneDecimal, w::RESULTADO_LAB)};
// Kinds 4 and 5 share these 18 columns and differ only in the first, so a change here alters both.
#define IPS_KIND_4_5(kind)                                                                                    \
  {                                                                                                           \
    lit(kind), IPS_COMMON_2175, wrk(Form::Date, w::FECHA_CONSULTA), wrk(Form::Text, w::FINALIDAD),            \
        wrk(Form::Text, w::CODIGO), wrk(Form::ThreeDecimals, w::PESO), wrk(Form::Count, w::TALLA),            \
        wrk(Form::OptionalDate, w::FECHA_LAB), wrk(Form::OneDecimal, w::RESULTADO_LAB)                        \
  }
const Column kKind4[] = IPS_KIND_4_5("4");
const Column kKind5[] = IPS_KIND_4_5("5");
// Kind 6 has 27 columns. Its shared group carries no birth date or ethnic group, so they are
// placed here as columns 9 and 11, around EDAD_GEST.
const Column kKind6[] = {lit("6"),
                         IPS_NAMES_2175,
                         pat(Form::Date, p::NACIM),
                         wrk(Form::Count, w::EDAD_GEST),
                         pat(Form::Text, p::ETNIA),
                         wrk(Form::Date, w::FECHA_CONSULTA),
                         wrk(Form::Text, w::FINALIDAD),
                         wrk(Form::Text, w::CODIGO),
                         wrk(Form::OptionalDate, w::FECHA_B03BF),
                         wrk(Form::OptionalDate, w::FECHA_HIERRO),
                         wrk(Form::OptionalDate, w::FECHA_A12AC),
                         wrk(Form::OptionalDate, w::FECHA_906317),
                         wrk(Form::Digit, w::CLASE_906317),
                         wrk(Form::OptionalDate, w::FECHA_906916),
                         wrk(Form::Digit, w::CLASE_906916),
                         wrk(Form::OptionalDate, w::FECHA_Z717),
                         wrk(Form::OptionalDate, w::FECHA_906249),
                         wrk(Form::Digit, w::CLASE_906249),
                         wrk(Form::OptionalDate, w::FECHA_LAB),
                         wrk(Form::OneDecimal, w::RESULTADO_LAB),
                         wrk(Form::OptionalDate, w::FECHA_A10003)};
// Kind 7 has 22 columns. A flag and the date beside it read the same field, so both must be
// changed together if the source field changes.
const Column kKind7[] = {lit("7"),
                         IPS_NAMES_2175,
                         pat(Form::Text, p::ETNIA),
                         wrk(Form::Date, w::FECHA_CONSULTA),
                         wrk(Form::Text, w::FINALIDAD),
                         wrk(Form::Text, w::CODIGO),
                         wrk(Form::DateFlag, w::FECHA_906916),
                         wrk(Form::OptionalDate, w::FECHA_906916),
                         wrk(Form::Digit, w::CLASE_906916),
                         wrk(Form::DateFlag, w::FECHA_Z717),
                         wrk(Form::OptionalDate, w::FECHA_Z717),
                         wrk(Form::DateFlag, w::FECHA_906249),
                         wrk(Form::OptionalDate, w::FECHA_906249),
                         wrk(Form::Digit, w::CLASE_906249),
                         wrk(Form::DateFlag, w::FECHA_ANTICONC),
                         wrk(Form::OptionalDate, w::FECHA_ANTICONC)};

// The spans point at the constant tables above and stay valid after the return. Any other kind
// gives an empty span, which the caller has to test before it lays out a line.
std::span<const Column> columns_of(char kind) {
  switch (kind) {
    case '2': return kKind2;
    case '3': return kKind3;
    case '4': return kKind4;
    case '5': return kKind5;
    case '6': return kKind6;
    case '7': return kKind7;
  }
  return {};
}

// The patient's columns as the file writes them: "NONE" for a blank second
// surname or second name, the sex and identification type of the authority,
// the ethnic group mapped (a code without mapping: blank).
void map_patient(Record& pa) {
  if (is_blank(pa.get(p::_2DO_APEL))) pa.put(p::_2DO_APEL, "NONE");
  if (is_blank(pa.get(p::_2DO_NOM))) pa.put(p::_2DO_NOM, "NONE");
  std::string sex(pa.get(p::SEXO));
  // M is both an input and a result: M becomes H, and F becomes M. The recoding must therefore run
  // once on a freshly fetched patient, since a second pass would turn a recoded F into H.
  if (sex == "M") pa.put(p::SEXO, "H");
  else if (sex == "F") pa.put(p::SEXO, "M");
  std::string type(pa.get(p::TIPO_ID));
  // The type is compared at the full three characters of the field, hence the blank after CN.
  if (one_of(type, {"NUI", "MSI", "CN "})) pa.put(p::TIPO_ID, "RC");
  else if (type == "ASI") pa.put(p::TIPO_ID, "CC");
  // The two strings are read in parallel: code 2 is at position 1 of kFrom and becomes 3, code 5
  // becomes 2, and 6 and 9 both become 6. An 8 is not found and leaves a blank.
  static constexpr std::string_view kFrom = "1234569", kTo = "1325266";
  size_t at = kFrom.find(pa.get(p::ETNIA)[0]);
  pa.put(p::ETNIA, at == std::string_view::npos ? std::string_view(" ") : kTo.substr(at, 1));
}

// Looks at characters 5 and 6 of the date: 20210015 has no month, while 20211015 has one, because
// a single character other than zero or blank is enough.
bool without_month(const Record& r) {
  std::string_view m = r.get(w::FECHA_CONSULTA).substr(4, 2);
  auto unset = [](char c) { return c == '0' || c == ' '; };
  return unset(m[0]) && unset(m[1]);
}

}  // namespace

void PRENATAL_FOLLOWUP_REPORT_B(Request& req, PrenatalFollowupReportBBlock& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string start(b.start, 8), end(b.end, 8);
  const NameField work_name(100, std::string_view(b.work_file, sizeof b.work_file));
  plain::giving_back_failure(b, [&] {
    Record company(rec::ARCHIVO_USUARIOS);
    plain::read_company(req, server, directory, company);

    File trabajo(req, rec::ARCHIVO_RESOL2175, work_name);
    trabajo.routine = true;
    // The deletion comes first because the control line, written before the detail lines, must
    // carry the number of records that remain. Other kinds stay even when their date has no month.
    const long count = plain::erase_dropped(trabajo, [](const Record& r) {
      const char kind = r.get(w::TIPO)[0];
      return (kind == '3' || kind == '4') && without_month(r);
    });

    File pacientes(req, rec::ARCHIVO_PACIENTES,
                   routine_file_name(server, directory, rec::ARCHIVO_PACIENTES.default_name));
    // This step stands before the submission file is opened, so that a work file left without
    // records ends the routine with no file made.
    plain::open_for_lines(trabajo, pacientes, work_name);

    const std::string tax(company.get(rec::usuarios::NIT));
    const std::string name = "REC165ATGE" + end + "NI00" + tax + ".TXT";
    // The 37 bytes are the backslash (1), REC165ATGE (10), the period end (8), NI00 (4), the tax
    // number (10) and .TXT (4); a change to any part must keep this sum and the size of the
    // block's field.
    std::memcpy(b.file_name, ("\\" + name).data(), 37);
    plain::SubmissionFile plano(req, name, all_digits(end));
    plano.open();
    const std::string control = "1|NI|" + plain::column_text(Form::Count, tax) + "|" + plain::provider_code(company) +
                                "|" + plain::column_text(Form::ForcedDate, start) + "|" +
                                plain::column_text(Form::ForcedDate, end) + "|" +
                                plain::column_text(Form::Count, digits(count, 6));
    plano.write(control);

    long sequence = 0;
    Record area(rec::ARCHIVO_PACIENTES);
    while (trabajo.next()) {
      // The patient is fetched again for each work record, even when the same patient comes twice,
      // so map_patient starts from the stored codes and not from recoded ones.
      plain::patient_area(pacientes, trabajo.rec.get(w::ID_PACIENTE), area);
      map_patient(area);
      // The number follows the work records read, as the count in the control line does; the first
      // is 000001.
      ++sequence;
      std::span<const Column> columns = columns_of(trabajo.rec.get(w::TIPO)[0]);
      if (columns.empty()) continue;
      plano.write(plain::lay_out(columns, {trabajo.rec.bytes(), area.bytes(), digits(sequence, 6)}));
    }
    trabajo.close();
    pacientes.close();
    plano.close();
  });
}

}  // namespace ips::routines
