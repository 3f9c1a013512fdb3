// An endpoint's table: its identifier, the items of its "datosh", its frame
// build and its work.  One constant per deployed name of a module:
//
//   const Endpoint kSchoolList{"school-list", {kSessionKey, kCompanyDir, kPathPiece},
//                              frames::current({.create = ConfigCreate::WriteOnOutput, ...}), work};
//   IPS_MODULE(kSchoolList)
//
// The session key and the company directory are the items named
// "session-key" and "company-dir" (kSessionKey, kCompanyDir): a request
// without a session-key item runs no session check.
#pragma once

#include <string>
#include <vector>

#include "frame/builds.h"
#include "frame/frame.h"

namespace ips {

struct Endpoint {
  std::string identifier;          // sent as "programa-id" and as error detail
  std::vector<Item> items;         // every item of "datosh", in order
  FrameBuild frame;
  Work work = nullptr;
  // A check of the request's own fields that comes before the session check
  // (its error answers whatever the session key); none for most endpoints.
  Work before_session = nullptr;
};

}  // namespace ips
