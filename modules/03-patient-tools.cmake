# Patient tools and the patient imports.
set(S endpoints/03-patient-master-maintenance-and-import)
ips_module(patient-csv-import SOURCE ${S}/patient-csv-import.cpp ROUTINES PLAN-PACESE)
ips_module(patient-csv-update SOURCE ${S}/patient-csv-update.cpp ROUTINES KQ-EDAD)
ips_module(patient-master-list SOURCE ${S}/patient-master-list.cpp ROUTINES KQ-EDAD)
ips_module(patient-rekey-fix SOURCE ${S}/patient-rekey-fix.cpp)
ips_module(patient-field-clear SOURCE ${S}/patient-field-clear.cpp)
ips_module(patient-correspondent-list SOURCE ${S}/patient-correspondent-list.cpp)
