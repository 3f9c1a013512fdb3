// What the appointment lists share: the placeholder patients of the agenda
// (an identification of 15 digits below 100 stands for a patient without a
// patient record; the names are the appointment's own), the edited date
// and hour of a list object, and the lists of a date and of a professional
// whose lines go through KQ-LETTER: their form, the observation converted
// and the rule of the voucher-only companies.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"
#include "frame/list.h"
#include "frame/setting_lists.h"
#include "records/archivo-citas.h"
#include "records/archivo-usuarios.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"
#include "vocabulary/fixed.h"

namespace ips::agenda {

// A placeholder patient identification: 15 digits, value 0 to 99.
inline bool placeholder_patient(std::string_view id) {
  return id.size() == 15 && all_digits(id) && id.substr(0, 13) == "0000000000000";
}

// "2021/03/15" of "20210315".
inline std::string slashed_date(std::string_view yyyymmdd) {
  const std::string d = fit(yyyymmdd, 8);
  return d.substr(0, 4) + "/" + d.substr(4, 2) + "/" + d.substr(6, 2);
}

// "08:40" of "0840".
inline std::string colon_hour(std::string_view hhmm) {
  const std::string h = fit(hhmm, 4);
  return h.substr(0, 2) + ":" + h.substr(2, 2);
}

// The lists of 700-character lines, each through KQ-LETTER (NUL bytes
// blanked first): the last object is held back and closes the list with a
// blank and "]}" on its line.
inline void letter_line(std::string& line) { routines::convert_answer_line_in_place(line, routines::line_form::kNulOnly); }
inline constexpr ListForm kLetterList{
    .close_on_same_line = true, .line_width = 700, .last_without_comma = true, .convert = letter_line};

// The appointment's observation through KQ-LETTER, in place.
inline void convert_observation(Record& cita) {
  routines::KqLetterBlock block(cita.get(rec::citas::OBSERV));
  routines::KQ_LETTER(block);
  cita.put(rec::citas::OBSERV, block.str().substr(0, rec::citas::OBSERV.width));
}

// The company is one of the voucher-only companies (a setting's value) and
// the appointment carries no voucher number: it is left out.
inline bool left_out_without_voucher(Request& req, std::string_view companies, const Record& cita) {
  return is_blank(cita.get(rec::citas::COMPROB)) && listed_number(companies, req.company().num(rec::usuarios::NIT));
}

// An appointment type of the lists: "1" to "7".
inline bool listed_type(std::string_view type) { return type.size() == 1 && type[0] >= '1' && type[0] <= '7'; }

}  // namespace ips::agenda
