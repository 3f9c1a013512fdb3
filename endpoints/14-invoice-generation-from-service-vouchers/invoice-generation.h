// What the invoice-generation endpoints share: a new invoice header made
// from a source header, its number taken from the lot and recorded in it,
// and the patient's name as the header keeps it.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "routines/postings/last-voucher-number.h"

namespace ips::invoice_generation {

// The resets of a new header: every entry of the monthly value table (year
// and month zero, the amount a signed zero) and of the payments table (its
// digits zero, its characters blank, the amount a signed zero), and the
// nine-digit fields at 903 and 916 asked for, as "000000000".
struct Resets {
  bool zero_903 = false;
  bool zero_916 = false;
};
void reset_header(Record& header, Resets resets);

// The patient's name in three fixed columns: first surname (15), second
// surname (15) and ten characters of the first name.
std::string fixed_column_name(const Record& patient);
// The names joined in 40 characters: each part after the first blank of what
// is already there, with one blank between them (an inner blank of a part
// takes the place of the separator).
std::string joined_name(const Record& patient);
inline constexpr const char* kNoPatient = "PACIENTE NO EXISTE";

// The numbering lot of a new invoice ("9" and the letter), or "9J" for the
// company whose tax number is the setting lot-j-company-tax-number.
std::string invoice_lot(Request& req, std::string_view letter);

// The lot's next number, reserved: the block of the call (company root, the
// request's path piece as the period folder, blank mode and class letter).
// The reservation is committed at once (with what the request wrote before
// it), so that it stays when a later step fails (a new key another header
// holds: the next request takes the next number) and the lot's entry is not
// held for the rest of the request.  A failure is answered "KQ-2", the
// return code and the message (its first `detail_width` characters).
routines::VoucherNumberBlock take_number(Request& req, std::string_view lot, size_t detail_width);
// Writes the new header in `numeracion.rec`; a header of that key on file
// fails the request as the file's failure, the number taken staying given out.
void write_header(Request& req, File& numeracion);
// Records the number used (its last six digits replaced by `number6`) with
// today's date as the lot's last voucher; failures answered as above.
void record_number(Request& req, routines::VoucherNumberBlock& block, std::string_view number6,
                   size_t detail_width);

}  // namespace ips::invoice_generation
