// triage-update-audit: links a service voucher to a patient's triage.  Of
// the triages dated from the start date to the request date (item 5; the
// start date is the day before when the request comes before 04:00), the
// first of the patient (item 6) that has no voucher yet takes the voucher
// key of item 4, as received, and the audit copy routine CON090 adds a copy
// of the changed record to the month's audit file ("9999-99" and the month
// of the triage date).  The answer is the triage's voucher key field.
//
// The candidate is read again under the update open, which holds it, and
// tested again before it is rewritten, so a voucher that another request
// linked in between is not overwritten: the scan then goes on.  With no
// candidate the answer is the no-voucher value (two blanks, "0" and six
// zeros).  A failed audit copy is answered "KQ-2" with the routine's code
// and message, and the link is taken back with it: no link stands without
// its audit copy.
#include "frame/endpoint.h"
#include "records/archivo-aud.h"
#include "records/archivo-triage.h"
#include "routines/common/con090-audit-copy.h"

namespace {
using namespace ips;
namespace t = rec::triage;

constexpr std::string_view kNoVoucher = "  0000000";

// Digits counted by their low four bits (a blank counts as 0).
int figure_of(std::string_view s) { return static_cast<int>(read_unsigned(s.data(), s.size(), 0).to_int()); }

// The day before, as the triage desk has always counted it: the last day of
// an earlier month is the 28th for February and the 30th for any other.
std::string day_before(std::string_view date) {
  int year = figure_of(date.substr(0, 4)), month = figure_of(date.substr(4, 2)), day = figure_of(date.substr(6, 2));
  if (day > 1) {
    --day;
  } else if (month > 1) {
    --month;
    day = month == 2 ? 28 : 30;
  } else {
    --year;
    month = 12;
    day = 31;
  }
  return digits(year, 4) + digits(month, 2) + digits(day, 2);
}

bool without_voucher(const Record& r) { return figure_of(r.get(t::VOUCHER_NUMBER)) == 0; }

void audit_copy(Request& req, const Record& triage) {
  routines::Con090Block b;
  using B = routines::Con090Block;
  B::set(b.server, req.server_name(30).field());
  B::set(b.directory, "\\" + std::string(rtrim(req.company_dir())));
  B::set(b.identification, "9999999999");
  B::set(b.name_m1, "99");
  B::set(b.name_a1, triage.bytes(4, 2));
  B::set(b.operator_code, Request::setting("triage-audit-operator", "QAUD"));
  B::set(b.process, "TRIA18");
  B::set(b.novelty, "R");
  B::set(b.record, triage.bytes(0, 27));
  B::set(b.kind, "TRIAGE");
  routines::CON090(req, b);
  if (!b.ok()) req.fail("KQ-2", std::string_view(b.code, 2), std::string_view(b.message, 70));
}

void work(Request& req) {
  const std::string_view patient = req.item("patient");
  const std::string request_date(req.item("request-date"));
  const std::string start = figure_of(req.time().substr(0, 2)) < 4 ? day_before(request_date) : request_date;

  File triage(req, rec::ARCHIVO_TRIAGE, req.data_name(rec::ARCHIVO_TRIAGE.default_name));
  triage.open_io();
  triage.rec.put(t::KEY, start + "0000");
  if (!triage.start(0, Relation::GreaterEqual, 8)) {
    triage.close();
    req.fail_kq1("08");
  }
  std::string answered(kNoVoucher);
  while (triage.next_no_lock() && triage.rec.get(t::ARRIVAL_DATE) <= std::string_view(request_date)) {
    if (triage.rec.get(t::PATIENT_IDENTIFIER) != patient || !without_voucher(triage.rec)) continue;
    // Held from here to the rewrite.
    if (!triage.read() || !without_voucher(triage.rec)) continue;
    triage.rec.put(t::VOUCHER_KEY, req.item("voucher-key"));
    triage.rewrite_must();
    answered = triage.rec.str(t::VOUCHER_KEY);
    audit_copy(req, triage.rec);
    break;
  }
  triage.close();
  req.line("\"" + answered + "\"");
  req.end_list();
}

const Endpoint kTriageUpdateAudit{
    "triage-update-audit",
    {kSessionKey, kCompanyDir, {"unused", 9}, {"voucher-key", 9}, {"request-date", 8}, {"patient", 15},
     {"unused", 10}, {"unused", 4}},
    frames::current({.missing = missing::vali()}),
    work,
    {&rec::ARCHIVO_TRIAGE, &rec::ARCHIVO_AUD},
    {answers::kList},
    "Links a service voucher to the patient's first unlinked triage, with its audit copy"};

}  // namespace

IPS_MODULE(kTriageUpdateAudit)
