// The code tables and scans of the Resolution 4505 build.
#include "endpoints/59-prevention-report-first-layout/prevention-scans.h"

#include <array>
#include <string>

#include "records/archivo-resol4505.h"
#include "records/factura-servicios.h"
#include "vocabulary/fixed.h"

namespace ips::prevention::scan {

namespace f = rec::factura_servicios;
namespace w = rec::resol4505;

namespace {

// The List only points at the array and never copies it, so the array must outlive it: pass the
// namespace-scope tables here, not a temporary. N comes from the array's type, so the size cannot
// drift from the table.
template <std::size_t N>
constexpr List list_of(const std::array<std::string_view, N>& a) {
  return {a.data(), N};
}

// Diagnosis codes have four characters in these tables, and a three-character one is filled with
// X, as O16X or A55X. List::holds compares them exactly, so a new entry must keep that form.
constexpr std::array<std::string_view, 24> kS = {
    "A500", "A501", "A502", "A504", "A505", "A506", "A507", "A509", "A510", "A511", "A512", "A513",
    "A514", "A515", "A519", "A520", "A521", "A522", "A523", "A527", "A528", "A529", "A530", "A839"};
constexpr std::array<std::string_view, 12> kH = {"O13X", "O140", "O141", "O149", "O150", "O151",
                                                 "O152", "O159", "O16X", "O104", "O109", "O11X"};
constexpr std::array<std::string_view, 8> kT = {"E000", "E001", "E002", "E009", "E030", "E031", "E038", "E039"};
constexpr std::array<std::string_view, 37> kB = {
    "A150", "A151", "A152", "A153", "A154", "A155", "A156", "A157", "A158", "A159", "A160", "A161", "A162",
    "A163", "A164", "A165", "A167", "A168", "A169", "A170", "A171", "A178", "A179", "A180", "A181", "A182",
    "A183", "A184", "A185", "A186", "A187", "A188", "A190", "A191", "A192", "A198", "A199"};
// Shares ten codes with kS: A510 to A515, A519 and A528 to A530. A diagnosis such as A511
// therefore satisfies both lists.
constexpr std::array<std::string_view, 30> kI = {
    "A510", "A511", "A512", "A513", "A514", "A515", "A519", "A528", "A529", "A530", "A539", "A540", "A541", "A546", "A548",
    "A549", "A55X", "A560", "A561", "A562", "A563", "A568", "A57X", "A58X", "A590", "A598", "A599", "A630", "A638", "A64X"};
constexpr std::array<std::string_view, 13> kC = {"C530", "C531", "C538", "C539", "C540", "C541", "C542",
                                                 "C543", "C548", "C549", "C55X", "C56X", "C570"};
constexpr std::array<std::string_view, 7> kM = {"C502", "C503", "C504", "C505", "C506", "C508", "C509"};
constexpr std::array<std::string_view, 18> kZ = {"Z340", "Z548", "Z33X", "Z349", "Z350", "Z351", "Z352", "Z353", "Z354",
                                                 "Z357", "Z358", "Z359", "Z640", "Z875", "Z321", "Z355", "Z356", "Z320"};
// Equals kObesity and kUndernourished taken together, 5 + 8 = 13 codes. kMal2 is the same set
// without E45X and E46X.
constexpr std::array<std::string_view, 13> kMal1 = {"E40X", "E41X", "E42X", "E43X", "E440", "E441", "E45X",
                                                    "E46X", "E660", "E661", "E662", "E668", "E669"};
constexpr std::array<std::string_view, 11> kMal2 = {"E40X", "E41X", "E42X", "E43X", "E440", "E441",
                                                    "E660", "E661", "E662", "E668", "E669"};
constexpr std::array<std::string_view, 6> kViolence = {"Y050", "Y059", "Z044", "T742", "Z614", "Z615"};
constexpr std::array<std::string_view, 14> kLab = {"901101", "902211", "902213", "903026", "903027",
                                                   "903028", "903029", "903815", "903825", "903841",
                                                   "904903", "906249", "906317", "906916"};
constexpr std::array<std::string_view, 2> kP1 = {"898001", "892901"};
constexpr std::array<std::string_view, 1> kP2 = {"702201"};
// 702201 is also the code of kP2, so one such line matches both the colposcopy and the cervical
// biopsy list.
constexpr std::array<std::string_view, 3> kP3 = {"898101", "702201", "702300"};
constexpr std::array<std::string_view, 1> kP4 = {"876802"};
constexpr std::array<std::string_view, 2> kP5 = {"851101", "851102"};
constexpr std::array<std::string_view, 1> kP6 = {"901101"};
constexpr std::array<std::string_view, 2> kP7 = {"904902", "904904"};
constexpr std::array<std::string_view, 5> kObesity = {"E660", "E661", "E662", "E668", "E669"};
constexpr std::array<std::string_view, 8> kUndernourished = {"E40X", "E41X", "E42X", "E43X",
                                                             "E440", "E441", "E45X", "E46X"};
constexpr std::array<std::string_view, 2> kDental = {"997103", "997106"};
constexpr std::array<std::string_view, 1> kBcgCodes = {"993102"}, kHepBCodes = {"993503"}, kPentaCodes = {"993130"};
// 995199 stands in the polio, DPT, papilloma and tetanus lists, so a single line with it counts
// for all four.
constexpr std::array<std::string_view, 2> kPolioCodes = {"993501", "995199"}, kDptCodes = {"993122", "995199"};
constexpr std::array<std::string_view, 1> kRotaCodes = {"993512"}, kPneumoCodes = {"993106"}, kFluCodes = {"993510"};
constexpr std::array<std::string_view, 1> kYellowCodes = {"993504"}, kHepACodes = {"993502"}, kTripleCodes = {"993522"};
constexpr std::array<std::string_view, 2> kPapillomaCodes = {"995199", "993513"}, kTetanusCodes = {"993120", "995199"};
constexpr std::array<std::string_view, 2> kPlaque = {"997301", "997310"};
// Six- and eight-character codes are mixed here, so this table suits the whole-code comparison of
// line_is. With the six-character prefix of line_code_in the eight-character entries could never
// match.
constexpr std::array<std::string_view, 6> kLactation = {"A10003", "990223", "99020103", "99020403", "99020106", "99020406"};
constexpr std::array<std::string_view, 3> kNewbornCheck = {"Z001", "Z761", "Z762"};
constexpr std::array<std::string_view, 3> kFolicAcid = {"B03BF014011", "B03BB010101", "B03BB010102"};

struct Article {
  std::string_view code, method;
};
// The contraceptive articles and their methods.  Three articles carry a
// 14-character code, one more than cod_art holds: they are compared by
// their first 13 characters, the form a line can carry.
constexpr std::array<Article, 23> kContraceptives = {{
    {"G03AL005161", "05"},   {"G03DM004011", "07"},   {"01994680101", "07"},   {"G03AC060201", "07"},
    {"G03AA080101", "07"},   {"G03DM004711", "09"},   {"G03AC060102", "09"},   {"G03AC030301", "01"},
    {"G03AC03TNP0A1", "11"}, {"G03AC03TNP0A2", "05"}, {"G03AA070101", "05"},   {"G03AC030202", "05"},
    {"G03FA110101", "05"},   {"G03FA010101", "05"},   {"G03AC030101", "03"},   {"M0704", "15"},
    {"PRES0002", "15"},      {"CONDINCOM", "15"},     {"CON0101", "15"},       {"CONDNUBE", "15"},
    {"G03FA01TNPOA0", "05"}, {"G03AA08SHIMC0", "07"}, {"G03AA07IPMPA0", "03"},
}};
constexpr std::array<std::string_view, 11> kSupplements = {
    "B03BF014011", "B03AH011161", "A12AC001011", "A11CV019141", "A12AA040101", "B03AA070101",
    "B03AA070102", "B03AA070201", "B03AA070202", "B03AH011201", "A11CA010101"};

// The code followed by blanks up to `width`, equal to `value` byte for byte.
bool padded_equal(std::string_view value, std::string_view code) {
  // A value shorter than the code never matches, and one of equal length needs no blanks after it.
  // "M0704" matches "M0704" plus blanks but not "M07041", so a code is never taken for the start
  // of a longer one.
  if (code.size() > value.size() || value.substr(0, code.size()) != code) return false;
  return value.find_first_not_of(' ', code.size()) == std::string_view::npos;
}

// Digits 5, 6 and blank are refused here, although result_r2 gives 5 and 6 codes of their own. The
// length test comes first because it guards the read of character 0 on an empty view.
bool usable(std::string_view interpretation) {
  return interpretation.size() == 1 && std::string_view("123478").find(interpretation[0]) != std::string_view::npos;
}

// True means that the line's code matched, not that a result was stored: with an unusable
// interpretation the field keeps what it had. Over several matching lines, the last usable result
// stays.
bool scan_with_result(const Record& voucher, int i, const List& list, Record& work, const Field& field) {
  if (!line_is(voucher, i, list)) return false;
  result_r3(work, field, voucher.get(f::VLR_INTERP(i)));
  return true;
}

}  // namespace

// Exact comparison, with no trimming: a value with trailing blanks does not match. Use
// padded_equal for fields wider than their codes.
bool List::holds(std::string_view value) const {
  for (std::size_t n = 0; n < size; ++n)
    if (codes[n] == value) return true;
  return false;
}

// The tables and list_of are constexpr, so these lists are set before any dynamic initialisation
// runs, and other files' initialisers may use them.
const List kSyphilis = list_of(kS), kPregnancyHypertension = list_of(kH), kHypothyroidism = list_of(kT);
const List kTuberculosis = list_of(kB), kSexualInfection = list_of(kI), kCervicalCancer = list_of(kC);
const List kBreastCancer = list_of(kM), kPregnancy = list_of(kZ), kMalnutritionFirst = list_of(kMal1);
const List kMalnutritionSecond = list_of(kMal2), kSexualViolence = list_of(kViolence), kLaboratory = list_of(kLab);
const List kCytology = list_of(kP1), kColposcopy = list_of(kP2), kCervicalBiopsy = list_of(kP3);
const List kMammography = list_of(kP4), kBreastBiopsy = list_of(kP5), kBacilloscopy = list_of(kP6);
const List kThyroidTests = list_of(kP7);
const List kBcg = list_of(kBcgCodes), kHepatitisB = list_of(kHepBCodes), kPentavalent = list_of(kPentaCodes);
const List kPolio = list_of(kPolioCodes), kDpt = list_of(kDptCodes), kRotavirus = list_of(kRotaCodes);
const List kPneumococcal = list_of(kPneumoCodes), kInfluenza = list_of(kFluCodes), kYellowFever = list_of(kYellowCodes);
const List kHepatitisA = list_of(kHepACodes), kTripleViral = list_of(kTripleCodes), kPapilloma = list_of(kPapillomaCodes);
const List kTetanus = list_of(kTetanusCodes);

bool diagnosis_in(const Record& voucher, int k, const List& list) {
  return list.holds(voucher.get(f::COD_DIAG_ESTAD(k)));
}

// Compares the whole field: after the code only blanks may follow. A line "99310201" does not
// match an entry "993102" here, but it does in line_code_in.
bool line_is(const Record& voucher, int i, const List& list) {
  const std::string_view art = voucher.get(f::ART(i));
  for (std::size_t n = 0; n < list.size; ++n)
    if (padded_equal(art, list.codes[n])) return true;
  return false;
}

// Looks at the first six characters and ignores the rest, so that a dose suffix does not hide the
// code. The list must hold six-character codes only.
bool line_code_in(const Record& voucher, int i, const List& list) {
  return list.holds(voucher.get(f::ART(i)).substr(0, 6));
}

// An empty view means that the article is not in the table; otherwise the two digits come from the
// table itself and stay valid after the record changes.
std::string_view contraceptive_method(std::string_view cod_art) {
  for (const Article& a : kContraceptives)
    if (padded_equal(cod_art, a.code)) return a.method;
  return {};
}

bool supplement(std::string_view cod_art) {
  for (std::string_view s : kSupplements)
    if (padded_equal(cod_art, s)) return true;
  return false;
}

// Gives three digits, '4' becoming "004". Any other interpretation writes nothing, which protects
// a result stored by an earlier line.
void result_r3(Record& work, const Field& field, std::string_view interpretation) {
  if (usable(interpretation)) work.put(field, std::string("00") + interpretation[0]);
}

// Reads only the first character. Note the crossing of 5 to "04" and 6 to "03"; rules::result_code
// agrees on the other digits but turns these two into "00". Blank or empty input also gives "00".
std::string_view result_r2(std::string_view interpretation) {
  const char c = interpretation.empty() ? ' ' : interpretation[0];
  switch (c) {
    case '1': case '4': case '8': return "01";
    case '2': case '3': case '7': return "02";
    case '5': return "04";
    case '6': return "03";
    default: return "00";
  }
}

bool cervical_biopsy(const Record& v, int i, Record& work) {
  return scan_with_result(v, i, kCervicalBiopsy, work, w::RESULT_BIOP_CERV);
}
bool mammography(const Record& v, int i, Record& work) {
  return scan_with_result(v, i, kMammography, work, w::RESUL_MAMOGRAF);
}
bool breast_biopsy(const Record& v, int i, Record& work) {
  return scan_with_result(v, i, kBreastBiopsy, work, w::RESUL_BIOP_SENO);
}
// Unlike the scans through scan_with_result, a match always writes: a later line without a result
// replaces an earlier "01" with "00".
bool bacilloscopy(const Record& v, int i, Record& work) {
  if (!line_is(v, i, kBacilloscopy)) return false;
  work.put(w::RESUL_BACILOSCO, result_r2(v.get(f::VLR_INTERP(i))));
  return true;
}

// The caller passes the mark so far and gets it back unchanged when the diagnosis is in neither
// table. Over several diagnoses the last match wins: E660 then E440 gives '1', then '2'. The
// tables share no code, so the order of the two tests does not matter.
char nutrition(const Record& v, int k, char mark) {
  if (diagnosis_in(v, k, list_of(kObesity))) mark = '1';
  if (diagnosis_in(v, k, list_of(kUndernourished))) mark = '2';
  return mark;
}

// Both conditions must hold: the first character of CL reads 7, and the line's code matches by its
// six-character prefix.
bool dental(const Record& v, int i) {
  return read_signed(v.get(f::CL).data(), 1, 0).to_int() == 7 && line_code_in(v, i, list_of(kDental));
}

// Same comparison as line_is, but on COD_ART instead of ART.
bool article_in(const Record& v, int i, const List& list) {
  const std::string_view art = v.get(f::COD_ART(i));
  for (std::size_t n = 0; n < list.size; ++n)
    if (padded_equal(art, list.codes[n])) return true;
  return false;
}

// The match uses six characters but eight are returned, so that dose_mark can take the last two:
// "99310203" is found under 993102 and yields "03". No match gives an empty view. The result is a
// view and not a copy, so use it before the voucher changes.
std::string_view dose_code(const Record& v, int i, const List& codes) {
  const std::string_view code = v.get(f::ART(i));
  return codes.holds(code.substr(0, 6)) ? code.substr(0, 8) : std::string_view();
}

// The result has two characters even when no code was found; dose_number depends on this, since it
// passes a bare pointer and the length 2.
std::string_view dose_mark(std::string_view found_code) {
  return found_code.size() < 8 ? std::string_view("  ") : found_code.substr(6, 2);
}

// "99310203" gives 3. It takes the result of dose_code, not a raw line code.
long long dose_number(std::string_view found_code) {
  return read_signed(dose_mark(found_code).data(), 2, 0).to_int();
}

bool plaque_control(const Record& v, int i) { return line_code_in(v, i, list_of(kPlaque)); }
bool lactation_counselling(const Record& v, int i) { return line_is(v, i, list_of(kLactation)); }
bool newborn_check(const Record& v, int k) { return diagnosis_in(v, k, list_of(kNewbornCheck)); }

// B03BF014011 is also in kSupplements, so a line with that article satisfies both this test and
// supplement.
bool folic_acid(const Record& v, int i) {
  const std::string_view article = v.get(f::COD_ART(i));
  for (std::string_view code : kFolicAcid)
    if (padded_equal(article, code)) return true;
  return false;
}

}  // namespace ips::prevention::scan
