// shipment-record-read: the date of one remittance (ARCHIVO-ENVIOS) as the
// single line of a list answer: the date YYYYMMDD between double quotes, or
// eight zeros for a number no remittance carries.
#include "frame/endpoint.h"
#include "vocabulary/fixed.h"
#include "records/archivo-envios.h"

namespace {
using namespace ips;
namespace e = rec::envios;

void work(Request& req) {
  File envios(req, rec::ARCHIVO_ENVIOS, req.company_name(rec::ARCHIVO_ENVIOS.default_name));
  envios.open_input();
  envios.rec.clear();
  envios.rec.set(e::NUMERO, req.item("remittance"));
  std::string date = envios.read_by_key(envios.rec.get(e::NUMERO)) ? envios.rec.str(e::FECHA) : "00000000";
  req.line("\"" + date + "\"");
  envios.close();
  req.end_list();
}

const Endpoint kShipmentRecordRead{"shipment-record-read",
                                   {kSessionKey, kCompanyDir, kPathPiece, {"remittance", 6, true}},
                                   frames::current({.missing = missing::vali(), .company_record = true,
                                                    .company_record_quiet = true}),
                                   work,
                                   {&rec::ARCHIVO_ENVIOS},
                                   {answers::kList},
                                   "Answers the date of one remittance"};
}  // namespace

IPS_MODULE(kShipmentRecordRead)
