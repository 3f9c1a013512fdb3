// stock-voucher-report-stub: checks that the stock-movement file the request
// names opens, and answers the one line "PROCESO TERMINADO" in double quotes
// (item 4 "2": an empty list, no file opened).  The file is named by the
// server and share of the web configuration, both its slashes turned, and
// item 5 joined to it without a separator: item 5 must begin with "\" and
// hold no "..", ":" or NUL, or it names no file and is answered as
// missing ("35").  The line goes through the answer-line conversion with its
// blank runs squeezed.
#include <string>

#include "frame/endpoint.h"
#include "records/movimiento-invent.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;

constexpr const char* kIdentifier = "stock-voucher-report-stub";
constexpr routines::LineForm kLineForm{{false, false}, true, true, true};

NameField stock_file_name(const Request& req) {
  NameField n = req.server_name(100);
  const std::string_view path = rtrim(req.item("stock-file"));
  if (!path.empty() && path[0] != '\\') {
    n.refuse();
    return n;
  }
  n.append_path_item(path);
  return n;
}

void work(Request& req) {
  if (req.item("mode") != "2") {
    File movimiento(req, rec::MOVIMIENTO_INVENT, stock_file_name(req));
    movimiento.open_input();
    movimiento.close();
    req.line(routines::convert_answer_line("\"PROCESO TERMINADO\"", kLineForm));
  }
  req.end_list();
}

std::vector<Item> items() {
  std::vector<Item> i{kSessionKey, kCompanyDir, kPathPiece, {"mode", 1}, {"stock-file", 30}, {"unused", 5},
                      {"unused", 10, true}, {"unused", 5}};
  for (uint16_t w : {3, 2, 3, 3, 3, 3, 2, 1, 1, 8, 8}) i.push_back({"unused", w});
  return i;
}

const Endpoint kStub{kIdentifier,
                     items(),
                     frames::current({.session_equal = true,
                                      .missing = missing::vali(missing::kUser),
                                      .company_record = true,
                                      .description_names = true}),
                     work,
                     {&rec::MOVIMIENTO_INVENT},
                     {answers::kList, answers::page(frame_pages::kListPage)},
                     "Checks that the stock-movement file the request names opens"};

}  // namespace

IPS_MODULE(kStub)
