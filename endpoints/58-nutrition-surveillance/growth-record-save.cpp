// growth-record-save: creates ("7"), modifies ("8") or deletes ("9") the
// nutrition-surveillance record of one patient from the items of "datosh":
// the head before the growth table (all but FECHA_AUX_SIS) and the two
// operator stamps.  A modify keeps the growth table, NRO_GESTA, the maternal
// table, FECHA_AUX_SIS and the reserved areas as read; a create starts from
// the initialised record.  Any other action code takes the create road,
// where an identification on file meets the write's duplicate key; a
// "datosh" that does not reach the action code is refused.  The record is
// read and changed through one handle open for update, under its lock, so a
// control that another request stores meanwhile is kept.  Every answer goes
// through RECIBIDOSPLANO with "statuscode" "00": "|00|REGISTRO CREADO...|"
// (MODIFICADO, ELIMINADO) or "|99|ERROR...|", 35 characters.  The file is
// never created.
//
// nutrition-record-edit-old: the older build, with an 8-character company
// directory, the late-2019 frame (a missing session answered "KQ" with the
// session key and "Sesion no valida!", a 50-character detail in the message
// record, NUL bytes left as they are) and its own identifier.
#include <string>

#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-sisvan.h"

namespace {
using namespace ips;
namespace s = rec::sisvan;

constexpr size_t kActionItem = 3;  // session key, company, path piece, action
constexpr size_t kItemCount = 17;
constexpr size_t kDateItem = 6;    // FECHA_SIS: "00000000" when not carried

// A head field from the item as sent, its last character made a digit (a
// trailing blank becomes "0").
std::string last_digit(std::string_view item) {
  std::string v(item);
  if (!v.empty()) v.back() = as_digit(v.back());
  return v;
}

void fill(Record& r, const Request& req) {
  size_t reached = split_pieces(req.datosh(), kItemCount).size();
  auto item = [&](size_t i) { return i < reached ? std::string(req.item(i)) : std::string(); };
  r.put(s::COD_SIS, req.item("cod-sis"));
  r.put(s::NRO_SIS, last_digit(fit(item(5), s::NRO_SIS.width)));
  r.put(s::FECHA_SIS, kDateItem < reached ? req.item(kDateItem) : "00000000");
  r.put(s::TEXTO_SIS, item(7));
  r.put(s::BARRIO_SIS, item(8));
  r.put(s::BENEFIC_SIS, item(9));
  r.put(s::LACT_ACT, item(10));
  r.put(s::LACT_EXCLUS, item(11));
  r.put(s::NUM_SIS, last_digit(fit(item(12), s::NUM_SIS.width)));
  r.put(s::OPER1_SIS, item(13));
  r.put(s::FECHA1_SIS, fit(item(14), 6));
  r.put(s::OPER2_SIS, item(15));
  r.put(s::FECHA2_SIS, fit(item(16), 6));
}

void answer(Request& req, std::string_view code, std::string_view message) {
  answer_done_page(req, "|" + std::string(code) + "|" + fit(message, 30) + "|");
}

void work(Request& req) {
  File sis(req, rec::ARCHIVO_SISVAN, req.data_name(rec::ARCHIVO_SISVAN.default_name));
  sis.open_io();
  if (split_pieces(req.datosh(), kActionItem + 1).size() <= kActionItem) {
    sis.close();
    return answer(req, "99", "ERROR");
  }
  std::string_view action = req.item("action");
  SaveResult result = save_by_code(sis, action, req.item("cod-sis"), [&](Record& r) { fill(r, req); });
  sis.close();
  if (result != SaveResult::Done) return answer(req, "99", "ERROR");
  answer(req, "00", done_text(save_action(action)));
}

std::vector<Item> items(Item company) {
  return {kSessionKey, company, {"path-piece", 2}, {"action", 1}, {"cod-sis", 15}, {"nro-sis", 6},
          {"fecha-sis", 8}, {"texto-sis", 20}, {"barrio-sis", 20}, {"benefic-sis", 2}, {"lact-act", 1},
          {"lact-exclus", 1}, {"num-sis", 2}, {"oper1-sis", 4}, {"fecha1-sis", 6}, {"oper2-sis", 4},
          {"fecha2-sis", 6}};
}

constexpr FrameOptions kOptions{.buffer = 200,
                                .create = ConfigCreate::WriteOnUpdate,
                                .missing = missing::kq2_identified()};

const Endpoint kGrowthRecordSave{"growth-record-save", items(kCompanyDir), frames::current(kOptions), work,
                                 {&rec::ARCHIVO_SISVAN}, {answers::record_on(frame_pages::kErrorPage)},
                                 "Creates, changes or deletes a patient's nutrition-surveillance record"};
const Endpoint kNutritionRecordEditOld{"nutrition-record-edit-old", items(kOlderCompanyDir),
                                       frames::late_2019(kOptions), work, {&rec::ARCHIVO_SISVAN},
                                       {answers::record_on(frame_pages::kErrorPage)},
                                       "Creates, changes or deletes a patient's nutrition-surveillance record (older build)"};
}  // namespace

#if defined(IPS_OLD)
IPS_MODULE(kNutritionRecordEditOld)
#else
IPS_MODULE(kGrowthRecordSave)
#endif
