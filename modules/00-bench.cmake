# Modules of the host's own tests and benchmarks (built into test-modules/,
# not deliverables).
ips_module(fixed-page TEST SOURCE bench/fixed-page/fixed-page.cpp)
ips_module(form-echo TEST SOURCE tests/e2e/form-echo/form-echo.cpp)
