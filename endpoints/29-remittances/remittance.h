// What the remittance endpoints share: the settings of the client companies
// and of the payer whose invoices stay where they are, the invoice table of a
// remittance record, the creation under the first free number, the
// attachment of a remittance's invoices to their headers, the edited invoice
// value of the consults and the list of the invoices that may go into a
// remittance.
#pragma once

#include <string>
#include <string_view>

#include "vocabulary/fixed.h"
#include "frame/frame.h"

namespace ips::remittance {

// The company of the request is one of remittance-rips-clients: attaching
// and detaching an invoice also set its RIPS marks.
bool rips_client(Request& req);
// The payer of remittance-keeping-payer: its invoices that belong to another
// remittance are not moved by a save or a load.
bool keeping_payer(const Decimal& payer);
// The company of remittance-list-skip-client: the invoice lists answer
// "PROCESO TERMINADO" only.
bool list_skip_client(Request& req);

// An entry of the invoice table is in use when its number is not zero (only
// the digit values count; the prefix is never tested).
bool in_use(const Record& remittance, size_t n);
// An empty entry as a writer leaves it: a blank prefix and six zeros.
inline constexpr std::string_view kEmptyEntry = " 000000";
// The invoice table of `keys` (entry n the n-th key), every later entry empty.
void put_table(Record& remittance, const std::vector<std::string>& keys);
// The request's copy of the remittance over `r` (the stored record, or a
// new one): payer, period, date, observations, operators and dates, the
// flags and the invoice table; with `counts`, the folder and folio counts
// too (a replace through the editor keeps the stored ones).
void put_request_fields(Request& req, Record& r, const std::vector<std::string>& keys, bool counts);

// Writes the remittance of the record area under the first free number from
// `first` on: a write that meets a taken number goes on to the next (999999
// is followed by 000000), one turn at most.  The number written; a full file
// is answered as the file's "22".
long long write_under_free_number(File& remittances, long long first);

// What an attach does with an invoice that another remittance holds.
enum class HeldInvoice {
  Moved,    // it moves to this remittance (unless of the keeping payer)
  Refused,  // the request is refused "FACTURA EN EL ENVIO" (a new remittance's save)
};

// Attaches the invoices of the remittance's table to their headers (the
// header file open for update): an invoice in no remittance, or in another
// one unless it is of the keeping payer, gets the remittance's number and
// `date`; one already in it (or kept in the other) only gets the RIPS marks.
// The RIPS marks ("S") are set for the rips clients only: SEGRIPS_NUM, and
// LISTARIPS too when `list_mark`.  Each header is read for update, so that
// its number is tested and written under its lock: of two saves listing one
// invoice, the second reads it once the first has committed its number.
// With HeldInvoice::Refused an invoice of another remittance refuses the
// request (refuse_held), which takes back what it wrote.
void attach(Request& req, File& headers, const Record& remittance, std::string_view date, bool list_mark,
            HeldInvoice held = HeldInvoice::Moved);

// The refusal of a new remittance that lists an invoice of another one, the
// header in the record area of `headers`: "KQ-2", "FACTURA EN EL ENVIO" and
// the header's remittance number, detail "remittance-editor"; the header file
// is closed first.
[[noreturn]] void refuse_held(Request& req, File& headers);

// An invoice value edited in 16 characters: the sign ("-" or a blank), twelve
// whole digits with leading zeros as blanks (the units too below one), ".",
// two decimals; zero is 16 blanks.
std::string edited_value(const Decimal& v);

// The list of the closed invoices of one payer and month that may go into a
// remittance: headers read along their discharge date from `start` while
// year and month stay those given.
struct InvoiceList {
  std::string start;           // 8 characters, year month day
  Decimal year, month;         // the month of the scan
  std::string cost_centre;     // 4, "****" for any
  std::string service;         // 2, "**" for any
  Decimal payer;
  Decimal remittance;          // 0: invoices in no remittance only
  bool balance_test = false;   // leave out invoices whose net balance is zero
  bool electronic = false;     // answer "ELECT" with each invoice
  std::string none_detail;     // detail of the "KQ-1" / "08" answers
};
// Sends the list (or "PROCESO TERMINADO" for the skip client) as lines of a
// list answer; nothing listed is answered "KQ-1" / "08".  At most 4500
// invoices.
void invoice_list(Request& req, File& headers, const InvoiceList& list);

inline constexpr size_t kMaxListed = 4500;

}  // namespace ips::remittance
