// daily-movement-rebuild: reassigns an invoice to another third party.
// Every voucher of the invoice, in the eight class files, takes the new
// third party (one that carries it already is not written again), and the
// journal lines that its posting references of the requested year name
// move to the new third party too: the line's prime key holds the code, so
// it is deleted and written again under its new key (a write refused after
// the delete puts the old line back first, then the journal's error is
// answered).  A reference of a month outside 01 to 12 is answered as its
// journal's error.  No class file holds a voucher of the invoice: "KQ-2" /
// "08"; a reference whose line is not on file: "KQ-1" / "01".
//
// Each voucher rewritten and each journal line moved is committed as it is
// made: a failure keeps the vouchers and lines changed before it, and the
// same request sent again finishes the work (what carries the new third
// party already is not written again).
#include "frame/endpoint.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "vocabulary/fixed.h"
#include "vocabulary/month_names.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace f = rec::factura_servicios;
namespace md = rec::movimiento_diario;

constexpr int kInvoiceKey = 3, kLineKey = 1;

// The month's journal: the company root, the month's folder, "KQ-ARCHMOV.DAT".
NameField journal_name(const Request& req, int month) {
  const std::string_view folder = dates::month_abbreviation(month);
  NameField name = req.company_name("\\" + std::string(folder.empty() ? "??" : folder) + "\\KQ-ARCHMOV.DAT");
  if (folder.empty()) name.refuse();
  return name;
}

// One posting reference: its journal line moved to the new third party.
void move_line(Request& req, const Record& voucher, int n, const Decimal& third_party) {
  File diario(req, rec::MOVIMIENTO_DIARIO,
              journal_name(req, static_cast<int>(read_unsigned(voucher.get(f::FECHA_ABON_SALUD(n)).data() + 4, 2, 0).to_int())));
  diario.open_io();
  if (!diario.read_by_key(voucher.get(f::SECU_ABON_SALUD(n)), kLineKey)) req.fail_kq1("01");
  if (diario.rec.num(md::NIT) != third_party) {
    const std::string old(diario.rec.bytes());
    diario.erase_must();
    diario.rec.set(md::NIT, third_party);
    const Status written = diario.try_write();
    if (!written.successful()) {
      diario.rec.assign(old);
      diario.try_write();  // the line back under its old key
      diario.check(written);
    }
    req.commit_writes();  // the line under its new key, its old one gone
  }
  diario.close();
}

void work(Request& req) {
  const std::string invoice(req.item("invoice"));
  const Decimal third_party = Decimal::whole(req.item_number("third-party"));
  const long long year = read_unsigned(fit(req.item("year"), 4).data(), 4, 0).to_int();
  bool positioned = false;
  for (char digit = '0'; digit <= '7'; ++digit) {
    File facturas(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, digit));
    facturas.open_io();
    facturas.rec.put(f::FACTURA, invoice);
    if (!facturas.start(kInvoiceKey, Relation::Equal)) {
      if (!positioned && digit == '7') req.fail("KQ-2", "08", req.identifier());
      facturas.close();
      continue;
    }
    positioned = true;
    while (facturas.next() && facturas.rec.get(f::FACTURA) == invoice) {
      Record& v = facturas.rec;
      if (v.num(f::NIT) != third_party) {
        v.set(f::NIT, third_party);
        facturas.rewrite_must();
        req.commit_writes();
      }
      for (int n = 1; n <= f::kPayments; ++n)
        if (!v.num(f::VLR_ABON_SALUD(n)).is_zero() &&
            read_unsigned(v.get(f::FECHA_ABON_SALUD(n)).data(), 4, 0).to_int() == year)
          move_line(req, v, n, third_party);
    }
    facturas.close();
  }
  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

const Endpoint kDailyMovementRebuild{
    "daily-movement-rebuild",
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice", 7}, {"third-party", 10, true}, {"year", 8}},
    frames::newest({.missing = missing::kq2_identified(missing::kUsers),
                    .config_zero_test = true,
                    .company_record = true}),
    work,
    {&rec::FACTURA_SERVICIOS, &rec::MOVIMIENTO_DIARIO},
    {answers::kList},
    "Moves an invoice's vouchers and their journal lines of a year to another third party"};

}  // namespace

IPS_MODULE(kDailyMovementRebuild)
