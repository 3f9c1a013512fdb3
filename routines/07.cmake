# Shared routines of the drug tariffs: one drug-tariff entry added under
# another tariff.
ips_routine(tariff-table-update-old-D routines/tariff-table-update-old-d.cpp)
