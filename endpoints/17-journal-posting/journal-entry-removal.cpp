// journal-entry-removal: removes every journal entry of the accounting
// voucher an invoice is posted under, and answers one "CONTAB" line for each
// entry, made before the entry is deleted.
//
// "datosh": session key, company directory, path piece (the journal's folder
// below the company directory, written "\CONTROL"), invoice key, tax number.
// The voucher is the lot of the invoice's prefix letter ("50" for A, "40" P,
// "30" T, "5" and the letter for B, D, F to O, Q to S, V to Z) and the
// invoice number; for the tax numbers of the setting
// removal-lot-tax-numbers the lot's second character is the number's first
// digit.  A letter without a lot (C, E, U, lower case, digits, a blank), like
// a voucher without entries, answers "KQ-1" / "NO HAY MOVIMIENTO" and the
// journal is left as it is.  A missing web configuration file is answered
// "35"; a blank one "Vali".
#include "frame/endpoint.h"
#include "frame/same_work.h"
#include "frame/json.h"
#include "records/movimiento-diario.h"
#include "routines/postings/posting-accounts.h"

namespace ips {
namespace {

namespace m = rec::movimiento_diario;

// The lot of an invoice's prefix letter ("" for a letter without one).
std::string lot_of(char letter) {
  if (letter == 'A') return "50";
  if (letter == 'P') return "40";
  if (letter == 'T') return "30";
  if (letter >= 'A' && letter <= 'Z' && letter != 'C' && letter != 'E' && letter != 'U') return std::string("5") + letter;
  return "";
}

// The tax number item is one of the setting's nine-digit numbers followed by
// a blank.
bool lot_by_number(std::string_view tax_number) {
  if (tax_number.size() < 10 || tax_number[9] != ' ') return false;
  const std::string list = Request::setting("removal-lot-tax-numbers", "");
  for (int k = 1;; ++k) {
    const std::string entry = posting::list_entry(list, k);
    if (entry.empty()) return false;
    if (entry.size() <= 9 && all_digits(entry) && zero_padded(entry, 9) == tax_number.substr(0, 9)) return true;
  }
}

void work(Request& req) {
  NameField name = req.company_root();
  name.append_path_item(rtrim(req.item("path-piece")));
  name.append("\\KQ-ARCHMOV.DAT");

  const std::string invoice(req.item("invoice-key"));
  std::string lot = lot_of(invoice[0]);
  if (!lot.empty() && lot_by_number(req.item("tax-number"))) lot[1] = invoice[1];
  const std::string voucher = lot + invoice.substr(1, 6);

  File journal(req, rec::MOVIMIENTO_DIARIO, name);
  // One removal of a voucher at a time: a second one waits for the first and
  // then finds what it left, as the removal run again does.
  SameWork turn(journal, voucher);
  journal.open_io();
  journal.rec.put(m::COMPROBANTE, voucher);
  if (lot.empty() || !journal.start(1, Relation::Equal, 8)) {
    journal.close();
    req.fail_kq1("NO HAY MOVIMIENTO");
  }
  const std::string message = fit("ANULANDO COMP ANT.", 25);
  while (journal.next() && journal.rec.get(m::COMPROBANTE).substr(0, 8) == voucher) {
    const std::string key(journal.rec.get(m::COMPROBANTE));
    req.line(one_element_list(
        "CONTAB",
        JsonElement(Values::AsStored).pair("MENSAJE", message).pair("LLAVEMOV", key.substr(0, 8)).pair("SECU", key)));
    journal.erase_must();
  }
  journal.close();
  req.end_list();
}

}  // namespace

const Endpoint kJournalEntryRemoval{
    "journal-entry-removal",
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}, {"tax-number", 10}},
    frames::current({.missing = missing::vali(), .all_slashes = true}),
    work,
    {&rec::MOVIMIENTO_DIARIO},
    {answers::kList},
    "Removes an invoice's voucher from the general-ledger journal"};

}  // namespace ips

IPS_MODULE(ips::kJournalEntryRemoval)
