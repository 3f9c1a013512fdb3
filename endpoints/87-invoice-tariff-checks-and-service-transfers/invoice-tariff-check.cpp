// invoice-tariff-check: for one invoice, whether its header exists ("01"
// when not) and whether one of the eight class files holds a voucher of it
// ("00", else "08"), with the header's description, patient name and the
// digest stamp that invoice-service-digest leaves (date, time, operator).
// The invoice's tariff agreement is read on the way (a missing agreement is
// no error, a missing tariff file is); vouchers are only located.  One answer
// record through RECIBIDOS.ASPX:
//
//   status | description 40 | patient 40 | YYYY/MM/DD | HH:MM | operator |
//
// The build with IPS_SHORT_ANSWER (invoice-tariff-check-alt) ends its record
// after the patient name (85 characters).
#include <string>

#include "endpoints/87-invoice-tariff-checks-and-service-transfers/tariff-check-frame.h"
#include "frame/endpoint.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-tarifas.h"
#include "records/factura-servicios.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "invoice-tariff-check";

#ifdef IPS_SHORT_ANSWER
constexpr bool kStamp = false;
#else
constexpr bool kStamp = true;
#endif

// The answer record: the status, then the header's fields in their slots
// (blank for a missing header; only the separators remain).
std::string answer_record(std::string_view status, const Record* h) {
  auto field = [&](const Field& f) { return h ? h->str(f) : std::string(f.width, ' '); };
  std::string out = fit(status, 2) + "|" + field(n::DESCRIP_NUM) + "|" + field(n::PACIENTE_NUM) + "|";
  if (!kStamp) return out;
  // The stamp's date parts as unsigned numbers (the last character of each
  // made a digit), its time and operator as stored.
  auto part = [&](uint32_t offset, uint32_t width) {
    return h ? unsigned_image(h->bytes(offset, width)) : std::string(width, ' ');
  };
  auto raw = [&](uint32_t offset, uint32_t width) {
    return h ? std::string(h->bytes(offset, width)) : std::string(width, ' ');
  };
  out += part(698, 4) + "/" + part(702, 2) + "/" + part(704, 2) + "|";
  out += raw(706, 2) + ":" + raw(708, 2) + "|" + raw(710, 4) + "|";
  return out;
}

void work(Request& req) {
  File tarifas(req, rec::ARCHIVO_TARIFAS, req.company_name(rec::ARCHIVO_TARIFAS.default_name));
  tarifas.error_detail = "invoice-tariff-check-TARIF";
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.error_detail = "invoice-tariff-check-NUM";
  tarifas.open_input();
  numeracion.open_input();

  const std::string invoice(req.item("invoice-key"));
  std::string record;
  if (!numeracion.read_by_key(invoice)) {
    record = answer_record("01", nullptr);
  } else {
    tarifas.read_by_key(numeracion.rec.get(n::CONVENIO_NUM));  // a missing agreement is no error
    std::string status = "08";
    for (char digit = '0'; digit <= '7'; ++digit) {
      File vouchers(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, digit));
      vouchers.error_detail = "invoice-tariff-check-FACT";
      vouchers.open_input();
      vouchers.rec.put(fs::FACTURA, invoice);
      const bool found = vouchers.start(3, Relation::Equal);
      vouchers.close();
      if (found) {
        status = "00";
        break;
      }
    }
    record = answer_record(status, &numeracion.rec);
  }
  tarifas.close();
  numeracion.close();
  req.answer(record);
}

#if defined(IPS_SHORT_ANSWER)
constexpr std::string_view kBuildSummary = "Answers whether an invoice has vouchers (second build, shorter answer)";
#else
constexpr std::string_view kBuildSummary = "Answers whether an invoice has vouchers, with its stamp";
#endif
const Endpoint kInvoiceTariffCheck{kIdentifier,
                                   {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}},
                                   tariff_check::kFrame,
                                   work,
                                   {&rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_NUMERACION, &rec::FACTURA_SERVICIOS},
                                   {answers::kRecord},
                                   kBuildSummary};

}  // namespace

IPS_MODULE(kInvoiceTariffCheck)
