# Budget: the income movement of money received against a budget document
# (PRE005X) and the recompute of an item's balances (PRE510A).
ips_routine(PRE510A routines/budget/pre510a-budget-item-balance-rebuild.cpp)
ips_routine(PRE005X routines/budget/pre005x-budget-income-movement.cpp)
target_link_libraries(routine-PRE005X PUBLIC routine-PRE510A)
