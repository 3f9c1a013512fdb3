# Shared routines of the voucher posting: the posting of one service voucher
# (one source for the endpoint, its older build and the 6-parameter routine
# the batch reprocessing links) and its rules, on the account engines of the
# invoice posting.
ips_routine(voucher-journal-posting routines/voucher-posting.cpp routines/voucher-posting-rules.cpp)
target_link_libraries(routine-voucher-journal-posting PUBLIC routine-posting-accounts)
