// bill-from-vouchers-rebuild: writes the invoice headers of the prefix "E"
// from their vouchers.  The whole voucher file is walked in voucher-key
// order; for each voucher whose invoice key begins with "E" the header is
// read for update (through the one handle that rewrites it):
//   - missing: a new private-patient header is written from the empty
//     header: agreement "CL", state "1", the third party's NIT and name, the
//     patient's name (surnames and a given name), the voucher's dates, the
//     text "FACTURA PARTICULAR", the operator and the voucher's net total;
//   - present: its voucher-made fields are set again (NIT, patient, dates,
//     period, net total, operator, creation date), the rest kept.
// The net total: the values of the voucher's lines 1 to 30, without their
// tax when the company's values include it, the tax of each line at the
// company's rate of its article's tax class, less the voucher's discount.
// Several vouchers of one invoice leave the header with the last one's
// values.  Each voucher handled is listed with its invoice key, and its
// header committed: a failure keeps the headers before it, and the rebuild
// sent again walks the file anew and writes each once more alike.
#include "endpoints/shared/header-patient-name.h"
#include "endpoints/shared/voucher-repair-run.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;
using repair::Step;
namespace fs = rec::factura_servicios;
namespace nu = rec::numeracion;
namespace pa = rec::pacientes;
namespace us = rec::usuarios;

constexpr const char* kIdentifier = "bill-from-vouchers-rebuild";

class Rebuild {
 public:
  explicit Rebuild(Request& r)
      : req(r),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        maestro(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)) {}

  void open() {
    pacientes.open_input();
    maestro.open_input();
    terceros.open_input();
    numeracion.open_io();
  }
  void close() {
    pacientes.close();
    terceros.close();
    maestro.close();
    numeracion.close();
  }

  void header_of(const Record& v) {
    std::string nit = v.str(fs::NIT);
    nit.back() = as_digit(nit.back());
    if (!numeracion.read_by_key(v.get(fs::FACTURA))) {
      Record& h = numeracion.rec;
      h.initialize();
      h.put(nu::LLAVE_NUM, v.get(fs::FACTURA));
      h.put(nu::CONVENIO_NUM, "CL");
      h.put(nu::ESTADO_NUM, "1");
      h.put(nu::DESCRIP_NUM, party_name(v).substr(0, 40));
      h.put(nu::PACIENTE_NUM, patient_name(v));
      h.put(at(155, 60), "FACTURA PARTICULAR");
      voucher_fields(v, nit);
      numeracion.write_must();
      return;
    }
    voucher_fields(v, nit);
    numeracion.rewrite_must();
  }

 private:
  void voucher_fields(const Record& v, std::string_view nit) {
    Record& h = numeracion.rec;
    h.put(nu::NIT_NUM, nit);
    h.put(nu::IDPAC_NUM, v.get(fs::ID_HISTORIA));
    for (const Field& f : {nu::FECHA_ING, nu::FECHA_RET, nu::FECHA_PRE, nu::FECHACRE_NUM}) h.put(f, v.get(fs::FECHA));
    h.put(nu::ANO_FACT(1), v.get(fs::FECHA_ANO));
    h.put(nu::MES_FACT(1), v.get(fs::FECHA_MES));
    h.set(nu::VLR_FACT(1), net_total(v));
    h.put(nu::OPER_NUM, v.get(fs::OPER_ELAB));
  }

  std::string party_name(const Record& v) {
    terceros.rec.clear();
    terceros.rec.set(rec::terceros::NIT, v.num(fs::NIT));
    return terceros.read() ? terceros.rec.str(rec::terceros::NOMBRE) : std::string(50, ' ');
  }

  // The surnames and a given name (the second when the first is blank),
  // composed over forty "*" (header-patient-name.h).
  std::string patient_name(const Record& v) {
    if (!pacientes.read_by_key(v.get(fs::ID_HISTORIA))) pacientes.rec.initialize();
    const Record& p = pacientes.rec;
    return header_patient_name(p.get(pa::_1ER_APEL), p.get(pa::_2DO_APEL),
                               header_given_name(p.get(pa::_1ER_NOM), p.get(pa::_2DO_NOM)));
  }

  // The voucher's net total (the rate carries from one line to the next and
  // from one voucher to the next, as the company's tax classes say).
  Decimal net_total(const Record& v) {
    const Record& company = req.company();
    const bool included = company.get(us::IVA_INCLUIDO) == "S";
    Decimal base = Decimal::whole(0);
    Decimal bases[3] = {Decimal(0, 2), Decimal(0, 2), Decimal(0, 2)};
    for (int n = 1; n <= repair::kRepairLines; ++n) {
      char tax_class = ' ';
      if (maestro.read_by_key("0" + v.str(fs::ART(n)))) tax_class = maestro.rec.get(rec::maesart::ART_IVA)[0];
      if (tax_class == '0') rate_ = 0;
      if (tax_class >= '1' && tax_class <= '3') rate_ = company.num(us::TARIFA_IVA(tax_class - '0')).to_int();
      Decimal value = v.num(fs::VLR(n));
      if (included) {
        Decimal q = Decimal::divide(value, Decimal::whole(100 + rate_), 3);
        value = (q * Decimal::whole(100)).rescaled(2);
      }
      base = kept_in(base + value, 12, 0);
      if (tax_class >= '1' && tax_class <= '3') bases[tax_class - '1'] = kept_in(bases[tax_class - '1'] + value, 11, 2);
    }
    Decimal tax(0, 3);
    for (int k = 1; k <= 3; ++k)
      tax = tax + Decimal::divide(bases[k - 1] * company.num(us::TARIFA_IVA(k)), Decimal::whole(100), 3);
    return kept_in(base + tax.rounded(2) - v.num(fs::VALOR_DES), 14, 2);
  }

  Request& req;
  File terceros, pacientes, maestro, numeracion;
  long long rate_ = 0;
};

JsonElement element(std::string_view voucher, std::string_view invoice) {
  return JsonElement().pair("COMPROBANTE", voucher, fs::LLAVE.width).pair("LLAVE_NUM", invoice, fs::FACTURA.width);
}

void work(Request& req) {
  repair::RepairRun run(req, kIdentifier, OpenMode::Input);
  Rebuild rebuild(req);
  rebuild.open();
  JsonList list(req, "COMPROBANTES");
  run.walk([&](Record& v) {
    if (v.get(fs::PREFIJO) != "E") return Step::Pass;
    rebuild.header_of(v);
    req.commit_writes();  // a failure further on leaves the headers written before it
    list.add(element(v.get(fs::LLAVE), v.get(fs::FACTURA)));
    return Step::Pass;
  });
  list.close(element("", ""));
  run.close();
  rebuild.close();
  req.end_list();
}

const Endpoint kBillFromVouchersRebuild{kIdentifier,
                                        {kSessionKey, kCompanyDir, kPathPiece},
                                        repair::kOwnRepairFrameCompany,
                                        work,
                                        {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_PACIENTES, &rec::MAESTRO_ARTICULOS,
                                         &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION},
                                        {answers::kList},
                                        "Writes or rewrites the prefix \"E\" invoice headers from their vouchers"};

}  // namespace

IPS_MODULE(kBillFromVouchersRebuild)
