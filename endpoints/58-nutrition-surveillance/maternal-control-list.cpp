// maternal-control-list: answers the two control tables of a patient's
// nutrition-surveillance record as one JSON text in list lines: the 30
// growth entries under "TABLA", then, when NRO_GESTA is not zero, the 44
// maternal entries under "CONTROL_MATERNO" (else a closing "}").  A patient
// without record gets the growth line with every value blank, closed "]}".
// Numbers are edited into fixed positions (leading zeros and a zero value as
// blanks, no sign); stored texts go out by the JSON value rule, so a quote or
// a control byte on file never breaks the answer.  Lines of 125 (growth)
// and 267 (maternal) characters.  Only reads; the file is never created.
//
// nutrition-history-old: the older build: its lines are written with "*" for
// the quotes and turned into quotes before they are sent (a value's own "*"
// stays "*"); its growth line shows the height, the head circumference and
// the body-mass index without decimals (124 characters); a missing session
// is answered "KQ" with the session key and "Sesion no valida!".
#include <string>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-sisvan.h"

namespace {
using namespace ips;
namespace s = rec::sisvan;

struct Build {
  bool old = false;
};
const Build kCurrent{};
const Build kOld{true};

// The whole part of a stored number in `width` zero-suppressed positions
// (all blanks when it is zero).
std::string whole_edit(const Record& r, const Field& f, size_t width) {
  std::string_view v = r.get(f);
  Decimal whole = read_unsigned(v.data(), f.width - f.decimals, 0);
  return edit(whole, "Z(" + std::to_string(width) + ")");
}
// A stored number with its decimals, `whole` zero-suppressed positions.
std::string decimal_edit(const Record& r, const Field& f, size_t whole) {
  return edit_stored_digits(r.get(f), whole, f.decimals);
}
// The digit of a stored character's low four bits, zero-suppressed.
std::string digit_edit(const Record& r, const Field& f, size_t width) {
  return edit(Decimal::whole(digit_value(r.get(f)[0])), "Z(" + std::to_string(width) + ")");
}

// A line's text: its pairs, with plain quotes or, in the older build, stars.
class Line {
 public:
  explicit Line(const Build& b) : b_(b) {}
  Line& pair(std::string_view key, std::string_view value, bool stored = false) {
    text_ += text_.empty() ? q("{\"") : q("\",\"");
    text_ += std::string(key) + q("\":\"");
    text_ += stored ? (b_.old ? star_text(value) : json_text(value)) : std::string(value);
    return *this;
  }
  std::string end(std::string_view tail) { return text_ + q("\"}") + std::string(tail); }

 private:
  std::string q(std::string_view t) const {
    std::string v(t);
    if (b_.old) replace_all(v, '"', '*');
    return v;
  }
  const Build& b_;
  std::string text_;
};

void send(Request& req, const Build& b, const std::string& line) {
  if (b.old) return req.star_line(line);
  req.line(line);
}

std::string growth_line(const Build& b, const Record* r, int p, std::string_view tail) {
  Line l(b);
  if (!r) {
    return l.pair("FECHA", std::string(8, ' '))
        .pair("EDAD_MES", "   ")
        .pair("PESO", std::string(5, ' '))
        .pair("TALLA", std::string(b.old ? 4 : 5, ' '))
        .pair("IMC", std::string(5, ' '))
        .pair("PER_CEF", std::string(4, ' '))
        .pair("FINALID_CONTROL", "  ")
        .end(tail);
  }
  l.pair("FECHA", r->get(s::FECHA(p)), true)
      .pair("EDAD_MES", unsigned_image(r->get(s::EDAD_MES(p))), true)
      .pair("PESO", whole_edit(*r, s::PESO(p), 5));
  if (b.old)
    l.pair("TALLA", whole_edit(*r, s::TALLA(p), 4))
        .pair("IMC", whole_edit(*r, s::IMC(p), 5))
        .pair("PER_CEF", whole_edit(*r, s::PER_CEF(p), 4));
  else
    l.pair("TALLA", decimal_edit(*r, s::TALLA(p), 3))
        .pair("IMC", decimal_edit(*r, s::IMC(p), 2))
        .pair("PER_CEF", decimal_edit(*r, s::PER_CEF(p), 2));
  return l.pair("FINALID_CONTROL", r->get(s::FINALID_CONTROL(p)), true).end(tail);
}

std::string maternal_line(const Build& b, const Record& r, int w, std::string_view tail) {
  return Line(b)
      .pair("FECHA_MAT", r.get(s::FECHA_MAT(w)), true)
      .pair("PESO_MAT", whole_edit(r, s::PESO_MAT(w), 5))
      .pair("IMC_MAT", whole_edit(r, s::IMC_MAT(w), 5))
      .pair("ESTNUT_MAT", digit_edit(r, s::ESTNUT_MAT(w), 5))
      .pair("ALTUTE_MAT", r.get(s::ALTUTE_MAT(w)), true)
      .pair("TENS_MEDIA_MAT", r.get(s::TENS_MEDIA_MAT(w)), true)
      .pair("FECHAFUR_MAT", r.get(s::FECHAFUR_MAT(w)), true)
      .pair("TALLA_MAT", whole_edit(r, s::TALLA_MAT(w), 5))
      .pair("HEMOGLOB_MAT", whole_edit(r, s::HEMOGLOB_MAT(w), 4))
      .pair("TRIMESTR_MAT", digit_edit(r, s::TRIMESTR_MAT(w), 4))
      .pair("CALCIO_MAT", r.get(s::CALCIO_MAT(w)), true)
      .pair("HIERRO_MAT", r.get(s::HIERRO_MAT(w)), true)
      .pair("ACIDOF_MAT", r.get(s::ACIDOF_MAT(w)), true)
      .end(tail);
}

void work(Request& req, const Build& b) {
  File sis(req, rec::ARCHIVO_SISVAN, req.data_name(rec::ARCHIVO_SISVAN.default_name));
  sis.open_input();
  send(req, b, b.old ? "{*TABLA*:[" : "{\"TABLA\":[");
  if (!sis.read_by_key(req.item("cod-sis"))) {
    send(req, b, growth_line(b, nullptr, 1, " ]}"));
  } else {
    const Record& r = sis.rec;
    for (int p = 1; p <= s::kGrowthEntries; ++p)
      send(req, b, growth_line(b, &r, p, p < s::kGrowthEntries ? ",  " : " ] "));
    if (r.get(s::NRO_GESTA) != "00") {
      send(req, b, b.old ? ",*CONTROL_MATERNO*:[" : ",\"CONTROL_MATERNO\":[");
      for (int w = 1; w <= s::kMaternalEntries; ++w)
        send(req, b, maternal_line(b, r, w, w < s::kMaternalEntries ? ",  " : " ]}"));
    } else {
      send(req, b, "}");
    }
  }
  sis.close();
  req.end_list();
}

constexpr FrameOptions options(bool old) {
  return {.session_kq = old,
          .create = ConfigCreate::WriteOnUpdate,
          .missing = missing::kq2_identified(),
          .all_slashes = true};
}
const std::vector<Item> kItems = {kSessionKey, kCompanyDir, kPathPiece, {"cod-sis", 15}};

const Endpoint kMaternalControlList{"maternal-control-list", kItems, frames::current(options(false)),
                                    [](Request& req) { work(req, kCurrent); }, {&rec::ARCHIVO_SISVAN},
                                    {answers::kList},
                                    "Answers the two control tables of a patient's nutrition-surveillance record"};
const Endpoint kNutritionHistoryOld{"nutrition-history-old", kItems, frames::current(options(true)),
                                    [](Request& req) { work(req, kOld); }, {&rec::ARCHIVO_SISVAN},
                                    {answers::kList},
                                    "Answers the two control tables of a patient's nutrition-surveillance record (older build)"};
}  // namespace

#if defined(IPS_OLD)
IPS_MODULE(kNutritionHistoryOld)
#else
IPS_MODULE(kMaternalControlList)
#endif
