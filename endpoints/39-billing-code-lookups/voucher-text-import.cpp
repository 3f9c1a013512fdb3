// voucher-text-import: a new service voucher of the older billing screens.
// Its key and header come as the 68 items of "datosh", its service lines in
// the text file of the temp folder that item 68 names.  The voucher starts
// from the layout's initialised record, takes the items and the lines, and
// is written into the company's "\CONTROL\KQ-FACSA.DAT" under the first
// number, counting up from the one requested (999999 is followed by 000000),
// that no voucher of its branch and class holds: a number another request
// writes first sends this one on to the next.  No stored voucher is changed.
// Answers "00", the number and the number again; when every number of the
// branch and class is taken, the voucher file's "22", nothing written.
#include "endpoints/shared/voucher-text-engine.h"
#include "endpoints/39-billing-code-lookups/code-read.h"
#include "vouchers/numbering.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-txt.h"
#include "records/factura-servicios.h"

namespace {
using namespace ips;
namespace vt = ips::voucher_text;
namespace fs = rec::factura_servicios;

void work(Request& req) {
  Record image(rec::FACTURA_SERVICIOS);
  vt::initial_image(image, vt::KeyPart::Import);
  vt::RequestFields request = vt::take_request(req.datosh(), image);

  File facturas(req, rec::FACTURA_SERVICIOS, single_voucher_file_name(req));
  File texto(req, rec::ARCHIVO_TXT, vt::text_file_name(request.text_name));
  facturas.open_io();
  texto.open_input();
  vt::load_lines(req, texto, image);

  bool first = true;  // the number as sent, then the next ones
  std::optional<long long> nro = take_next_free(image.whole(fs::NRO), 6, [&](long long n) {
    if (!first) image.set(fs::NRO, n);
    first = false;
    facturas.rec.assign(image.bytes());
    if (facturas.start(0, Relation::Equal)) return false;
    facturas.rec.assign(image.bytes());
    return facturas.write();  // false: written meanwhile by another request
  });
  if (!nro) facturas.check(files::status::kDuplicate);
  facturas.close();
  texto.close();
  const std::string number = image.str(fs::NRO);
  req.answer(join({"00", number, number}));
}

const Endpoint kVoucherTextImport{"voucher-text-import", vt::frame_items(),
                                  codes::older_lookup_frame(true, vt::kBuffer), work,
                                  {&rec::FACTURA_SERVICIOS,
                                   &rec::ARCHIVO_TXT},
                                  {answers::kRecord},
                                  "Creates a voucher from \"datosh\" and a temp-folder text file of lines"};
}  // namespace

IPS_MODULE(kVoucherTextImport)
