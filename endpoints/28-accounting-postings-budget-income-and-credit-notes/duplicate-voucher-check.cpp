// duplicate-voucher-check: walks the service vouchers of a date range in
// date order and finds every voucher that repeats the first voucher of its
// group (same invoice, payer, patient, operator and day it was made, other
// professional and referring party) item line for item line, byte for byte.
// Each repeat is a line of the day's log (LOG), the count closes it, and the
// answer is the log's name.  A work file of the request's own holds the
// first voucher of each group during the walk.  Nothing is changed.
#include <string>

#include "frame/endpoint.h"
#include "frame/work_names.h"
#include "records/archivo-plano-log.h"
#include "records/archivo-temporal-duplicados.h"
#include "records/factura-servicios.h"
#include "routines/common/log-text-line-append.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace td = rec::temporal_duplicados;

constexpr const char* kIdentifier = "duplicate-voucher-check";

// The group key of a voucher in the work record's first 64 bytes.
void put_group_key(Record& w, const Record& v) {
  w.put(td::FACTURA, v.get(fs::FACTURA));
  w.put(td::NIT, unsigned_image(v.get(fs::NIT)));
  w.put(td::ID_HISTORIA, v.get(fs::ID_HISTORIA));
  w.put(td::OPER_ELAB, v.get(fs::OPER_ELAB));
  w.put(td::FECHA_ELAB, v.get(fs::FECHA_ELAB));
  w.put(td::MED_OTR, unsigned_image(v.get(fs::MED_OTR)));
  w.put(td::REMITE, unsigned_image(v.get(fs::REMITE)));
}

void work(Request& req) {
  const std::string first = req.field("fecha_ini", 8);
  const std::string last = req.field("fecha_fin", 8);
  const std::string admin = req.field("admin", 4);

  // The work file: the operator and the time, made the request's own.
  File temporal(req, rec::ARCHIVO_TEMPORAL_DUPLICADOS,
                private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", admin, req.now14(), ".TMP"));
  temporal.remove_at_end = true;
  temporal.open_output();
  temporal.close();
  temporal.open_io();

  unsigned count = 0;
  routines::LogBlock log;  // a blank name: the day's log
  File facturas(req, rec::FACTURA_SERVICIOS, req.company_name(rec::FACTURA_SERVICIOS.default_name));
  facturas.open_input();
  Record& v = facturas.rec;
  v.put(fs::FECHA, first);
  if (!facturas.start(2, Relation::GreaterEqual)) req.fail("KQ-2", first, facturas.name.field());

  Record& w = temporal.rec;
  while (facturas.next() && v.get(fs::FECHA) <= std::string_view(last)) {
    w.clear();
    put_group_key(w, v);
    if (!temporal.read(0)) {
      w.put(td::LLAVE_COMP, v.get(fs::LLAVE));
      w.put(td::FECHA_COMP, v.get(fs::FECHA));
      w.put(td::TABLA, v.get(fs::TABLA));
      temporal.write_must();
      continue;
    }
    if (w.get(td::TABLA) != v.get(fs::TABLA)) continue;
    // A repeat of the group's first voucher.
    count = (count + 1) % 100000;
    log.set_line("1:" + w.str(td::LLAVE_COMP) + ",2:" + v.str(fs::LLAVE) + "," + v.str(fs::FACTURA) + "," +
                 w.str(td::FECHA_COMP));
    move_text(log.status, 2, "00");
    routines::LOG(req, log);
    if (text_to_unsigned_whole(log.status_code()).to_int() != 0)
      req.fail("KQ-2", log.status_code(), log.message_text());
  }
  log.set_line("TOTAL ITEMS:" + digits(count, 5));
  move_text(log.status, 2, "00");
  routines::LOG(req, log);  // its failure on the total is not answered
  facturas.close();
  temporal.close();

  std::string name = log.path_text();
  replace_all(name, '\\', '/');
  req.set_cnv("statuscode", "00");
  req.set_cnv("datosrecibidos", name);
  req.set_cnv("programa-id", kIdentifier);
  req.send("..\\PAGINAS\\RECIBIDOSPLANO.ASPX");
}

const Endpoint kDuplicateVoucherCheck{kIdentifier,
                                      {kSessionKey, kCompanyDir, kPathPiece},
                                      frames::newest({.missing = missing::kq2_identified(missing::kUsers),
                                                      .config_zero_test = true,
                                                      .description_names = true}),
                                      work,
                                      {&rec::ARCHIVO_TEMPORAL_DUPLICADOS, &rec::FACTURA_SERVICIOS,
                                       &rec::ARCHIVO_PLANO_LOG},
                                      {answers::record_on(frame_pages::kErrorPage)},
                                      "Logs the repeated service vouchers of a date range"};
}  // namespace

IPS_MODULE(kDuplicateVoucherCheck)
