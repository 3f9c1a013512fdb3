#include "endpoints/40-billing-selection-lists-and-getters/answer-line.h"

#include "routines/kq-letter.h"

namespace ips::getters {

std::string prepared_line(std::string_view text) {
  return routines::convert_answer_line(fit(text, routines::kLetterText), routines::line_form::kSqueezed);
}

void send_line(Request& req, std::string_view text) { req.set_repeat("datosrecibidos", prepared_line(text)); }

}  // namespace ips::getters
