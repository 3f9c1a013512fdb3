// invoice-totals: the call block of the invoice totals routines.

#include "routines/billing/invoice-totals.h"

#include "routines/call-block.h"

namespace ips::routines {

InvoiceBlock::InvoiceBlock() {
  blank_block(*this);
}

bool InvoiceBlock::failed() const { return read_unsigned(code, 2, 0) > Decimal::whole(0); }

}  // namespace ips::routines
