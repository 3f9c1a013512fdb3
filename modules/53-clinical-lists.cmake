# Clinical lists and staff schedule extensions: the readmission list (with
# the day count KQ-DIAS), the evolution period report, the form-error
# catalogue, the professionals' date-bound schedules, one evolution macro's
# text and the drug-tariff table.
set(S endpoints/53-clinical-lists-and-staff-schedule-extensions)
ips_module(form-error-list SOURCE ${S}/form-error-list.cpp ROUTINES KQ-LETTER)
ips_module(form-error-save SOURCE ${S}/form-error-save.cpp)
ips_module(staff-schedule-edit SOURCE ${S}/staff-schedule-edit.cpp)
ips_module(evolution-template-list SOURCE ${S}/evolution-template-list.cpp)
# The drug-tariff table list of the tariff screens in the clinical lists' frame.
ips_module(medication-table-list SOURCE endpoints/07-tariff-names-and-drug-tariffs/drug-tariff-list.cpp
           OPTIONS IPS_MEDICATION_TABLE_LIST)
ips_module(clinical-history-list SOURCE ${S}/clinical-history-list.cpp ROUTINES KQ-DIAS KQ-LETTER)
ips_module(evolution-period-report SOURCE ${S}/evolution-period-report.cpp)
