/*
 * Prepares a new invoice header from a copy the caller holds and runs it through its numbering
 * lot. The block that take_number returns carries the company root, period and lot on to
 * record_number, so the same block must be passed along, with write_header called in between.
 * Failures end the request rather than being returned.
 */
#include "endpoints/14-invoice-generation-from-service-vouchers/invoice-generation.h"

#include "frame/setting_lists.h"
#include "records/archivo-usuarios.h"

namespace ips::invoice_generation {

namespace n = rec::numeracion;
namespace p = rec::pacientes;

void reset_header(Record& h, Resets resets) {
  // A field whose flag is off keeps the value copied from the source header.
  if (resets.zero_903) h.put(n::NUMERO_903, "000000000");
  if (resets.zero_916) h.put(n::COPAGOS_NUM, "000000000");
  for (int e = 1; e <= n::kValueEntries; ++e)
    for (const Field& f : {n::ANO_FACT(e), n::MES_FACT(e), n::VLR_FACT(e)}) h.set(f, 0);
  for (int e = 1; e <= n::kPayments; ++e) {
    for (const Field& f : {n::ANO_ABON(e), n::MES_ABON(e), n::DIA_ABON(e), n::NRO_ABON(e), n::DIGITO_ABON(e),
                           n::VLR_ABON(e)})
      h.set(f, 0);
    for (const Field& f : {n::CLASE_ABON(e), n::MARCA_ABON(e), n::COD_ABON(e)}) h.put(f, "");
  }
}

std::string fixed_column_name(const Record& patient) {
  // The surnames keep their trailing blanks, which hold the columns in place; trimming them would
  // shift the first name.
  return patient.str(p::_1ER_APEL) + patient.str(p::_2DO_APEL) + patient.str(p::_1ER_NOM).substr(0, 10);
}

std::string joined_name(const Record& patient) {
  // The field, a marker at its first blank, each part in the first run of
  // blanks as long as it; the markers then become blanks.
  NameField name(40, patient.get(p::_1ER_APEL));
  for (const Field& part : {p::_2DO_APEL, p::_1ER_NOM, p::_2DO_NOM}) {
    // The marker fills the separator's place so that the next part cannot land on it. "PEREZ" and
    // "GOMEZ" give "PEREZ@GOMEZ"; "DE LA" and "GOMEZ" give "DE@LAGOMEZ".
    name.put_at_first_blank('@');
    name.append(patient.get(part));
  }
  std::string text = name.field();
  replace_all(text, '@', ' ');
  return text;
}

std::string invoice_lot(Request& req, std::string_view letter) {
  std::string lot_j = Request::setting("lot-j-company-tax-number", "");
  // This match overrides the letter; an empty setting leaves the letter in force.
  if (!lot_j.empty() && listed_number(lot_j, req.company().num(rec::usuarios::NIT))) return "9J";
  return "9" + fit(letter, 1);
}

namespace {
[[noreturn]] void answer_failure(Request& req, const routines::VoucherNumberBlock& b, size_t detail_width) {
  req.fail("KQ-2", b.return_code(), b.file_message().substr(0, detail_width));
}
}  // namespace

routines::VoucherNumberBlock take_number(Request& req, std::string_view lot, size_t detail_width) {
  routines::VoucherNumberBlock b;
  b.set_root(req.company_root().field());
  b.set_period(req.item("path-piece"));
  b.set_lot(" ", lot);
  routines::LAST_VOUCHER_NUMBER(req, b);
  if (b.failed()) answer_failure(req, b, detail_width);
  return b;
}

void write_header(Request& req, File& numeracion) {
  Status st = numeracion.try_write();
  if (st.successful()) return;
  // The number is given out all the same: the next request takes the next.
  req.commit_writes();
  // Ends the request on the failed status, so the commit must come first.
  numeracion.check(st);
}

void record_number(Request& req, routines::VoucherNumberBlock& b, std::string_view number6, size_t detail_width) {
  // The first three characters stay: "000000124" with "000125" becomes "000000125".
  b.set_number(b.number().substr(0, 3) + fit(number6, 6));
  b.set_date(req.date().substr(2, 6));
  // The block still holds the outcome of the earlier call; clearing it lets the test below judge
  // this call alone.
  move_text(b.code, 2, "00");
  move_text(b.message, sizeof b.message, "");
  routines::LAST_VOUCHER_NUMBER_LOTS(req, b);
  if (b.failed()) answer_failure(req, b, detail_width);
}

}  // namespace ips::invoice_generation
