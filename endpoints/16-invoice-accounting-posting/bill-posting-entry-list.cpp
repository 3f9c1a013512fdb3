// bill-posting-entry-list: posts one hospital or SOAT invoice to the journal
// under the second account scheme and answers the "MOVIMIENTO" list, one
// element per voucher posted (routines/postings/invoice-posting.h tells the road).
//
// "datosh": session key, company directory, path piece (the folder of the
// journal and its control record below the company directory), invoice key,
// operator code.  A missing web configuration is not created: its "35" is
// the file's error answer.
#include "frame/endpoint.h"
#include "routines/postings/invoice-posting.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"

const ips::Endpoint kBillPostingEntryList{
    "bill-posting-entry-list",
    {ips::kSessionKey, ips::kCompanyDir, ips::kPathPiece, {"invoice-key", 7}, {"operator", 4}},
    ips::frames::current({.company_record = true}),
    ips::invoice_posting::bill_posting_entry_list_endpoint,
    {&ips::rec::ARCHIVO_USUARIOS, &ips::rec::REGCONT, &ips::rec::MAESTRO_ARTICULOS, &ips::rec::ARCHIVO_TABLAS,
     &ips::rec::ARCHIVO_CUPS, &ips::rec::ARCHIVO_TERCEROS, &ips::rec::ARCHIVO_NUMERACION, &ips::rec::ARCHIVO_GR_SER,
     &ips::rec::ARCHIVO_ESPECIALIDAD, &ips::rec::ARCHIVO_PROFESIONALES, &ips::rec::ARCHIVO_MAESTROS,
     &ips::rec::ARCHIVO_TARIFAS, &ips::rec::MOVIMIENTO_DIARIO, &ips::rec::FACTURA_SERVICIOS,
     &ips::rec::ARCHIVO_RESTRICCION},
    {ips::answers::kList},
    "Posts a hospital or SOAT invoice under the second account scheme and lists the entries"};
IPS_MODULE(kBillPostingEntryList)
