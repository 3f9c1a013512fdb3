// voucher-text-correction: a service voucher sent back corrected.  Its key
// and header come as the 68 items of "datosh", its service lines in the text
// file of the temp folder that item 68 names.  The voucher of that key in
// the company's "\CONTROL\KQ-FACSA.DAT" is read for update and rewritten
// through the same handle (its record lock held from the read to the
// rewrite): items 5 to 67 replace their fields, the text lines fill entries
// 1 to n of the line table (warehouse, article, lot, quantity, value,
// treatment days and the last digit), and the entries after the last line
// become blank and zero.  Every other byte keeps what the voucher held: the
// request cannot carry the re-invoicing, the payments, the prevention data,
// the capitation value nor the correction stamp, so none of them is lost.
// Answers "00|CORRECTO"; a key not on file answers the voucher file's "23"
// and nothing is written.
#include "endpoints/shared/voucher-text-engine.h"
#include "frame/endpoint.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-txt.h"
#include "records/factura-servicios.h"

namespace {
using namespace ips;
namespace vt = ips::voucher_text;
namespace fs = rec::factura_servicios;

// The corrected fields of `image` over the stored voucher.
void overlay_correction(Record& stored, const Record& image, int lines) {
  for (const vt::RequestItem& s : vt::kItemTable)
    if (s.store != vt::Store::Request) stored.put(s.target, image.get(s.target));
  for (int n = 1; n <= fs::kLines; ++n) {
    if (n <= lines) {
      for (const vt::LineField& f : vt::kLineFields) stored.put(f.at(n), image.get(f.at(n)));
    } else {
      for (const Field& f : fs::line_fields(n)) stored.put(f, image.get(f));
    }
  }
}

void work(Request& req) {
  Record image(rec::FACTURA_SERVICIOS);
  vt::initial_image(image, vt::KeyPart::AllText);
  vt::RequestFields request = vt::take_request(req.datosh(), image);

  File facturas(req, rec::FACTURA_SERVICIOS, single_voucher_file_name(req));
  File texto(req, rec::ARCHIVO_TXT, vt::text_file_name(request.text_name));
  facturas.open_io();
  texto.open_input();
  int lines = vt::load_lines(req, texto, image);

  if (!facturas.read_by_key(image.get(fs::LLAVE))) facturas.check(files::status::kNotFound);
  overlay_correction(facturas.rec, image, lines);
  facturas.rewrite_must();
  facturas.close();
  texto.close();
  req.answer(fit("00|CORRECTO", 33));
}

const Endpoint kVoucherTextCorrection{
    "voucher-text-correction", vt::frame_items(),
    frames::current({.create = ConfigCreate::WriteOnOutput, .missing = missing::vali(missing::kUsers),
                     .all_slashes = true}),
    work,
    {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_TXT},
    {answers::kRecord},
    "Rewrites a voucher whole from \"datosh\" and a temp-folder text file of lines"};
}  // namespace

IPS_MODULE(kVoucherTextCorrection)
