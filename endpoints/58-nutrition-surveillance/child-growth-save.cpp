// child-growth-save: stores one growth control of a child in the growth
// table of the patient's nutrition-surveillance record.  The age in months
// (the posted age in days x 100 / 3042) chooses the entry of its age bracket;
// a child of 222 months or more is refused ("PACIENTE MAYOR DE EDAD") and so
// is a control younger than the one its bracket holds ("EDAD MESES MENOR A
// ULTIMO REGI").  Each posted number is cut to the characters taken, read as
// a number and kept in its field (absolute value, decimals cut, high digits
// lost); the classifications keep their sign.  Diagnoses are stored in order
// up to the first empty one; later slots keep what they held.  The record is
// created from its initialised state when the patient has none; it is read
// and changed through one handle open for update under its lock, and a
// create that meets the record another request wrote meanwhile stores into
// that record.  Answers through RECIBIDOSPLANO with "statuscode" "00":
// "POSICION:" and the entry in six digits, or the refusal.  The file is never
// created.
#include <string>

#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-sisvan.h"

namespace {
using namespace ips;
namespace s = rec::sisvan;

constexpr long long kAdultMonths = 222;
// The upper limit (exclusive) of each age bracket in months, bracket 1 first.
constexpr int kBracketLimits[] = {5,  8,   11,  14,  18,  22,  27,  33,  42,  54,  66,  78,
                                  90, 102, 114, 126, 138, 150, 162, 174, 186, 198, 210, 222};

int growth_position(long long months) {
  for (int p = 0; p < static_cast<int>(std::size(kBracketLimits)); ++p)
    if (months < kBracketLimits[p]) return p + 1;
  return 0;
}

// A posted number: its first `width` characters, as a number.
Decimal number(Request& req, std::string_view name, size_t width) {
  return text_to_number(req.field(name, width));
}

// The control as posted, read in the form's order.
struct Control {
  long long months = 0;
  Decimal fecha, peso, talla, imc, per_cef;
  Decimal estad[5];
  std::string finalidad;
};

Control read_control(Request& req) {
  Control c;
  Decimal days = kept_in(number(req, "edad_dias", 7), 6, 0);
  c.months = (Decimal::divide(days * Decimal::whole(100), Decimal::whole(3042), 0)).abs().to_int();
  c.fecha = number(req, "fecha", 8).abs();
  c.peso = number(req, "peso", 7).abs();
  c.talla = number(req, "talla", 3).abs();
  c.imc = number(req, "imc", 5).abs();
  c.per_cef = number(req, "per_cef", 4).abs();
  const char* names[] = {"estad_peso", "estad_talla", "estad_peso_talla", "estad_per_cef", "estad_imc"};
  for (int i = 0; i < 5; ++i) c.estad[i] = number(req, names[i], 2);
  c.finalidad = req.field("finalidad", 2);
  return c;
}

void fill(Record& r, Request& req, const Control& c, int p) {
  r.set(s::EDAD_MES(p), Decimal::whole(c.months));
  r.set(s::FECHA(p), c.fecha);
  r.set(s::PESO(p), c.peso);
  r.set(s::TALLA(p), c.talla);
  r.set(s::IMC(p), c.imc);
  r.set(s::PER_CEF(p), c.per_cef);
  const Field estad[] = {s::ESTAD_PESO(p), s::ESTAD_TALLA(p), s::ESTAD_PESO_TALLA(p), s::ESTAD_PER_CEF(p),
                         s::ESTAD_IMC(p)};
  for (int i = 0; i < 5; ++i) r.set(estad[i], c.estad[i]);
  r.put(s::FINALID_CONTROL(p), c.finalidad);
  for (int j = 1; j <= 10; ++j) {
    std::string code = req.field("DIAGN_" + digits(j, 3), 4);
    if (code == "    " || code == std::string(4, '\0')) break;
    r.put(s::DIAGN(p, j), code);
  }
}

void answer(Request& req, std::string_view text) { answer_done_page(req, fit(text, 30)); }

void work(Request& req) {
  File sis(req, rec::ARCHIVO_SISVAN, req.data_name(rec::ARCHIVO_SISVAN.default_name));
  Control c = read_control(req);
  sis.open_io();
  int p = growth_position(c.months);
  if (c.months >= kAdultMonths || p == 0) {
    sis.close();
    return answer(req, "PACIENTE MAYOR DE EDAD");
  }
  bool younger = false;
  save_or_join(
      sis, req.item("cod-sis"), [&](Record& r) { fill(r, req, c, p); },
      [&](Record& r) {
        younger = r.whole(s::EDAD_MES(p)) > c.months;
        if (!younger) fill(r, req, c, p);
      });
  sis.close();
  if (younger) return answer(req, "EDAD MESES MENOR A ULTIMO REGI");
  answer(req, "POSICION:" + digits(p, 6));
}

constexpr FrameOptions kOptions{.create = ConfigCreate::AnswerOnly,
                                .missing = missing::kq2_identified(missing::kUsers),
                                .config_zero_test = true,
                                .all_slashes = true};

const Endpoint kChildGrowthSave{"child-growth-save",
                                {kSessionKey, kCompanyDir, kPathPiece, {"cod-sis", 15}},
                                frames::current(kOptions),
                                work,
                                {&rec::ARCHIVO_SISVAN},
                                {answers::record_on(frame_pages::kErrorPage)},
                                "Stores one growth control of a child in the entry of its age bracket"};
}  // namespace

IPS_MODULE(kChildGrowthSave)
