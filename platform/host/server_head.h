// A request's head against the rules of HTTP/1.1 (RFC 9112) that say where
// its message ends and what it is for, those the web server leaves to the
// host.  A head that breaks one may be read otherwise by a proxy in front
// of the host (a request smuggled past it): it is refused, its connection
// closed after the refusal.
#pragma once

#include <string_view>

struct MHD_Connection;

namespace ips::host {

struct HeadFault {
  int status = 0;               // 0: the head is sound; else 400 or 501
  const char* message = nullptr;
};

// The head's first fault, by the request's version ("HTTP/1.1").
HeadFault head_fault(MHD_Connection* c, std::string_view version);

}  // namespace ips::host
