# Service voucher capture.
set(S endpoints/11-service-voucher-capture)
ips_module(voucher-record-save SOURCE ${S}/voucher-record-save.cpp)
ips_module(voucher-entry-support
           SOURCE ${S}/voucher-entry-support.cpp ${S}/entry-care-statistics.cpp ${S}/entry-tariff-agreement.cpp
                  ${S}/entry-catalogue-lookups.cpp ${S}/entry-authorization.cpp ${S}/entry-articles.cpp
                  ${S}/entry-service-price.cpp ${S}/entry-pharmacy-batch.cpp ${S}/entry-specialty-check.cpp
                  ${S}/entry-voucher-update.cpp ${S}/entry-invoice-month.cpp ${S}/entry-care-package.cpp)
