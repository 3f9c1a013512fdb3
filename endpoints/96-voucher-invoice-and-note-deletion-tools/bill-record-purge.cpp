// bill-record-purge: deletes the invoice headers of one prefix (the setting
// bill-record-purge-prefix, "E" by default).  The whole header file is
// walked in key order; each header of the prefix is listed and deleted,
// unless a voucher still names it: a header with vouchers in the company's
// voucher file or in any of its eight class files is passed over (deleting
// it would leave its vouchers without an invoice) and listed with the key of
// such a voucher, so the answer tells the two apart (a deleted header comes
// with a blank voucher key).  Vouchers, journal and stock stay as they stand.
//
// Two purges take turns (each holds the header file's name from before its
// first read to its answer).  Each deletion is committed as it is made: a
// failure after headers went leaves them deleted and names them after its
// text (" - BORRADOS: ").
#include <memory>
#include <optional>
#include <vector>

#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"
#include "routines/common/record-rekey-move.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace nu = rec::numeracion;

constexpr const char* kIdentifier = "bill-record-purge";

// The voucher files a header's vouchers may lie in: the company's single
// file and the eight class files.  A class file the company lacks holds none.
struct VoucherFiles {
  explicit VoucherFiles(Request& req) {
    files.emplace_back(std::make_unique<File>(req, rec::FACTURA_SERVICIOS, single_voucher_file_name(req)));
    files.back()->open_io();
    for (char d = '0'; d <= '7'; ++d) {
      auto f = std::make_unique<File>(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, d));
      if (f->open_input_or_missing()) files.push_back(std::move(f));
    }
  }
  // The key of a voucher of the invoice, when one is on file.
  std::optional<std::string> voucher_of(std::string_view invoice) {
    for (auto& f : files) {
      f->rec.clear();
      f->rec.put(fs::FACTURA, invoice);
      if (f->start(3, Relation::Equal) && f->next_no_lock()) return f->rec.str(fs::LLAVE);
    }
    return std::nullopt;
  }
  void close() {
    for (auto& f : files) f->close();
  }
  std::vector<std::unique_ptr<File>> files;
};

JsonElement element(std::string_view voucher, std::string_view invoice) {
  return JsonElement().pair("COMPROBANTE", voucher, fs::LLAVE.width).pair("LLAVE_NUM", invoice, nu::LLAVE_NUM.width);
}

void work(Request& req) {
  const std::string prefix = fit(Request::setting("bill-record-purge-prefix", "E"), 1);
  File turn(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  turn.hold();
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_io();
  VoucherFiles vouchers(req);
  JsonList list(req, "DATOS");
  routines::KeptRecords deleted;
  routines::naming_deleted_on_failure(req, deleted, [&] {
    while (numeracion.next()) {
      if (numeracion.rec.get(nu::LLAVE_NUM).substr(0, 1) != prefix) continue;
      std::optional<std::string> held = vouchers.voucher_of(numeracion.rec.get(nu::LLAVE_NUM));
      list.add(element(held.value_or(""), numeracion.rec.get(nu::LLAVE_NUM)));
      if (held) continue;
      numeracion.erase_must();
      deleted.add(numeracion.rec);
      req.commit_writes();  // a later failure leaves the headers before it deleted
      deleted.committed();
    }
  });
  list.close(element("", ""));
  vouchers.close();
  numeracion.close();
  req.end_list();
}

const Endpoint kBillRecordPurge{kIdentifier,
                                {kSessionKey, kCompanyDir, kPathPiece},
                                frames::kSessionEqualCompanyDescribed,
                                work,
                                {&rec::ARCHIVO_NUMERACION, &rec::FACTURA_SERVICIOS},
                                {answers::kList},
                                "Removes a prefix's invoice headers that no voucher names"};

}  // namespace

IPS_MODULE(kBillRecordPurge)
