// bill-csv-update: reopens the closed invoices an invoice-key list names.
// The list is a text file of the flat-file folder named by the request (a
// bare file name: a path is refused with "KQ-1" / "02" before anything is
// opened), one 7-character key a line.  A key of another prefix letter than
// "P", "A", "Z", "X", "T", or one not on file, stops the run with its error
// answer (the invoices reopened before stay so).  A closed invoice ("1") in
// no remittance and without an electronic-invoice code gets state "0", the
// admission date of csv-update-admission-date ("20211101") and no discharge
// date, and is listed; the others are passed over.
#include "endpoints/shared/repair-run.h"
#include "frame/endpoint.h"
#include "frame/work_names.h"
#include "platform/common/settings.h"
#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"
#include "records/plano-car.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;

constexpr std::string_view kId = "bill-csv-update";

// An electronic-invoice code of all blanks or all NUL bytes.
bool no_code(std::string_view cufe) {
  return cufe.find_first_not_of(' ') == std::string_view::npos ||
         cufe.find_first_not_of('\0') == std::string_view::npos;
}

bool reopened(const Record& h) {
  return h.get(n::ESTADO_NUM) == "1" && read_unsigned(h.get(n::ENVIO_NUM).data(), 6, 0).is_zero() &&
         no_code(h.get(n::CUFE_NUM));
}

void work(Request& req) {
  const std::string name(rtrim(req.item("key-list")));
  if (name.empty() || !safe_name_piece(name)) repair::refuse_value(req, kId);
  File list(req, rec::PLANO_CAR_LLAVES, file_in_folder(Request::flat_file_folder(), name));
  File vouchers(req, rec::FACTURA_SERVICIOS, req.company_name(rec::FACTURA_SERVICIOS.default_name));
  File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  list.open_input();
  vouchers.open_input();
  headers.open_io();
  const std::string admission = fit(trim(settings::get("csv-update-admission-date")), 8);
  req.line("{\"FACTURAS\":[");
  std::string line;
  while (list.read_line(&line)) {
    const std::string key = fit(line, 7);
    if (std::string_view("PAZXT").find(key[0]) == std::string_view::npos)
      req.fail("KQ-1", "FACTURA NO TIENE UN PREFIJO VALIDO", kId);
    if (!headers.read_by_key(key)) req.fail("KQ-1", "NO EXISTE FACTURA" + key, kId);
    if (!reopened(headers.rec)) continue;
    headers.rec.put(n::FECHA_ING, admission);
    headers.rec.put(n::ESTADO_NUM, "0");
    headers.rec.put(n::FECHA_RET, "00000000");
    headers.rewrite_must();
    req.commit_writes();  // reopened for good: a later line that stops the run leaves it so
    req.line(repair::key_element("LLAVE", key));
  }
  req.line("{\"LLAVE\":\"       \"} ");
  req.line("]}");
  list.close();
  vouchers.close();
  headers.close();
  req.end_list();
}

const Endpoint kBillCsvUpdate{std::string(kId),
                              {kSessionKey, kCompanyDir, kPathPiece, {"key-list", 100}},
                              frames::kSessionEqualCompanyDescribed,
                              work,
                              {&rec::PLANO_CAR_LLAVES, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_NUMERACION},
                              {answers::kList},
                              "Reopens the closed invoices named in a key list of the flat-file folder"};
}  // namespace

IPS_MODULE(kBillCsvUpdate)
