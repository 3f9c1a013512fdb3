# Billing code lookups of the older screens: the code reads of the older page
# set (one keyed "|" record engine, a table row per module).
set(S endpoints/39-billing-code-lookups)
foreach(m cost-center-lookup diagnosis-lookup professional-lookup chronic-condition-code-read location-lookup
          stock-group-lookup pharmacy-lot-lookup care-authorization-lookup)
  ips_module(${m} SOURCE ${S}/${m}.cpp ${S}/code-read.cpp)
endforeach()
ips_module(capitation-group-code-read SOURCE ${S}/capitation-group-code-read.cpp ${S}/code-read.cpp)
# The same program deployed a second time, with the same identifier.
ips_module(capitation-group-lookup-copy SOURCE ${S}/capitation-group-code-read.cpp ${S}/code-read.cpp)
# The lookups of an invoice, a tariff entry, an article, a specialty and a
# voucher with the records they name.
foreach(m capitation-contract-lookup procedure-code-lookup item-master-lookup specialty-lookup
          voucher-diagnosis-lookup)
  ips_module(${m} SOURCE ${S}/${m}.cpp ${S}/code-read.cpp)
endforeach()
# The older screens' tariff agreement, patient and third-party lookups.
foreach(m tariff-table-lookup patient-occupation-lookup third-party-code-read)
  ips_module(${m} SOURCE ${S}/${m}.cpp ${S}/code-read.cpp)
endforeach()
# A new voucher from "datosh" and a text file of its lines, through the
# voucher text engine of the corrections.
ips_module(voucher-text-import SOURCE ${S}/voucher-text-import.cpp
           endpoints/shared/voucher-text-engine.cpp)
