# Ward dispensing, triage and pending records: the dispensing control and
# its view, the triage register, the day's clinical entries pending billing,
# the link of a voucher to a triage with its audit copy (CON090), and the
# clinical-record notifications.
set(S endpoints/54-ward-dispensing-triage-and-pending-records)
ips_module(triage-register SOURCE ${S}/triage-register.cpp)
ips_module(triage-update-audit SOURCE ${S}/triage-update-audit.cpp ROUTINES CON090)
ips_module(record-notification-list SOURCE ${S}/record-notification-list.cpp ROUTINES CON003)
ips_module(dispensing-control SOURCE ${S}/dispensing-control.cpp ROUTINES KQ-LETTER)
ips_module(dispensing-view SOURCE ${S}/dispensing-view.cpp ROUTINES KQ-LETTER CON003)
ips_module(pending-billing-records SOURCE ${S}/pending-billing-records.cpp)
