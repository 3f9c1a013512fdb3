// The company files the receipt postings' tests lay and read (the invoice
// headers: invoice_header_support.h).
#pragma once

#include <string>

#include "tests/e2e/invoice_header_support.h"

namespace ips::test::receipt_data {

inline const std::string kJournal = demo::Writer::company("\\CONTROL\\KQ-ARCHMOV.DAT");
inline const std::string kThirdParties = demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT");
inline const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");
inline const std::string kMasters = demo::Writer::company("\\CONTROL\\KQ-ARCHMAE.DAT");
inline const std::string kCosts = demo::Writer::company("\\CONTROL\\KQ-ARCHCOS.DAT");
inline const std::string kLots = demo::Writer::company("\\CONTROL\\KQ-ARCHLOTE.DAT");

}  // namespace ips::test::receipt_data
