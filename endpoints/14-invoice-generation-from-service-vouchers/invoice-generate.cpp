// invoice-generate: splits a voucher off an invoice.  It looks for the
// vouchers of the source invoice in the voucher class files 0 to 7; the
// first one it meets stays, the next one moves: a new invoice header, a copy
// of the source header numbered in lot "9" + the new prefix, takes that
// voucher's patient, the operator and the date, the number is recorded as
// the lot's last, and the voucher is re-pointed to the new invoice.  One
// request moves at most one voucher; the search ends at the first voucher
// of another invoice.
//
// Answer (53 characters): "Comprobante ..." once a class file was
// opened, "Grabando Factur" once the new header is written, the new key, the
// voucher number of the last voucher read and the new number.
#include "endpoints/14-invoice-generation-from-service-vouchers/invoice-generation.h"
#include "frame/endpoint.h"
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
namespace fs = rec::factura_servicios;

constexpr size_t kDetail = 35;

struct Answer {
  std::string file_message, write_message, new_key, voucher_number, new_number;
  std::string record() const {
    return fit(file_message, 15) + "|" + fit(write_message, 15) + "|" + fit(new_key, 7) + "|" +
           fit(voucher_number, 6) + "|" + fit(new_number, 6);
  }
};

// Steps 6 and 7: the new header for the voucher in `vouchers.rec`, the
// number recorded, the voucher re-pointed.
void move_voucher(Request& req, File& numeracion, File& pacientes, File& vouchers, const Record& source,
                  Answer& answer) {
  const std::string prefix(req.item("prefix"));
  routines::VoucherNumberBlock number = ig::take_number(req, "9" + prefix, kDetail);
  answer.new_number = number.number().substr(3, 6);

  numeracion.rec.assign(source.bytes());
  Record& h = numeracion.rec;
  h.put(n::LLAVE_NUM, prefix + answer.new_number);
  ig::reset_header(h, {.zero_916 = true});
  h.put(n::OPER_NUM, req.item("operator"));
  h.put(n::FECHACRE_NUM, req.item("date"));
  h.put(n::IDPAC_NUM, vouchers.rec.get(fs::ID_HISTORIA));
  h.put(n::PACIENTE_NUM, pacientes.read_by_key(vouchers.rec.get(fs::ID_HISTORIA))
                             ? ig::fixed_column_name(pacientes.rec)
                             : std::string(ig::kNoPatient));
  ig::write_header(req, numeracion);
  answer.write_message = "Grabando Factur";
  answer.new_key = h.str(n::LLAVE_NUM);

  ig::record_number(req, number, answer.new_number, kDetail);

  vouchers.rec.put(fs::FACTURA, answer.new_key);
  vouchers.rewrite_must();
}

void work(Request& req) {
  const std::string source_key(req.item("source"));
  Answer answer;
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File numeracion(req, rec::ARCHIVO_NUMERACION, path_of(req, rec::ARCHIVO_NUMERACION.name));
  pacientes.open_input();
  numeracion.open_io();
  if (numeracion.read_by_key(source_key)) {
    const Record source = numeracion.rec;
    bool first_passed = false, ended = false;
    for (char digit = '0'; digit <= '7' && !ended; ++digit) {
      File vouchers(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, digit));
      vouchers.open_io();
      answer.file_message = "Comprobante ...";
      vouchers.rec.put(fs::FACTURA, source_key);
      if (vouchers.start(3, Relation::Equal)) {
        while (!ended && vouchers.next()) {
          answer.voucher_number = vouchers.rec.str(fs::NRO);
          if (vouchers.rec.get(fs::FACTURA) != source_key) {
            ended = true;
          } else if (!first_passed) {
            first_passed = true;
          } else {
            move_voucher(req, numeracion, pacientes, vouchers, source, answer);
            ended = true;
          }
        }
      }
      vouchers.close();
    }
  }
  numeracion.close();
  pacientes.close();
  req.answer(answer.record());
}

const Endpoint kInvoiceGenerate{
    "invoice-generate",
    {kSessionKey, kCompanyDir, kPathPiece, {"source", 7}, {"prefix", 1}, {"operator", 4}, {"date", 8}},
    frames::newest({.missing = missing::kq2_identified(missing::kUsers), .config_zero_test = true,
                    .company_record = true}),
    work,
    {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_NUMERACION, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_LOTES,
     &rec::MOVIMIENTO_DIARIO},
    {answers::kRecord},
    "Creates a new invoice header from a service voucher of an existing invoice"};

}  // namespace

IPS_MODULE(kInvoiceGenerate)
