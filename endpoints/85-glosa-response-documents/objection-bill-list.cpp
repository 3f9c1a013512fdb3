// objection-bill-list: the glosas of one invoice, one "GLOSAFACT" line per
// glosa in the order of invoice and patient: the payer's tax number, the
// invoice value and the payer's name from the invoice header (the same on
// every line), the glosa's number and date, and its objected, responded and
// accepted totals: per reason row those of the first state, 5 down to 1,
// with a value above zero.  The invoice value and the totals are whole
// pesos of 10 digits, each sum cut (decimals dropped, higher digits lost).
// No header of the key: "KQ-1" / "01"; no glosa of the invoice: "KQ-1" /
// "08".  Nothing in the data store changes.
#include "endpoints/85-glosa-response-documents/glosa-walk.h"
#include "endpoints/shared/control-record.h"
#include "endpoints/shared/glosa-documents.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-glosas.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
using namespace ips::glosa_docs;
namespace n = rec::numeracion;

// A whole number of 10 digits, as the list keeps its values.
Decimal whole10(const Decimal& v) { return kept_in(v, 10, 0); }

JsonElement line(std::string_view nit, std::string_view value, std::string_view name, std::string_view number,
                 std::string_view date, std::string_view objected, std::string_view responded,
                 std::string_view accepted) {
  JsonElement e;
  e.pair("NITFACT", nit, 10)
      .pair("VLRFACT", value, 15)
      .pair("DESCRIPNIT", name, 40)
      .pair("GLOSA", number, 10)
      .pair("FECHAGLOSA", date, 8)
      .pair("VLRGLOSA", objected, 15)
      .pair("VLRRESP", responded, 15)
      .pair("VLRACEP", accepted, 15);
  return e;
}

void work(Request& req) {
  read_control_record(req);
  File glosas(req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name));
  File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  glosas.open_input();
  headers.open_input();
  const std::string invoice = fit(req.item("invoice-key"), 7);
  if (!headers.read_by_key(invoice)) req.fail_kq1("01");
  req.line("{\"GLOSAFACT\":[");

  const Record& h = headers.rec;
  const std::string nit = unsigned_image(h.get(n::NIT_NUM));
  const std::string name(h.get(n::DESCRIP_NUM));
  Decimal invoice_value;
  for (int v = 1; v <= n::kMonths; ++v) invoice_value = invoice_value + h.num(n::VLR_FACT(v));
  const std::string value = edited(whole10(invoice_value));

  glosas.rec.put(g::CTA, invoice);
  if (!glosas.start(kInvoiceKey, Relation::Equal, 7)) req.fail_kq1("08");
  while (glosas.next() && glosas.rec.get(g::CTA) == invoice) {
    const Record& r = glosas.rec;
    Decimal objected, accepted, responded;
    for (int row = 1; row <= g::kLines; ++row) {
      const int state = first_valued_state(r, row);
      if (state == 0) continue;
      objected = whole10(objected + r.num(g::VLRGLOSA(row, state)));
      accepted = whole10(accepted + r.num(g::VLRACEPT(row, state)));
      responded = whole10(responded + r.num(g::VLRRESPU(row, state)));
    }
    req.line(line(nit, value, name, r.get(g::LLAVE), r.get(g::FECHA), edited(objected), edited(responded),
                  edited(accepted))
                 .text(','));
  }
  req.line(line("0000000000", "", "", "", "", "", "", "").text(' '));
  req.line("]}");
  glosas.close();
  headers.close();
  req.end_list();
}

const Endpoint kObjectionBillList{"objection-bill-list",
                                  {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}},
                                  frames::kCompanyDescribed,
                                  work,
                                  {&rec::REGCONT, &rec::ARCHIVO_GLOSAS, &rec::ARCHIVO_NUMERACION},
                                  {answers::kList},
                                  "Lists the payer objections of one invoice with its payer and value"};
}  // namespace

IPS_MODULE(kObjectionBillList)
