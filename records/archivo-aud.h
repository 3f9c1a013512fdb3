// ARCHIVO-AUD: the audit trail of record changes.  Each record is a copy of
// a record as a process left it: a 40-character header (process code,
// subject, date and time of the copy, operator, novelty digit) and, from
// offset 140, the image of the copied record (a triage record padded with
// blanks, or the first 31,000 characters of a service voucher).  The files
// are named from "N1N2-M1A1.DAT" in the audit folder, the caller filling the
// placeholders; the routine CON090 writes them, the change-history reports
// read them.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace aud {
inline constexpr Field PROCESS = text(0, 6, "process code");
inline constexpr Field SUBJECT = text(6, 15, "subject");
inline constexpr Field DATE = unsigned_digits(21, 8, 0, "copy date");      // alternate key 1
inline constexpr Field TIME = unsigned_digits(29, 6, 0, "copy time");      // HHMMSS
inline constexpr Field OPERATOR = text(35, 4, "operator code");           // alternate key 2
inline constexpr Field NOVELTY = unsigned_digits(39, 1, 0, "novelty digit");
inline constexpr Field UNSET_40 = text(40, 100, "unset 40");
inline constexpr Field IMAGE = text(140, 31000, "record image");

// Groups.
inline constexpr Field KEY = text(0, 39, "audit key");
inline constexpr Field HEADER = text(0, 40, "audit header");
}  // namespace aud

inline const Layout ARCHIVO_AUD{
    "ARCHIVO-AUD", Organization::Indexed, 31140,
    {key(aud::KEY), key(aud::DATE, kDuplicates), key(aud::OPERATOR, kDuplicates)},
    {aud::PROCESS, aud::SUBJECT, aud::DATE, aud::TIME, aud::OPERATOR, aud::NOVELTY, aud::UNSET_40, aud::IMAGE},
    "\\PROG\\DATOS\\AUD\\N1N2-M1A1.DAT",
    {aud::KEY, aud::HEADER}};
IPS_REGISTER_LAYOUT(ARCHIVO_AUD);

}  // namespace ips::rec
