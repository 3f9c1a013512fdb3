// What the one-off repair tools of the invoice headers and the vouchers
// share: their frame, the key list answer, an
// opening line, one object a handled key, each ending with a comma, and a
// closing object with an empty key that closes the list; and the refusal of
// a request value that a repair would store or name a file with.
#pragma once

#include <string>
#include <string_view>

#include "frame/builds.h"
#include "frame/frame.h"

namespace ips::repair {

// The frame of the repair tools: the current frame whose session records are
// positioned with "=", that reads the company record, never makes a missing
// web configuration (a blank one is answered "Vali" / "Falta configurar
// usuario" / "Kq"), names the session and web configuration files of its
// error answers by their descriptions and gives "invoice-print-header" as
// the detail of the frame's files.
inline constexpr FrameBuild kFrame = frames::current({.session_equal = true,
                                                      .missing = missing::vali(),
                                                      .company_record = true,
                                                      .description_names = true,
                                                      .frame_detail = "invoice-print-header",
                                                      .company_detail = "invoice-print-header"});

// The identifier the repair tools send as "programa-id" and as the detail of
// the frame's files; the detail of the error answers of the invoice and
// voucher files they walk.
inline constexpr std::string_view kIdentifier = "invoice-print-header";
inline constexpr std::string_view kWalkDetail = "voucher-window-fix";

// {"MEMBER":"KEY"},
inline std::string key_element(std::string_view member, std::string_view key) {
  return "{\"" + std::string(member) + "\":\"" + std::string(key) + "\"},";
}
// {"MEMBER":""}]}
inline std::string closing_element(std::string_view member) {
  return "{\"" + std::string(member) + "\":\"\"}]}";
}

// A request value that the repair refuses to store or to name a file with:
// "KQ-1" / "02" with the tool's detail, before anything is written.
[[noreturn]] inline void refuse_value(Request& req, std::string_view detail) { req.fail_kq1("02", detail); }

}  // namespace ips::repair
