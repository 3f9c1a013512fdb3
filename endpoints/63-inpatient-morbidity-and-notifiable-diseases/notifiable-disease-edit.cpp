// notifiable-disease-edit: creates ("7"), changes the disease order of ("8")
// or deletes ("9") one record of the notifiable-disease table, keyed by the
// disease code and the disease type of "datosh" (its first 100 characters).
// The type is stored as a digit (a blank gives "0"), the order as three
// digits by its numeric value (7, 07 and 007 give 007).  Any other action
// code takes the create road, where a key on file meets the write's
// duplicate key ("22").  The record is read and changed through one handle
// open for update: a modify keeps the filler as stored, a new record's
// filler is blank.  A done action answers "00|" and its message in 30
// characters through RECIBIDOSPLANO; a refused one "KQ-2" with "00" (the
// record to create is there) or "01" (the record to change is not) and
// "ERROR".  The table is never created.
#include <string>

#include "endpoints/63-inpatient-morbidity-and-notifiable-diseases/notifiable-disease-table.h"
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-enf-transmi.h"

namespace {
using namespace ips;
namespace et = rec::enf_transmi;

// A request item with its NUL bytes as blanks.
std::string without_nuls(std::string_view item) {
  std::string v(item);
  for (char& c : v)
    if (c == '\0') c = ' ';
  return v;
}

void work(Request& req) {
  const std::string code = without_nuls(req.item("cod-enf"));
  const std::string type(1, as_digit(without_nuls(req.item("tipo-enf"))[0]));
  const std::string order = without_nuls(req.item("orden-enf"));

  File table(req, rec::ARCHIVO_ENF_TRANSMI, req.data_name(rec::ARCHIVO_ENF_TRANSMI.default_name));
  table.open_io();
  std::string_view action = req.item("action");
  SaveResult result = save_by_code(table, action, code + type, [&](Record& r) {
    r.put(et::COD, code);
    r.put(et::TIPO, type);
    r.set(et::ORDEN, order);
  });
  table.close();
  if (result == SaveResult::Exists) req.fail("KQ-2", "00", "ERROR");
  if (result == SaveResult::Missing) req.fail("KQ-2", "01", "ERROR");
  answer_done_page(req, "00|" + fit(done_text(save_action(action)), 30));
}

const Endpoint kNotifiableDiseaseEdit{
    "notifiable-disease-edit",
    {kSessionKey, kCompanyDir, kPathPiece, {"action", 1}, {"cod-enf", 4}, {"tipo-enf", 1}, {"orden-enf", 3}},
    notifiable::kTableFrame,
    work,
    {&rec::ARCHIVO_ENF_TRANSMI},
    {answers::record_on(frame_pages::kErrorPage)},
    "Creates, reorders or deletes an entry of the notifiable-disease table"};
}  // namespace

IPS_MODULE(kNotifiableDiseaseEdit)
