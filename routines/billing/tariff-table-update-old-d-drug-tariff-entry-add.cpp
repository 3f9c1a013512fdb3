// tariff-table-update-old-D: one drug-tariff entry added under a given tariff code.

#include "routines/billing/tariff-table-update-old-d-drug-tariff-entry-add.h"

#include <cstring>

#include "records/tabla-medicamentos.h"
#include "routines/call-block.h"

namespace ips::routines {

namespace m = rec::tabmed;

TariffTableUpdateBlock::TariffTableUpdateBlock() {
  blank_block(*this);
}

void TariffTableUpdateBlock::set_server(std::string_view s) { move_text(server, sizeof server, s); }
void TariffTableUpdateBlock::set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
void TariffTableUpdateBlock::set_tariff(std::string_view s) { move_text(tariff, sizeof tariff, s); }
void TariffTableUpdateBlock::set_entry(std::string_view s) { move_text(entry, sizeof entry, s); }

void TARIFF_TABLE_UPDATE_OLD_D(Request& req, TariffTableUpdateBlock& b) {
  // The server prefix, then the directory field (a "\" and the company
  // directory, which passes the checked form), then the table's name, each in
  // place of the first run of blanks as long as the piece.
  NameField name(100, std::string_view(b.server, sizeof b.server));
  std::string_view directory(b.directory, sizeof b.directory);
  std::string_view given = rtrim(directory);
  if (given.empty() || given[0] != '\\' || !safe_name_piece(given.substr(1))) name.refuse();
  name.append(directory);
  name.append(rec::TABLA_MEDICAMENTOS.default_name);

  File tabla(req, rec::TABLA_MEDICAMENTOS, name);
  tabla.routine = true;
  try {
    tabla.open_io();
    std::memcpy(b.entry, b.tariff, 2);
    tabla.rec.clear();
    tabla.rec.put(m::DATOS, std::string_view(b.entry, m::kDataLength));
    // A drug the target tariff holds already is left as it is; one written
    // meanwhile by another request is the write's "22".
    if (!tabla.read(0)) {
      tabla.rec.clear();
      tabla.rec.put(m::DATOS, std::string_view(b.entry, m::kDataLength));
      if (!tabla.write()) tabla.check(files::status::kDuplicate);
    }
    tabla.close();
  } catch (const RoutineFailure& f) {
    std::memcpy(b.code, f.status.str().data(), 2);
    move_text(b.message, sizeof b.message, f.name);
  }
}

}  // namespace ips::routines
