// bill-posting-entry-list: posts one hospital or SOAT invoice to the journal
// under the second account scheme and answers the "MOVIMIENTO" list, one
// element per voucher posted (routines/postings/invoice-posting.h tells the road).
//
// "datosh": session key, company directory, path piece (the folder of the
// journal and its control record below the company directory), invoice key,
// operator code.  A missing web configuration is not created: its "35" is
// the file's error answer.
#include "frame/endpoint.h"
#include "routines/postings/invoice-posting.h"

const ips::Endpoint kBillPostingEntryList{
    "bill-posting-entry-list",
    {ips::kSessionKey, ips::kCompanyDir, ips::kPathPiece, {"invoice-key", 7}, {"operator", 4}},
    ips::frames::current({.company_record = true}),
    ips::invoice_posting::bill_posting_entry_list_endpoint};
IPS_MODULE(kBillPostingEntryList)
