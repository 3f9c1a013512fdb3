# Glosa lists and statistics: the statistics report, a month's glosas by cost
# centre, the list by payer and reason, the glosas of one invoice with their
# payers, and an entity's glosas with filing numbers or of one year.
set(S endpoints/86-glosa-lists-and-statistics)
ips_module(objection-statistics SOURCE ${S}/objection-statistics.cpp)
ips_module(objection-cost-centre-report SOURCE ${S}/objection-cost-centre-report.cpp)
ips_module(objection-list SOURCE ${S}/objection-list.cpp)
ips_module(objection-entity-bill-list SOURCE ${S}/objection-entity-bill-list.cpp)
ips_module(objection-filed-list SOURCE ${S}/objection-filed-list.cpp)
ips_module(objection-entity-list SOURCE ${S}/objection-filed-list.cpp OPTIONS IPS_ENTITY_YEAR)
