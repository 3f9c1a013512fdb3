// The code tables and scans of the Resolution 4505 build: the drugstore
// articles (contraceptive methods, supplements), the laboratory selection
// codes, the diagnosis lists, the nutrition and dental scans, and the
// screening line scans with their result rules.  Each table stands here
// once; the marking steps and the report variables both use them.
//
// Every scan looks at one diagnosis entry or one voucher line (1 to 10, the
// caller's bounded search) and answers whether it hits.  Comparisons are
// exact and fixed-width: a diagnosis on all four characters, a line's whole
// 17-character code against the six code characters and eleven blanks, a
// line's six-character code (group and the first four of the article) where
// only that counts, and an article against the 13-character cod_art
// followed by blanks.
#pragma once

#include <string_view>

#include "vocabulary/record.h"

namespace ips::prevention::scan {

// A fixed list of codes, tested in order.
struct List {
  const std::string_view* codes;
  std::size_t size;
  bool holds(std::string_view value) const;
};
template <std::size_t N>
constexpr List list_of(const std::string_view (&codes)[N]) {
  return {codes, N};
}

// Diagnosis lists: S syphilis, H pregnancy hypertension, T hypothyroidism,
// B tuberculosis, I sexually transmitted infections, C cervical cancer,
// M breast cancer; the pregnancy diagnoses, the first and second
// malnutrition lists and sexual violence of the marking rules.
extern const List kSyphilis, kPregnancyHypertension, kHypothyroidism, kTuberculosis, kSexualInfection;
extern const List kCervicalCancer, kBreastCancer, kPregnancy, kMalnutritionFirst, kMalnutritionSecond;
extern const List kSexualViolence;
// The laboratory selection codes (first six characters of a line).
extern const List kLaboratory;
// Screening line scans: P1 cytology, P2 colposcopy, P3 cervical biopsy,
// P4 mammography, P5 breast biopsy, P6 bacilloscopy, P7 thyroid tests.
extern const List kCytology, kColposcopy, kCervicalBiopsy, kMammography, kBreastBiopsy, kBacilloscopy;
extern const List kThyroidTests;

// Diagnosis entry k (1 to 10) of the voucher is in the list.
bool diagnosis_in(const Record& voucher, int k, const List& list);
// Line i's whole 17-character code is one of the list's codes and blanks.
bool line_is(const Record& voucher, int i, const List& list);
// Line i's first six characters are one of the list's codes.
bool line_code_in(const Record& voucher, int i, const List& list);

// The contraceptive method of an article (its 13-character cod_art); empty
// when the article is none.
std::string_view contraceptive_method(std::string_view cod_art);
bool supplement(std::string_view cod_art);

// Result rules of the screening scans: R3, a usable interpretation
// ("1"-"4", "7", "8") into a 3-digit field as "00" and the digit, any other
// leaves the field; R2, the bacilloscopy value of an interpretation.
void result_r3(Record& work, const Field& field, std::string_view interpretation);
std::string_view result_r2(std::string_view interpretation);

// The screening scans that write a result (P3 to P6): on a hit of line i the
// line's interpretation goes into the work record's field; true on a hit.
bool cervical_biopsy(const Record& voucher, int i, Record& work);
bool mammography(const Record& voucher, int i, Record& work);
bool breast_biopsy(const Record& voucher, int i, Record& work);
bool bacilloscopy(const Record& voucher, int i, Record& work);

// The nutrition scan of diagnosis k: '1' for an obesity code (which ends
// the search), else '2' for a malnutrition code (which does not), else the
// mark unchanged.
char nutrition(const Record& voucher, int k, char mark);
// The dental scan of line i, for promotion and prevention vouchers (class
// 7) only: a fluoride or sealant code in the line's first six characters.
bool dental(const Record& voucher, int i);

// The rule series' article comparison: line i's 13-character cod_art is one
// of the list's codes followed by blanks (the group and class not compared).
bool article_in(const Record& voucher, int i, const List& list);
// ---- vaccination and follow-up scans ----
//
// The dose scans: the vaccine codes of each vaccine field of the row, tested
// on the first six characters of a line's code; "995199" is in four lists.
extern const List kBcg, kHepatitisB, kPentavalent, kPolio, kDpt, kRotavirus, kPneumococcal, kInfluenza;
extern const List kYellowFever, kHepatitisA, kTripleViral, kPapilloma, kTetanus;
// Line i's first eight characters (the procedure code and its two-character
// dose mark) when its first six are one of the list's codes; empty when not.
std::string_view dose_code(const Record& voucher, int i, const List& codes);
// The dose mark of a found code (its characters 7 and 8), and the mark read
// as a zoned number: " 1", "01", "0A" and "P1" read 1, "1 " reads 10, a
// blank mark 0, "1S" a negative number, so no literal mark ("1 ", "1S",
// "P ") ever reads as a dose of 1 to 9.
std::string_view dose_mark(std::string_view found_code);
long long dose_number(std::string_view found_code);

// The follow-up mark scans: dental plaque control (line i's first six
// characters "997301" or "997310"), lactation counselling (line i's whole
// 17-character code), the newborn check (diagnosis k) and folic acid (line
// i's 13-character article followed by blanks).
bool plaque_control(const Record& voucher, int i);
bool lactation_counselling(const Record& voucher, int i);
bool newborn_check(const Record& voucher, int k);
bool folic_acid(const Record& voucher, int i);

}  // namespace ips::prevention::scan
