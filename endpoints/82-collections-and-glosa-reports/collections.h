// What the collection reports share: the journal and control record of the
// period folder that the request's path piece names, the collection account
// codes of the company's accounting plan, the walk over the requested lots
// (each lot once, however often the request names it), and the date and
// amount texts of their lines.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.h"

namespace ips::collections {

// A file of the period folder: company root + the request's path piece
// (through the checked form) + `file`.
NameField period_file_name(const Request& req, std::string_view file);

// The collection account codes (first four characters of a ledger account)
// of plan code `plan`: two receivable codes and the co-payment code; all
// blank for a plan outside "2" to "6".
std::array<std::string, 3> account_codes(char plan);

// The lot codes of the request's items `first` to `first + 4`: the blank ones
// and the repeated ones left out, in request order.
std::vector<std::string> requested_lots(const Request& req, size_t first);

// Walks the journal entries of `lot` (alternate key 1, its first two
// characters) in voucher order: `entry()` for each.
template <class Entry>
void lot_entries(File& journal, std::string_view lot, const Field& lot_field, Entry entry) {
  journal.rec.put(lot_field, lot);
  if (!journal.start(1, files::Relation::Equal, 2)) return;
  while (journal.next() && journal.rec.get(lot_field) == lot) entry();
}

// The collection date of a journal date YYMMDD: 20YY, month, day.
std::string collection_date(std::string_view yymmdd);

// "ENE DD/AAAA " for a date of month 01 to 12 (August "AGT"), else the
// eight characters of `otherwise` and four blanks.
std::string month_name_date(std::string_view yyyymmdd, std::string_view otherwise);

// An amount's magnitude: 12 integer positions, ".", 2 decimals; zero as 15 blanks.
std::string amount_15(const Decimal& v);

}  // namespace ips::collections
