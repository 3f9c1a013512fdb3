// bill-items-popup: every service voucher of the company's voucher file
// (KQ-FACSA.DAT), in key order, with the drug, supply and procedure lines
// billed on it: per line its code, the article name or the procedure
// description, the quantity and the value.  The popup list of the receipt
// screens.  The fourth item (an invoice account) is taken and selects
// nothing.  The endpoint only reads.
#include <string>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-cups.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;


// A quantity or a value as 16 characters: "-" or a blank, twelve whole
// positions with the leading zeros blank (no units digit for a zero whole
// part), the point and two decimals; zero is all blanks.
std::string amount(const Decimal& v) {
  if (v.is_zero()) return std::string(16, ' ');
  return (v.negative() ? "-" : " ") + edited_amount(v, 12);
}

std::string voucher_head(std::string_view account, std::string_view key) {
  return JsonElement(Values::AsStored)
      .pair("CTA_FACT", account, 7)
      .pair("LLAVE_FACT", key, 9, {.after_colon = 1})
      .literal(",\"TABLA_ARTICULOS\":[")
      .pairs();
}

std::string item_line(std::string_view code, std::string_view description, const Decimal& quantity,
                      const Decimal& value) {
  return JsonElement(Values::AsStored)
      .pair("CODIGO", code, 17)
      .pair("DESCRIPCION", description, 50)
      .pair("CANTIDAD", amount(quantity))
      .pair("VALOR", amount(value))
      .closed();
}

void work(Request& req) {
  File facturas(req, rec::FACTURA_SERVICIOS, single_voucher_file_name(req));
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  File articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  facturas.open_input();
  cups.open_input();
  articulos.open_input();

  req.line("{\"bill-items-popup\":[");
  const Record& v = facturas.rec;
  while (facturas.next()) {
    req.line(voucher_head(v.get(fs::FACTURA), v.get(fs::LLAVE)));
    // The class decides for the whole voucher: class 0 lines are articles,
    // the other classes' lines procedures.
    const bool procedures = voucher_class_digit(v.get(fs::LLAVE)) != '0';
    bool first = true;
    for (int n = 1; n <= fs::kItemLines; ++n) {
      const std::string code = v.str(fs::ART(n));
      if (is_blank(code)) continue;
      std::string description;
      if (procedures) {
        description = cups.read_by_key(code.substr(0, 12)) ? cups.rec.str(rec::cups::DESCRIP) : "CUP NO ENCONTRADO";
      } else {
        description = articulos.read_by_key("0" + code) ? articulos.rec.str(rec::maesart::ART_DESCRIPCION)
                                                         : "ARTICULO NO ENCONTRADO";
      }
      if (!first) req.line(",");
      first = false;
      req.line(item_line(code, description, v.num(fs::CANT(n)), v.num(fs::VLR(n))));
    }
    req.line("]},");
  }
  facturas.close();
  cups.close();
  articulos.close();

  req.line(voucher_head("", ""));
  req.line("]}]}");
  req.end_list();
}

// The catalogues have no error procedure of their own in the screens' build;
// here their failures are answered like the voucher file's, with the file's
// full name, so a broken catalogue never passes for a missing code.
const Endpoint kBillItemsPopup{"bill-items-popup",
                               {kSessionKey, kCompanyDir, kPathPiece, {"invoice-account", 7}},
                               frames::current({.missing = missing::vali(), .description_names = true}),
                               work,
                               {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_CUPS, &rec::MAESTRO_ARTICULOS},
                               {answers::kList},
                               "Lists the vouchers of the company's voucher file with their first 30 lines named"};
}  // namespace

IPS_MODULE(kBillItemsPopup)
