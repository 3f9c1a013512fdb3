// service-transfer-list: the vouchers of one invoice that service-transfer
// can take, as the list "listado": the company's eight class files
// "\CONTROL\KQ-FACSA-0.DAT" to "-7.DAT" in turn, each positioned on the
// invoice (alternate key 3, equal) and read up to its first voucher of
// another invoice, every voucher passing the four filters of the transfer
// (class "*", cost centre "****", patient "000000000000099", entity "******"
// for all) listed with its payer's and its patient's names.  An invoice in
// none of the eight files answers "KQ-2" / "01".
//
// Each listed voucher's lot ("8" and its class) is checked with
// last-voucher-number, which moves no counter but makes the lot's
// last-number entry in the journal when it is missing, so the first listing
// of a lot makes it and a listing again finds it; a lot file or journal that
// cannot be read answers "KQ-2" with the routine's message (and the entry
// made is taken back with the request).  A voucher of a class outside 0 to 7
// has no lot: it is listed, and no lot is checked for it.
//
// A line goes out once the next voucher is known, so the last one carries a
// blank instead of its comma and "]}" follows it on its line.  Every line
// loses its NUL bytes and backslashes, goes through KQ-LETTER and has each
// run of blanks squeezed to one; double quotes of the names are blanks.
#include <string>

#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-lotes.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "routines/postings/last-voucher-number.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace p = rec::pacientes;
namespace t = rec::terceros;

constexpr const char* kIdentifier = "service-transfer-list";

void send_line_rule(std::string& line) { routines::convert_answer_line_in_place(line, routines::line_form::kSqueezed); }

struct Filters {
  std::string klass, cost, patient, entity;
  bool pass_voucher(const Record& v) const {
    if (klass != "*" && v.get(fs::CL) != klass) return false;
    if (cost != "****" && v.get(fs::COSTO) != cost) return false;
    return patient == "000000000000099" || v.get(fs::ID_HISTORIA) == patient;
  }
  bool pass_entity(const Record& patient_record) const {
    return entity == "******" || patient_record.get(p::EPS) == entity;
  }
};

std::string without_quotes(std::string s) {
  replace_all(s, '"', ' ');
  return s;
}

// The transfer candidate line (282 characters, its comma included).
std::string candidate_line(const Record& v, const Record& patient, const Record& party) {
  return "{\"comprobante\":\"" + v.str(fs::LLAVE) + "\",\"fecha\":\"" + v.str(fs::FECHA) + "\",\"factura\":\"" +
         v.str(fs::FACTURA) + "\",\"nit\":\"" + v.str(fs::NIT) + "\",\"descrip_ter\":\"" +
         without_quotes(party.str(t::NOMBRE)) + "\",\"paciente\":\"" + v.str(fs::ID_HISTORIA) +
         "\",\"descrip_pac\":\"" + fit(without_quotes(patient.str(p::NOMBRE)), 60) + "\",\"fecha_ing\":\"" +
         v.str(fs::FECHA_ING_ESTAD) + "\"},";
}

// The lot of the voucher's class checked: its next number looked at, its
// missing last-number entry made.  A class outside 0 to 7 has no lot.
void check_lot(Request& req, char klass) {
  if (klass < '0' || klass > '7') return;
  routines::VoucherNumberBlock b;
  b.set_root(req.company_root().field());
  b.set_period(req.item("path-piece"));
  b.set_lot(" ", std::string("8") + klass);
  routines::LAST_VOUCHER_NUMBER(req, b, {.look_only = true});
  if (b.failed()) req.fail("KQ-2", b.file_message(), "last-voucher-number");
}

void work(Request& req) {
  const std::string invoice = req.field("llave_ori", 7);
  const Filters filters{req.field("tipo", 1), req.field("c_costo", 4), req.field("paciente", 15),
                        req.field("eps", 6)};

  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  pacientes.open_input();
  terceros.open_input();
  JsonList list = JsonList::opened_with(
      req, "{\"listado\":[", {.close_on_same_line = true, .last_without_comma = true, .convert = send_line_rule});

  bool found = false;
  for (char digit = '0'; digit <= '7'; ++digit) {
    File vouchers(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, digit));
    vouchers.open_input();
    vouchers.rec.put(fs::FACTURA, invoice);
    if (!vouchers.start(3, Relation::Equal)) {
      if (!found && digit == '7') req.fail("KQ-2", "01", kIdentifier);
      continue;
    }
    found = true;
    while (vouchers.next() && vouchers.rec.get(fs::FACTURA) == invoice) {
      const Record& v = vouchers.rec;
      if (!filters.pass_voucher(v)) continue;
      if (!pacientes.read_by_key(v.get(fs::ID_HISTORIA))) pacientes.rec.initialize();
      if (!filters.pass_entity(pacientes.rec)) continue;
      check_lot(req, v.get(fs::CL)[0]);
      if (!terceros.read_by_key(v.get(fs::NIT))) terceros.rec.initialize();
      list.add_line(candidate_line(v, pacientes.rec, terceros.rec));
    }
  }
  pacientes.close();
  terceros.close();
  list.close();
  req.end_list();
}

const Endpoint kServiceTransferList{kIdentifier,
                                    {kSessionKey, kCompanyDir, kPathPiece},
                                    frames::kNewestCheckedCompany,
                                    work,
                                    {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS, &rec::FACTURA_SERVICIOS,
                                     &rec::ARCHIVO_LOTES, &rec::MOVIMIENTO_DIARIO},
                                    {answers::kList},
                                    "Lists the billed vouchers of an origin invoice that a transfer would take"};

}  // namespace

IPS_MODULE(kServiceTransferList)
