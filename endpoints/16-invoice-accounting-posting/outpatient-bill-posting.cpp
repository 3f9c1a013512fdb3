// outpatient-bill-posting: posts one outpatient invoice to the journal and
// answers the "INCONSISTENCIAS" list, one item per voucher line whose account
// the chart of accounts lacks (routines/postings/invoice-posting.h tells the road).
//
// "datosh": session key, company directory, path piece (the folder of the
// journal and its control record below the company directory), invoice key,
// operator code.  A missing web configuration is not created: its "35" is
// the file's error answer.
#include "frame/endpoint.h"
#include "routines/postings/invoice-posting.h"

const ips::Endpoint kOutpatientBillPosting{
    "outpatient-bill-posting",
    {ips::kSessionKey, ips::kCompanyDir, ips::kPathPiece, {"invoice-key", 7}, {"operator", 4}},
    ips::frames::current({.company_record = true}),
    ips::invoice_posting::outpatient_bill_posting_endpoint};
IPS_MODULE(kOutpatientBillPosting)
