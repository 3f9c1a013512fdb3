// KQ-LETTER: turns the twelve Spanish letters (á é í ó ú ñ and their
// capitals) of one 1024-byte text into Latin-1 in place, whether they arrived
// as code page 850 bytes or as UTF-8 pairs (C3 xx), and blanks the stray
// bytes 1F and C2.  Each C3 pair gives one byte, so the text moves left and
// the freed positions at the end are blanks; the text keeps its 1024 bytes.
//
// The answer-line conversion is the step every list endpoint runs on each
// 1024-character line just before adding it to the answer: NUL bytes to
// blanks, "\" to "/", KQ-LETTER, and an optional squeeze of blank runs.
//
// The older builds of some modules differ only in options of this one
// routine (which stray bytes are blanked; which steps of the line
// conversion run): they choose a LineForm, never a copy of the code.
#pragma once

#include <string>
#include <string_view>

namespace ips::routines {

inline constexpr size_t kLetterText = 1024;

// What the routine blanks besides converting the letters.
struct LetterForm {
  bool blank_1f = true;   // 1F becomes a blank
  bool blank_c2 = true;   // C2 becomes a blank
};

struct KqLetterBlock {
  char text[kLetterText];  // in and out
  LetterForm form;

  KqLetterBlock();                             // all blanks
  explicit KqLetterBlock(std::string_view s);  // blanks, then s (cut to 1024)
  std::string str() const { return std::string(text, kLetterText); }
};

void KQ_LETTER(KqLetterBlock& block);

// The answer-line conversion and its forms.
struct LineForm {
  LetterForm letter;
  bool nul_to_blank = true;        // step 1: every NUL becomes a blank
  bool backslash_to_slash = true;  // step 1: every "\" becomes "/"
  bool squeeze = false;            // step 4: each run of blanks becomes one
};

namespace line_form {
// The common form: both replacements, both stray bytes blanked, no squeeze
// (the patient search list).
inline constexpr LineForm kStandard{};
// The common form with the blank squeeze switch set to "S" (the full patient record).
inline constexpr LineForm kSqueezed{{true, true}, true, true, true};
// C2 passes through (nutrition-surveillance-report).
inline constexpr LineForm kKeepC2{{true, false}, true, true, false};
// Neither 1F nor C2 is blanked (receivables-by-customer, remittance-detail-report,
// authorization-request-detail, entity-list, occupation-list,
// stock-voucher-report-stub, service-unit-list, diagnosis-code-list; also
// receivables-list-trial, drug-formulary-list, specialty-list, which never squeeze).
inline constexpr LineForm kKeepStrays{{false, false}, true, true, false};
// Neither stray byte blanked and only the NUL replacement of step 1
// (patient-appointment-list, provider-record, specialty-record, doctor-day-appointments).
inline constexpr LineForm kNulOnly{{false, false}, true, false, false};
}  // namespace line_form

// Converts one answer line: the result is always 1024 characters.
std::string convert_answer_line(std::string_view line, const LineForm& form = line_form::kStandard);
// The same on a line of the caller's (cut or blank-padded to 1024 first).
void convert_answer_line_in_place(std::string& line, const LineForm& form = line_form::kStandard);
// The same on the first n bytes (at most 1024) of a text of the caller's, in
// place: the line above is the first bytes of the text, as many as
// returned, followed by blanks to 1024 (the bytes after them up to n are
// blanks).
size_t convert_answer_text(char* text, size_t n, const LineForm& form = line_form::kStandard);
// The squeeze alone: each run of blanks becomes one blank, then blanks to 1024.
std::string squeeze_blanks(std::string_view text);

}  // namespace ips::routines
