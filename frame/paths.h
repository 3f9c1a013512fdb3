// The path table: the relative name and root of every data file an endpoint
// may open, by its layout's name.  The names are built afresh on every request
// from the web configuration record and the request's company directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.h"

namespace ips {

struct PathEntry {
  const char* layout;    // "ARCHIVO-CUPS"
  const char* relative;  // "PROG\DATOS\KQ-ARCHCUPS.DAT"
  bool company;          // under the company root (else the data root)
  bool mid_2021 = false; // only in the frames built from mid-2021 on
};

// Every entry, in the table's order.
const std::vector<PathEntry>& path_table();

// Which entries a request takes.
struct PathOptions {
  int note_kind = 0;        // 1 debit notes, 2 credit notes (NOTA-CREDITO); else the bare company root
  bool legacy_folder = false;  // the legacy-folder step (frames from August 2021 on)
};

// The full name of the file of `layout` in the request's path table, in a
// 100-character field.  A layout the table does not hold gives the bare
// company root, whose open then fails.
NameField path_of(const Request& req, std::string_view layout, const PathOptions& options = {});

// A stock month folder of a request's path piece: "/ENE/" to "/DIC/", five
// characters and four blanks.  A month folder keeps the month's movements
// and balances apart under the company root; it goes into a name through
// the checked path builder like any path piece.
bool stock_month_folder(std::string_view piece);

}  // namespace ips
