// The frame's page templates and the message record of each build: what the
// road answers through and what a description of a build names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "frame/builds.h"

namespace ips {

inline constexpr const char* kPlainPage = "..\\PAGINAS\\RECIBIDOS.ASPX";
inline constexpr const char* kListPage = "..\\PAGINAS\\RECIBIDOSLISTADO.ASPX";
inline constexpr const char* kErrorPage = "..\\PAGINAS\\RECIBIDOSPLANO.ASPX";
inline constexpr const char* kTaxPage = "..\\PAGINAS\\RECIBIDOSTAX.ASPX";
inline constexpr const char* kFrameworksPage = "..\\..\\FRAMEWORKS\\PAGINAS\\RECIBIDOS.ASPX";
inline constexpr const char* kOlderErrorPage = "..\\..\\PAGINAS\\ERROR.HTML";

// The widths of the message record of a build.
struct MessageShape {
  size_t code, text, detail;
  char separator;
};

MessageShape message_shape(const FrameBuild& b);

// The page of a build's plain answers: a build may name its own (the older
// page set, the page of all its answers).
std::string plain_page(const FrameBuild& b);

// The page of an answer record (Request::answer): the plain page, the
// FRAMEWORKS page in the tax-page frame.
constexpr std::string_view record_page(const FrameBuild& b) {
  if (b.era == Era::TaxPage) return kFrameworksPage;
  return !b.older_page.empty() ? b.older_page : std::string_view(kPlainPage);
}

}  // namespace ips
