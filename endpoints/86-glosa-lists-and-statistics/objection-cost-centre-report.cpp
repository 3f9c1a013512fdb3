// objection-cost-centre-report: the glosas of one month's invoices split by
// cost centre, as the list "FACTURAS".  Every invoice header is read; those
// whose date (the presentation date, the discharge date when its month is
// "00") falls in the month give one object per glosa: the invoice, the
// glosa's response date, the accepted values of each row's highest state
// with an acceptance summed for reason "122", reason "498" and the other
// reasons (over the invoice's glosas so far), the invoice's net value after
// them, and the nested list "TABLA_COSTO" of the glosa's 15 accounting
// entries, each named by its own cost centre (from ARCHIVO-COSTO, or the code
// and 16 blanks when not on file).  A date whose month is no month shows
// blanks.  Nothing changes.
#include "endpoints/shared/control-record.h"
#include "endpoints/shared/glosa-documents.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-costo.h"
#include "records/archivo-glosas.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
using namespace ips::glosa_docs;
namespace n = rec::numeracion;

struct Line {
  std::string nit = "0000000000", invoice, entity, invoice_date, value, glosa_date, refunds, returns, others, net;
};

std::string line_text(const Line& l) {
  JsonElement e;
  e.pair("NIT", "  " + l.nit, 12)
      .pair("FACTURA", l.invoice, 7)
      .pair("ENTIDAD", l.entity, 40)
      .pair("FECHA_FACT", l.invoice_date, 11)
      .pair("VLR_FACT", l.value, 15)
      .pair("FECHA_GLO", l.glosa_date, 11)
      .pair("GLOSA_REF", l.refunds, 15)
      .pair("GLOSA_DEV", l.returns, 15)
      .pair("GLOSA_OTR", l.others, 15)
      .pair("NETO_FACT", l.net, 15);
  return e.pairs();
}

JsonElement centre_element(std::string_view code, std::string_view name, std::string_view amount) {
  JsonElement e;
  e.pair("COSTO", "     " + std::string(code), 9).pair("DESCRIP", name, 20).pair("VLR_COSTO", amount, 15);
  return e;
}

struct Report {
  Request& req;
  const std::string period = fit(req.item("period"), 6);
  File glosas{req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name)};
  File centres{req, rec::ARCHIVO_COSTO, req.company_name(rec::ARCHIVO_COSTO.default_name)};
  File headers{req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name)};

  explicit Report(Request& r) : req(r) {}

  void centre_table(const Record& r) {
    req.line(",\"TABLA_COSTO\":[");
    for (int e = 1; e <= g::kAccounting; ++e) {
      const std::string code(r.get(g::COSTO(e)));
      const std::string name =
          centres.read_by_key(code) ? std::string(centres.rec.get(rec::costo::NOMBRE)) : code + std::string(16, ' ');
      req.line(centre_element(code, name, edited(r.num(g::VLRCONTAB(e)))).text(','));
    }
    req.line(centre_element("", "", "").text(' '));
    req.line("]},");
  }

  void invoice(const Record& h, std::string_view date) {
    Line l;
    l.nit = unsigned_image(h.get(n::NIT_NUM));
    l.invoice = std::string(h.get(n::LLAVE_NUM));
    l.entity = std::string(h.get(n::DESCRIP_NUM));
    l.invoice_date = month_date(date);
    Decimal value;
    for (int v = 1; v <= n::kMonths; ++v) value = kept(value + h.num(n::VLR_FACT(v)));
    l.value = edited(value);
    Decimal refunds, returns, others;
    glosas.rec.put(g::CTA, l.invoice);
    if (!glosas.start(kInvoiceKey, Relation::Equal, 7)) return;
    while (glosas.next() && glosas.rec.get(g::CTA) == l.invoice) {
      const Record& r = glosas.rec;
      l.glosa_date = month_of(r.get(g::FECHARESP2)) > 0 ? month_date(r.get(g::FECHARESP2)) : std::string();
      for (int row = 1; row <= g::kLines; ++row)
        for (int state = 5; state >= 1; --state) {
          const Decimal accepted = r.num(g::VLRACEPT(row, state));
          if (accepted <= Decimal()) continue;
          const std::string_view reason = r.get(g::MOTIVO(row));
          Decimal& sum = reason == "122" ? refunds : reason == "498" ? returns : others;
          sum = kept(sum + accepted);
          break;
        }
      l.refunds = edited(refunds);
      l.returns = edited(returns);
      l.others = edited(others);
      l.net = edited(kept(kept(kept(value - refunds) - returns) - others));
      req.line(line_text(l));
      centre_table(r);
    }
  }

  void run() {
    for (File* f : {&glosas, &centres, &headers}) f->open_input();
    req.line("{\"FACTURAS\":[");
    while (headers.next()) {
      const Record& h = headers.rec;
      const std::string date(h.get(n::MES_PRE) == "00" ? h.get(n::FECHA_RET) : h.get(n::FECHA_PRE));
      if (read_unsigned(date.data(), 6, 0) != read_unsigned(period.data(), 6, 0)) continue;
      invoice(h, date);
    }
    req.line(line_text(Line{}));
    req.line("}]}");
    for (File* f : {&glosas, &centres, &headers}) f->close();
  }
};

void work(Request& req) {
  read_control_record(req);
  Report(req).run();
  req.end_list();
}

const Endpoint kObjectionCostCentreReport{
    "objection-cost-centre-report",
    {kSessionKey, kCompanyDir, kPathPiece, {"period", 6}},
    frames::kCompanyDescribed,
    work,
    {&rec::REGCONT, &rec::ARCHIVO_GLOSAS, &rec::ARCHIVO_COSTO, &rec::ARCHIVO_NUMERACION},
    {answers::kList},
    "Reports a month's invoices' objections with their accounting entries by cost centre"};
}  // namespace

IPS_MODULE(kObjectionCostCentreReport)
