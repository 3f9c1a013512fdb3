// last-voucher-number: the number the next accounting voucher of a lot will
// take, and the date of the lot's last voucher, looked up (never reserved)
// in the lot's last-number entry of the journal.  The lots file of the shared
// data folder says which journal keeps the entry: the company's main journal
// (indicator 1, or a lot it does not list) or the journal of the request's
// period folder.  A lot without an entry gets one with zero counters.
#include <string>

#include "frame/endpoint.h"
#include "records/archivo-lotes.h"
#include "records/movimiento-diario.h"
#include "routines/postings/voucher-numbering-files.h"

namespace {
using namespace ips;
namespace mv = rec::movimiento_diario;

constexpr const char* kIdentifier = "last-voucher-number";

void work(Request& req) {
  const std::string lot_code(req.item("lot"));

  // The lot's indicator; a lot the file lacks counts as 1.
  char indicator = '1';
  {
    File lotes(req, rec::ARCHIVO_LOTES, req.data_name("PROG\\DATOS\\KQ-ARCHLOTE.DAT"));
    lotes.open_input();
    if (lotes.read_by_key(lot_code)) indicator = lotes.rec.get(rec::lotes::CONSECUTIVO)[0];
    lotes.close();
  }

  NameField journal_name = req.company_root();
  if (indicator == '1') {
    journal_name.append(rec::MOVIMIENTO_DIARIO.default_name);
  } else {
    journal_name.append_path_item(req.item("journal-folder"));
    journal_name.append("KQ-ARCHMOV.DAT");
  }

  // The entry: "99999999", "0" and the lot code at alternate key 1.
  numbering::Lot lot;
  lot.code = lot_code;
  lot.key_digit = '0';
  File journal(req, rec::MOVIMIENTO_DIARIO, journal_name);
  journal.open_input();
  if (!numbering::read_entry(journal, lot)) {
    journal.close();
    journal.open_io();
    numbering::new_entry(journal, lot, "ULTIMO COMPROBANTE");
    // The journal's initial state holds zeros in the document number too.
    journal.rec.put(mv::NRO_DOC, "000000");
    // Another request may have made it meanwhile: then it is read as stored.
    if (!journal.write() && !numbering::read_entry(journal, lot)) journal.check(journal.status());
  }
  const std::string number =
      numbering::next_number(numbering::counters_of(journal.rec), ' ', lot_code, "0000");
  const std::string date = journal.rec.str(mv::FECHA_ULT);
  journal.close();

  req.set_cnv("statuscode", "00");
  req.set_cnv("datosrecibidos", fit(join({lot_code, number, date}), 1024));
  req.set_cnv("programa-id", kIdentifier);
  req.send("..\\PAGINAS\\RECIBIDOSPLANO.ASPX");
}

constexpr FrameBuild frame() {
  FrameBuild b = frames::late_2019({.buffer = 1000,
                                    .create = ConfigCreate::WriteOnOutput,
                                    .missing = missing::kq2_identified(missing::kUsers)});
  b.session_key_text = true;
  return b;
}

const Endpoint kLastVoucherNumber{kIdentifier,
                                  {kSessionKey, kCompanyDir, {"journal-folder", 5}, {"lot", 2}},
                                  frame(),
                                  work,
                                  {&rec::ARCHIVO_LOTES, &rec::MOVIMIENTO_DIARIO},
                                  {answers::record_on(frame_pages::kErrorPage)},
                                  "Answers a lot's next voucher number, without reserving it"};
}  // namespace

IPS_MODULE(kLastVoucherNumber)
