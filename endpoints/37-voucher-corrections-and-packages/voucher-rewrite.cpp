// voucher-rewrite: stores the corrections the voucher screen makes to one
// service voucher: its invoice key, payer, tariff and correction stamp, and
// the warehouse, article and value of its service lines from the form
// fields "LIN-001" to "LIN-030".  The n-th line field that is not empty
// corrects service line n; every other byte of the voucher keeps its value.
//
// The invoice number, the payer and a line's value go into digit fields as
// they come, so they must come as the record holds them: digits at full
// width (a value's last digit may carry its sign; a blank value is zero).
// A request with one that does not is refused and nothing is written.
#include <optional>
#include <string>
#include <vector>

#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "vouchers/voucher_file.h"
#include "records/factura-servicios.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "voucher-rewrite";

// One line field cut on "|": the warehouse, and the article and the value
// when the line carries them (a line without a value gives zero).
struct LineCorrection {
  std::string warehouse;
  std::optional<std::string> article;
  std::string value = "00000000000000";
};

std::string_view piece(std::string_view line, size_t* from) {
  size_t bar = line.find('|', *from);
  std::string_view p = line.substr(*from, bar == std::string_view::npos ? std::string_view::npos : bar - *from);
  *from = bar == std::string_view::npos ? line.size() + 1 : bar + 1;
  return p;
}

bool empty_line(std::string_view line) {
  return is_blank(line) || line.find_first_not_of('\0') == std::string_view::npos;
}

[[noreturn]] void refuse(Request& req) { req.fail("KQ-2", "ERROR AL GUARDAR, VALOR NO NUMERICO", kIdentifier); }

std::vector<LineCorrection> line_corrections(Request& req) {
  std::vector<LineCorrection> lines;
  for (int n = 1; n <= fs::kItemLines; ++n) {
    const std::string line = req.field("LIN-" + digits(n, 3), 1000);
    if (empty_line(line)) continue;
    LineCorrection c;
    size_t from = 0;
    c.warehouse = fit(piece(line, &from), 5);
    if (from <= line.size()) c.article = fit(piece(line, &from), 17);
    if (from <= line.size()) {
      const std::string value = fit(piece(line, &from), 14);
      if (!is_blank(value)) {  // a blank value is no value: zero
        if (!signed_digits_image(value)) refuse(req);
        c.value = value;
      }
    }
    lines.push_back(std::move(c));
  }
  return lines;
}

void work(Request& req) {
  if (!all_digits(req.item("invoice-number")) || !all_digits(req.item("payer"))) refuse(req);
  const std::vector<LineCorrection> lines = line_corrections(req);

  std::string_view key = req.item("voucher-key");
  File facturas(req, rec::FACTURA_SERVICIOS, voucher_file_name(req, key));
  facturas.open_io();
  if (!facturas.read_by_key(key)) req.fail("KQ-2", "ERROR AL GUARDAR, NO EXISTE FACTURA", kIdentifier);

  Record& v = facturas.rec;
  v.put(fs::PREFIJO, req.item("invoice-prefix"));
  v.put(fs::NRO_CTA, req.item("invoice-number"));
  v.put(fs::NIT, req.item("payer"));
  v.put(fs::TARIF, req.item("tariff"));
  v.put(fs::OPER_CORREC, req.item("operator"));
  v.put(fs::FECHA_CORREC, req.item("date"));  // as the request sends it
  int n = 0;
  for (const LineCorrection& c : lines) {
    ++n;
    v.put(fs::ALM(n), c.warehouse);
    if (c.article) v.put(fs::ART(n), *c.article);
    v.put(fs::VLR(n), c.value);
  }
  facturas.rewrite_must();
  facturas.close();
  answer_done_page(req, "Proceso terminado!");
}

const Endpoint kVoucherRewrite{kIdentifier,
                               {kSessionKey, kCompanyDir, kPathPiece, {"voucher-key", 9}, {"invoice-prefix", 1},
                                {"invoice-number", 6}, {"payer", 10}, {"operator", 4}, {"tariff", 2},
                                {"date", 8}},
                               frames::kNewestChecked,
                               work,
                               {&rec::FACTURA_SERVICIOS},
                               {answers::record_on(frame_pages::kErrorPage)},
                               "Stores the corrections made to one existing service voucher"};

}  // namespace

IPS_MODULE(kVoucherRewrite)
