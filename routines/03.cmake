# Shared routines of the patient tools and imports: the check and store of
# one imported patient line.
ips_routine(PLAN-PACESE routines/plan-pacese.cpp)
