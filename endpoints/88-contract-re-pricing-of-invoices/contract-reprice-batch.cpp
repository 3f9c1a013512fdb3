// contract-reprice-batch: prices again, by their agreements, the vouchers
// of a date range in the eight files of one voucher family, and lists
// those it went through ("FACTURAS").  Each file is walked in voucher-date
// order from the start date to its first voucher after the end date; a
// voucher is taken when its payer passes the payer filter ("0000000099" or
// blank: every payer), its class is not 1 and passes the class filter ("*"
// or blank: every class), its invoice header exists, the invoice is dated
// in the control record's period (year and month; a two-digit year above 90
// is of the 1900s) and the voucher in its year or its month.  A voucher of a
// closed invoice is priced only for the privileged operators (the session's
// operator among `reprice-batch-privileged-operators`); for anybody else it
// is listed with "SWINVALID" "13" and left as it is.  A voucher whose
// invoice's agreement is missing ends the walk of its file.
//
// Each taken voucher is read for update, priced line by line
// (reprice-engine.h, variant "batch"), and when it changed stamped with the
// request's operator, the date and the remark "RELIQUIDA CONVENIO" (not
// for the remark-exempt payers nor while the company is the remark-exempt
// company), rewritten through that handle and committed before the next is
// read.  One run per company at a time.  No audit copy is made, and nothing
// is re-totalled or posted.
//
// The end date (item 10), the class filter (11) and the family (12) are
// this endpoint's own items; a missing or invalid end date, or a control
// record file without a record, is refused ("KQ-1" / "09") before anything
// is priced.
#include <string>

#include "endpoints/88-contract-re-pricing-of-invoices/reprice-engine.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/setting_lists.h"
#include "frame/shared_lock.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-saldos.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/regcont.h"
#include "records/tabla-medicamentos.h"
#include "vocabulary/dates.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
using namespace ips::reprice;

constexpr const char* kIdentifier = "contract-reprice-batch";

// The list object (189 characters, its comma included).
struct Entry {
  std::string suc = "  ", cl = "0", nro = "000000", fecha = std::string(8, ' '), llave = std::string(7, ' '),
              descrip = std::string(40, ' '), swinvalid = "  ";
  std::string text(char separator) const {
    std::string e = "{\"SUC\":       \"" + suc + "\",\"CL\":   \"" + cl + "\",\"NRO\":  \"" + nro + "\",\"FECHA\":\"" +
                    fecha + "\",\"LLAVE\":\"" + llave + "\",\"DESCRIP\":\"" + descrip + "\",\"SWINVALID\":\"" +
                    swinvalid + "\",\"MENSAJE\":\"" + std::string(20, ' ') + "\"}" + separator;
    replace_all(e, '\0', ' ');
    return e;
  }
};

char family_type(std::string_view family) { return family == "2" ? 'B' : family == "3" ? 'C' : 'A'; }

void work(Request& req) {
  const std::string start(req.item("start-date"));
  const std::string end(req.item("end-date"));
  const std::string payer(req.item("payer-filter"));
  const bool every_payer = is_blank(payer) || payer == "0000000099";
  const std::string klass = is_blank(req.item("class-filter")) ? "*" : std::string(req.item("class-filter"));
  const reprice::Settings settings = reprice::Settings::read(Variant::Batch);
  const bool privileged =
      listed_code(Request::setting("reprice-batch-privileged-operators", ""), req.operator_code());

  // The control period.
  File control(req, rec::REGCONT, reprice::path_piece_file(req, "KQ-REGCONT.DAT"));
  control.open_input();
  const bool has_control = control.next();
  control.close();
  if (!dates::valid_date(end) || !has_control) req.fail_kq1("09");
  const long long yy = control.rec.whole(rec::regcont::ANO);
  const std::string period_year = digits(yy > 90 ? 1900 + yy : 2000 + yy, 4);
  const std::string period_month(control.rec.get(rec::regcont::MES_CONTROL));

  // One run per company at a time.
  File run(req, rec::REGCONT, req.company_name("\\CONTROL\\KQ-RELIQUIDA.DAT"));
  SharedFileLock one_run(run);

  reprice::PricingFiles files(req);
  JsonList list(req, "FACTURAS");
  auto close_list = [&] { list.close_line(Entry{}.text(' ')); };

  const Decimal daily = LinePricer::daily_wage(Variant::Batch, req.company());
  LinePricer pricer(Variant::Batch, settings, req.company(), files.headers.rec, files.tarifas.rec,
                    files.sources());
  const char type = family_type(req.item("family"));
  bool found = false;
  for (char digit = '0'; digit <= '7'; ++digit) {
    File vouchers(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, digit, type));
    vouchers.open_io();
    vouchers.rec.put(fs::FECHA, start);
    if (!vouchers.start(2, Relation::GreaterEqual)) {
      if (!found && digit == '7') {
        close_list();
        req.fail_kq1("08");
      }
      continue;
    }
    found = true;
    while (vouchers.next()) {
      Record& v = vouchers.rec;
      const std::string_view date = v.get(fs::FECHA);
      if (date > std::string_view(end)) break;
      if (date < std::string_view(start)) continue;
      if (!every_payer && v.get(fs::NIT) != payer) continue;
      if (v.get(fs::CL) == "1") continue;
      Entry e;
      e.suc = v.str(fs::SUC);
      e.cl = unsigned_image(v.get(fs::CL));
      e.nro = unsigned_image(v.get(fs::NRO));
      e.fecha = std::string(date);
      if (klass != "*" && v.get(fs::CL) != klass) continue;
      if (!files.headers.read_by_key(v.get(fs::FACTURA))) continue;
      const Record& h = files.headers.rec;
      e.llave = h.str(n::LLAVE_NUM);
      e.descrip = h.str(n::DESCRIP_NUM);
      if (h.get(at(131, 4)) != period_year || h.get(at(135, 2)) != period_month) continue;
      if (date.substr(0, 4) != period_year && date.substr(4, 2) != period_month) continue;
      if (h.get(n::ESTADO_NUM) == "1" && !privileged) {
        e.swinvalid = "13";  // a closed invoice: listed, not priced
        list.add_line(e.text(','));
        continue;
      }
      if (!files.tarifas.read_by_key(h.get(n::CONVENIO_NUM))) break;
      LinePricer::make_good_wage(files.tarifas.rec, daily);
      const std::string before(v.bytes());
      pricer.voucher(v);
      if (v.bytes() != before) {  // the whole record compared
        v.put(fs::OPER_CORREC, req.item("operator"));
        v.put(fs::FECHA_CORREC, req.date());
        if (!pricer.payer_is(v, settings.remark_exempt_payers) && !pricer.company_is(settings.remark_exempt_company))
          v.put(fs::DETALLE, "RELIQUIDA CONVENIO");
        vouchers.rewrite_must();
        req.commit_writes();
      }
      list.add_line(e.text(','));
    }
    vouchers.close();
  }
  close_list();
  files.close();
  req.end_list();
}

const Endpoint kContractRepriceBatch{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"start-date", 8}, {"payer-filter", 10}, {"unused", 2, true},
     {"unused", 2, true}, {"operator", 4}, {"unused", 15}, {"end-date", 8}, {"class-filter", 1}, {"family", 1}},
    frames::current({.missing = missing::vali(), .company_record = true}),
    work,
    {&rec::REGCONT, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TARIFAS, &rec::TABLA_MEDICAMENTOS, &rec::ARCHIVO_TABLAS,
     &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_SALDOS, &rec::FACTURA_SERVICIOS},
    {answers::kList},
    "Re-prices the vouchers of a date range, each by its invoice's agreement"};

}  // namespace

IPS_MODULE(kContractRepriceBatch)
