// voucher-entry-support: the back end of the service voucher entry screen.
// The screen calls it once for each small job, named by the option code
// (item 4): a catalogue record for a code just typed, the data of an
// agreement, an authorization, a package or a voucher, the check of a
// procedure line, or a small change to a voucher.  Each job ends with its
// JSON lines on the list page, or with the error page alone.
//
//   "1" care statistics of a voucher       "B" pharmacy batch and its article
//   "2" tariff agreement with its tables   "C" specialty and procedure check
//   "3" third party                        "D" cost centre
//   "4" health authorization               "E" diagnosis
//   "5" professional                       "F" procedure
//   "6" article by bar code                "G" chronic condition
//   "7" article                            "H" capitation group
//   "8" service price of a procedure line  "I" empty a voucher, with a note
//   "9" warehouse location                 "J" voucher against its invoice's month
//   "A" inventory group                    "K" care package contents
//
// Any other code, a blank or a lower-case letter included, runs "1".
#include <utility>

#include "endpoints/11-service-voucher-capture/entry-support.h"
#include "records/archivo-costo.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-especialidad-cup.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-cap.h"
#include "records/archivo-grupos.h"
#include "records/archivo-localizacion.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-nombre-tar.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-paquete-integ.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/autorizaciones-salud.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/patologias-cronicas.h"

namespace ips::entry {

std::string amount_15(const Decimal& v) { return edit(v.abs(), "Z(12).ZZ"); }

std::string procedure_line(const ProcedureObject& p) {
  JsonElement e;
  e.pair("DESCRIPCION", p.descripcion, 30)
      .pair("GRSER", p.grser, 2)
      .pair("MONTO", p.monto, 15)
      .pair("FORMALIQ", p.formaliq, 1)
      .pair("INCREMEN", p.incremen, 1)
      .pair("NIVEL", p.nivel, 1)
      .pair("CIS", p.cis, 1)
      .pair("OCULTAR", p.ocultar, 1)
      .pair("SEXO", p.sexo, 1)
      .pair("UNIDADEDAD", p.unidadedad, 1)
      .pair("EDADMIN", p.edadmin, 3)
      .pair("EDADMAX", p.edadmax, 3)
      .pair("CODTAB", p.codtab, 3)
      .pair("CDSER", p.cdser, 10)
      .pair("LLAVETIPO", p.llavetipo, 3)
      .pair("CODPAQINT", p.codpaqint, 10)
      .pair("DATOSSEP", "", 12)
      .pair("DIV2", p.div2, 2)
      .pair("DIVISION", p.division, 2)
      .pair("DIAGN", p.diagn, 1)
      .pair("COPAGOMOD", p.copagomod, 1)
      .pair("DESCRIPCUP", p.descripcup, 80)
      .pair("CODSER", p.codser, 13);
  return e.closed();
}

namespace {

using Handler = void (*)(Request&);
constexpr std::pair<char, Handler> kOptions[] = {{'1', care_statistics},
                                                 {'2', tariff_agreement},
                                                 {'3', third_party},
                                                 {'4', authorization},
                                                 {'5', professional},
                                                 {'6', bar_code},
                                                 {'7', article},
                                                 {'8', service_price},
                                                 {'9', location},
                                                 {'A', inventory_group},
                                                 {'B', pharmacy_batch},
                                                 {'C', specialty_check},
                                                 {'D', cost_centre},
                                                 {'E', diagnosis},
                                                 {'F', procedure},
                                                 {'G', chronic_condition},
                                                 {'H', capitation_group},
                                                 {'I', empty_voucher},
                                                 {'J', invoice_month_check},
                                                 {'K', care_package}};

void work(Request& req) {
  const char code = req.item(kOption.name)[0];
  for (auto [c, handler] : kOptions)
    if (c == code) return handler(req);
  care_statistics(req);
}

const Endpoint kVoucherEntrySupport{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece,  kOption,   kVoucherKey, kCode2, kThirdParty, kProfessional,
     kCode15,     kCode18,     kPatient,    kAge,      kInvoice,    kCode3, kCode5,      kInventoryGroup,
     kBatch,      kSpecialty,  kCostCentre, kOperator, kNote,       kDate},
    frames::kCompanyCreatedVali,
    work,
    {&rec::ARCHIVO_TABLAS, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_NUMERACION,
     &rec::ARCHIVO_ENFERMEDAD, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_NOMBRE_TAR,
     &rec::ARCHIVO_COSTO, &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_TERCEROS, &rec::AUTORIZACIONES_SALUD,
     &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_LOTE_FARM, &rec::ARCHIVO_LOCALIZACION, &rec::ARCHIVO_GRUPOS,
     &rec::PATOLOGIAS_CRONICAS, &rec::ARCHIVO_GR_CAP, &rec::ARCHIVO_PAQUETE_INTEG, &rec::ARCHIVO_ESPECIALIDAD,
     &rec::ARCHIVO_ESPEC_CUP},
    {answers::kList},
    "Serves the service-voucher entry screen: lookups, prices, checks and updates"};

}  // namespace
}  // namespace ips::entry

IPS_MODULE(ips::entry::kVoucherEntrySupport)
