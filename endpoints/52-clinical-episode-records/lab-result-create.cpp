// lab-result-create: opens the laboratory result records of one service
// voucher.  Of the first 30 lines of the voucher (read from the file of its
// class), every line whose code calls for a result gets its record under
// the voucher key, the first 12 characters of the code and "1": a missing
// record is written from the voucher's data, empty of results (status "0",
// not interpreted); a record on file is left as it is, interpreted or not.
// A line calls for a result when its group (first two characters) is one of
// lab-result-trigger-groups or its whole 17-character code one of
// lab-result-trigger-codes.  A record that a concurrent request writes
// between the look-up and the write is there: the line is done.  The answer
// is "Procesio Terminado" through the plain page, also when no line called
// for a result; a voucher not on file is "KQ-1" / "01".
#include "endpoints/52-clinical-episode-records/lab-results.h"
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "frame/setting_lists.h"
#include "platform/common/settings.h"

namespace {
using namespace ips;
namespace f = rec::factura_servicios;
namespace r = rec::resultados_lab;

constexpr int kLinesLooked = 30;

bool calls_for_result(std::string_view code) {
  return listed_code(settings::get("lab-result-trigger-groups"), code.substr(0, 2)) ||
         listed_code(settings::get("lab-result-trigger-codes"), code);
}

void work(Request& req) {
  std::string_view key = req.item("voucher-key");
  Record voucher(rec::FACTURA_SERVICIOS);
  if (!lab::read_voucher(req, key, voucher)) req.fail_kq1("01");

  File results(req, rec::RESULTADOS_LAB, req.company_name(rec::RESULTADOS_LAB.default_name));
  results.open_io();
  for (int n = 1; n <= kLinesLooked; ++n) {
    std::string_view code = voucher.get(f::ART(n));
    if (!calls_for_result(code)) continue;
    const std::string result_key = lab::result_key(key, code.substr(0, 12));
    if (results.read_by_key(result_key)) continue;
    results.rec.initialize();
    results.rec.put(r::LLAVE, result_key);
    lab::copy_voucher(results.rec, voucher);
    results.write();  // false: another request wrote it meanwhile
  }
  results.close();
  answer_done_page(req, "Procesio Terminado");
}

const Endpoint kLabResultCreate{
    "lab-result-create",
    {kSessionKey, kCompanyDir, kPathPiece, {"voucher-key", 9}},
    frames::newest({.missing = missing::kq2_identified(missing::kUsers),
                    .config_zero_test = true,
                    .empty_config_missing = true,
                    .description_names = true}),
    work,
    {&rec::FACTURA_SERVICIOS, &rec::RESULTADOS_LAB},
    {answers::record_on(frame_pages::kErrorPage)},
    "Opens the laboratory result records of one service voucher"};

}  // namespace

IPS_MODULE(kLabResultCreate)
