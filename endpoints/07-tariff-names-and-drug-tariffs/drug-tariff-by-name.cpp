// drug-tariff-by-name: works on the drug tariffs (TABLA-MEDICAMENTOS) of one
// tariff.  Operation "2" copies every drug tariff of the source tariff to the
// target tariff through tariff-table-update-old-D, which adds only the drugs
// the target lacks; any other operation checks that the source tariff has
// its agreement (ARCHIVO-TARIFAS) and at least one drug tariff, and answers
// the agreement's description as one JSON line.
//
// The copy answers "00" with no line once every entry is copied.  A failure
// of the routine ends the copy with that file error (the entries added before
// it stay); a drug that another copy to the same target wrote meanwhile (the
// routine's "22") counts as present.
#include <cstring>

#include "frame/endpoint.h"
#include "endpoints/shared/control-record.h"
#include "frame/json.h"
#include "records/archivo-nombre-tar.h"
#include "records/archivo-tarifas.h"
#include "records/regcont.h"
#include "records/tabla-medicamentos.h"
#include "routines/billing/tariff-table-update-old-d-drug-tariff-entry-add.h"

namespace {
using namespace ips;
namespace m = rec::tabmed;

// Positions the drug tariff table at the source tariff's first entry; a
// tariff without entries is answered "KQ-1" / "08".
void start_at_source(Request& req, File& tabla) {
  tabla.rec.clear();
  tabla.rec.put(m::TARIF, req.item("source"));
  if (!tabla.start(0, Relation::Equal, 2)) req.fail_kq1("08");
}

void check(Request& req) {
  File tarifas(req, rec::ARCHIVO_TARIFAS, req.company_name(rec::ARCHIVO_TARIFAS.default_name));
  File tabla(req, rec::TABLA_MEDICAMENTOS, req.company_name(rec::TABLA_MEDICAMENTOS.default_name));
  tarifas.open_input();
  tabla.open_input();
  tarifas.rec.clear();
  if (!tarifas.read_by_key(req.item("source"))) req.fail_kq1("01");
  start_at_source(req, tabla);
  // The description at its 25 characters: the closing quote is always the
  // 42nd character of the line.
  std::string line = JsonElement().pair("DESCRIPCION", tarifas.rec, rec::tarifas::DESCRIP).closed();
  tarifas.close();
  tabla.close();
  req.line(line);
  req.end_list();
}

void copy(Request& req) {
  File tarifas(req, rec::ARCHIVO_TARIFAS, req.company_name(rec::ARCHIVO_TARIFAS.default_name));
  File nombres(req, rec::ARCHIVO_NOMBRE_TAR, req.company_name(rec::ARCHIVO_NOMBRE_TAR.default_name));
  File tabla(req, rec::TABLA_MEDICAMENTOS, req.company_name(rec::TABLA_MEDICAMENTOS.default_name));
  tarifas.open_input();
  nombres.open_input();
  tabla.open_io();
  tarifas.rec.clear();
  if (!tarifas.read_by_key(req.item("target"))) req.fail_kq1("01");
  start_at_source(req, tabla);

  routines::TariffTableUpdateBlock block;
  block.set_server(req.server_name(30).field());
  block.set_directory("\\" + std::string(req.company_dir()) + "    ");
  block.set_tariff(req.item("target"));
  // The routine opens the table again for every entry; the entries it adds
  // carry the target code, so the walk, which ends at the first entry of
  // another tariff, never meets them.
  while (tabla.next() && tabla.rec.get(m::TARIF) == req.item("source")) {
    std::memcpy(block.code, "00", 2);
    block.set_entry(tabla.rec.bytes());
    routines::TARIFF_TABLE_UPDATE_OLD_D(req, block);
    std::string code = block.return_code();
    if (code != "00" && code != "22") req.fail(code + "  ", block.file_message(), req.identifier());
  }
  tabla.close();
  tarifas.close();
  nombres.close();
  req.end_list();
}

void work(Request& req) {
  read_control_record(req);
  if (req.item("operation") == "2") {
    copy(req);
  } else {
    check(req);
  }
}

const Endpoint kDrugTariffByName{
    "drug-tariff-by-name",
    {kSessionKey, kCompanyDir, kPathPiece, {"operation", 1}, {"source", 2}, {"target", 2}},
    frames::current({.session_equal = true, .all_slashes = true, .company_record = true}),
    work,
    {&rec::REGCONT, &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_NOMBRE_TAR, &rec::TABLA_MEDICAMENTOS},
    {answers::kList, answers::page(frame_pages::kListPage)},
    "Checks a drug tariff, and copies its drugs into another tariff"};
}  // namespace

IPS_MODULE(kDrugTariffByName)
