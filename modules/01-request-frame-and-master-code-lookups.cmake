# Request frame and master-code lookups.
set(S endpoints/01-request-frame-and-master-code-lookups)
foreach(m chronic-condition-lookup city-code-lookup country-code-lookup entity-code-lookup
          occupation-code-lookup patient-class-lookup professional-code-lookup school-code-lookup
          third-party-lookup)
  ips_module(${m} SOURCE ${S}/${m}.cpp)
  ips_module(${m}-legacy SOURCE ${S}/${m}.cpp OPTIONS IPS_LEGACY)
endforeach()
ips_module(neighbourhood-list SOURCE ${S}/neighbourhood-list.cpp)
ips_module(school-list SOURCE ${S}/school-list.cpp)
