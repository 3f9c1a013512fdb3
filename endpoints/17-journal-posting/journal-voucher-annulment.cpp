// journal-voucher-annulment: annuls one accounting voucher of a journal.
// Its lines on the cash and receivable accounts ("1105", "1305") stay with
// a zero amount and the description "ANULADA"; every other line is deleted.
// Annulling a voucher again rewrites the kept lines as they are.
//
// "datosh": session key, company directory, path piece (the journal's folder
// below the company directory: "\CONTROL\" or a month folder), voucher
// identification (its characters 4 to 9 are the voucher number), prefix
// letter ("E": the lot digit of the company record, "1" or "2", else "2";
// any other letter: "1"), date (not used).  The voucher is the lot digit,
// "F" and the number.  Answer: "Proceso terminado" through the plain page,
// also when the voucher has no line.  A missing web configuration file is
// answered "35" with "ARCHIVO-USUNET"; a blank one "Vali".
#include "frame/endpoint.h"
#include "frame/same_work.h"
#include "records/archivo-usuarios.h"
#include "records/movimiento-diario.h"

namespace ips {
namespace {

namespace m = rec::movimiento_diario;

void work(Request& req) {
  NameField name = req.company_root();
  name.append_path_item(rtrim(req.item("path-piece")));
  name.append("KQ-ARCHMOV.DAT");

  char lot_digit = '1';
  if (req.item("prefix") == "E") {
    const char digit = req.company().get(rec::usuarios::LOTE_PREFIJO_E)[0];
    lot_digit = digit == '1' || digit == '2' ? digit : '2';
  }
  const std::string voucher = std::string(1, lot_digit) + "F" + std::string(req.item("voucher").substr(3, 6));

  File journal(req, rec::MOVIMIENTO_DIARIO, name);
  // One annulment of a voucher at a time: a second one waits for the first and
  // then finds what it left, as the annulment run again does.
  SameWork turn(journal, voucher);
  journal.open_io();
  journal.rec.put(m::COMPROBANTE, voucher);
  if (journal.start(1, Relation::GreaterEqual, 8)) {
    while (journal.next() && journal.rec.get(m::COMPROBANTE).substr(0, 8) == voucher) {
      const std::string_view major = journal.rec.get(m::CUENTA).substr(0, 4);
      if (major == "1105" || major == "1305") {
        journal.rec.set(m::VALOR, Decimal());
        journal.rec.put(m::DETALLE, "ANULADA");
        journal.rewrite_must();
      } else {
        journal.erase_must();
      }
    }
  }
  journal.close();

  req.set_cnv("statuscode", "00");
  req.set_cnv("datosrecibidos", "Proceso terminado");
  req.set_cnv("programa-id", req.identifier());
  req.send("..\\PAGINAS\\RECIBIDOSPLANO.ASPX");
}

}  // namespace

const Endpoint kJournalVoucherAnnulment{
    "journal-voucher-annulment",
    {kSessionKey, kCompanyDir, kPathPiece, {"voucher", 9}, {"prefix", 1}, {"date", 8}},
    frames::kCompanyDescribedAllSlashes,
    work,
    {&rec::MOVIMIENTO_DIARIO},
    {answers::record_on(frame_pages::kErrorPage)},
    "Annuls one accounting voucher in the general-ledger journal"};

}  // namespace ips

IPS_MODULE(ips::kJournalVoucherAnnulment)
