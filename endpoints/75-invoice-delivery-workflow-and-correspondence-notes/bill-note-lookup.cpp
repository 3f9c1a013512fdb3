// bill-note-lookup: whether an invoice has a correspondence note of a date
// and hour: "00" and the note's date when its first note of that invoice,
// date and hour is on file, else "08" and zeros, as the answer record
// "status|date".
#include "endpoints/75-invoice-delivery-workflow-and-correspondence-notes/correspondence-notes.h"
#include "frame/endpoint.h"
#include "records/corresponsalia-num.h"
#include "vocabulary/fixed.h"

namespace {
using namespace ips;
namespace cn = rec::corresponsalia_num;

// Invoice key, date and hour: the leading part of the note key that the
// request names (the notes carry a minute and an operator of their own).
constexpr uint32_t kNamed = 17;

void work(Request& req) {
  File notas(req, rec::CORRESPONSALIA_NUM, req.company_name(rec::CORRESPONSALIA_NUM.default_name));
  notas.open_input();
  const std::string key = fit(req.item("invoice"), 7) + fit(req.item("note-date"), 8) + digits(req.item_number("hour"), 2);
  notas.rec.put(cn::LLAVE, key);
  const bool found = notas.start(0, Relation::Equal, kNamed) && notas.next();
  const std::string date = found ? std::string(notas.rec.get(cn::FECHA)) : "00000000";
  notas.close();
  req.answer(join({found ? "00" : "08", date}));
}

const Endpoint kBillNoteLookup{"bill-note-lookup",
                               {kSessionKey, kCompanyDir, kPathPiece, {"invoice", 7}, {"note-date", 8}, {"hour", 2, true}},
                               correspondence::kInvoiceNotesFrame,
                               work,
                               {&rec::CORRESPONSALIA_NUM},
                               {answers::kRecord},
                               "Answers an invoice's first note of a date and hour"};

}  // namespace

IPS_MODULE(kBillNoteLookup)
