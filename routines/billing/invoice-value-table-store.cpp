// invoice-value-table-store: the first ten entries of an invoice's monthly value table stored in its header.

#include "routines/billing/invoice-value-table-store.h"

#include <cstring>

#include "frame/setting_lists.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-usuarios.h"
#include "routines/call-block.h"

namespace ips::totals {

namespace n = rec::numeracion;

NameField routine_file(std::string_view server, std::string_view directory, std::string_view relative) {
  NameField name(100, server);
  name.append_path_item(directory);
  name.append(relative);
  return name;
}

std::optional<Decimal> company_tax_number(Request& req, const NameField& name) {
  File usuarios(req, rec::ARCHIVO_USUARIOS, name);
  usuarios.routine = true;
  usuarios.open_input();
  std::optional<Decimal> nit;
  if (usuarios.next()) nit = usuarios.rec.num(rec::usuarios::NIT);
  usuarios.close();
  return nit;
}

int routine_year(std::string_view yy) {
  // `fit` gives exactly two characters to read, however long the caller's date is: "91" becomes
  // 1991, while "90" becomes 2090.
  int y = static_cast<int>(read_unsigned(fit(yy, 2).data(), 2, 0).to_int());
  return y > 90 ? 1900 + y : 2000 + y;
}

bool zz_entry(const Record& h, int e) {
  std::string_view kind = h.get(n::CLASE_ABON(e));
  return (kind == "30" || kind == "40" || kind == "50" || kind == "GA" || kind == "GP" || kind == "GT") &&
         h.get(n::COD_ABON(e)) == "ZZ ";
}

void empty_payment(Record& h, int e) {
  for (const Field& f : {n::ANO_ABON(e), n::MES_ABON(e), n::DIA_ABON(e), n::NRO_ABON(e), n::DIGITO_ABON(e)})
    h.set(f, 0);
  for (const Field& f : {n::CLASE_ABON(e), n::MARCA_ABON(e), n::COD_ABON(e)}) h.put(f, "");
  h.set(n::VLR_ABON(e), Decimal());
}

void clear_payment(Record& h, int e) {
  empty_payment(h, e);
  // This must follow `empty_payment`, which leaves the signed zero in the amount; the plain zeros
  // are then laid over it.
  h.put(n::VLR_ABON(e), std::string(14, '0'));
}

}  // namespace ips::totals

namespace ips::routines {

namespace n = rec::numeracion;

ValueTableBlock::ValueTableBlock() {
  blank_block(*this);
  // The zeros go in after the blanking, which covers the whole block. A table stored without being
  // filled empties the header's ten entries rather than leaving them alone.
  std::memset(table, '0', sizeof table);
}

namespace {

// Steps 5 and 6 on the header: true when something changed.
bool apply(Record& h, const ValueTableBlock& b, bool clearing) {
  bool changed = false;
  for (int e = 1; e <= n::kMonths; ++e) {
    // Entry 3, for example, is the 20 characters from offset 40 to 59, compared and stored as one
    // piece.
    std::string_view entry(b.table + 20 * (e - 1), 20);
    Field stored = at(n::fact_at(e), 20);
    if (h.get(stored) != entry) {
      h.put(stored, entry);
      changed = true;
    }
  }
  // A cleared entry has a blank kind and code and no longer matches `zz_entry`, so a later call
  // does not rewrite the header on its account.
  if (clearing)
    for (int e = 1; e <= 3; ++e)
      if (totals::zz_entry(h, e)) {
        totals::clear_payment(h, e);
        changed = true;
      }
  return changed;
}

}  // namespace

void INVOICE_VALUE_TABLE_STORE(Request& req, ValueTableBlock& b) {
  std::string_view server(b.server, 30), directory(b.directory, 35);
  try {
    std::optional<Decimal> nit =
        totals::company_tax_number(req, totals::routine_file(server, directory, rec::ARCHIVO_USUARIOS.default_name));
    // Without a company record `nit` is empty and no payment entry is cleared, but the value table
    // is still stored.
    const bool clearing = nit && listed_number(Request::setting("zz-clearing-clients", ""), *nit);
    File numeracion(req, rec::ARCHIVO_NUMERACION, totals::routine_file(server, directory, rec::ARCHIVO_NUMERACION.default_name));
    numeracion.routine = true;
    const std::string key(b.invoice, 7);
    numeracion.open_input();
    // `apply` serves here as the test: it alters only the record area in memory, and nothing is
    // written under this open.
    if (numeracion.read_by_key(key) && apply(numeracion.rec, b, clearing)) {
      numeracion.close();
      numeracion.open_io();
      // The second result counts on its own: if the header has gone or already holds these values
      // by now, nothing is rewritten.
      if (numeracion.read_by_key(key) && apply(numeracion.rec, b, clearing)) numeracion.rewrite_must();
    }
    numeracion.close();
  } catch (const RoutineFailure& f) {
    std::memcpy(b.code, f.status.str().data(), 2);
    move_text(b.message, sizeof b.message, f.name);
  }
}

}  // namespace ips::routines
