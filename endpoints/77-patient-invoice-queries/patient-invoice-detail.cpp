// patient-invoice-detail: every voucher of one patient in the eight slot
// files of a voucher kind (1 or other: "KQ-FACSA-", 2 "KQ-FACEX-", 3
// "KQ-FACRI-") as one nested document: {"FACTURAS":[{"NOMBRE_PACI":...,
// "TABLA":[ one object per voucher with its lines in "TABLA_ARTICULOS",
// then a blank voucher ]}]}.  A voucher whose first line is blank is passed
// over (before the patient test); its lines end at the first empty one.
// Drug lines are described from the article master, the others from the
// procedure catalogue.  A patient without vouchers is the error "KQ-1" /
// "PACIENTE NO TIENE FACTURAS".  Stored values go out by the JSON value
// rule.  Reads only.
#include <string>

#include "endpoints/77-patient-invoice-queries/slot-scan.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-cups.h"
#include "records/archivo-terceros.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

// "-" or a blank, then twelve integer positions, "." and two decimals;
// blank when zero.
std::string amount(const Decimal& v) {
  return v.is_zero() ? std::string(16, ' ') : (v.negative() ? "-" : " ") + edited_amount(v, 12);
}

std::string doctor(File& terceros, const Record& v) {
  const Decimal code = v.num(v.get(fs::CL) == "1" ? fs::MED_CIR : fs::MED_OTR);
  if (code.is_zero()) return "";
  const std::string key = digits(static_cast<long long>(code.to_int()), 10);
  return terceros.read_by_key(key) ? terceros.rec.str(rec::terceros::NOMBRE) : key;
}

// The voucher's object up to its lines: blank values for the closing one.
std::string head(const Record* v, const std::string& medico) {
  JsonElement e;
  e.pair("LLAVE", v ? v->get(fs::LLAVE) : "", 9)
      .pair("SUC", v ? v->get(fs::SUC) : "", 2)
      .pair("UND", v ? v->get(fs::UNSERV) : "", 2)
      .pair("NRO_FACT", v ? edit(v->num(fs::NRO), "ZZZ,ZZZ") : "", 7)
      .pair("FECHA", v ? slot_scan::month_display(v->get(fs::FECHA), true) : "", 11)
      .pair("CUENTA", v ? v->get(fs::FACTURA) : "", 7)
      .pair("CLASE", v ? slot_scan::class_label(v->get(fs::CL)[0], "P.Y.P.") : "", 6)
      .pair("MEDICO", medico, 30)
      .pair("DIAGNOSTICO_1", v ? v->get(fs::COD_DIAG_ESTAD(1)) : "", 4)
      .pair("DIAGNOSTICO_2", v ? v->get(fs::COD_DIAG_ESTAD(2)) : "", 4);
  for (int n = 1; n <= 6; ++n) e.pair(n == 1 ? "ARTICULO" : "ARTICULO" + std::to_string(n), v ? v->get(fs::ART(n)) : "", 17);
  e.pair("COPAGO", v ? v->get(fs::COPAGO_ESTIM) : "", 9)
      .pair("FINALID", v ? v->get(fs::FINALID_ESTAD) : "", 2)
      .pair("EMBAR", v ? v->get(fs::EMBAR_ESTAD) : "", 1);
  return e.pairs() + ",\"TABLA_ARTICULOS\":[";
}

std::string description(File& articulos, File& cups, const Record& v, int n) {
  if (v.get(fs::CL) == "0")
    return articulos.read_by_key("0" + v.str(fs::ART(n))) ? articulos.rec.str(rec::maesart::ART_DESCRIPCION)
                                                           : "ARTICULO NO ENCONTRADO";
  return cups.read_by_key(v.get(fs::ART(n)).substr(0, 12)) ? cups.rec.str(rec::cups::DESCRIP).substr(0, 50)
                                                            : "CUP NO ENCONTRADO";
}

void work(Request& req) {
  const std::string_view patient = req.item("patient");
  const int kind = static_cast<int>(req.item_number("kind") % 10);
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  File articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  terceros.open_input();
  cups.open_input();
  articulos.open_input();
  JsonList list = JsonList::opened_with(req, "{\"FACTURAS\":[");
  list.send("{\"NOMBRE_PACI\":\"" + std::string(30, ' ') + "\",\"TABLA\":[");
  const bool any = slot_scan::walk(req, slot_scan::file_type_of_kind(kind), slot_scan::kPatientKey, patient,
                                   [&](Record& v) {
                                     if (is_blank(v.get(fs::ART(1)))) return true;
                                     if (v.get(fs::ID_HISTORIA) != patient) return false;
                                     list.send(head(&v, doctor(terceros, v)));
                                     for (int n = 1; n <= fs::kLines; ++n) {
                                       if (n > 1) {
                                         if (is_unwritten(v.get(fs::ART(n)))) break;
                                         list.send(",");
                                       }
                                       JsonElement line;
                                       line.pair("CODIGO", v.get(fs::ART(n)), 17)
                                           .pair("DESCRIPCION", description(articulos, cups, v, n), 50)
                                           .pair("CANTIDAD", amount(v.num(fs::CANT(n))), 16)
                                           .pair("VALOR", amount(v.num(fs::VLR(n))), 16);
                                       list.send(line.closed());
                                     }
                                     list.send("]");
                                     list.send("},");
                                     return true;
                                   });
  if (!any) req.fail_kq1("PACIENTE NO TIENE FACTURAS");
  list.send(head(nullptr, ""));
  list.send("]}]}]}");
  terceros.close();
  cups.close();
  articulos.close();
  req.end_list();
}

const Endpoint kPatientInvoiceDetail{"patient-invoice-detail",
                                     {kSessionKey, kCompanyDir, kPathPiece, {"patient", 15}, {"kind", 1, true}},
                                     frames::kSessionEqualCompanyUpdatedKq2,
                                     work,
                                     {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_CUPS,
                                      &rec::MAESTRO_ARTICULOS},
                                     {answers::kList},
                                     "Lists everything billed to one patient, voucher by voucher, line by line"};

}  // namespace

IPS_MODULE(kPatientInvoiceDetail)
