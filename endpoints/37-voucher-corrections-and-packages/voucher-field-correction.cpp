// voucher-field-correction: corrects chosen fields of a service voucher, by
// the operation code: "1" the detail text and the authorization number, "2"
// the attending and the referring professional, "3" the warehouse of the
// lines 1 to 30 that have one, "4" the voucher key and the invoice key, "5"
// the service unit and the specialty; any other code sets no field.  Each
// then stamps the correcting operator and today's date and rewrites the
// voucher, and answers its key as one list line.  "A" writes nothing: it
// answers the tariff table that an agreement gives the voucher's class.
//
// Operation "4" rewrites the voucher under the new key: its own key moves it
// to the invoice of the request, a key no voucher has fails with the
// runtime's "23", and the key of another voucher is refused, so that no
// voucher replaces another.
#include "frame/endpoint.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-tarifas.h"
#include "records/factura-servicios.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "voucher-field-correction";

void answer_quoted(Request& req, std::string_view value) {
  req.line("\"" + std::string(value) + "\"");
  req.end_list();
}


// The agreement's tariff table for a voucher class: classes 1 to 6 their
// own entry, class 7 entry 5; class 0 (and 8 and 9, which have no entry)
// none.
std::string tariff_for_class(const Record& agreement, int voucher_class) {
  if (voucher_class >= 1 && voucher_class <= 6) return agreement.str(rec::tarifas::CODTABTAR(voucher_class));
  if (voucher_class == 7) return agreement.str(rec::tarifas::CODTABTAR(5));
  return "  ";
}

void agreement_tariff(Request& req, const Record& voucher) {
  File tarifas(req, rec::ARCHIVO_TARIFAS, req.company_name(rec::ARCHIVO_TARIFAS.default_name));
  tarifas.open_input();
  if (!tarifas.read_by_key(req.item("agreement"))) req.fail_kq1("01");
  const int voucher_class = digit_value(voucher_class_digit(voucher.get(fs::LLAVE)));
  const std::string code = tariff_for_class(tarifas.rec, voucher_class);
  tarifas.close();
  answer_quoted(req, code);
}

// Operation "4" onto the key of another voucher that is on file.
bool key_of_another_voucher(Request& req, std::string_view own_key, std::string_view new_key) {
  if (new_key == own_key) return false;
  File other(req, rec::FACTURA_SERVICIOS, req.company_name(rec::FACTURA_SERVICIOS.default_name));
  other.open_input();
  const bool there = other.read_by_key(new_key);
  other.close();
  return there;
}

void work(Request& req) {
  const std::string key(req.item("voucher-key"));
  File facturas(req, rec::FACTURA_SERVICIOS, req.company_name(rec::FACTURA_SERVICIOS.default_name));
  facturas.open_io();
  if (!facturas.read_by_key(key)) req.fail_kq1("01");
  Record& v = facturas.rec;

  const char operation = req.item("operation")[0];
  if (operation == 'A') {
    const Record voucher = v;
    facturas.close();
    agreement_tariff(req, voucher);
    return;
  }
  switch (operation) {
    case '1':
      v.put(fs::DETALLE, req.item("detail"));
      v.put(fs::NRO_AUTOR_ELAB, req.item("authorization"));
      break;
    case '2':
      v.put(fs::MED_OTR, req.item("attending"));
      v.put(fs::REMITE, req.item("referring"));
      break;
    case '3':
      for (int n = 1; n <= fs::kItemLines; ++n)
        if (!is_blank(v.get(fs::ALM(n)))) v.put(fs::ALM(n), req.item("warehouse"));
      break;
    case '4':
      if (key_of_another_voucher(req, key, req.item("new-key")))
        req.fail("KQ-2", "ERROR AL GUARDAR, YA EXISTE LLAVE " + std::string(req.item("new-key")), kIdentifier);
      v.put(fs::LLAVE, req.item("new-key"));
      v.put(fs::FACTURA, req.item("new-invoice"));
      break;
    case '5':
      v.put(fs::UNSERV, req.item("service-unit"));
      v.put(fs::ESPEC_ELAB, req.item("specialty"));
      break;
    default:
      break;
  }
  v.put(fs::OPER_CORREC, req.item("operator"));
  v.put(fs::FECHA_CORREC, req.date());
  facturas.rewrite_must();  // "23" when the new key of "4" has no voucher
  const std::string written = v.str(fs::LLAVE);
  facturas.close();
  answer_quoted(req, written);
}

const Endpoint kVoucherFieldCorrection{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"operation", 1}, {"operator", 4}, {"voucher-key", 9}, {"detail", 300},
     {"authorization", 27}, {"attending", 10, true}, {"referring", 10, true}, {"warehouse", 5}, {"new-key", 9},
     {"new-invoice", 7}, {"service-unit", 2}, {"specialty", 3}, {"agreement", 2}},
    frames::current({.session_equal = true,
                     .create = ConfigCreate::WriteOnUpdate,
                     .missing = missing::kq2_identified(missing::kUser),
                     .company_record = true,
                     .company_record_quiet = true}),
    work,
    {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_TARIFAS},
    {answers::kList},
    "Corrects one service voucher: five corrections and the agreement's tariff table"};

}  // namespace

IPS_MODULE(kVoucherFieldCorrection)
