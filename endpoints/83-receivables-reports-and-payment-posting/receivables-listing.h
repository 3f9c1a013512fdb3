// What the receivables lists by account, by payer and by entity share: the
// state word of an invoice header, the selection's additions to the work
// record, and the listing that reads the work file back into the "Listado"
// answer (an opening line, one line per invoice with its balance and
// unfiled value, the grand total, and the list closed by a blank element).
// The three lists differ only in the widths of two values, in the entity's
// EPS_J value and in which work record they read.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::receivables {

// The header state as the lists show it, 10 characters: "0" ACTIVA, "1"
// CERRADA, "2" ANULADA, "3" BLOQUEADA, any other ACTIVA.
std::string state_word(std::string_view state);

// The whole pesos of `amount` added to the work-record field `f` (the
// decimals of the sum cut, its high digits beyond the field lost).
void add_whole(Record& r, const Field& f, const Decimal& amount);

// The header's value table (the first ten entries up to the end month) into
// BRUTO, and its first twenty movements up to the end date into ABONOS
// (receipts "1R" to "6R"), GLOSA ("GP", "GT", "GA", "GL") or NOTAS (any
// other kind), each in whole pesos.
void add_table_sums(const Record& header, std::string_view end_date, Record& work);

// The payer of the header read into `terceros` (blank when it is missing)
// and the first fields of the work record: the payer's activity (90 for a
// missing payer) folded by the company's option, the header's filing period
// and its state word.  Returns whether the payer was found.
bool payer_and_state(File& terceros, const Record& header, char option, Record& work);

// The header's glosa value, dates, remittance and co-payments into the work
// record, with its days since filing to `end_day` (zero when it is not
// filed).
void header_facts(const Record& header, long long end_day, Record& work);

// How one list lays its line out.
struct ListingForm {
  size_t nit_width = 12;   // NIT_J: the tax number, then blanks to this width
  size_t days_width = 6;   // DIAS_J: the days text, then blanks to this width
  bool eps = false;        // EPS_J, the payer's health entity, last
  const Field* cta;        // the invoice key and the payer name in the work record
  const Field* descrip;
  const Field* eps_field = nullptr;
};

// The listing: `temp` (the work file) open for input and read on in its key
// order; the opening line, the lines, the grand total and the closing; an
// invoice whose balance is zero is left out when `zero_left_out`.
void answer_listing(Request& req, File& temp, const ListingForm& form, bool zero_left_out);

}  // namespace ips::receivables
