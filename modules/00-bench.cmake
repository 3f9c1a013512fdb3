# Modules of the host's own tests and benchmarks (built into test-modules/,
# not deliverables).
ips_module(fixed-page TEST SOURCE bench/fixed-page/fixed-page.cpp)
ips_module(form-echo TEST SOURCE tests/e2e/form-echo/form-echo.cpp)
ips_module(older-page-set-probe TEST SOURCE tests/e2e/frame-probe/frame-probe.cpp OPTIONS IPS_OLDER_PAGE_SET)
ips_module(field-presence-probe TEST SOURCE tests/e2e/frame-probe/frame-probe.cpp)
ips_module(long-list-probe TEST SOURCE tests/e2e/frame-probe/frame-probe.cpp OPTIONS IPS_LONG_LIST)
ips_module(older-server-probe TEST SOURCE tests/e2e/frame-probe/frame-probe.cpp OPTIONS IPS_OLDER_SERVER)
