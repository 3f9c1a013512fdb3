# Invoice header editor: the account header record's editor, save, load,
# list and checks, the number scan of the following year and the triage
# link; with the private-patient invoice and two voucher reads of the
# voucher capture.
set(S endpoints/12-invoice-header-editor)
ips_module(account-header-editor SOURCE ${S}/account-header-editor.cpp)
ips_module(account-header-save SOURCE ${S}/account-header-save.cpp)
ips_module(account-header-load SOURCE ${S}/account-header-load.cpp)
ips_module(account-header-list SOURCE ${S}/account-header-list.cpp)
ips_module(account-third-party-check SOURCE ${S}/account-third-party-check.cpp)
ips_module(account-header-read SOURCE ${S}/account-header-read.cpp)
ips_module(account-accident-claim-check SOURCE ${S}/account-accident-claim-check.cpp)
ips_module(account-number-scan SOURCE ${S}/account-number-scan.cpp)
ips_module(triage-link-update SOURCE ${S}/triage-link-update.cpp)
ips_module(billed-drug-list SOURCE ${S}/billed-drug-list.cpp)
ips_module(voucher-record-read SOURCE ${S}/voucher-record-read.cpp)
ips_module(private-bill-number-save SOURCE ${S}/private-bill-number-save.cpp)
