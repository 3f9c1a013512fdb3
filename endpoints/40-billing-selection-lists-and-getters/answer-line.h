// The getters' answer line: every line of the list answers of
// charge-voucher-json, professional-record-json, patient-record-json and
// menu-option-list goes out through send_line, keys and fixed pieces as much
// as values, each line by itself: NUL bytes become blanks and "\" becomes
// "/", KQ-LETTER turns the code page 850 and UTF-8 letters into Latin-1 (a
// fresh call for every line), and every run of blanks is squeezed to one.
// So a value shorter than its slot ends with one blank inside its quotes.
#pragma once

#include <string>
#include <string_view>

#include "frame/endpoint.h"
#include "frame/frame.h"

namespace ips::getters {

// The request frame of the record getters: the session of another
// request's key answered as such, a missing configuration answered "KQ-2"
// naming the users' file, and the company record read.
inline constexpr FrameBuild kRecordFrame = frames::current({.session_equal = true,
                                                            .create = ConfigCreate::AnswerOnly,
                                                            .missing = missing::kq2_identified(missing::kUsers),
                                                            .config_zero_test = true,
                                                            .company_record = true});

// The line as the front end receives it (1024 characters).
std::string prepared_line(std::string_view text);
// Sends `text` (blank-padded to 1024) as one value of "datosrecibidos".
void send_line(Request& req, std::string_view text);
// Sends a filled record template in pieces of at most 1000 characters, each
// through send_line, but for the pieces that are wholly blank.  A piece ends
// after a member's separator, never inside a key or a value (no value is as
// wide as a piece): the page drops the trailing blanks of every line, and a
// blank of a value at the end of a piece would be lost, so the lines joined
// are the template as filled.
inline constexpr size_t kPieceWidth = 1000;
void send_pieces(Request& req, std::string_view text);

}  // namespace ips::getters
