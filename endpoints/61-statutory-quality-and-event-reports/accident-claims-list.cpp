// accident-claims-list: the insured traffic-accident claims of a range of
// admission dates.  The accounts (ARCHIVO-NUMERACION) from the initial date
// on, in admission-date order up to the final date, whose key begins with
// "T", whose payer is not 9998 and whose character at 20 is not "0", with a
// claim form (ARCHIVO-FURIPS) of an insured vehicle whose policy had not
// ended before the accident, and with vouchers in the eight class files, are
// listed as {"LISTADO":[ one object each, a blank object, ]}: the claim's
// policy, dates, patient and payer, the place of the accident and the
// account's voucher values by kind of service (procedures, supplies,
// medicines, others) and in all, whole pesos (the cents of each line are
// dropped as it is added to its kind, those of each voucher as it is added to
// the account).  Stored values go out by the JSON value rule.  No account
// from the initial date on: "KQ-2" / "08".
#include "endpoints/shared/slot-text.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-furips.h"
#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace u = rec::furips;
namespace f = rec::factura_servicios;

constexpr int kAdmissionKey = 7;
constexpr int kAccountKey = 3;

struct Totals {
  Decimal procedures, supplies, medicines, others, account;
};

// The whole part of a sum, as an 11-digit field keeps it.
Decimal whole_sum(const Decimal& a, const Decimal& b) { return kept_in(a + b, 11, 0); }

// The account's vouchers in the eight class files: false when it has none.
bool account_totals(Request& req, std::string_view account, Totals& t) {
  bool any = false;
  for (char d = '0'; d <= '7'; ++d) {
    File facturas(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, d));
    facturas.open_input();
    Record& v = facturas.rec;
    v.clear();
    v.put(f::FACTURA, account);
    if (facturas.start(kAccountKey, Relation::Equal)) {
      any = true;
      while (facturas.next() && v.get(f::FACTURA) == account) {
        const char cl = v.get(f::CL)[0];
        Decimal value, procedures, supplies, medicines, others;
        for (int i = 1; i <= f::kLines; ++i) {
          const Decimal line = v.num(f::VLR(i));
          value = kept_in(value + line, 13, 2);
          if (one_of(cl, "1235")) {
            procedures = whole_sum(procedures, line);
          } else if (cl == '0') {
            std::string_view group = v.get(f::GRUPO(i));
            if (one_of(group, {"PO", "NP", "CO", "CM", "LA"})) medicines = whole_sum(medicines, line);
            else if (one_of(group, {"MO", "MQ"})) supplies = whole_sum(supplies, line);
          } else {
            others = whole_sum(others, line);
          }
        }
        t.procedures = whole_sum(t.procedures, procedures);
        t.supplies = whole_sum(t.supplies, supplies);
        t.medicines = whole_sum(t.medicines, medicines);
        t.others = whole_sum(t.others, others);
        t.account = whole_sum(t.account, value);
      }
    }
    facturas.close();
  }
  return any;
}

// A total in 12 characters: the sign position, then 11 zero-suppressed digits
// (zero: all blanks).
std::string total_edit(const Decimal& v) { return edit(v, "-Z(11)"); }

struct Claim {
  std::string key, policy, policy_end, patient, accident, nit, discharge, further, place;
  Totals totals;
};

std::string object(const Claim& c, bool blank) {
  auto val = [&](std::string_view v, size_t width) { return blank ? std::string(width, ' ') : slot_text(v, width); };
  auto tot = [&](const Decimal& d) { return blank ? std::string(12, ' ') : total_edit(d); };
  return "{\"LLAVE-J\":\"" + val(c.key, 7) + "\",\"POLIZA\":\"" + val(c.policy, 20) + "\",\"FECHA-FIN-POL\":\"" +
         val(c.policy_end, 8) + "\",\"ID-PAC-J\":\"" + val(c.patient, 15) + "\",\"FECHA-OCUR-J\":\"" +
         val(c.accident, 8) + "\",\"NIT-J\":\"" + val(c.nit, 10) + "\",\"LLAVE-NUM-J\":\"" + val(c.key, 7) +
         "\",\"FECHA-RET-NUM-J\":\"" + val(c.discharge, 8) + "\",\"FECHA-PRE-NUM-J\":\"" + val(c.further, 8) +
         "\",\"VLR-PROC-J\":\"" + tot(c.totals.procedures) + "\",\"VLR-INSU-J\":\"" + tot(c.totals.supplies) +
         "\",\"VLR-MEDI-J\":\"" + tot(c.totals.medicines) + "\",\"VLR-OTRO-J\":\"" + tot(c.totals.others) +
         "\",\"VLR-FACT-J\":\"" + tot(c.totals.account) + "\",\"DIR-OCUR-J\":\"" + val(c.place, 40) + "\"}" +
         (blank ? " " : ",");
}

void send(Request& req, std::string_view text) {
  req.line(routines::convert_answer_line(fit(text, 1000), routines::line_form::kSqueezed));
}

void work(Request& req) {
  File cuentas(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File furips(req, rec::ARCHIVO_FURIPS, req.company_name(rec::ARCHIVO_FURIPS.default_name));
  cuentas.open_input();
  furips.open_input();
  send(req, "{\"LISTADO\":[");
  Record& a = cuentas.rec;
  a.clear();
  a.put(n::FECHA_ING, req.item("initial-date"));
  if (!cuentas.start(kAdmissionKey, Relation::GreaterEqual)) {
    cuentas.close();
    furips.close();
    req.fail("KQ-2", "08", req.identifier());
  }
  while (cuentas.next() && a.get(n::FECHA_ING) <= req.item("final-date")) {
    if (a.get(n::PREFIJO) != "T" || a.whole(n::NIT_NUM) == 9998 || a.get(n::ESTADO_NUM) == "0") continue;
    // An account without a claim form is passed over, as one without a policy is.
    if (!furips.read_by_key(a.get(n::LLAVE_NUM))) continue;
    const Record& form = furips.rec;
    Claim c;
    c.key = a.str(n::LLAVE_NUM);
    if (form.whole(u::ASEG_VEH_FUR) == 1) {
      c.policy = form.str(u::POLIZA_FUR);
      c.policy_end = form.str(u::FECHA_FIN_POL);
    } else {
      c.policy = "0";
      c.policy_end = "00000000";
    }
    if (fit(c.policy, 20) == fit("0", 20)) continue;
    c.patient = a.str(n::IDPAC_NUM);
    c.accident = form.str(u::FECHA_OCUR_FUR);
    c.nit = a.str(n::NIT_NUM);
    c.discharge = a.str(n::FECHA_RET);
    c.further = a.str(n::FECHA_PRE);
    c.place = form.str(u::DIR_OCUR_FUR);
    if (c.policy_end < c.accident) continue;
    if (!account_totals(req, c.key, c.totals)) continue;
    send(req, object(c, false));
  }
  send(req, object(Claim{}, true));
  send(req, "]}");
  cuentas.close();
  furips.close();
  req.end_list();
}

const Endpoint kAccidentClaimsList{
    "accident-claims-list",
    {kSessionKey, kCompanyDir, kPathPiece, {"initial-date", 8}, {"final-date", 8}, {"unused", 2}},
    frames::kNewestCompanyDescribedKq2,
    work,
    {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_FURIPS, &rec::FACTURA_SERVICIOS},
    {answers::kList},
    "Lists the traffic-accident (\"T\") accounts of a range of admission dates with their claim policies and totals"};

}  // namespace

IPS_MODULE(kAccidentClaimsList)
