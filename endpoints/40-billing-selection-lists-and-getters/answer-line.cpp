#include "endpoints/40-billing-selection-lists-and-getters/answer-line.h"

#include "frame/json.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace ips::getters {

std::string prepared_line(std::string_view text) {
  return routines::convert_answer_line(fit(text, routines::kLetterText), routines::line_form::kSqueezed);
}

void send_line(Request& req, std::string_view text) { req.set_repeat("datosrecibidos", prepared_line(text)); }

void send_pieces(Request& req, std::string_view text) {
  for (std::string_view piece : lines_at_members(text, kPieceWidth))
    if (piece.find_first_not_of(' ') != std::string_view::npos) send_line(req, piece);
}

}  // namespace ips::getters
