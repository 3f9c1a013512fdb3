// Settings that list codes or numbers of the installation, separated by
// commas: the privileged operators ("ADMI, JEFE"), the client companies some
// endpoints answer differently ("900123456, 800130907").  Blanks around an
// entry do not count; an empty entry lists nothing.
#pragma once

#include <string_view>

#include "platform/common/setting_list.h"
#include "vocabulary/fixed.h"

namespace ips {

class Request;

// True when `code` is one of the list's codes: each entry blank-padded to
// the code's width and compared exactly (an entry longer than the code lists
// nothing).  A blank code is never listed.
bool listed_code(std::string_view list, std::string_view code);
// True when `number` equals one of the list's numbers (entries of digits
// only; any other entry lists nothing).
bool listed_number(std::string_view list, const Decimal& number);

// A privileged operator: the operator code `op` (4 characters) is one of the
// setting "privileged-operators" and is the operator of the request's
// session (the session record the frame's check kept).  Without a session
// check nobody is privileged.
bool privileged_operator(const Request& req, std::string_view op);

}  // namespace ips
