# Integral care packages and the laboratory operators' equivalences.
set(S endpoints/47-care-packages-and-operator-equivalences)
ips_module(care-package-edit SOURCE ${S}/care-package-edit.cpp)
ips_module(care-package-save SOURCE ${S}/care-package-save.cpp)
ips_module(care-package-list SOURCE ${S}/care-package-list.cpp)
ips_module(operator-mapping-save SOURCE ${S}/operator-mapping-save.cpp)
ips_module(operator-mapping-lookup SOURCE ${S}/operator-mapping-lookup.cpp)
ips_module(operator-mapping-lookup-alt SOURCE ${S}/operator-mapping-lookup.cpp OPTIONS IPS_LOOKUP_BY_NUMBER)
ips_module(operator-mapping-list SOURCE ${S}/operator-mapping-list.cpp)
