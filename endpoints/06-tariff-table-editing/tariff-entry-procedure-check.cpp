// tariff-entry-procedure-check: tells the tariff-table editor whether a
// procedure code is in the procedure catalogue (ARCHIVO-CUPS, under the data
// root), with its description and type: "00|description|type|", or "01" with
// blanks and a zero type.
#include "endpoints/06-tariff-table-editing/editor-frame.h"
#include "frame/code_check.h"
#include "frame/endpoint.h"
#include "records/archivo-cups.h"

namespace {
using namespace ips;
namespace c = rec::cups;

void work(Request& req) {
  const std::optional<Record> procedure = checked_record(
      req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name), req.item("procedure-code"));
  Record shown(rec::ARCHIVO_CUPS);
  shown.clear();
  if (procedure) shown = *procedure;
  req.answer(join({procedure ? "00" : "01", shown.get(c::DESCRIP), unsigned_image(shown.get(c::TIPO_CUPS)), ""}));
}

const Endpoint kTariffEntryProcedureCheck{"tariff-entry-procedure-check",
                                         {kSessionKey, kCompanyDir, {"path-piece", 2}, {"procedure-code", 12}, {"unused", 4}},
                                         tariff_editor::kCheckFrame, work,
                                         {&rec::ARCHIVO_CUPS},
                                         {answers::kRecord},
                                          "Tells the tariff-entry editor whether a procedure code exists"};
}  // namespace

IPS_MODULE(kTariffEntryProcedureCheck)
