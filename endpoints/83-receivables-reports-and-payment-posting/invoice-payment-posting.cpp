// invoice-payment-posting: stores in one invoice header what the account
// screen put together for it: its value table (up to 20 dated values, the
// fields FACT-001 on), its payment table (up to 50 dated payments with their
// sequences, ABON-001 on) and its co-payment value, then answers
// "PROCESO TERMINADO".
//
// Both tables are built afresh in a work area (every entry cleared, then
// the posted entries in the order of their numbers, up to the first field
// the request does not carry) and replace the header's tables as one block;
// the header is read for update and rewritten through that handle, under
// its record lock.  The front end posts the complete lists it read, so
// whatever receipts, objections or postings added to the header's tables in
// between is replaced too.  Dates and sequences are stored as sent.
//
// Where the system left it open: an amount text outside the conversion
// (letters, two signs, more than 12 whole digits) refuses the request before
// anything is written ("KQ-1" / "02"); a missing or blank amount is zero;
// missing "datosh" items are blank.
#include <optional>
#include <string>
#include <vector>

#include "frame/endpoint.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;

constexpr const char* kIdentifier = "invoice-payment-posting";

// The amount conversion: blanks around; a leading "+" or "-", or a trailing
// "+", "-", "CR" or "DB"; "$" before the digits; "," between digit groups of
// the whole part; "." and decimals (those past the second dropped).  None
// when the text is not of that form or has more than `whole` whole digits;
// a blank text is zero.
std::optional<Decimal> amount_of(std::string_view text, size_t whole) {
  std::string_view s = trim(text);
  if (s.empty()) return Decimal();
  bool negative = false, signed_before = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    signed_before = true;
    s.remove_prefix(1);
  }
  auto ends = [&](std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
  };
  for (std::string_view tail : {"CR", "DB", "+", "-"}) {
    if (!ends(tail)) continue;
    if (signed_before) return std::nullopt;
    negative = tail != "+";
    s.remove_suffix(tail.size());
    break;
  }
  if (!s.empty() && s[0] == '$') s.remove_prefix(1);
  __int128 units = 0;
  size_t digits_whole = 0, decimals = 0;
  bool point = false, any = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      any = true;
      if (!point) {
        if (units != 0 || c != '0') ++digits_whole;  // leading zeros do not count
        if (digits_whole > whole) return std::nullopt;
        units = units * 10 + (c - '0');
      } else if (decimals < 2) {
        units = units * 10 + (c - '0');
        ++decimals;
      }
    } else if (c == ',' && !point && i > 0 && i + 1 < s.size() && s[i - 1] >= '0' && s[i - 1] <= '9' &&
               s[i + 1] >= '0' && s[i + 1] <= '9') {
      continue;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!any) return std::nullopt;
  for (; decimals < 2; ++decimals) units *= 10;
  return Decimal(negative ? -units : units, 2);
}

// The pieces of a posted entry: split on "|", at most `count`, each cut or
// blank-padded to its width; a piece the value does not carry is blank.
std::vector<std::string> pieces_of(std::string_view value, std::initializer_list<size_t> widths) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t width : widths) {
    if (at > value.size()) {
      out.push_back(fit("", width));
      continue;
    }
    const size_t bar = value.find('|', at);
    const std::string_view piece = value.substr(at, bar == std::string_view::npos ? std::string_view::npos : bar - at);
    out.push_back(fit(piece, width));
    at = bar == std::string_view::npos ? value.size() + 1 : bar + 1;
  }
  return out;
}

std::string field_name(const char* stem, int n) { return stem + digits(n, 3); }

void work(Request& req) {
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_io();

  // The work area: both tables cleared.
  Record area(rec::ARCHIVO_NUMERACION);
  area.initialize();
  for (int i = 1; i <= n::kValueEntries; ++i) {
    area.put(n::FECHA_FACT(i), "000000");
    area.set(n::VLR_FACT(i), Decimal());
  }
  for (int i = 1; i <= n::kPayments; ++i) {
    area.put(n::FECHA_ABON(i), "00000000");
    area.put(n::SECU_ABON(i), "   00000   ");
    area.set(n::VLR_ABON(i), Decimal());
  }

  if (!numeracion.read_by_key(req.item("invoice-key"))) req.fail_kq1("01");

  // The posted entries, each amount checked before anything is written.
  auto refuse = [&] { req.fail_kq1("02"); };
  for (int i = 1; i <= n::kValueEntries; ++i) {
    const std::optional<std::string> field = req.field_if(field_name("FACT-", i), 1000);
    if (!field) break;
    const std::vector<std::string> p = pieces_of(*field, {6, 15});
    const std::optional<Decimal> value = amount_of(p[1], 12);
    if (!value) refuse();
    area.put(n::FECHA_FACT(i), p[0]);
    area.set(n::VLR_FACT(i), *value);
  }
  for (int i = 1; i <= n::kPayments; ++i) {
    const std::optional<std::string> field = req.field_if(field_name("ABON-", i), 1000);
    if (!field) break;
    const std::vector<std::string> p = pieces_of(*field, {8, 11, 15});
    const std::optional<Decimal> value = amount_of(p[2], 12);
    if (!value) refuse();
    area.put(n::FECHA_ABON(i), p[0]);
    area.put(n::SECU_ABON(i), p[1]);
    area.set(n::VLR_ABON(i), *value);
  }
  const std::optional<Decimal> copayment = amount_of(req.item("copayment"), 9);
  if (!copayment) refuse();

  Record& h = numeracion.rec;
  h.put(n::fact_at(1), 2050, area.bytes(n::fact_at(1), 2050));
  h.put(n::COPAGOS_NUM.offset, n::COPAGOS_NUM.width, digits(copayment->abs().to_int(), 9));
  numeracion.rewrite_must();
  req.line("\"PROCESO TERMINADO\"");
  numeracion.close();
  req.end_list();
}

const Endpoint kInvoicePaymentPosting{kIdentifier,
                                      {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}, {"copayment", 9}},
                                      frames::current({.create = ConfigCreate::WriteOnOutput,
                                                       .missing = missing::kq2(missing::kUsers),
                                                       .company_record = true}),
                                      work,
                                      {&rec::ARCHIVO_NUMERACION},
                                      {answers::kList},
                                      "Stores one invoice header's value table, payment table and co-payment"};

}  // namespace

IPS_MODULE(kInvoicePaymentPosting)
