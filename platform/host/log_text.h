// What the host's log tells of a request: its time, its client, the names
// it asked for and the application's status of its answer.
#pragma once

#include <microhttpd.h>

#include <string>
#include <string_view>

#include "platform/web/web_state.h"

namespace ips::host {

// `n` in decimal, at least `width` digits, appended.
void append_digits(std::string* out, long long n, int width);
// The time of a log line, "2024-03-15T08:00:00.123Z", appended.
void append_now(std::string* out);
// A name as it may appear in the log: what the client asked for, with
// anything unusual replaced, so that a request cannot write into the log.
std::string loggable(std::string_view s);
// The client's address as the log shows it: "127.0.0.1", "::1".
std::string client_of(MHD_Connection* c);
// The application's status of an answer: the "statuscode" the endpoint set
// (the code of an error answer), "ERROR" for the error page of the older
// page set (its "ERROR-H" text), "00" when it set neither.
std::string application_status(const web::RequestState* state);

}  // namespace ips::host
