// Rules that the consultation and dental billing from clinical records
// share: the merge of a list of ten gathered diagnoses into the voucher's
// ten diagnosis entries, and the client settings they compare the company's
// tax number with.
#pragma once

#include <string>
#include <string_view>

#include "frame/record.h"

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

}  // namespace ips::clinical_billing
