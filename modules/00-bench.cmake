# Modules of the host's own tests and benchmarks.
ips_module(fixed-page SOURCE bench/fixed-page/fixed-page.cpp)
ips_module(form-echo SOURCE tests/e2e/form-echo/form-echo.cpp)
