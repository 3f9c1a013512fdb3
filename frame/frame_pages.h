// The answer pages of the request frame, the message record of each build
// and the mark of where a web interface call was made: what the frame's own
// sources share, and what an endpoint's table and its description name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "frame/builds.h"

namespace ips::frame_pages {

inline constexpr const char* kPlainPage = "..\\PAGINAS\\RECIBIDOS.ASPX";
inline constexpr const char* kListPage = "..\\PAGINAS\\RECIBIDOSLISTADO.ASPX";
inline constexpr const char* kErrorPage = "..\\PAGINAS\\RECIBIDOSPLANO.ASPX";
inline constexpr const char* kTaxPage = "..\\PAGINAS\\RECIBIDOSTAX.ASPX";
inline constexpr const char* kFrameworksPage = "..\\..\\FRAMEWORKS\\PAGINAS\\RECIBIDOS.ASPX";
inline constexpr const char* kOlderErrorPage = "..\\..\\PAGINAS\\ERROR.HTML";

// The page of a build's plain answers: a build may name its own (the older
// page set, the page of all its answers).
inline std::string plain_page(const FrameBuild& b) {
  return !b.older_page.empty() ? std::string(b.older_page) : std::string(kPlainPage);
}

// The page of an answer record (Request::answer): the plain page, the
// FRAMEWORKS page in the tax-page frame.
constexpr std::string_view record_page(const FrameBuild& b) {
  if (b.era == Era::TaxPage) return kFrameworksPage;
  return !b.older_page.empty() ? b.older_page : std::string_view(kPlainPage);
}

// The widths of the message record of a build.
struct MessageShape {
  size_t code, text, detail;
  char separator;
};

constexpr MessageShape message_shape(const FrameBuild& b) {
  switch (b.era) {
    case Era::Current: return {4, 1000, 1000, '"'};
    case Era::Of2020: return b.long_message ? MessageShape{4, 1000, 1000, '"'} : MessageShape{2, 100, 1000, '|'};
    case Era::Late2019: return {4, 1000, 50, '"'};
    case Era::TaxPage: return {2, 100, 1000, '|'};
    case Era::OlderPageSet: return {2, 100, 1000, '|'};
  }
  return {4, 1000, 1000, '"'};
}

}  // namespace ips::frame_pages

#define IPS_WHERE_STR2(x) #x
#define IPS_WHERE_STR(x) IPS_WHERE_STR2(x)
#define IPS_WHERE __FILE__ ":" IPS_WHERE_STR(__LINE__)
