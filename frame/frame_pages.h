// The answer pages of the request frame and the mark of where a web
// interface call was made: what the frame's own sources share.
#pragma once

#include <string>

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

}  // namespace ips::frame_pages

#define IPS_WHERE_STR2(x) #x
#define IPS_WHERE_STR(x) IPS_WHERE_STR2(x)
#define IPS_WHERE __FILE__ ":" IPS_WHERE_STR(__LINE__)
