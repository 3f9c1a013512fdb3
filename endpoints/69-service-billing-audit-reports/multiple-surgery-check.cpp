// multiple-surgery-check: classes one surgery of a voucher against the
// surgery vouchers already stored for the same invoice and patient on the
// same surgical day, and gives its ordinal: the only surgery ("UNILATERAL"),
// or a further one by the same or another access route and surgeon.
//
// The eight class files are walked on the invoice key.  A stored voucher
// counts when it is of class 1, is not the voucher being classed, belongs to
// the patient and its date's last six characters (YYMMDD) equal the date
// item.  The first eight surgeries found keep their places; every later one
// takes the ninth.  Routes 05/06 and 07/08 are pairs: a paired route by the
// same surgeon counts as the same route.  Where no surgery sets them, GRUPO
// is "00" and DESCRIP blank (the class code 00 of an invoice without
// vouchers has no text).
#include <string>

#include "endpoints/shared/billing-report-kit.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/factura-servicios.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "multiple-surgery-check";

// A request item moved into a numeric work field: its characters as sent,
// the last one made the digit of its low four bits.
std::string numeric_item(std::string_view item) {
  std::string s(item);
  if (!s.empty()) s.back() = as_digit(s.back());
  return s;
}

bool paired(long long a, long long b) {
  return (a == 5 && b == 6) || (a == 6 && b == 5) || (a == 7 && b == 8) || (a == 8 && b == 7);
}

struct Surgery {
  long long surgeon = 0, route = 0;
};

std::string_view class_text(int code) {
  switch (code) {
    case 1: return "UNILATERAL";
    case 2: return "MISMA VIA DIF. MEDICO";
    case 3: return "MISMA VIA IGUAL MEDIC";
    case 4: return "DIF. VIA DIF. MEDICO";
    case 5: return "DIF. VIA MISMO MEDICO";
    default: return "";
  }
}

void work(Request& req) {
  const std::string invoice(req.item("invoice")), voucher(req.item("voucher-key")), patient(req.item("patient")),
      day(req.item("surgery-date"));
  const std::string route = numeric_item(req.item("route")), surgeon = numeric_item(req.item("surgeon"));
  const long long route_number = read_unsigned(route.data(), route.size(), 0).to_int();
  const long long surgeon_number = read_unsigned(surgeon.data(), surgeon.size(), 0).to_int();

  JsonList list(req, "CIRUGIAS");
  Surgery earlier[9];
  int count = 0;
  std::string group = "00";
  report::ClassPass pass;
  pass.key = 3;
  pass.value = invoice;
  pass.relation = Relation::Equal;
  pass.none_code = "";
  pass.same = [&](const Record& v) { return v.get(fs::FACTURA) == invoice; };
  pass.each = [&](Record& v) {
    if (v.get(fs::LLAVE) == voucher || v.get(fs::CL) != "1") return;
    if (v.get(fs::FECHA).substr(2, 6) != day || v.get(fs::ID_HISTORIA) != patient) return;
    if (count < 9) ++count;
    earlier[count - 1] = {v.whole(fs::MED_CIR), v.whole(fs::VIA)};
    group = v.str(fs::GRUPO_CIR);
  };
  const bool found = report::run_class_pass(req, pass);

  int code = 0, ordinal = 0;
  if (found) {
    code = 1;
    for (int n = 0; n < count; ++n) {
      const Surgery& s = earlier[n];
      if (s.surgeon == 0) continue;
      const bool same_surgeon = s.surgeon == surgeon_number;
      if (s.route == route_number) {
        code = same_surgeon ? 3 : 2;
      } else if (paired(s.route, route_number)) {
        if (same_surgeon) code = 3;
      } else {
        code = same_surgeon ? 5 : 4;
      }
    }
    ordinal = count + 1;
  }
  JsonElement e;
  e.pair("VIA", route, 2)
      .pair("MULT", digits(code, 2), 2)
      .pair("MEDICO", surgeon, 10)
      .pair("DESCRIP", class_text(code), 40)
      .pair("GRUPO", group, 2, {.after_colon = 2})
      .pair("NROCIR", digits(ordinal, 2), 2);
  list.close(e);
  req.end_list();
}

const Endpoint kCheck{kIdentifier,
                      {kSessionKey, kCompanyDir, kPathPiece, {"invoice", 7}, {"voucher-key", 9}, {"patient", 15},
                       {"surgery-date", 6}, {"route", 2}, {"surgeon", 10}},
                      frames::current({.session_equal = true,
                                       .create = ConfigCreate::WriteOnOutput,
                                       .missing = missing::kq2_identified(missing::kUsers),
                                       .company_record = true,
                                       .company_record_quiet = true}),
                      work,
                      {&rec::FACTURA_SERVICIOS},
                      {answers::kList},
                      "Classes a surgery against the earlier surgeries of its invoice, patient and day"};

}  // namespace

IPS_MODULE(kCheck)
