// tariff-entry-save: the tariff-table editor's save of one entry
// (ARCHIVO-TABLAS).  The editor posts the whole entry, item by item, with an
// action code: "7" creates it when its key is absent, "8" replaces it when
// present, "9" deletes it when present; any other code creates it without the
// test.  The stored entry is built from the request alone: the ledger account
// is always blank and the stretches that carry no field are blank; a modify
// replaces the stored entry whole.  The amount is stored as the editor sends
// it (14 digits, two of them decimals), without conversion.
#include "frame/form.h"
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-tablas.h"

namespace {
using namespace ips;
namespace t = rec::tablas;

// Items 5 to 22: the entry, field by field.
const FieldMap kEntry = {
    copy(t::LLAVE),     copy(t::DESCRIPTAB), number(t::FORMA_LIQ), copy(t::MONTO),     copy(t::CODPAQINT),
    copy(t::CODRIPSTAB), copy(t::MARCATAB),  number(t::NUMTAB),    number(t::INCREM),  copy(t::DIVTAB),
    copy(t::CONC_EXT),  number(t::CIFRA1TAB), number(t::CIFRA2TAB), number(t::CIFRA3TAB), number(t::CIFRA4TAB),
    number(t::CIFRA5TAB), copy(t::OPERTAB),  copy(t::FECHATAB),
};
constexpr size_t kFirstEntryItem = 4;

void work(Request& req) {
  // The record image: blank text, zero digits (the type and the date too),
  // the amount blank until the request fills it; then the items it carries.
  Record image(rec::ARCHIVO_TABLAS);
  image.initialize();
  image.set(t::TIPO, 0);
  image.put(t::MONTO, "");
  fill_from_items(image, req, kFirstEntryItem, kEntry);

  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  tablas.error_text = req.identifier();
  tablas.error_detail = tablas.name.field();
  tablas.open_io();
  SaveResult r = save_by_code(tablas, req.item("action"), image.get(t::LLAVE),
                              [&](Record& entry) { entry.assign(image.bytes()); });
  tablas.close();

  if (r != SaveResult::Done) {
    req.answer(join({"99", fit("ERROR", 30)}));
    return;
  }
  req.answer(join({"00", fit(save_text(save_action(req.item("action"))), 30)}));
}

const Endpoint kTariffEntrySave{"legacy-edit-form",
                                map_items({kSessionKey, kCompanyDir, {"path-piece", 2}, {"action", 1}}, kEntry),
                                frames::current({.buffer = 500,
                                                 .session_equal = true,
                                                 .create = ConfigCreate::WriteOnUpdate,
                                                 .create_sets_dot = true,
                                                 .missing = missing::vali()}),
                                work,
                                {&rec::ARCHIVO_TABLAS},
                                {answers::kRecord},
                                "Creates, changes or deletes one tariff-table entry"};
}  // namespace

IPS_MODULE(kTariffEntrySave)
