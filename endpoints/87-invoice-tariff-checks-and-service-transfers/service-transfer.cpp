// service-transfer: copies the billed service vouchers of one invoice onto
// another invoice, in three steps the front end drives by the field "paso":
//
//   1 (and any value but "2" and "3"): the origin voucher file opens;
//   2: whether the entry table of the invoice "numeracion" holds a negative
//      amount under "1G", "2G", "3G" or a code beginning with "B" or "G"
//      ("1") or not ("0");
//   3: the transfer: every voucher of the origin invoice ("llave_ori") in the
//      origin file that passes the four filters of service-transfer-list is
//      copied into the destination file under the next number of its lot
//      ("8" and its class), onto the destination invoice ("llave_des") with
//      its payer, dated by the transfer date and stamped with the operator;
//      the origin voucher stays on its invoice and records its copy's number.
//
// "origen" and "destino" name voucher files under the data root: a company
// folder followed by "\CONTROL\KQ-FACSA.DAT" or one of the class files
// "\CONTROL\KQ-FACSA-0.DAT" to "-7.DAT" (a blank "destino" is the company's
// own "\CONTROL\KQ-FACSA.DAT").  Any other path is answered as a missing
// file, and nothing is opened through it.
//
// A copy's number is reserved with last-voucher-number; a number the
// destination holds already, or that another request writes first ("22"),
// gives way to the next one, at most once round the six digits; after the
// write the origin is marked and the number recorded with
// last-voucher-number-lots.  A voucher whose copy is already in the
// destination (its moved-to number names a voucher copied from it) is passed
// over, so a transfer run again copies nothing twice; so is a voucher of a
// class outside 0 to 7, which has no lot.  A transfer into the invoice it
// scans, in the same file, would meet its own copies: it is refused
// ("KQ-1" / "03").  The copies are not issued, posted or totalled, and the
// rounding switch "aproximar" changes no amount.
#include <optional>
#include <string>

#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-lotes.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "routines/postings/last-voucher-number.h"
#include "vouchers/numbering.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;
namespace p = rec::pacientes;

constexpr const char* kIdentifier = "service-transfer";

struct Fields {
  std::string step, op, invoice_to_check, rounding;
  long long date = 0;
  std::string origin, origin_key, destination, destination_key;
  std::string klass, cost, patient, entity;
};

Fields read_fields(Request& req) {
  Fields f;
  f.step = req.field("paso", 2);
  f.op = req.field("operador", 4);
  f.invoice_to_check = req.field("numeracion", 7);
  f.rounding = req.field("aproximar", 1);
  // The last eight digits of the whole part, sign and decimals dropped.
  f.date = text_to_unsigned_whole(req.field("fecha")).to_int() % 100000000;
  f.origin = req.field("origen", 35);
  f.origin_key = req.field("llave_ori", 7);
  f.destination = req.field("destino", 35);
  f.destination_key = req.field("llave_des", 7);
  f.klass = req.field("tipo", 1);
  f.cost = req.field("costo", 4);
  f.patient = req.field("paciente", 15);
  f.entity = req.field("eps", 6);
  return f;
}

// A voucher file under the data root: a company folder and one of the
// voucher files' own names; any other path is refused.
NameField voucher_path(const Request& req, std::string_view path) {
  const std::string_view asked = up_to_blank(path);
  NameField name(100, std::string(up_to_blank(req.data_root().field())) + std::string(asked));
  const size_t cut = asked.find('\\');
  if (cut == std::string_view::npos || cut == 0 || !safe_name_piece(asked.substr(0, cut))) {
    name.refuse();
    return name;
  }
  const std::string tail = upper_ascii(asked.substr(cut));
  bool known = tail == "\\CONTROL\\KQ-FACSA.DAT";
  for (char d = '0'; d <= '7'; ++d) known = known || tail == std::string("\\CONTROL\\KQ-FACSA-") + d + ".DAT";
  if (!known) name.refuse();
  return name;
}

// Step 2: a negative amount under one of the codes.
std::string negative_entry(const Record& h) {
  for (int i = 1; i <= 20; ++i) {
    const std::string_view code = h.get(n::CLASE_ABON(i));
    const bool coded = one_of(code, {"1G", "2G", "3G"}) || code[0] == 'B' || code[0] == 'G';
    if (coded && h.num(n::VLR_ABON(i)).negative()) return "1";
  }
  return "0";
}

// The numbering block of one voucher's lot.
routines::VoucherNumberBlock lot_block(Request& req, char klass) {
  routines::VoucherNumberBlock b;
  b.set_root(req.company_root().field());
  b.set_period(req.item("path-piece"));
  b.set_lot(" ", std::string("8") + klass);
  return b;
}

void numbering_failed(Request& req, const routines::VoucherNumberBlock& b) {
  if (b.failed()) req.fail("KQ-2", b.file_message(), "last-voucher-number");
}

// The copy's date: the transfer date's year and month, the smaller of the
// two days, and never after today within today's month.
std::string copy_date(std::string_view origin_date, long long transfer, std::string_view today) {
  const std::string t = digits(transfer, 8);
  int day = std::min(std::stoi(std::string(unsigned_image(origin_date.substr(6, 2)))), std::stoi(t.substr(6, 2)));
  if (t.substr(0, 6) == today.substr(0, 6)) day = std::min(day, std::stoi(std::string(today.substr(6, 2))));
  return t.substr(0, 6) + digits(day, 2);
}

class Transfer {
 public:
  Transfer(Request& req, const Fields& f, NameField origin, NameField destination)
      : req_(req),
        f_(f),
        origin_(req, rec::FACTURA_SERVICIOS, std::move(origin)),
        destination_(req, rec::FACTURA_SERVICIOS, std::move(destination)),
        headers_(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        patients_(req, rec::ARCHIVO_PACIENTES, req.patient_name()) {}

  void run() {
    origin_.open_io();
    destination_.open_io();
    headers_.open_input();
    patients_.open_input();
    origin_.rec.put(fs::FACTURA, f_.origin_key);
    if (!origin_.start(3, Relation::Equal)) req_.fail("KQ-2", "01", kIdentifier);
    while (origin_.next() && origin_.rec.get(fs::FACTURA) == f_.origin_key) {
      Record& v = origin_.rec;
      if (!all_digits(v.get(fs::DESTINO_REFACT))) v.set(fs::DESTINO_REFACT, 0);
      if (picked(v)) copy(v);
    }
    origin_.close();
    destination_.close();
    patients_.close();
    headers_.close();
  }

 private:
  bool picked(const Record& v) {
    if (f_.klass != "*" && v.get(fs::CL) != f_.klass) return false;
    if (f_.cost != "****" && v.get(fs::COSTO) != f_.cost) return false;
    if (f_.patient != "000000000000099" && v.get(fs::ID_HISTORIA) != f_.patient) return false;
    if (!patients_.read_by_key(v.get(fs::ID_HISTORIA))) patients_.rec.initialize();
    if (f_.entity != "******" && patients_.rec.get(p::EPS) != f_.entity) return false;
    const char klass = v.get(fs::CL)[0];
    if (klass < '0' || klass > '7') return false;  // no lot
    return !copied_before(v);
  }

  // The voucher's moved-to number names a voucher of the destination that
  // was copied from it.
  bool copied_before(const Record& v) {
    if (v.whole(fs::DESTINO_REFACT) == 0) return false;
    const std::string key = v.str(fs::SUC) + v.str(fs::CL) + v.str(fs::DESTINO_REFACT);
    return destination_.read_by_key(key) && destination_.rec.get(fs::REFACTURA) == v.get(fs::NRO);
  }

  void copy(Record& v) {
    routines::VoucherNumberBlock b = lot_block(req_, v.get(fs::CL)[0]);
    routines::LAST_VOUCHER_NUMBER(req_, b);
    numbering_failed(req_, b);

    Record c = v;
    c.put(fs::FACTURA, f_.destination_key);
    c.set(fs::NIT, headers_.read_by_key(f_.destination_key) ? headers_.rec.num(n::NIT_NUM) : Decimal());
    c.put(fs::FECHA, copy_date(v.get(fs::FECHA), f_.date, req_.date()));
    c.put(fs::REFACTURA, v.get(fs::NRO));
    c.put(fs::FECHA_ING_ESTAD, v.get(fs::FECHA));
    c.put(fs::OPER_CORREC, f_.op);
    if (v.get(fs::CL) == "0") {
      for (int i = 1; i <= fs::kItemLines; ++i)
        if (!c.num(fs::CANT(i)).is_zero()) c.put(fs::ALM(i), "SIN99");
    }
    c.put(fs::FECHA_CORREC, req_.date());
    const long long first = text_to_unsigned_whole(b.number().substr(3, 6)).to_int();
    std::optional<long long> taken = take_next_free(first, 6, [&](long long nro) {
      c.set(fs::NRO, nro);
      if (destination_.read_by_key(c.get(fs::LLAVE))) return false;
      destination_.rec = c;
      return destination_.write();  // false: another request wrote the key first
    });
    if (!taken) req_.fail("KQ-2", "ERROR AL GUARDAR, NO HAY NUMERO LIBRE", kIdentifier);

    v.set(fs::DESTINO_REFACT, *taken);
    origin_.rewrite_must();
    b.set_number(digits(*taken, 9));
    b.set_date(v.get(fs::FECHA).substr(2, 6));
    routines::LAST_VOUCHER_NUMBER_LOTS(req_, b);
    numbering_failed(req_, b);
  }

  Request& req_;
  const Fields& f_;
  File origin_, destination_, headers_, patients_;
};

void work(Request& req) {
  const Fields f = read_fields(req);
  NameField origin = voucher_path(req, f.origin);
  std::string destination_path = f.destination;
  if (is_blank(destination_path))
    destination_path = fit(std::string(up_to_blank(req.company_dir())) + "\\CONTROL\\KQ-FACSA.DAT", 35);
  NameField destination = voucher_path(req, destination_path);

  if (f.step == "2 ") {
    File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
    headers.open_input();
    if (!headers.read_by_key(f.invoice_to_check)) req.fail("KQ-1", "No existe la factura " + f.invoice_to_check, kIdentifier);
    const std::string result = negative_entry(headers.rec);
    headers.close();
    answer_done_page(req, result);
    return;
  }
  if (f.step == "3 ") {
    if (upper_ascii(origin.name()) == upper_ascii(destination.name()) && f.origin_key == f.destination_key)
      req.fail_kq1("03");
    Transfer(req, f, std::move(origin), std::move(destination)).run();
    answer_done_page(req, "Proceso terminado");
    return;
  }
  File vouchers(req, rec::FACTURA_SERVICIOS, std::move(origin));
  vouchers.open_input();
  vouchers.close();
  answer_done_page(req, "Proceso terminado");
}

const Endpoint kServiceTransfer{kIdentifier,
                                {kSessionKey, kCompanyDir, kPathPiece},
                                frames::kNewestCheckedCompany,
                                work,
                                {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_PACIENTES,
                                 &rec::ARCHIVO_LOTES, &rec::MOVIMIENTO_DIARIO},
                                {answers::record_on(frame_pages::kErrorPage)},
                                "Moves billed service vouchers from an origin invoice to a destination invoice"};

}  // namespace

IPS_MODULE(kServiceTransfer)
