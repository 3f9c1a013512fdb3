// invoice-generate-grouped: one new "A" invoice from a source header.  The
// new header is a copy of the source under prefix "A" and the next free
// number of lot "9A" (lot "9J" for the company of the setting
// lot-j-company-tax-number), with the request's operator, date and one-digit
// field, the patient's name read again and the value tables reset.  Numbers
// whose "A" key is taken are passed over, one turn of the counter at most;
// the number written is recorded as the lot's last.  The voucher file is
// opened, as the screen has always had it checked, and not used.
//
// Answer (47 characters): "Grabando Factur", the prefix, the number, the
// key, the header's agreement code and its payer's tax number; blank fields
// when the source header is not on file.
#include "endpoints/14-invoice-generation-from-service-vouchers/invoice-generation.h"
#include "frame/endpoint.h"
#include "vouchers/numbering.h"
#include "frame/paths.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-lotes.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"

namespace {
using namespace ips;
namespace ig = ips::invoice_generation;
namespace n = rec::numeracion;

constexpr size_t kDetail = 100;
constexpr const char* kIdentifier = "invoice-generate-grouped";

// The answer record: each field at its width, each followed by "|".
std::string answer_record(std::initializer_list<std::string_view> fields) {
  static constexpr size_t kWidths[] = {15, 1, 6, 7, 2, 10};
  std::string r;
  size_t i = 0;
  for (std::string_view f : fields) {
    r.append(fit(f, kWidths[i++]));
    r.push_back('|');
  }
  return r;
}

void work(Request& req) {
  std::string record = answer_record({"", "", "", "", "", ""});
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File numeracion(req, rec::ARCHIVO_NUMERACION, path_of(req, rec::ARCHIVO_NUMERACION.name));
  File facturas(req, rec::FACTURA_SERVICIOS, single_voucher_file_name(req));
  numeracion.error_detail = "invoice-generate-grouped-NUM";
  facturas.error_detail = "invoice-generate-grouped-FACT";
  pacientes.open_input();
  numeracion.open_io();
  facturas.open_io();
  if (numeracion.read_by_key(req.item("source"))) {
    const std::string lot = ig::invoice_lot(req, "A");
    routines::VoucherNumberBlock number = ig::take_number(req, lot, kDetail);

    Record header = numeracion.rec;
    header.put(n::PREFIJO, "A");
    header.put(n::NUMERO, number.number().substr(3, 6));
    header.put(n::OPER_NUM, req.item("operator"));
    header.put(n::FECHACRE_NUM, req.item("date"));
    header.put(n::CLASIF_NUM, std::string(1, as_digit(req.item("digit")[0])));
    const std::string id = header.str(n::IDPAC_NUM);
    if (!pacientes.read_by_key(id))
      header.put(n::PACIENTE_NUM, ig::kNoPatient);
    else if (id > "000000000000001")
      header.put(n::PACIENTE_NUM, ig::joined_name(pacientes.rec));
    else
      header.put(n::PACIENTE_NUM, ig::fixed_column_name(pacientes.rec));
    ig::reset_header(header, {.zero_903 = true, .zero_916 = true});

    numeracion.close();
    numeracion.open_io();
    // The free-number search: one keyed positioning per number taken, one
    // turn of the six-digit counter at most.
    std::optional<long long> taken =
        take_next_free(header.num(n::NUMERO).to_int(), 6, [&](long long candidate) {
          header.put(n::NUMERO, digits(candidate, 6));
          numeracion.rec.assign(header.bytes());
          if (numeracion.start(0, Relation::Equal)) return false;
          numeracion.rec.assign(header.bytes());
          ig::write_header(req, numeracion);
          return true;
        });
    if (!taken) req.fail_kq1("09", "invoice-generate-grouped-NUM");
    numeracion.close();
    numeracion.open_input();
    record = answer_record({"Grabando Factur", "A", header.get(n::NUMERO), header.get(n::LLAVE_NUM),
                            header.get(n::CONVENIO_NUM), unsigned_image(header.get(n::NIT_NUM))});

    ig::record_number(req, number, header.str(n::NUMERO), kDetail);
    numeracion.close();
    numeracion.open_input();
  }
  numeracion.close();
  facturas.close();
  pacientes.close();
  req.answer(record);
}

const Endpoint kInvoiceGenerateGrouped{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"source", 7}, {"operator", 4}, {"date", 8}, {"digit", 1}},
    frames::current({.create = ConfigCreate::WriteOnUpdate, .missing = missing::kq2(), .company_record = true,
                     .frame_detail = "USUNET", .company_detail = "invoice-generate-grouped-USU",
                     .session_detail = "SESION"}),
    work,
    {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_NUMERACION, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_LOTES,
     &rec::MOVIMIENTO_DIARIO},
    {answers::kRecord},
    "Splits an invoice into new \"A\" invoices past the numbers already taken"};

}  // namespace

IPS_MODULE(kInvoiceGenerateGrouped)
