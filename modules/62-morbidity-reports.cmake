# Morbidity reports: the diagnoses of the service vouchers ranked by their
# cases in age bands by sex (over a period, a remittance's invoices, with the
# city's or the filtered report's filters) and the cases per affiliation
# regime, on the morbidity kit of the shared room.
set(S endpoints/62-morbidity-reports)
set(MORBIDITY_KIT endpoints/shared/morbidity-kit.cpp)
ips_module(diagnosis-frequency-report SOURCE ${S}/diagnosis-frequency-report.cpp ${MORBIDITY_KIT})
ips_module(shipment-diagnosis-report SOURCE ${S}/shipment-diagnosis-report.cpp ${MORBIDITY_KIT})
ips_module(city-diagnosis-report SOURCE ${S}/city-diagnosis-report.cpp ${MORBIDITY_KIT})
ips_module(filtered-diagnosis-report SOURCE ${S}/filtered-diagnosis-report.cpp ${MORBIDITY_KIT})
ips_module(regime-diagnosis-report SOURCE ${S}/regime-diagnosis-report.cpp ${MORBIDITY_KIT})
