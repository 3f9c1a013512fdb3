// invoice-header-post-update: one journal line recorded in its invoice header's payment table.

#include "routines/postings/invoice-header-post-update.h"

#include <cstring>

#include "frame/setting_lists.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-usuarios.h"
#include "frame/names.h"
#include "routines/call-block.h"

namespace ips::routines {

namespace n = rec::numeracion;

// Records, changes or removes one journal line in the payment table of its invoice header, and
// forecasts whether a set of lines will fit there. A posting first passes the gates on its lot,
// then works on a cleared copy of the header: a matching entry is updated or cleared, a new one
// takes a free place, and the table is written back only if it differs. PaymentRoom runs the same
// gates, clearing and search over headers already read, so the forecast follows the posting's
// rules without changing a record.
HeaderPostBlock::HeaderPostBlock() {
  // Blanks stop at voucher_line, so the order of the fields matters: one moved across it gains or
  // loses its blanks here.
  std::memset(this, ' ', offsetof(HeaderPostBlock, voucher_line));
  reset();
}

void HeaderPostBlock::reset() { reset_return(*this); }

bool HeaderPostBlock::failed() const { return return_failed(*this); }

namespace {

// The one byte range of the header that post compares and copies back; changes to the working copy
// outside it would not reach the file.
constexpr uint32_t kTablesAt = kHeaderPostAreaAt;
constexpr uint32_t kTablesSize = kHeaderPostAreaSize;

void clear_entry(Record& h, int e) {
  h.put(n::FECHA_ABON(e), "00000000");
  h.put(n::SECU_ABON(e), "   00000   ");
  h.set(n::VLR_ABON(e), Decimal());
}

bool lot_of(std::string_view lot, std::initializer_list<const char*> lots) {
  for (const char* l : lots)
    if (lot == l) return true;
  return false;
}

// The header's payment table as a posting of `lot` and `voucher_line` sees
// it before its search: a negative posting of lot 30, 40 or 50 clears the
// first negative entry of those lots among the first twenty; every entry of a
// blank lot is cleared; lot "4R" clears the positive "002" entry of its
// voucher; entries of lots beginning "G" with line "0ZZ" are cleared.
Record cleared_for(const Record& stored, std::string_view lot, std::string_view voucher_line) {
  Record work = stored;
  if (lot_of(lot, {"30", "40", "50"})) {
    for (int e = 1; e <= 20; ++e) {
      if (lot_of(stored.get(n::CLASE_ABON(e)), {"30", "40", "50"}) && stored.num(n::VLR_ABON(e)).negative()) {
        clear_entry(work, e);
        break;
      }
    }
  }
  // Reads the copy, so an entry cleared above is judged as it now stands. For lot "4R" six
  // characters from the third on are compared, so a posting of "4R000123001" finds the entry
  // "4R000123002".
  for (int e = 1; e <= n::kPayments; ++e) {
    std::string_view entry_lot = work.get(n::CLASE_ABON(e));
    if (is_blank(entry_lot)) clear_entry(work, e);
    else if (lot == "4R" && entry_lot == "4R" && work.get(n::SECU_ABON(e)).substr(2, 6) == voucher_line.substr(2, 6) &&
             work.get(n::COD_ABON(e)) == "002" && work.num(n::VLR_ABON(e)) > Decimal())
      clear_entry(work, e);
    else if (entry_lot[0] == 'G' && work.get(n::COD_ABON(e)) == "0ZZ")
      clear_entry(work, e);
  }
  return work;
}

// The gates on the lot, in their order: false when the posting changes
// nothing; a negative posting of the lots that only remove becomes zero.
bool passes_gates(std::string_view lot, std::string_view line_part, const Decimal& company, Decimal& value) {
  if (lot == "1D" || lot[0] == 'R') return false;
  if (lot == "9G" && listed_number(Request::setting("header-9g-unrecorded-companies", ""), company)) return false;
  // Lots counted as recorded keep their amount. Of the others, lot "50" with line "001" is refused
  // at 200.00, while -200.00 passes as zero, which makes post clear the matching entry. A lot such
  // as "20" meets neither condition and passes with its value unchanged.
  const bool recorded = std::strchr("RGZJ", lot[1]) != nullptr || lot[0] == 'A' || lot[0] == 'B';
  if (!recorded && std::strchr("3456", lot[0]) != nullptr && line_part != "0ZZ" && line_part != "0ZA") {
    if (!value.negative()) return false;
    value = Decimal();
  }
  return true;
}

// The four-digit year of a posting date YYMMDD; a year of 1997 to 1999
// makes the voucher line's line part "000".
int posting_year(const char* date, char* voucher_line) {
  // "980315" gives 1998 and "030315" gives 2003. The caller's voucher line is changed in place, so
  // copies of it for searching must be taken after this call.
  const int yy = digit_value(date[0]) * 10 + digit_value(date[1]);
  if (yy > 96) std::memcpy(voucher_line + 8, "000", 3);
  return yy > 96 ? 1900 + yy : 2000 + yy;
}

// The first entry of the voucher line in the year and month, 0 when none.
int entry_of(const Record& work, std::string_view voucher_line, int year, int month) {
  for (int e = 1; e <= n::kPayments; ++e)
    if (work.get(n::SECU_ABON(e)) == voucher_line && work.whole(n::ANO_ABON(e)) == year &&
        work.whole(n::MES_ABON(e)) == month)
      return e;
  return 0;
}

void post(Request& req, HeaderPostBlock& b) {
  const std::string_view server(b.server, 30), directory(b.directory, 35);
  File usuarios(req, rec::ARCHIVO_USUARIOS, routine_file_name(server, directory, rec::ARCHIVO_USUARIOS.default_name));
  usuarios.routine = true;
  usuarios.open_input();
  usuarios.next();
  const Decimal company = usuarios.rec.num(rec::usuarios::NIT);
  usuarios.close();

  const std::string lot(b.voucher_line, 2);
  Decimal value = read_signed(b.value, 14, 2);
  const Decimal before = value;
  // The gates see the line part as the caller gave it, before posting_year can turn it into "000";
  // a "0ZZ" line of 1998 would otherwise lose its exemption.
  if (!passes_gates(lot, std::string_view(b.voucher_line + 8, 3), company, value)) return;
  // The caller's block receives the zeroed amount too, not just the local value.
  if (value != before) move_signed(b.value, 14, 2, value);
  const int year = posting_year(b.date, b.voucher_line);
  const int month = digit_value(b.date[2]) * 10 + digit_value(b.date[3]);
  const std::string day(b.date + 4, 2);
  const std::string voucher_line(b.voucher_line, 11);

  File numeracion(req, rec::ARCHIVO_NUMERACION, routine_file_name(server, directory, rec::ARCHIVO_NUMERACION.default_name));
  numeracion.routine = true;
  numeracion.open_io();
  if (!numeracion.read_by_key(std::string_view(b.invoice, 7))) {
    numeracion.close();
    return;
  }
  Record& stored = numeracion.rec;
  // The search runs on the cleared copy, so an entry that clearing removed no longer counts as
  // held and its place can be reused.
  Record work = cleared_for(stored, lot, voucher_line);
  const int held = entry_of(work, voucher_line, year, month);
  if (held > 0) {
    // A zero amount removes the held entry. Otherwise amount and day are replaced; voucher line,
    // year and month already match.
    if (value.is_zero()) {
      clear_entry(work, held);
    } else {
      work.set(n::VLR_ABON(held), value);
      work.put(n::DIA_ABON(held), day);
    }
  }
  if (held == 0 && !value.is_zero()) {
    int free = 0;
    // A place is free when its amount is zero, whatever its code or date says.
    for (int e = 1; e <= n::kPayments && free == 0; ++e)
      if (work.num(n::VLR_ABON(e)).is_zero()) free = e;
    // Leaving here drops the working copy, so the clearings are not written either.
    if (free == 0) {
      numeracion.close();
      move_text(b.code, 2, kFullTableCode);
      move_text(b.message, sizeof b.message, kFullTableText);
      return;
    }
    work.set(n::ANO_ABON(free), year);
    work.set(n::MES_ABON(free), month);
    work.put(n::DIA_ABON(free), day);
    work.put(n::SECU_ABON(free), voucher_line);
    work.set(n::VLR_ABON(free), value);
  }
  // Clearing alone can make the tables differ, so a zero posting without a held entry may still
  // rewrite the header.
  if (work.bytes(kTablesAt, kTablesSize) != stored.bytes(kTablesAt, kTablesSize)) {
    stored.put(kTablesAt, kTablesSize, work.bytes(kTablesAt, kTablesSize));
    numeracion.rewrite_must();
  }
  numeracion.close();
}

}  // namespace

// True when the line would need a new place: it passes the gates with a nonzero amount and has no
// entry yet. Works on copies, so the year rule and the gates leave the caller's data as it was;
// whether a place is free is not tested.
bool takes_payment_entry(const Record& header, std::string_view voucher_line, std::string_view date,
                         const Decimal& value, const Decimal& company_nit) {
  std::string line = fit(voucher_line, 11);
  const std::string when = fit(date, 6);
  Decimal v = value;
  if (!passes_gates(line.substr(0, 2), line.substr(8, 3), company_nit, v) || v.is_zero()) return false;
  const int year = posting_year(when.data(), line.data());
  const int month = digit_value(when[2]) * 10 + digit_value(when[3]);
  return entry_of(cleared_for(header, line.substr(0, 2), line), line, year, month) == 0;
}

int free_payment_entries(const Record& header, std::string_view lot) {
  // The voucher line is blank because no single line is meant; the lot alone steers the clearing,
  // apart from the "4R" comparison.
  const Record work = cleared_for(header, lot, std::string(11, ' '));
  int free = 0;
  for (int e = 1; e <= n::kPayments; ++e)
    if (work.num(n::VLR_ABON(e)).is_zero()) ++free;
  return free;
}

void PaymentRoom::take(const Record& header, std::string_view voucher_line, std::string_view date,
                       const Decimal& value) {
  // Free places are counted once per invoice, with the lot of its first line; later lines only add
  // to taken. The header is not updated between calls, so a new line given twice counts twice.
  auto [at, first] = by_invoice_.try_emplace(std::string(header.get(n::LLAVE_NUM)));
  if (first) at->second.free = free_payment_entries(header, voucher_line.substr(0, 2));
  if (takes_payment_entry(header, voucher_line, date, value, company_nit_)) ++at->second.taken;
}

bool PaymentRoom::short_of_room() const {
  // Three free places hold three new lines; a fourth makes the invoice short.
  for (const auto& [invoice, counts] : by_invoice_)
    if (counts.taken > counts.free) return true;
  return false;
}

// Success leaves the code untouched, as do a refused lot and a header not on file, so the block
// must be reset before it is used again.
void INVOICE_HEADER_POST_UPDATE(Request& req, HeaderPostBlock& b) {
  try {
    post(req, b);
  } catch (const RoutineFailure& f) {
    std::memcpy(b.code, f.status.str().data(), 2);
    move_text(b.message, sizeof b.message, f.name);
  }
}

}  // namespace ips::routines
