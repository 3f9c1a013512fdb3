// professional-brief-view: one professional as a 193-character answer record
// of 45 fields, all copied as stored: the name, the attending type, the
// agenda flags and the state, the five operator codes, the five specialty
// codes, the hours (HH) of the start and end of the first two shifts of each
// weekday, and the interval in minutes.  "00" found, "01" not found (the
// fields then blank).  The code is the item's number in ten digits.
#include "frame/endpoint.h"
#include "records/archivo-profesionales.h"

namespace {
using namespace ips;
namespace p = rec::profesionales;

constexpr Item kCode{"professional", 10, true};

// The hour of a time HHMM.
std::string hour(const Record& r, const Field& time) { return r.str(time).substr(0, 2); }

void work(Request& req) {
  File profesionales(req, rec::ARCHIVO_PROFESIONALES,
                     req.company_name(rec::ARCHIVO_PROFESIONALES.default_name, 70));
  profesionales.open_input();
  std::string status = "00";
  if (!profesionales.read_by_key(req.item(kCode.name))) {
    status = "01";
    profesionales.rec.clear();
  }
  const Record& r = profesionales.rec;

  std::string answer = status;
  auto add = [&answer](std::string_view field) { answer += "|" + std::string(field); };
  for (const Field& f : {p::DESCRIP, p::ATIENDE, p::SOBREAGEN, p::ESTADO, p::OPERAUT, p::OPERCIRU, p::OPEROTR,
                         p::OPERAUT4, p::OPERAUT5, p::FORMAGEN})
    add(r.get(f));
  for (int j = 1; j <= 5; ++j) add(r.get(p::esp(j)));
  for (int d = 1; d <= p::kDays; ++d)
    for (const Field& f : {p::horaing(d, 1), p::horaret(d, 1), p::horaing(d, 2), p::horaret(d, 2)}) add(hour(r, f));
  add(r.get(p::INTMIN));
  profesionales.close();
  req.answer(answer);
}

const Endpoint kProfessionalBriefView{
    "professional-code-lookup-legacy", {kSessionKey, kCompanyDir, {"path-piece", 2}, kCode, {"unused", 4}},
    frames::current({.buffer = 100, .missing = missing::vali()}), work,
    {&rec::ARCHIVO_PROFESIONALES},
    {answers::kRecord},
    "Answers a brief view of one professional of the register"};
}  // namespace

IPS_MODULE(kProfessionalBriefView)
