# Data-file setup and housekeeping: the company data files and the
# interconsultation file made when missing, the shared drug formulary built
# from the article master, the formulary and the article master hidden, the
# third parties of group zero marked.
set(S endpoints/99-data-file-setup-and-housekeeping)
ips_module(data-file-create SOURCE ${S}/data-file-create.cpp)
ips_module(consult-file-create SOURCE ${S}/consult-file-create.cpp)
ips_module(formulary-build SOURCE ${S}/formulary-build.cpp)
ips_module(formulary-hide SOURCE ${S}/formulary-hide.cpp)
ips_module(article-hide SOURCE ${S}/article-hide.cpp)
ips_module(third-party-fix SOURCE ${S}/third-party-fix.cpp)
