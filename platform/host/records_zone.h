// The time zone that dates the records (every stored date and time is the
// host's local time): named at the start, so that the log says which clock
// a host dated by.
#pragma once

#include <ctime>
#include <string>

namespace ips::host {

// The zone the C library takes for local time, as `TZ` (its value, or
// nullptr where it is unset) and the machine's zone file `localtime_file`
// (/etc/localtime) give it: "America/Bogota (TZ)", "Etc/UTC (/etc/localtime,
// TZ unset)", "UTC (TZ unset, no /etc/localtime)" and so on.  The name of a
// zone file is what follows "zoneinfo/" in the path its link leads to; a
// zone file that is no link is named by its own path.
std::string records_zone(const char* tz, const std::string& localtime_file);

// The offset from UTC of local time at `t`, as "UTC-05:00".
std::string utc_offset(std::time_t t);

}  // namespace ips::host
