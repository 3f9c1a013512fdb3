# The diagnosis and drug catalogues: the diagnoses, the benefit-plan drug
# equivalences and formulary, the ATC medicines, the access routes, the
# chronic pathologies and the temporary drug list.
set(S endpoints/43-diagnosis-and-drug-catalogues)
ips_module(drug-equivalence-lookup SOURCE ${S}/drug-equivalence-lookup.cpp)
ips_module(diagnosis-code-check SOURCE ${S}/diagnosis-code-check.cpp)
ips_module(diagnosis-code-list SOURCE ${S}/diagnosis-code-list.cpp ROUTINES KQ-LETTER)
ips_module(atc-medicine-list SOURCE ${S}/atc-medicine-list.cpp)
ips_module(atc-medicine-check SOURCE ${S}/atc-medicine-check.cpp)
ips_module(drug-formulary-list SOURCE ${S}/drug-formulary-list.cpp ROUTINES KQ-LETTER)
ips_module(access-route-list SOURCE ${S}/access-route-list.cpp)
ips_module(chronic-pathology-list SOURCE ${S}/chronic-pathology-list.cpp)
ips_module(drug-temp-json SOURCE ${S}/drug-temp-json.cpp)
