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
//
// The table also says, for `ips-host --describe` and the endpoint reference
// (docs/endpoints.md), which files the work opens and how it answers when it
// does its work (its failures answer through the build's error form):
//
//   const Endpoint kSchoolList{"school-list", {kSessionKey, kCompanyDir, kPathPiece}, kFrame, work,
//                              {&rec::ARCHIVO_COLEGIOS}, {answers::kList},
//                              "Lists the schools of the catalogue"};
//
// and, in one line, what the endpoint is for: its summary, which opens its
// description and its row of the index of docs/endpoints.md.  Every
// deployed module has one (the test EndpointReference.EveryBuiltModuleDescribesItself
// fails a module without it).
#pragma once

#include <string>
#include <vector>

#include "frame/builds.h"
#include "frame/frame.h"
#include "frame/frame_pages.h"

namespace ips {

// How an endpoint answers when its work is done.
enum class AnswerKind {
  Record,  // one "|"-separated answer record, the value "datosrecibidos" of a page
  List,    // the value "datosrecibidos" repeated, one line each (JSON lines or lines of its own)
  Page,    // named values of a page template of its own
};

struct Answer {
  AnswerKind kind;
  std::string_view page;  // the page template
};

namespace answers {
inline constexpr Answer kRecord{AnswerKind::Record, frame_pages::kPlainPage};
inline constexpr Answer kList{AnswerKind::List, frame_pages::kListPage};
inline constexpr Answer kFrameworksRecord{AnswerKind::Record, frame_pages::kFrameworksPage};
constexpr Answer record_on(std::string_view page) { return {AnswerKind::Record, page}; }
constexpr Answer list_on(std::string_view page) { return {AnswerKind::List, page}; }
constexpr Answer page(std::string_view page) { return {AnswerKind::Page, page}; }
// The answer record of a build (Request::answer).
constexpr Answer record_of(const FrameBuild& b) { return {AnswerKind::Record, frame_pages::record_page(b)}; }
}  // namespace answers

struct Endpoint {
  std::string identifier;          // sent as "programa-id" and as error detail
  std::vector<Item> items;         // every item of "datosh", in order
  FrameBuild frame;
  Work work = nullptr;
  // The files the work opens (and the routines it calls), by layout; the
  // frame's own files (session, web configuration, company record) are the
  // build's.
  std::vector<const Layout*> files = {};
  // Its answers when the work is done, one for each form it can take.
  std::vector<Answer> answers = {};
  // What the endpoint is for, in one line.
  std::string_view summary = {};
  // A check of the request's own fields that comes before the session check
  // (its error answers whatever the session key); none for most endpoints.
  Work before_session = nullptr;
};

}  // namespace ips
