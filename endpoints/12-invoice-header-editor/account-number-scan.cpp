// account-number-scan: tells whether the account file of the year after a
// given year (the data root's year folder, "AAAA\CONTROL\KQ-NUMER.DAT")
// already holds a given account key or one that sorts after it: "2R" when it
// does, "00" when not, as the list's only line between double quotes.  No
// record is read.  A year folder or file that is not there is the file's
// "35".
#include "frame/endpoint.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;

constexpr const char* kIdentifier = "account-number-scan";

void work(Request& req) {
  const std::string year = digits(req.item_number("year") + 1, 4);
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.data_name(year + rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_input();
  numeracion.rec.put(n::LLAVE_NUM, req.item("account-key"));
  const bool later = numeracion.start(0, Relation::GreaterEqual);
  numeracion.close();
  req.line(later ? "\"2R\"" : "\"00\"");
  req.end_list();
}

const Endpoint kAccountNumberScan{kIdentifier,
                                  {kSessionKey, kCompanyDir, kPathPiece, {"year", 4, true}, {"account-key", 7}},
                                  frames::current({.missing = missing::vali()}), work,
                                  {&rec::ARCHIVO_NUMERACION},
                                  {answers::kList},
                                  "Tells whether the next year's account file holds a given account key or a later one"};

}  // namespace

IPS_MODULE(kAccountNumberScan)
