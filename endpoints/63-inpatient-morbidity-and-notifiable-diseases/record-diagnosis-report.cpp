// record-diagnosis-report: the diagnoses written in a period's clinical
// history folios and evolution notes, ranked by their cases, one case per
// patient and diagnosis, in twelve age groups by sex.
//
// The folios (HISTORIA-CLINICA) from "date-from" to "date-to" are read
// first, then the notes (EVOLUCION-HISTORIA) of the period, in the note
// file of each year from the first date's to the last date's (a hundred
// years at most: the files are named by two digits); the notes
// alone when no folio is dated from "date-from" on, "08" when neither is.
// A folio passes the unit filter at either of its two units, a note at its
// one; both the professional filter ("0000000099" all).  Every slot of the
// ten diagnoses gives a case the first time its code (a blank fourth
// character as "X") meets the patient; the age group is the record's (a
// note's months group 2), a record of no age unit ending there, the pair
// kept as counted; a patient not on file counts as male.
//
// The answer: {"LISTADO":[ the ranked elements (rank order with
// "rank-order" "S", else code order; "R" or "Z" and two blanks and the two
// ranges left out unless "keep-all" is "S"), the total, a blank closing
// element and "]}".  ARCHIVO-NUMERACION's error answers carry
// "record-morbidity-ident".
#include <algorithm>
#include <deque>

#include "endpoints/shared/morbidity-kit.h"
#include "frame/endpoint.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-unid-serv.h"
#include "records/evolucion-historia.h"
#include "records/historia-clinica.h"

namespace {
using namespace ips;
namespace hc = rec::historia_clinica;
namespace ev = rec::evolucion_historia;
namespace rm = rec::morbidity;
using namespace ips::morbidity;

constexpr const char* kIdentifier = "record-diagnosis-report";

struct Filters {
  std::string from, to, unit, professional;
  Ranking ranking;

  explicit Filters(const Request& req)
      : from(req.item("date-from")),
        to(req.item("date-to")),
        unit(req.item("service-unit")),
        professional(req.item("professional")) {
    ranking = ranking_items(req, true);
    ranking.excluded = excluded_ranges_and_letters;
  }
};

// Where a record keeps what the count reads.
struct Source {
  Field patient, age_unit, age, professional;
  Field (*diagnosis)(int);
  bool months_second_group;  // a note's age in months is group 2
};
constexpr Source kFolio{hc::ID_PACIENTE, hc::AGE_UNIT, hc::AGE_VALUE, hc::PROFESSIONAL, hc::diagnosis, false};
constexpr Source kNote{ev::ID_PACIENTE, ev::AGE_UNIT, ev::AGE_VALUE, ev::PROFESSIONAL, ev::diagnosis, true};

struct Count {
  const Filters& f;
  File& pacientes;
  Cases& cases;
  Tally& tally;

  int group(const Record& r, const Source& s) const {
    const std::string_view unit = r.get(s.age_unit);
    if (s.months_second_group && unit == "M") return 2;
    return age_band(unit, static_cast<int>(r.whole(s.age)), Bands::Twelve);
  }

  // The ten slots of a record that passed the filters.
  void slots(const Record& r, const Source& s) {
    const std::string_view patient = r.get(s.patient);
    for (int n = 1; n <= 10; ++n) {
      const std::string code = counted_code(r.get(s.diagnosis(n)));
      if (code.empty()) continue;
      if (!cases.first(code, patient)) continue;
      const int g = group(r, s);
      if (g == 0) return;
      tally.add(code + "     ", g, read_patient(pacientes, patient).male());
    }
  }

  bool professional_passes(const Record& r, const Source& s) const {
    return f.professional == "0000000099" || r.get(s.professional) == f.professional;
  }
};

// Positions `file` on the first record dated from `from` on (its date key
// `date`, alternate key 2).
bool position(File& file, const Field& date, std::string_view from) {
  file.rec.put(date, from);
  return file.start(2, Relation::GreaterEqual);
}

// The note file of one year: "X1" of the relative name replaced by the
// year's last two digits.
NameField note_file_name(const Request& req, int year) {
  return req.data_name(replace_text(rec::EVOLUCION_HISTORIA.default_name, "X1", digits(year % 100, 2)));
}

void work(Request& req) {
  const Filters f(req);
  const WorkNames names = work_names(req, req.item("operator"));
  NameField cases_name = names.tally;
  cases_name.replace_first(".TMP", ".HOS");

  // The note files are named by the years' last two digits: a hundred years
  // read each of them once, and a later year would read one again (whose
  // cases are all counted already).
  const int first_year = static_cast<int>(text_to_unsigned_whole(f.from.substr(0, 4)).to_int());
  const int last_year = std::min(
      first_year + 99, std::max(first_year, static_cast<int>(text_to_unsigned_whole(f.to.substr(0, 4)).to_int())));
  File folios(req, rec::HISTORIA_CLINICA, req.data_name(rec::HISTORIA_CLINICA.default_name));
  File notes(req, rec::EVOLUCION_HISTORIA, note_file_name(req, first_year));
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.company_name("\\CONTROL\\KQ-PACIE.DAT"));
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.error_detail = "record-morbidity-ident";
  File costo(req, rec::ARCHIVO_COSTO, req.company_name(rec::ARCHIVO_COSTO.default_name));
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  File unid_serv(req, rec::ARCHIVO_UNID_SERV, req.company_name(rec::ARCHIVO_UNID_SERV.default_name));
  Tally tally(req, rec::ARCHIVO_TEMPORAL_DIAG_12, rm::kCityTally, names.tally);
  Cases cases(req, cases_name);
  File ordered(req, rec::ARCHIVO_ORDENADO_DIAG_12, names.ranking);

  Masters::open({&folios, &notes, &pacientes, &numeracion, &costo, &profesionales, &unid_serv});
  create_empty(tally.file);
  create_empty(cases.file);

  Count count{f, pacientes, cases, tally};
  const bool any_folio = position(folios, hc::ALTERNA_2, f.from);
  if (!any_folio && !position(notes, ev::ALTERNA_2, f.from)) req.fail("KQ-2", "08", kIdentifier);
  if (any_folio) {
    const Record& folio = folios.rec;
    while (folios.next() && folio.get(hc::ALTERNA_2) <= f.to) {
      if (f.unit != "**" && folio.get(hc::UNIT_CODE_35) != f.unit && folio.get(hc::SERVICE_UNIT) != f.unit) continue;
      if (!count.professional_passes(folio, kFolio)) continue;
      count.slots(folio, kFolio);
    }
  }
  // The notes of each year of the period, the first year's file already open.
  for (int year = first_year; year <= last_year; ++year) {
    std::deque<File> later;
    File* file = &notes;
    if (year > first_year) {
      later.emplace_back(req, rec::EVOLUCION_HISTORIA, note_file_name(req, year));
      file = &later.back();
      if (!file->open_input_or_missing()) continue;  // a year without notes yet
    }
    const Record& note = file->rec;
    if (position(*file, ev::ALTERNA_2, f.from)) {
      while (file->next() && note.get(ev::ALTERNA_2) <= f.to) {
        if (f.unit != "**" && note.get(ev::SERVICE_UNIT) != f.unit) continue;
        if (!count.professional_passes(note, kNote)) continue;
        count.slots(note, kNote);
      }
    }
    if (file != &notes) file->close();
  }
  for (File* file : {&numeracion, &pacientes, &costo, &tally.file, &profesionales, &unid_serv, &folios, &notes,
                     &cases.file})
    file->close();

  rank(tally, ordered, rm::kCityRank, f.ranking);
  answer_ranked_list(req, ordered, rm::kCityRank, {.opening = "{\"LISTADO\":[", .code_blanks = 5, .city = true}, Cities::Read);
}

const Endpoint kReport{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece, {"operator", 4}, {"date-from", 8}, {"date-to", 8},
                        {"service-unit", 2}, {"professional", 10}, {"list-length", 4, true}, {"keep-all", 1},
                        {"rank-order", 1}},
                       frames::current({.create = ConfigCreate::WriteOnOutput,
                                        .missing = missing::kq2_identified(missing::kUsers),
                                        .all_slashes = true,
                                        .company_record = true,
                                        .description_names = true}),
                       work,
                       {&rec::HISTORIA_CLINICA, &rec::EVOLUCION_HISTORIA, &rec::ARCHIVO_PACIENTES,
                        &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_COSTO, &rec::ARCHIVO_PROFESIONALES,
                        &rec::ARCHIVO_UNID_SERV, &rec::ARCHIVO_TEMPORAL_DIAG_12, &rec::ARCHIVO_DUPLICADOS,
                        &rec::ARCHIVO_ORDENADO_DIAG_12, &rec::ARCHIVO_ENFERMEDAD, &rec::ARCHIVO_CIUDAD},
                       {answers::kList},
                       "Reports the diagnoses of a period drawn from the clinical records"};

}  // namespace

IPS_MODULE(kReport)
