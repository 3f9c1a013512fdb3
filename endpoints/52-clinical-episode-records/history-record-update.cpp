// history-record-update: one clinical record changed in place, by the mark
// option: "1" (and any value but "2" and "3") marks a clinical-history folio
// billed, "2" marks an evolution note billed (the operator of the request
// and today's date as YYMMDD), "3" records on a folio the account that bills
// it.  The record is read under the update open, which holds it until the
// rewrite, and only the changed field is written: every other byte goes back
// as it was read, and a concurrent change of another field is not lost.
// The evolution notes lie in one file per year slot: "KQ-HCEVOX1.S17" with
// the request's slot in place of "X1".  A folio or note that is not on file
// answers "KQ-1" / "01", except for option "3", which answers done all the
// same and writes nothing.  Nothing is created or deleted.
#include "frame/endpoint.h"
#include "records/evolucion-historia.h"
#include "records/historia-clinica.h"

namespace {
using namespace ips;
namespace h = rec::historia_clinica;
namespace e = rec::evolucion_historia;

constexpr const char* kIdentifier = "history-record-update";

// The server's date as six digits, two of them the year.
std::string yymmdd(const Request& req) { return req.date().substr(2); }

void done(Request& req) {
  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

void mark_folio(Request& req) {
  File folios(req, rec::HISTORIA_CLINICA, req.data_name(rec::HISTORIA_CLINICA.default_name));
  folios.open_io();
  if (!folios.read_by_key(req.item("history-key"))) {
    folios.close();
    req.fail_kq1("01");
  }
  folios.rec.put(h::BILLING_MARK_OPERATOR, req.item("operator"));
  folios.rec.put(h::BILLING_MARK_DATE, yymmdd(req));
  folios.rewrite_must();
  folios.close();
  done(req);
}

void mark_evolution(Request& req) {
  NameField name = req.data_name(rec::EVOLUCION_HISTORIA.default_name);
  if (!name.fill_item("X1", req.item("evolution-slot"))) name.refuse();
  File notes(req, rec::EVOLUCION_HISTORIA, name);
  notes.open_io();
  if (!notes.read_by_key(req.item("evolution-key"))) {
    notes.close();
    req.fail_kq1("01");
  }
  notes.rec.put(e::BILLING_MARK_OPERATOR, req.item("operator"));
  notes.rec.put(e::BILLING_MARK_DATE, yymmdd(req));
  notes.rewrite_must();
  notes.close();
  done(req);
}

void record_account(Request& req) {
  File folios(req, rec::HISTORIA_CLINICA, req.data_name(rec::HISTORIA_CLINICA.default_name));
  folios.open_io();
  if (folios.read_by_key(req.item("history-key"))) {
    folios.rec.put(h::ACCOUNT, req.item("account-key"));
    folios.rewrite_must();
  }
  folios.close();
  done(req);
}

void work(Request& req) {
  std::string_view option = req.item("mark-option");
  if (option == "2") return mark_evolution(req);
  if (option == "3") return record_account(req);
  mark_folio(req);
}

const Endpoint kHistoryRecordUpdate{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"history-key", 23}, {"evolution-key", 39}, {"mark-option", 1},
     {"operator", 4}, {"evolution-slot", 2}, {"account-key", 7}},
    frames::current({.create = ConfigCreate::WriteOnUpdate,
                     .create_sets_dot = true,
                     .missing = missing::kq2_identified(missing::kUser),
                     .company_record = true}),
    work,
    {&rec::HISTORIA_CLINICA, &rec::EVOLUCION_HISTORIA},
    {answers::kList},
    "Changes the billing mark, operator and date of one stored clinical record"};

}  // namespace

IPS_MODULE(kHistoryRecordUpdate)
