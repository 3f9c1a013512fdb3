// The start of a walk of the response documents over one invoice's glosas or
// one payer's (by the glosa file's keys of glosa-documents.h).
#pragma once

#include <string>
#include <string_view>

#include "endpoints/shared/glosa-documents.h"
#include "frame/frame.h"
#include "records/archivo-glosas.h"

namespace ips::glosa_docs {

// Positions the open glosa file on the invoice's glosas, or, when the
// invoice's six digits are zero, on the payer's; "KQ-1" "08" when there are
// none.  Returns whether the walk goes by the invoice.
inline bool start_by_invoice_or_payer(Request& req, File& glosas, const std::string& invoice,
                                      std::string_view payer) {
  const bool by_invoice = read_unsigned(invoice.data() + 1, 6, 0) > Decimal();
  if (by_invoice) {
    glosas.rec.put(rec::glosas::CTA, invoice);
    if (!glosas.start(kInvoiceKey, Relation::Equal, 7)) req.fail_kq1("08");
  } else {
    glosas.rec.put(rec::glosas::NIT, payer);
    if (!glosas.start(kPayerKey, Relation::Equal)) req.fail_kq1("08");
  }
  return by_invoice;
}

}  // namespace ips::glosa_docs
