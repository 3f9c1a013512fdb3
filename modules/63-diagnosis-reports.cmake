# The diagnosis reports of subsystem 63 on the morbidity kit of the shared
# room: the clinical-record report (folios and notes), the notifiable weekly
# report and the inpatient report.
set(S endpoints/63-inpatient-morbidity-and-notifiable-diseases)
ips_module(record-diagnosis-report SOURCE ${S}/record-diagnosis-report.cpp endpoints/shared/morbidity-kit.cpp)
ips_module(notifiable-weekly-report SOURCE ${S}/notifiable-weekly-report.cpp endpoints/shared/morbidity-kit.cpp)
ips_module(inpatient-diagnosis-report SOURCE ${S}/inpatient-diagnosis-report.cpp endpoints/shared/morbidity-kit.cpp)
