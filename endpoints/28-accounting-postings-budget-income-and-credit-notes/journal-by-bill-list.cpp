// journal-by-bill-list: the journal lines of the company's four receivable
// accounts (by its receivable chart), one JSON object a line under
// "MOVIMIENTOS": invoice, lot, value and date.  Every listed line dated
// within the request's range is recorded in its invoice header's posting
// table (invoice-header-post-update), but for the lines of the invoice's own
// posting (the voucher an invoice posting gives it): the table holds the
// movements posted against an invoice, and the withholdings of its own
// posting are recorded by that posting.  The journal itself is only read.
// The headers are committed a thousand lines at a time as their lines are
// recorded, so that a refused update (a full table, a failing file) leaves
// the headers of the steps before it recorded; the listing run again
// records the same lines in the same entries, once.
#include <string>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/step_commits.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-usuarios.h"
#include "records/movimiento-diario.h"
#include "routines/postings/invoice-header-post-update.h"
#include "routines/postings/posting-rules.h"

namespace {
using namespace ips;
namespace mv = rec::movimiento_diario;

constexpr const char* kIdentifier = "journal-by-bill-list";

// The four receivable account prefixes of a receivable chart, ascending.
struct Accounts {
  const char* p[4];
  bool listed(std::string_view first4) const {
    for (const char* x : p)
      if (first4 == x) return true;
    return false;
  }
};

Accounts receivable_accounts(char chart) {
  switch (chart) {
    case '2': return {{"1605", "1645", "1648", "1660"}};
    case '4': return {{"1316", "1317", "1407", "1408"}};
    case '6': return {{"1319", "1320", "1385", "2407"}};
    default: return {{"1301", "1302", "1305", "1306"}};
  }
}

// The value in 16: "-" or a blank, twelve whole positions (leading zeros
// blank, the units too), the point and two decimals.
std::string value_edit(const Decimal& v) { return (v.negative() ? "-" : " ") + edited_amount(v, 12); }

void work(Request& req) {
  NameField journal_name = req.company_root();
  journal_name.append_path_item(rtrim(req.item("path-piece")));
  journal_name.append("KQ-ARCHMOV.DAT");

  const std::string server = req.data_root().field().substr(0, 30);
  const std::string directory = std::string(req.company_dir()) + std::string(5, ' ');
  const std::string first_date(req.item("first-date")), last_date(req.item("last-date"));
  const Accounts accounts = receivable_accounts(req.company().get(rec::usuarios::TIPO_EMPRESA)[0]);

  File journal(req, rec::MOVIMIENTO_DIARIO, journal_name);
  journal.open_input();
  Record& m = journal.rec;
  m.put(mv::CUENTA, accounts.p[0]);
  if (!journal.start(0, Relation::GreaterEqual, 4)) {
    journal.close();
    req.fail_kq1("08");
  }

  req.line("{\"MOVIMIENTOS\":[");
  StepCommits steps(req);
  while (journal.next()) {
    const std::string first4(m.get(mv::CUENTA).substr(0, 4));
    if (first4 > accounts.p[3]) break;
    const std::string lot = m.str(mv::LOTE);
    if (!accounts.listed(first4) || lot[0] == '0' || lot[1] == 'F' || lot[1] == 'S' || lot == "3A" ||
        m.num(mv::VALOR).is_zero())
      continue;
    const std::string date = m.str(mv::FECHA);
    req.line(JsonElement(Values::AsStored)
                 .pair("FACTURA", m, mv::DOCUMENTO)
                 .pair("LOTE", lot)
                 .pair("VALOR", value_edit(m.num(mv::VALOR)))
                 .pair("FECHA", date)
                 .text(','));
    if (date >= first_date && date <= last_date &&
        !posting::invoice_posting_voucher(m.get(mv::DOCUMENTO), m.get(mv::COMPROBANTE).substr(0, 8))) {
      routines::HeaderPostBlock b;
      b.set_server(server);
      b.set_directory(directory);
      b.set_invoice(m.get(mv::DOCUMENTO));
      // The routine may change the voucher part and the value: a copy of
      // the line's, as the next read replaces them anyway.
      std::string voucher = m.str(mv::COMPROBANTE), value = m.str(mv::VALOR);
      b.voucher_line = voucher.data();
      b.date = date.data();
      b.value = value.data();
      b.reset();
      routines::INVOICE_HEADER_POST_UPDATE(req, b);
      if (b.failed()) {
        journal.close();
        req.fail("KQ-2", b.return_code(), b.message_text());
      }
      steps.done();
    }
  }
  req.line(JsonElement().pair("FACTURA", "").pair("LOTE", "").pair("VALOR", "").closed() + "]}");
  journal.close();
  req.end_list();
}

const Endpoint kJournalByBillList{kIdentifier,
                                  {kSessionKey, kCompanyDir, kPathPiece, {"first-date", 6}, {"last-date", 6}},
                                  frames::kCompanyDescribed,
                                  work,
                                  {&rec::MOVIMIENTO_DIARIO, &rec::ARCHIVO_USUARIOS, &rec::ARCHIVO_NUMERACION},
                                  {answers::kList},
                                  "Lists the receivable journal lines, recording a date range's lines in their invoice headers"};
}  // namespace

IPS_MODULE(kJournalByBillList)
