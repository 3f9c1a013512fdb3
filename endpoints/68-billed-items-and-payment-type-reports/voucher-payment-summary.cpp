// voucher-payment-summary: the service vouchers of one third party and one
// voucher class in the control period, read from the eight voucher files
// ("KQ-FACSA-0.DAT" to "KQ-FACSA-7.DAT") positioned on the third party's
// key, one object each with its line values in four payment columns by the
// invoice prefix (E cash, C credit, P and T pending, A outpatient; any other
// prefix: no column), then a total object over every listed voucher.
//
// The control period is the year and month of the first record of the
// company's control file (company root, the request's path piece,
// "KQ-REGCONT.DAT"): a voucher is listed when its date's year and month are
// that period's, so the same month of another year stays out.  A control
// file without a record is answered as that file's "10".
#include <string>

#include "endpoints/shared/control-record.h"
#include "frame/endpoint.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/regcont.h"
#include "vouchers/invoice_vouchers.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "voucher-payment-summary";
constexpr const char* kThirdPartyDetail = "voucher-payment-summary TERCE";
constexpr int kThirdPartyKey = 4;

// An amount of 12 integer digits and 2 decimals: higher digits are lost.
Decimal kept(const Decimal& v) { return kept_in(v, 14, 2); }

// The 16-character edited amount: a sign position, twelve integer
// positions with leading zeros blank, ".", two decimals; zero is blank.
std::string edited(const Decimal& v) {
  if (v.is_zero()) return std::string(16, ' ');
  return (v.negative() ? "-" : " ") + edited_amount(v, 12);
}

// The four payment columns: cash, credit, pending, outpatient.
struct Columns {
  Decimal cash, credit, pending, outpatient;
  Decimal total() const { return kept(cash + credit + pending + outpatient); }
  // The column of an invoice prefix; none for another letter.
  Decimal* of(char prefijo) {
    switch (prefijo) {
      case 'E': return &cash;
      case 'C': return &credit;
      case 'P':
      case 'T': return &pending;
      case 'A': return &outpatient;
      default: return nullptr;
    }
  }
  void add(const Columns& c) {
    cash = kept(cash + c.cash);
    credit = kept(credit + c.credit);
    pending = kept(pending + c.pending);
    outpatient = kept(outpatient + c.outpatient);
  }
};

// The 341-character object of a voucher (ending in ",") or of the total
// (blank values, ending in a blank).
std::string object(std::string_view llave, std::string_view fecha, std::string_view cta, std::string_view entidad,
                   const Columns& c, std::string_view detalle, char last) {
  std::string o = "{\"COMPROBANTE\":\"" + fit(llave, 9) + "\",\"FECHA\":\"  " + fit(fecha, 8) +
                  "\",\"FACTURA\":\"    " + fit(cta, 7) + "\",\"ENTIDAD\":\" " + fit(entidad, 30) +
                  "\",\"VALOR_TOT\":\" " + edited(c.total()) + "\",\"VALOR_CONT\":\"" + edited(c.cash) +
                  "\",\"VALOR_CRED\":\"" + edited(c.credit) + "\",\"VALOR_PEN\":\" " + edited(c.pending) +
                  "\",\"VALOR_AMB\":\" " + edited(c.outpatient) + "\",\"DETALLE\":\" " + fit(detalle, 50) + "\"}";
  o.push_back(last);
  return o;
}

struct Summary {
  Request& req;
  File terceros;
  std::string nit;     // the requested third party, 10 digits
  char clase;          // the requested voucher class digit
  std::string period;  // the control period's year and month, YYMM
  Columns grand;

  explicit Summary(Request& r) : req(r), terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()) {
    terceros.error_detail = kThirdPartyDetail;
    // The code is taken as sent: a blank reads as the digit 0.
    for (char c : r.item("third-party")) nit.push_back(as_digit(c));
    clase = static_cast<char>('0' + r.item_number("voucher-class") % 10);
  }

  void voucher(const Record& v) {
    if (v.whole(fs::REFACTURA_CON_SIGNO) > 0) return;
    if (v.get(fs::NIT) != nit) return;
    if (v.get(fs::CL)[0] != clase) return;
    if (v.get(fs::FECHA).substr(2, 4) != period) return;
    Columns c;
    Decimal* column = c.of(v.get(fs::PREFIJO)[0]);
    if (column)
      for (int n = 1; n <= fs::kItemLines; ++n) *column = kept(*column + v.num(fs::VLR(n)));
    std::string name(50, ' ');
    if (terceros.read_by_key(v.get(fs::NIT))) name = terceros.rec.str(rec::terceros::NOMBRE);
    grand.add(c);
    req.line(object(v.get(fs::LLAVE), v.get(fs::FECHA), v.get(fs::FACTURA), name.substr(0, 30), c,
                    v.get(fs::DETALLE).substr(0, 50), ','));
  }
};

void work(Request& req) {
  Summary s(req);
  {
    File regcont(req, rec::REGCONT, control_record_name(req));
    regcont.open_input();
    if (!regcont.next()) regcont.check(files::status::kAtEnd);
    s.period = std::string(regcont.rec.get(rec::regcont::FECHA_CONTROL).substr(0, 4));
    regcont.close();
  }
  s.terceros.open_input();
  req.line("{\"DATOS\":[");
  walk_numbered_voucher_files(
      req, 'A',
      [&](File& f) {
        f.rec.put(fs::NIT, s.nit);
        return f.start(kThirdPartyKey, Relation::Equal, 10);
      },
      [&](File& f) {
        while (f.next()) s.voucher(f.rec);
      });
  s.terceros.close();
  req.line(object("", "", "", "", s.grand, "", ' '));
  req.line("]}");
  req.end_list();
}

const Endpoint kSummary{kIdentifier,
                        {kSessionKey, kCompanyDir, kPathPiece, {"third-party", 10}, {"voucher-class", 1, true}},
                        frames::current({.session_equal = true,
                                         .missing = missing::vali(),
                                         .company_record = true,
                                         .company_required = true}),
                        work,
                        {&rec::REGCONT, &rec::ARCHIVO_TERCEROS, &rec::FACTURA_SERVICIOS},
                        {answers::kList},
                        "Lists one third party's vouchers of a class with their payments"};

}  // namespace

IPS_MODULE(kSummary)
