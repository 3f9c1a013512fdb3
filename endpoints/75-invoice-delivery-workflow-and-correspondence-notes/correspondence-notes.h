// What the two correspondence note lists share: the date text of a note
// ("nov 05/2020", blank for a month outside 01 to 12) and its time text
// ("07:05"), and the head of a note's object, written with its keys and the
// blanks after their colons as the front end reads them.  The values go out
// by the lists' JSON value rule.  The frame of the invoice note screens is
// here too.
#pragma once

#include <string>
#include <string_view>

#include "frame/builds.h"
#include "frame/json.h"
#include "vocabulary/fixed.h"
#include "vocabulary/month_names.h"

namespace ips::correspondence {

inline std::string date_text(std::string_view yyyymmdd) {
  const std::string d = fit(yyyymmdd, 8);
  const std::string month = dates::month_abbreviation_lower(digit_value(d[4]) * 10 + digit_value(d[5]));
  if (month.empty()) return std::string(20, ' ');
  return fit(month + " " + d.substr(6, 2) + "/" + d.substr(0, 4), 20);
}

inline std::string time_text(std::string_view hhmm) {
  const std::string t = fit(hhmm, 4);
  return t.substr(0, 2) + ":" + t.substr(2, 2);
}

struct HeadKeys {
  const char* id;
  const char* date;
  const char* time;
  const char* op;
  size_t id_width;
  Spacing id_spacing, date_spacing, time_spacing, op_spacing;
};

// The head of a note: status, the note's subject (patient or invoice), date,
// time and operator; the closing entry's head has every value blank.
inline std::string head(const HeadKeys& k, bool blank, std::string_view id, std::string_view date,
                        std::string_view time, std::string_view op) {
  JsonElement e;
  e.pair("ESTADO", blank ? "" : "00", 2, {.after_colon = 2});
  e.pair(k.id, blank ? "" : id, k.id_width, k.id_spacing);
  e.pair(k.date, blank ? "" : date_text(date), 20, k.date_spacing);
  e.pair(k.time, blank ? "" : time_text(time), 5, k.time_spacing);
  e.pair(k.op, blank ? "" : op, 4, k.op_spacing);
  return e.pairs();
}

// The frame of the invoice correspondence note screens: the first 1000
// characters of "datosh", the no-session answer "Sesion no valida!", a
// missing web configuration made on output and answered "KQ-2"; the session
// and web configuration files' error answers carry "SESION" and "USUNET".
inline constexpr FrameBuild kInvoiceNotesFrame = frames::current({.buffer = 1000,
                                                                  .session_text = "Sesion no valida!",
                                                                  .create = ConfigCreate::WriteOnOutput,
                                                                  .missing = missing::kq2(),
                                                                  .company_record = true,
                                                                  .frame_detail = "USUNET",
                                                                  .session_detail = "SESION"});

}  // namespace ips::correspondence
