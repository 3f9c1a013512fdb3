// private-bill-number-save: gives a saved voucher of a private patient its
// invoice header.  The voucher names its invoice (prefix "E"); when the
// header is not on file it is created as a private invoice (agreement "CL",
// state "1", "FACTURA PARTICULAR") for the voucher's third party and patient;
// when it is, the voucher's fields are rewritten into it (third party,
// patient identification, the three dates, the first invoiced value, the
// operator and the date).  The first value is the voucher's net value.  The
// answer is the list "COMPROBANTES" with the voucher and its invoice, then a
// blank element, under the identifier "invoice-print-header".
//
// The header is read under the update open, which holds it until the write
// or rewrite.  A voucher whose invoice does not begin with "E" is answered
// "KQ-1" / "97" (after the list's opening line) and no header is touched.
// The patient's name of a new header is composed from the patient record of
// the voucher's patient; a patient not on file gives 40 blanks.  The voucher
// itself is only read.
#include "endpoints/12-invoice-header-editor/private-invoice-value.h"
#include "endpoints/shared/header-patient-name.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "vocabulary/dates.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;
namespace p = rec::pacientes;

constexpr const char* kIdentifier = "private-bill-number-save";
constexpr const char* kListIdentifier = "invoice-print-header";
constexpr std::string_view kNotPrivate = "97";  // the invoice is no private-patient invoice

// The patient's name of the header, 40 characters, composed over forty "*"
// (header-patient-name.h) from the surnames and the first ten characters of
// the first name (of the second name when those are blank or NUL).  40
// blanks when the patient is not on file.
std::string composed_name(File& pacientes, std::string_view patient) {
  if (!pacientes.read_by_key(patient)) return fit("", 40);
  const Record& r = pacientes.rec;
  return header_patient_name(r.get(p::_1ER_APEL), r.get(p::_2DO_APEL),
                             header_given_name(r.get(p::_1ER_NOM), r.get(p::_2DO_NOM)));
}

// The fields every voucher of the invoice sets: third party, patient, the
// three dates, the first invoiced value, the operator and the date.
void voucher_fields(Record& h, const Record& v, const Decimal& net) {
  const std::string date = unsigned_image(v.get(fs::FECHA));
  h.put(n::NIT_NUM, unsigned_image(v.get(fs::NIT)));
  h.put(n::IDPAC_NUM, v.get(fs::ID_HISTORIA));
  for (const Field& f : {n::FECHA_ING, n::FECHA_RET, n::FECHA_PRE}) h.put(f, date);
  h.put(n::ANO_FACT(1), dates::year_text(date));
  h.put(n::MES_FACT(1), dates::month_text(date));
  h.set(n::VLR_FACT(1), net);
  h.put(n::OPER_NUM, v.get(fs::OPER_ELAB));
  h.put(n::FECHACRE_NUM, date);
}

JsonElement voucher_element(std::string_view voucher, std::string_view invoice) {
  JsonElement e(Values::AsStored);
  e.pair("COMPROBANTE", voucher, 9).pair("LLAVE_NUM", invoice, 7);
  return e;
}

void work(Request& req) {
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  std::string_view key = req.item("voucher-key");
  File facturas(req, rec::FACTURA_SERVICIOS, voucher_file_name(req, key));
  pacientes.open_input();
  articulos.open_input();
  terceros.open_input();
  numeracion.open_io();
  facturas.open_input();
  if (!facturas.read_by_key(key)) req.fail_kq1("01");
  Record& v = facturas.rec;
  JsonList list(req, "COMPROBANTES");
  if (v.get(fs::PREFIJO) != "E") req.fail_kq1(kNotPrivate);

  const std::string payer = terceros.read_by_key(unsigned_image(v.get(fs::NIT)))
                                ? terceros.rec.str(rec::terceros::NOMBRE)
                                : fit("", 50);
  const std::string patient_name = composed_name(pacientes, v.get(fs::ID_HISTORIA));
  const Decimal net = private_invoice::private_invoice_net_value(v, req.company(), [&](std::string_view article) {
    return articulos.read_by_key(article) ? articulos.rec.str(rec::maesart::ART_IVA) : std::string(" ");
  });

  Record& h = numeracion.rec;
  if (numeracion.read_by_key(v.get(fs::FACTURA))) {
    voucher_fields(h, v, net);
    numeracion.rewrite_must();
  } else {
    h.initialize();
    h.put(n::LLAVE_NUM, v.get(fs::FACTURA));
    h.put(n::CONVENIO_NUM, "CL");
    h.put(n::ESTADO_NUM, "1");
    h.put(n::DESCRIP_NUM, payer);
    h.put(n::PACIENTE_NUM, patient_name);
    h.put(n::OBSERV_NUM, "FACTURA PARTICULAR");
    voucher_fields(h, v, net);
    numeracion.write_must();
  }
  list.add(voucher_element(v.get(fs::LLAVE), v.get(fs::FACTURA)));
  list.close(voucher_element("", ""));

  facturas.close();
  pacientes.close();
  terceros.close();
  articulos.close();
  numeracion.close();
  req.set_cnv("statuscode", "00");
  req.set_cnv("programa-id", kListIdentifier);
  req.send("..\\PAGINAS\\RECIBIDOSLISTADO.ASPX");
}

const Endpoint kPrivateBillNumberSave{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"voucher-key", 9}},
    frames::current({.session_equal = true,
                     .missing = missing::vali(),
                     .company_record = true,
                     .description_names = true}),
    work,
    {&rec::ARCHIVO_PACIENTES, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION,
     &rec::FACTURA_SERVICIOS},
    {answers::kList},
    "Writes the private-patient invoice header with the voucher's net value"};

}  // namespace

IPS_MODULE(kPrivateBillNumberSave)
