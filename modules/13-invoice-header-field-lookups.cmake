# Invoice header field lookups: the account editor's coded fields, each a
# table on the lookup road.
set(S endpoints/13-invoice-header-field-lookups)
foreach(m account-prefix-lookup invoice-prefix-lookup account-capitation-lookup account-bed-lookup
          account-third-party-lookup account-city-lookup account-ward-lookup account-patient-lookup
          account-provider-lookup account-cost-centre-lookup account-division-lookup account-agreement-lookup)
  ips_module(${m} SOURCE ${S}/${m}.cpp)
endforeach()
