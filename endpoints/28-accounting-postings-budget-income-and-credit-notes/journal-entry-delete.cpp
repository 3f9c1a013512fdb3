// journal-entry-delete: removes one journal entry of an invoice's
// accounting voucher.  The invoice's prefix letter gives the voucher's lot
// ("A" 50, "P" 40, "T" 30, another listed letter "5" and the letter), the
// invoice number's last five characters its number; the first entry of the
// voucher along alternate key 1 is deleted.  One entry per request: a
// voucher of three entries takes three requests.  The answer is "00"
// whether an entry went or none was left.
#include <cstring>
#include <string>

#include "frame/endpoint.h"
#include "frame/setting_lists.h"
#include "records/archivo-usuarios.h"
#include "records/movimiento-diario.h"

namespace {
using namespace ips;
namespace mv = rec::movimiento_diario;

constexpr const char* kIdentifier = "journal-entry-delete";
// The detail of this endpoint's file error answers.
constexpr const char* kDetail = "account-number-scan";

// The lot of the invoice's voucher by its prefix letter; none for a letter
// outside the table (C, E, U, digits, blanks, lower case).
std::string invoice_lot(char prefix) {
  if (prefix == 'A') return "50";
  if (prefix == 'P') return "40";
  if (prefix == 'T') return "30";
  if (prefix != '\0' && std::strchr("BDFGHIJKLMNOQRSVWXYZ", prefix)) return std::string("5") + prefix;
  return "";
}

// The success answer goes through the current plain page, not the
// FRAMEWORKS page of this build's errors.
void answer_done(Request& req) { req.answer_through(fit("00", 1024), "..\\PAGINAS\\RECIBIDOS.ASPX"); }

void work(Request& req) {
  const std::string invoice(req.item("invoice"));
  const Decimal company_nit = req.company().num(rec::usuarios::NIT);

  File journal(req, rec::MOVIMIENTO_DIARIO, req.company_name(rec::MOVIMIENTO_DIARIO.default_name, 70));
  journal.error_detail = kDetail;

  std::string lot = invoice_lot(invoice[0]);
  if (lot.empty()) {
    // No voucher can be named: nothing to delete.
    answer_done(req);
    return;
  }
  if (listed_number(Request::setting("lot-from-number-companies", ""), company_nit)) lot[1] = invoice[1];
  const std::string key_part = lot + invoice.substr(2, 5) + " ";

  journal.open_io();
  journal.rec.put(mv::COMPROBANTE, key_part);
  if (journal.start(1, Relation::Equal, 8) && journal.next() &&
      journal.rec.get(mv::COMPROBANTE).substr(0, 8) == key_part)
    journal.erase_must();
  journal.close();
  answer_done(req);
}

constexpr FrameBuild frame() {
  return frames::oldest({.buffer = 100,
                                 .missing = missing::va_error_record(),
                                 .company_record = true,
                                 .frame_detail = kDetail,
                                 .company_detail = kDetail});
}

const Endpoint kJournalEntryDelete{kIdentifier,
                                   {kSessionKey, {"company-dir", 21}, {"ignored", 2}, {"invoice", 7}},
                                   frame(),
                                   work,
                                   {&rec::MOVIMIENTO_DIARIO},
                                   {answers::kRecord},
                                   "Removes one entry of an invoice's accounting voucher from the journal"};
}  // namespace

IPS_MODULE(kJournalEntryDelete)
