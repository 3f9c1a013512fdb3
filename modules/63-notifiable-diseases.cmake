# The notifiable-disease table: its edit and list, and the notifiable-case list.
set(S endpoints/63-inpatient-morbidity-and-notifiable-diseases)
ips_module(notifiable-disease-edit SOURCE ${S}/notifiable-disease-edit.cpp)
ips_module(notifiable-disease-list SOURCE ${S}/notifiable-disease-list.cpp)
ips_module(notifiable-case-list SOURCE ${S}/notifiable-case-list.cpp)
