// Rules that the consultation and dental billing from clinical records
// share: the merge of a list of ten gathered diagnoses into the voucher's
// ten diagnosis entries, and the client settings they compare the company's
// tax number with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.h"
#include "frame/names.h"
#include "vocabulary/record.h"

namespace ips::clinical_billing {

// Which voucher entries take a new diagnosis.
enum class DiagnosisSlots {
  Z532Free,  // blank, "Z532" or four NUL bytes (the consultation billing)
  Empty,     // blank or four NUL bytes (the dental billing)
};

// True when a voucher entry takes a new diagnosis.
bool diagnosis_slot_free(std::string_view entry, DiagnosisSlots slots = DiagnosisSlots::Z532Free);

// For each of the ten 4-character codes of `list` in turn, blank ones
// included: nothing when an entry of the voucher's diagnosis table already
// equals it; otherwise it goes into the first free entry, from entry 1 on;
// it is dropped when no entry is free.  Existing diagnoses are never moved.
// (A blank code so changes nothing while the voucher has a blank entry, and
// otherwise blanks the first "Z532" or NUL entry.)
void merge_diagnoses(Record& voucher, std::string_view list, DiagnosisSlots slots);

// True when the company record's tax number is one of the numbers of
// `list`, a setting's value (tax numbers separated by commas; empty: none).
bool company_listed(const Record& company, std::string_view list);

// The names a linked routine builds from its parameters: the server prefix
// (30 characters), then the first 30 characters of the company directory (a
// path piece, refused when it would leave the share) and the relative name
// of a company file; or the relative name of a shared file ("PROG\DATOS\...")
// straight after the server prefix.
NameField routine_company_name(std::string_view server, std::string_view directory, std::string_view relative);
NameField routine_data_name(std::string_view server, std::string_view relative);

// Where a history consultation road names its files: the endpoint under the
// request's company and data folders, a routine under its caller's server
// and directory.
struct FileRoots {
  Request& req;
  bool routine;
  std::string_view server, directory;
  NameField company(std::string_view relative) const {
    return routine ? routine_company_name(server, directory, relative) : req.company_name(relative);
  }
  NameField data(std::string_view relative) const {
    return routine ? routine_data_name(server, relative) : req.data_name(relative);
  }
};

// The files of the history consultation roads (one voucher, and the batch
// completion), in the order of their failure tags: the company record, the
// vouchers, the procedures, the invoice headers, the professionals, the
// patients and the clinical histories under their own names; the evolution
// notes and their detail, named by year when read; the detailed histories
// under their own name (`named_history_detail`), else named when read.
struct HistoryFiles {
  HistoryFiles(const FileRoots& roots, bool named_history_detail);
  File usuarios_, facturas_, cups_, numeracion_, profesionales_, pacientes_, historias_, evoluciones_,
      detalle_evol_, detalle_hist_;
  std::vector<File*> files() {
    return {&usuarios_,  &facturas_,  &cups_,        &numeracion_,   &profesionales_,
            &pacientes_, &historias_, &evoluciones_, &detalle_evol_, &detalle_hist_};
  }
};

// True when `specialty` is one of the first five specialties of a
// professional record (a blank one matches a blank entry).
bool specialty_among_first_five(const Record& professional, std::string_view specialty);

// The detail file of a folio's patient: the patients are spread over ten
// files by the identification's last character ("0" when it is not a digit).
char detail_file_slot(std::string_view patient_id);

// The values the taken folios leave for the voucher.
struct HistorySummary {
  std::string record_date = "00000000", record_time = "0000";
  long long code_3208 = 0, external_cause = 0, code_3207 = 0, purpose = 0, level = 0, condition = 0, companion = 0,
            measure_c = 0, weight = 0, measure_a = 0;
  std::string diagnosis_type = " ", code_3236 = " ", code_4341 = "    ";
  std::string indicators = std::string(7, ' ');
  std::string measure_b = "000000", detail_date = "00000000";
};

// The values the taken evolutions leave for the voucher.
struct EvolutionSummary {
  std::string record_date = "00000000", record_time = "0000";
  long long external_cause = 0, condition = 0, companion = 0, purpose = 0, level = 0, code_19714 = 0, measure_c = 0,
            measure_a = 0;
  long long weight_tenths = 0;  // kilograms with one decimal
  std::string code_19719 = "    ", diagnosis_type = " ";
  std::string indicators = std::string(7, ' ');
  std::string measure_b = "000000";
};

// The values a taken folio gives the summary on both roads alike: codes
// 3208 and 3207, the diagnosis type ("1" to "3"), the weight (grams above
// 5000 become whole kilograms, rounded half up; smaller values are carried
// as they stand, their last four digits), the height and the prenatal
// controls when given, the highest level code (with the death diagnosis of
// level 2) and code 3236.
void take_folio_values(const Record& folio, HistorySummary& s);

// The values a taken evolution note gives the summary on both roads alike:
// the diagnosis type ("1" to "3"), the death diagnosis (code 19719) when
// given, the pregnancy condition (1 to 4) with its companion code, the
// weight in tenths of kilograms (from the grams, rounded half up, when they
// are above 500; else the whole kilograms), the height and the prenatal
// controls when given.
void take_evolution_values(const Record& evolution, EvolutionSummary& s);

// What a taken folio (a clinical history record) gives the summary of both
// roads alike: the care purpose (a class 7 voucher of service unit "08"
// whose own purpose is zero), the family-planning mark of purpose 3, the
// symptom and mistreatment marks given "S" or "N", and the first-time mark
// of unit "08".
void take_folio_marks(const Record& folio, const Record& voucher, HistorySummary& s);

// The same of a taken evolution note: its purpose (class 7, unit "08"), the
// family-planning mark of purpose 3, the first-time mark of unit "08", the
// five marks given "S" or "N", and the highest level code.
void take_evolution_marks(const Record& evolution, const Record& voucher, EvolutionSummary& s);

// The seven screening marks of a summary into the voucher, each only when
// given: respiratory and skin symptoms, mistreatment, violence, mental
// illness, first time, family planning.
void put_indicators(Record& voucher, std::string_view marks);

// ---- steps the consultation roads (and the dental billing) take alike ----

// The company record: the first of its file, read into the cleared record
// (an empty file leaves it blank).
void read_company_record(File& usuarios);

// The voucher's invoice header read for its outside-network mark: a missing
// header reads "N".
void read_network_mark(File& numeracion, const Record& voucher);

// The text of an evolution note's first detail part; blanks when it has
// none.
std::string read_evolution_text(File& details, const Record& evolution);

// The diagnoses of a taken evolution note over the gathered list of ten:
// when its first one is given, each given one in its place.
void take_evolution_diagnoses(const Record& evolution, std::string& gathered);

// The voucher's state at discharge raised to a summary's level (its digit)
// when that is higher.
void raise_discharge_state(Record& voucher, long long level);
// A summary's diagnosis type into the voucher when it is "1", "2" or "3".
void put_diagnosis_type(Record& voucher, std::string_view type);
// A summary's care purpose into a class 7 voucher that has none.
void put_purpose_when_unset(Record& voucher, long long purpose);
// A summary's measures into the voucher, each only when given: the height,
// the weight, the blood pressure (six digits, given when its first three
// are above zero) and the prenatal controls.
void put_measures(Record& voucher, long long height, long long weight, std::string_view blood_pressure,
                  long long prenatal_controls);
// The record's date as the voucher's discharge date when it is later, and
// its time as the discharge time when the two dates agree (`or_unset_time`:
// also when the voucher's time is "0000").
void put_record_date(Record& voucher, std::string_view date, std::string_view time, bool or_unset_time);

// A history summary's marks over the voucher, as both history roads put
// them after the pregnancy status: the companion, codes 3207, 3236 and 3208,
// the care purpose, a blank diagnosis type made "1", and the screening
// marks.
void put_history_marks(Record& voucher, const HistorySummary& s);
// An evolution summary's closing over the voucher, as both history roads
// put it: the diagnosis type, the discharge state (with the death diagnosis
// at level 2), the care purpose, code 19714, a diagnosis type below "2"
// made "2", the screening marks, the measures, the record date (or an unset
// time) and the origin "EVO".
void put_evolution_closing(Record& voucher, const EvolutionSummary& s);

// The tag of a routine failure: the one of the first of `files` (tags side
// by side with them) whose name failed and that has a tag; nullptr when
// none has.
const char* failure_tag(const std::vector<File*>& files, const char* const* tags, const RoutineFailure& failure);

}  // namespace ips::clinical_billing
