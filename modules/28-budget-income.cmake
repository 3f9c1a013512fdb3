# Budget income from the ledger: the period check, the next posting day and
# the income listing by budget item, with the inconsistency text list and the
# replacement of the days' budget income.
set(S endpoints/28-accounting-postings-budget-income-and-credit-notes)
ips_module(budget-income-from-ledger SOURCE ${S}/budget-income-from-ledger.cpp ${S}/budget-rubrics.cpp)
