// invoice-voucher-diagnoses: the search that patient-prior-invoices-CF and
// patient-prior-invoices-CC share: the company file read, then voucher files 0 to 7 by invoice key until a
// voucher qualifies.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct InvoiceDiagnosesCall {
  std::string_view server, directory, invoice;
  char* code;        // 2
  char* message;     // message_width
  size_t message_width;
  char (*diagnoses)[4];  // 3
  char* type;        // 1
};

// Runs the search with `qualifies` as the voucher test (it sees the voucher
// record, its class as a number).
void INVOICE_VOUCHER_DIAGNOSES(Request& req, const InvoiceDiagnosesCall& call,
                               const std::function<bool(const Record&, int)>& qualifies);

// The call of a routine's block.
template <class Block>
InvoiceDiagnosesCall invoice_diagnoses_call(Block& b) {
  return {std::string_view(b.server, sizeof b.server), std::string_view(b.directory, sizeof b.directory),
          std::string_view(b.invoice, sizeof b.invoice), b.code, b.message, sizeof b.message, b.diagnoses, b.type};
}

}  // namespace ips::routines
