# The demographic and staff catalogues: occupations, specialties, ethnic
# groups, patient classes, RIPS countries, profession types and the
# professional roster.
set(S endpoints/44-demographic-and-staff-catalogues)
ips_module(ethnic-group-edit SOURCE ${S}/ethnic-group-edit.cpp)
ips_module(ethnic-group-list SOURCE ${S}/ethnic-group-list.cpp)
ips_module(professional-roster SOURCE ${S}/professional-roster.cpp ROUTINES KQ-LETTER)
ips_module(specialty-record SOURCE ${S}/specialty-record.cpp ROUTINES KQ-LETTER)
ips_module(specialty-list SOURCE ${S}/specialty-list.cpp ROUTINES KQ-LETTER)
ips_module(occupation-list SOURCE ${S}/occupation-list.cpp ROUTINES KQ-LETTER)
ips_module(patient-class-list SOURCE ${S}/patient-class-list.cpp)
ips_module(rips-country-list SOURCE ${S}/rips-country-list.cpp)
ips_module(profession-type-json SOURCE ${S}/profession-type-json.cpp)
ips_module(professional-record-old SOURCE ${S}/professional-record-old.cpp)
