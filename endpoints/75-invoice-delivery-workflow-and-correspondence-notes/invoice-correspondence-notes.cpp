// invoice-correspondence-notes: the correspondence notes of an invoice,
// newest first, and on into the notes of every lower invoice key down to
// the first note of the file, as "CORRESPFACT": each note's invoice, date,
// time and operator, and its 4750-character text as six strings (five of
// 792 characters and one of 790); a closing entry of blank values ends the
// list.  No note at or below the invoice: "KQ-1" / "No se encontraron
// notas de corresponsalia".  The lines go out through the plain page.
#include "endpoints/75-invoice-delivery-workflow-and-correspondence-notes/correspondence-notes.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/corresponsalia-num.h"

namespace {
using namespace ips;
namespace cn = rec::corresponsalia_num;

constexpr size_t kPiece = 792;
constexpr int kPieces = 6;
const correspondence::HeadKeys kKeys{"FACT_CNUM",        "FECHA_CNUM",       "HORA_CNUM", "OPER_CNUM", 15,
                                     {.after_colon = 3}, {.after_colon = 2}, {.after_colon = 3}, {.after_colon = 3}};

void work(Request& req) {
  File notas(req, rec::CORRESPONSALIA_NUM, req.company_name(rec::CORRESPONSALIA_NUM.default_name));
  notas.open_input();
  JsonList list = JsonList::opened_with(req, "{\"CORRESPFACT\":[");
  notas.rec.put(cn::LLAVE, std::string(fit(req.item("invoice"), 7)) + "99999999" + "9999");
  if (!notas.start(0, Relation::LessEqual)) req.fail_kq1("No se encontraron notas de corresponsalia");
  const Record& n = notas.rec;
  while (notas.previous()) {
    list.send(correspondence::head(kKeys, false, n.get(cn::FACTURA), n.get(cn::FECHA), n.get(cn::HORA_MINUTO),
                                   n.get(cn::OPERADOR)));
    list.send(",\"RENGLONES\":[");
    const std::string_view text = n.get(cn::TEXTO);
    for (int k = 0; k < kPieces; ++k) {
      const std::string_view piece = text.substr(k * kPiece, kPiece);
      list.send("\"" + json_text(piece) + (k + 1 < kPieces ? "\"," : "\""));
    }
    list.send("]},");
  }
  list.send(correspondence::head(kKeys, true, "", "", "", ""));
  list.send(",\"RENGLONES\":[\" \"]}]}");
  notas.close();
  req.set_cnv("statuscode", "00");
  req.set_cnv("programa-id", req.identifier());
  req.send(frame_pages::kPlainPage);
}

const Endpoint kInvoiceCorrespondenceNotes{
    "invoice-correspondence-notes",
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice", 7}},
    correspondence::kInvoiceNotesFrame,
    work,
    {&rec::CORRESPONSALIA_NUM},
    {answers::list_on(frame_pages::kPlainPage)},
    "Lists the correspondence notes of an invoice, newest first"};

}  // namespace

IPS_MODULE(kInvoiceCorrespondenceNotes)
