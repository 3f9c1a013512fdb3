# Payer entities, providers and service units.
set(S endpoints/10-payer-entities-and-providers)
ips_module(entity-list SOURCE ${S}/entity-list.cpp ROUTINES KQ-LETTER)
ips_module(service-unit-list SOURCE ${S}/service-unit-list.cpp ROUTINES KQ-LETTER)
ips_module(provider-list SOURCE ${S}/provider-list.cpp)
ips_module(provider-record SOURCE ${S}/provider-record.cpp ROUTINES KQ-LETTER)
ips_module(entity-record SOURCE ${S}/entity-record.cpp)
ips_module(service-unit-record SOURCE ${S}/service-unit-record.cpp)
