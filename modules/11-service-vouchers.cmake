# Service voucher capture.
set(S endpoints/11-service-voucher-capture)
ips_module(voucher-record-save SOURCE ${S}/voucher-record-save.cpp)
