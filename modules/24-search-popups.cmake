# Search popups and the article catalogue export.  Each popup links the
# popup list routines.
set(S endpoints/24-search-popups-and-article-export)
ips_module(patient-search-popup SOURCE ${S}/patient-search-popup.cpp ${S}/popup-list.cpp ROUTINES KQ-LETTER KQ-EDAD)
ips_module(diagnosis-search-popup SOURCE ${S}/diagnosis-search-popup.cpp ${S}/popup-list.cpp ROUTINES KQ-LETTER)
ips_module(procedure-search-popup SOURCE ${S}/procedure-search-popup.cpp ${S}/popup-list.cpp ROUTINES KQ-LETTER)
ips_module(professional-search-popup SOURCE ${S}/professional-search-popup.cpp ${S}/popup-list.cpp ROUTINES KQ-LETTER)
ips_module(article-search-popup SOURCE ${S}/article-search-popup.cpp ${S}/popup-list.cpp ROUTINES KQ-LETTER)
ips_module(article-catalogue-export SOURCE ${S}/article-catalogue-export.cpp)
