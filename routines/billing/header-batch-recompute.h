// header-batch-recompute: the values of the active invoice headers of one
// prefix ("*": every prefix) whose opening and closing dates both lie in a
// range recomputed from their vouchers, one bill-value-totals call each.
// The endpoint of that name and the invoice status report run the same
// selection: the headers in opening-date order from the from date, active
// ("0"), of the prefix, opened and closed within the range; the first header
// opened after the to date ends the walk, since none later can be taken.
//
// Routine form: eight parameters by reference.  A lower-case letter of the
// valid set counts as its capital; an invalid selector returns untouched.
// No header opened from the from date on: "08" "NO HAY MOVIM".  A failing
// call's code and message are copied into parameters 3 and 4 and the batch
// goes on, so they report the last failure.  Each header re-totalled is
// committed, so that a caller answering the failure leaves those
// re-totalled.  The year handed to each call is the first two characters of
// parameter 8, kept as the caller gave it (the invoice status report passes
// its control record's date there).  A file failure sets the status and the
// first 70 characters of the file's name and returns.
#pragma once

#include <functional>
#include <string_view>

#include "frame/frame.h"
#include "routines/call-block.h"

namespace ips::routines {

struct HeaderBatchBlock {
  char server[30];     // "\\SERVER\SHARE"
  char directory[35];  // "\" and the company directory
  char code[2];        // out, on failure only
  char message[70];    // out, on failure only
  char prefix[1];      // a prefix letter or "*"
  char from[8];        // YYYYMMDD
  char to[8];          // YYYYMMDD
  char year[6];        // the caller's date work area: its first two characters are the year
};

void HEADER_BATCH_RECOMPUTE(Request& req, HeaderBatchBlock& block);

// The valid selectors: "*" and the 23 capital letters other than C, E and U.
bool valid_batch_prefix(char selector);
// The headers of the selection in `numeracion` (open for input), one call of
// `take` with each invoice key; false when no header opens on or after `from`.
bool walk_batch_selection(File& numeracion, char selector, std::string_view from, std::string_view to,
                          const std::function<void(std::string_view invoice)>& take);

}  // namespace ips::routines
