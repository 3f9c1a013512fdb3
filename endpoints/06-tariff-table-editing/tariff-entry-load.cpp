// tariff-entry-load: one tariff-table entry (ARCHIVO-TABLAS) for the editor,
// by its 15-character key, as one 273-character answer record of 20 fields
// at full width: the entry's fields in the order the save takes them, the
// division's description after its code (ARCHIVO-DIVISION), the digit fields
// as plain digits and the amount edited in 16 characters.  An entry not on
// file answers "01" with the requested key and blanks (zeros in the digit
// fields); a division not on file answers its code.
#include "frame/endpoint.h"
#include "records/archivo-division.h"
#include "records/archivo-tablas.h"

namespace {
using namespace ips;
namespace t = rec::tablas;

void work(Request& req) {
  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  File division(req, rec::ARCHIVO_DIVISION, req.company_name(rec::ARCHIVO_DIVISION.default_name));
  for (File* f : {&tablas, &division}) {
    f->error_text = req.identifier();
    f->error_detail = f->name.field();
  }
  tablas.open_input();
  division.open_input();

  // The entry, or a blank area holding the requested key.
  std::string status = "00";
  Record entry(rec::ARCHIVO_TABLAS);
  entry.clear();
  if (tablas.read_by_key(req.item("entry-key"))) {
    entry.assign(tablas.rec.bytes());
  } else {
    status = "01";
    entry.put(t::LLAVE, req.item("entry-key"));
  }

  // The division's description, or its code when it is not on file.
  std::string division_name = fit(entry.get(t::DIVTAB), 20);
  if (division.read_by_key(entry.get(t::DIVTAB))) division_name = division.rec.str(rec::division::DESCRIPCION);

  tablas.close();
  division.close();

  auto plain = [&](const Field& f) { return unsigned_image(entry.get(f)); };
  req.answer(join({status, entry.get(t::LLAVE), entry.get(t::DESCRIPTAB), plain(t::FORMA_LIQ),
                   edit_stored_digits(entry.get(t::MONTO), 13, 2), entry.get(t::CODPAQINT), entry.get(t::CODRIPSTAB),
                   entry.get(t::MARCATAB), plain(t::NUMTAB), plain(t::INCREM), entry.get(t::DIVTAB), division_name,
                   entry.get(t::CONC_EXT), plain(t::CIFRA1TAB), plain(t::CIFRA2TAB), plain(t::CIFRA3TAB),
                   plain(t::CIFRA4TAB), plain(t::CIFRA5TAB), entry.get(t::OPERTAB), entry.get(t::FECHATAB)}));
}

// The session and web configuration files answer their errors by their
// descriptions, with the tariff screens' identifier.
const Endpoint kTariffEntryLoad{"legacy-load-form",
                                {kSessionKey, kCompanyDir, {"path-piece", 2}, {"entry-key", 15}, {"unused", 4}},
                                frames::current({.buffer = 100,
                                                 .session_equal = true,
                                                 .create = ConfigCreate::WriteOnUpdate,
                                                 .create_sets_dot = true,
                                                 .missing = missing::vali(),
                                                 .all_slashes = true,
                                                 .description_names = true,
                                                 .frame_detail = "legacy-tariff-form"}),
                                work,
                                {&rec::ARCHIVO_TABLAS, &rec::ARCHIVO_DIVISION},
                                {answers::kRecord},
                                "Loads one tariff-table entry into the tariff-entry editor"};
}  // namespace

IPS_MODULE(kTariffEntryLoad)
