// bill-sending-scan: two invoice keys with their numbers brought to six
// digits (the six characters after the prefix letter read as an amount, its
// integer part without sign, zeros in front), answered as the error form
// "23" / first key / second key, which the front end reads so.  Nothing is
// read of the invoice headers.  The request carries the session key first:
// it is answered only for a checked session.  Without a company directory
// the company root is the data root, whose company record is read.
#include "endpoints/93-invoice-closing-and-sending-tools/sending-tools-frame.h"
#include "frame/endpoint.h"

namespace {
using namespace ips;

std::string normalised(std::string_view key) {
  const std::string k = fit(key, 7);
  Decimal amount = text_to_number(std::string_view(k).substr(1, 6));
  long long whole = amount.to_int();
  if (whole < 0) whole = -whole;
  return k.substr(0, 1) + digits(whole, 6);
}

void work(Request& req) {
  req.fail("23  ", normalised(req.item("first-key")), normalised(req.item("second-key")));
}

const Endpoint kBillSendingScan{"bill-sending-scan",
                                {kSessionKey, {"first-key", 7}, {"second-key", 7}},
                                sending_tools::frame(),
                                work,
                                {},
                                {},
                                "Normalises two invoice keys to six-digit numbers and answers them"};
}  // namespace

IPS_MODULE(kBillSendingScan)
