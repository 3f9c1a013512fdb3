// Demo records of the service voucher capture: the voucher files of classes
// 0 to 9, two stored vouchers (class 1, with lines, diagnoses and payments),
// and what the voucher entry screen asks for: diagnoses, inventory groups,
// warehouse locations, an article with its bar code and pharmacy batch, a
// care package, a health authorization and the invoice of the vouchers with
// its monthly value.
#include <string>
#include <tuple>

#include "vocabulary/fixed.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-grupos.h"
#include "records/archivo-localizacion.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-paquete-integ.h"
#include "records/autorizaciones-salud.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "tools/ips-data/demo-voucher.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {
namespace fs = rec::factura_servicios;

// A voucher as the save stores it, with its statistics filled in.
Record voucher(std::string_view key, std::string_view date, std::string_view invoice, std::string_view patient) {
  Record v = demo_voucher(key, date, invoice, patient);
  // One date serves as both the admission and the elaboration date. The hours are fixed, with
  // attention at 0915 before the writing of the voucher at 0930.
  v.put(fs::FECHA_ING_ESTAD, date);
  v.put(fs::OPER_ELAB, kOperator);
  v.put(fs::FECHA_ELAB, date);
  v.put(fs::HORA_ELAB, "0930");
  v.put(fs::HORA_ATEN_ESTAD, "0915");
  v.put(fs::TARIF, "IS");
  return v;
}

void vouchers(Writer& w) {
  // The key only serves to find the file of each class, and no voucher is stored under it: '1'
  // gives 011000000. Both vouchers below have keys that start with 011, so they go to the file
  // made for class 1.
  for (char c = '0'; c <= '9'; ++c) {
    std::string key = std::string("01") + c + "000000";
    w.create(Writer::company(voucher_file_relative(key)), rec::FACTURA_SERVICIOS);
  }

  // This is the full voucher, with two lines, two diagnoses and a payment. Its patient is the one
  // named by the header of invoice P000500 and by authorization AUT000001 in entry_catalogues.
  Record a = voucher("011000001", "20240310", "P000500", "1012345678");
  a.put(fs::ALM(1), "SIN01");
  a.put(fs::ART(1), "890201");
  // The second argument of Decimal is the number of decimals, so 100 is a quantity of 1.00 and the
  // 3500000 below is 35000.00, the value the authorization gives for the same procedure.
  a.set(fs::CANT(1), Decimal(100, 2));
  a.set(fs::VLR(1), Decimal(3500000, 2));
  a.put(fs::ALM(2), "FAR01");
  a.put(fs::ART(2), "PO0000000000101");
  a.set(fs::CANT(2), Decimal(1000, 2));
  a.set(fs::VLR(2), Decimal(1250050, 2));
  a.set(fs::VLR_IVA, Decimal(237500, 2));
  a.set(fs::VALOR_DES, Decimal(50000, 2));
  // The amount goes in as text, zero-filled to nine digits, unlike the amounts stored with set.
  a.put(fs::COPAGO_ESTIM, "000003000");
  a.put(fs::TRIAGE_ESTAD, "3");
  a.put(fs::ESTAD_SAL_ESTAD, "1");
  a.put(fs::FINALID_ESTAD, "10");
  a.put(fs::CAUSA_ESTAD, "13");
  a.put(fs::COD_DIAG_ESTAD(1), "J069");
  a.put(fs::COD_DIAG_ESTAD(2), "R509");
  a.put(fs::TIP_DIAG_ESTAD, "1");
  a.put(fs::REPETID_ESTAD, "N");
  // The text holds a comma and double quotes, so code that writes it to a delimited or quoted
  // format has to escape them.
  a.put(fs::MOTIVO_CONSUL_RIPS, "FIEBRE Y TOS DE TRES DIAS, \"MALESTAR GENERAL\"");
  a.put(fs::DETALLE, "CONSULTA Y ACETAMINOFEN");
  a.put(fs::FECHA_ABON_SALUD(1), "202403");
  // LOTE and COMP joined, R1 and 000045, give the SECUENCIA R1000045 of the authorization's
  // payment, which also has the month 202403.
  a.put(fs::LOTE_ABON_SALUD(1), "R1");
  a.put(fs::COMP_ABON_SALUD(1), "000045");
  a.put(fs::ITEM_ABON_SALUD(1), "001");
  a.set(fs::VLR_ABON_SALUD(1), Decimal(1000000, 2));
  w.put(Writer::company(voucher_file_relative("011000001")), rec::FACTURA_SERVICIOS, a);

  // The sparse counterpart has one line, one diagnosis and no payment. It shares invoice P000500
  // with the first voucher but has another patient, so an invoice number alone does not determine
  // the patient.
  Record b = voucher("011000002", "20240312", "P000500", "52987654");
  b.put(fs::ALM(1), "SIN01");
  b.put(fs::ART(1), "902210");
  b.set(fs::CANT(1), Decimal(100, 2));
  b.set(fs::VLR(1), Decimal(880000, 2));
  b.put(fs::COD_DIAG_ESTAD(1), "D649");
  w.put(Writer::company(voucher_file_relative("011000002")), rec::FACTURA_SERVICIOS, b);
}

// The catalogues of the voucher entry screen.
void entry_catalogues(Writer& w) {
  namespace d = rec::enfermedad;
  // The stored key comes from key_of, not from the bare code, so a lookup has to build it the same
  // way. The first three codes are the diagnoses of the two vouchers; N979 is on neither and is
  // the only one with sex F.
  for (auto [code, name, sex] :
       {std::tuple{"J069", "RINOFARINGITIS AGUDA", "A"}, std::tuple{"R509", "FIEBRE NO ESPECIFICADA", "A"},
        std::tuple{"D649", "ANEMIA DE TIPO NO ESPECIFICADO", "A"},
        std::tuple{"N979", "INFERTILIDAD FEMENINA NO ESPECIFICADA", "F"}}) {
    Record r(rec::ARCHIVO_ENFERMEDAD);
    r.initialize();
    r.put(d::LLAVE, d::key_of(code));
    r.put(d::NOMBRE, name);
    r.put(d::SEXO, sex);
    r.put(d::UNID_EDAD, "A");
    r.set(d::EDAD_MAX, 120);
    w.put(Writer::data(rec::ARCHIVO_ENFERMEDAD.default_name), rec::ARCHIVO_ENFERMEDAD, r);
  }
  // The keys are the first three characters of an article code: 0PO is the group of the article
  // below. One group has OPC_LOTE "S" and the other "N", so both settings occur. INICIO takes six
  // digits, not the eight of the voucher dates.
  for (auto [key, name, batch, start] : {std::tuple{"0PO", "MEDICAMENTOS POS", "S", "240101"},
                                         std::tuple{"0MQ", "MATERIAL QUIRURGICO", "N", "230601"}}) {
    Record r(rec::ARCHIVO_GRUPOS);
    r.initialize();
    r.put(rec::grupos::LLAVE, key);
    r.put(rec::grupos::DESCRIP, name);
    r.put(rec::grupos::OPC_LOTE, batch);
    r.put(rec::grupos::INICIO, start);
    w.put(Writer::company(rec::ARCHIVO_GRUPOS.default_name), rec::ARCHIVO_GRUPOS, r);
  }
  // The three rows cover a blank, an "S" and an "N" in RESTRIC. The vouchers and the authorization
  // use FAR01 and SIN01, so those codes have to stay.
  for (auto [code, name, restric] :
       {std::tuple{"FAR01", "FARMACIA PRINCIPAL", " "}, std::tuple{"SIN01", "SERVICIOS SIN INVENTARIO", "S"},
        std::tuple{"BOD99", "BODEGA DE CUARENTENA", "N"}}) {
    Record r(rec::ARCHIVO_LOCALIZACION);
    r.initialize();
    r.put(rec::localizacion::COD, code);
    r.put(rec::localizacion::NOMBRE, name);
    r.put(rec::localizacion::RESTRIC, restric);
    w.put(Writer::company(rec::ARCHIVO_LOCALIZACION.default_name), rec::ARCHIVO_LOCALIZACION, r);
  }

  namespace m = rec::maesart;
  Record art(rec::MAESTRO_ARTICULOS);
  art.initialize();
  // The code is the group key 0PO followed by fifteen digits. The batch below repeats it in full,
  // while the package and the authorization give it without the leading 0.
  art.put(m::ART_CODIGO, "0PO000000000010101");
  art.put(m::ART_CODIGO_ALT, "7702026144524");
  art.put(m::ART_DESCRIPCION, "ACETAMINOFEN 500 MG X 10 TABLETAS");
  art.put(m::ART_REFERENCIA, "ACE500-10");
  art.put(m::ART_UNIDAD, "CAJA");
  // This value has one decimal, so 25 means 2.5; the amounts around it have two, so 450000 is
  // 4500.00.
  art.set(m::ART_AUTORET, Decimal(25, 1));
  art.set(m::ART_VLR_REFERENCIA, Decimal(450000, 2));
  art.put(m::ART_IVA, "0");
  art.set(m::ART_COSTO_ULTIMO, Decimal(312550, 2));
  art.set(m::ART_VLR_3, Decimal(330000, 2));
  art.put(m::ART_OTROS1, "VENTA LIBRE");
  art.put(m::ART_OTROS2, "CONSERVAR EN LUGAR \"FRESCO\" Y SECO");
  art.put(m::ART_OTROS4, "REGISTRO INVIMA 2019M-0001");
  art.set(m::ART_PRECIO_VENTA_1, Decimal(520000, 2));
  art.put(m::ART_HOMOLOGO, "N");
  w.put(Writer::company(rec::MAESTRO_ARTICULOS.default_name), rec::MAESTRO_ARTICULOS, art);

  namespace l = rec::lote_farm;
  Record lote(rec::ARCHIVO_LOTE_FARM);
  lote.initialize();
  lote.set(l::COD_LOTE, 101LL);
  lote.put(l::ARTICULO, "0PO000000000010101");
  lote.put(l::DESCRIP, "ACETAMINOFEN LOTE DE ENERO");
  lote.put(l::LABORATORIO, "LABORATORIOS DEMO S.A.");
  lote.put(l::LOTE, "L2024-0001");
  lote.set(l::ANO_MES, 202401LL);
  lote.put(l::PRODUCTO, "ACE500");
  w.put(Writer::company(rec::ARCHIVO_LOTE_FARM.default_name), rec::ARCHIVO_LOTE_FARM, lote);

  namespace p = rec::paquete;
  Record paq(rec::ARCHIVO_PAQUETE_INTEG);
  paq.initialize();
  paq.put(p::LLAVE, "PQ1PARTO0001");
  paq.put(p::OBSERVACION, "PARTO NORMAL SIN COMPLICACIONES");
  paq.set(p::VALOR, 1500000LL);
  struct Item {
    int type;
    const char* code;
    int quantity;
    const char* clase;
  };
  // The slots of the package count from 1, so i starts there and moves on after each item.
  int i = 1;
  // The items include awkward cases: 902210 has quantity 0, and 999999 has a blank CLASE and is a
  // code no other record of this step uses. Type 0 goes with the article and type 1 with the
  // procedures.
  for (Item x : {Item{1, "890201", 1, "S"}, Item{0, "PO000000000010101", 10, "N"}, Item{1, "902210", 0, "S"},
                 Item{1, "999999", 2, " "}}) {
    paq.set(p::TIPO(i), x.type);
    paq.put(p::ITEM_COD(i), x.code);
    paq.set(p::CANTIDAD(i), x.quantity);
    paq.put(p::CLASE(i), x.clase);
    ++i;
  }
  w.put(Writer::company(rec::ARCHIVO_PAQUETE_INTEG.default_name), rec::ARCHIVO_PAQUETE_INTEG, paq);

  namespace a = rec::autorizaciones;
  Record aut(rec::AUTORIZACIONES_SALUD);
  aut.initialize();
  aut.put(a::LLAVE, "AUT000001");
  aut.put(a::ID_PACIENTE, "1012345678");
  aut.put(a::COPAGO_ESTIM, "000005000");
  // This is professional 123 of step 09, zero-filled to ten digits because the field is put as
  // text.
  aut.put(a::MED_CIR, "0000000123");
  aut.put(a::ESPEC, "001");
  aut.put(a::ALMACEN(1), "FAR01");
  aut.put(a::ARTICULO(1), "PO000000000010101");
  aut.put(a::COD_LOTE(1), "L001");
  // The quantity is 10.50, so a reader that drops the decimals shows a different figure.
  aut.set(a::CANTIDAD(1), Decimal(1050, 2));
  aut.set(a::VALOR(1), Decimal::whole(150000));
  aut.put(a::ALMACEN(2), "SIN01");
  aut.put(a::ARTICULO(2), "890201");
  aut.set(a::CANTIDAD(2), Decimal(100, 2));
  aut.set(a::VALOR(2), Decimal::whole(35000));
  aut.put(a::FECHA_ABONO(1), "202403");
  aut.put(a::SECUENCIA(1), "R1000045");
  aut.set(a::VALOR_ABONO(1), Decimal::whole(20000));
  w.put(Writer::company(rec::AUTORIZACIONES_SALUD.default_name), rec::AUTORIZACIONES_SALUD, aut);

  namespace n = rec::numeracion;
  // The header carries the number both vouchers give as their invoice. Its first monthly entry is
  // March 2024, the month of both voucher dates, with a value of 50000.00.
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE, "P000500");
  h.put(n::ID_PACIENTE, "1012345678");
  h.put(n::NIVELCUPS_NUM, "1");
  h.put(n::CIS_NUM, "S");
  h.set(n::ANO_FACT(1), 2024);
  h.set(n::MES_FACT(1), 3);
  h.set(n::VLR_FACT(1), Decimal(5000000, 2));
  w.put(Writer::company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, h);
}

}  // namespace
// The vouchers and the catalogues are separate steps that write different files, and neither
// function reads what the other puts. They agree only through repeated codes, which have to be
// changed in both.
IPS_DEMO_STEP("11-vouchers", vouchers);
IPS_DEMO_STEP("11-vouchers-entry", entry_catalogues);
}  // namespace ips::demo
