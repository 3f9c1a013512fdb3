// Demo records of the service catalogue tables: a few specialties and the
// specialties allowed for three procedures, two capitation groups, the
// hospital services, the care units of the company, a file of blocked
// procedures to import, and the company as the older screens reach it
// (through the share "ZLT$"), whose care units are created by its first list.
#include <tuple>

#include "platform/files/record_file.h"
#include "records/archivo-costo.h"
#include "records/archivo-especialidad-cup.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-cap.h"
#include "records/archivo-serv-hosp.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/archivo-usuarios.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {

struct Entry {
  const char* procedure;
  const char* slots;  // three characters a slot, from slot 1
  const char* sexo;
  const char* atiende;
  const char* pyp;
  int tip_proc;
  int finalidad;
};

void service_tables(Writer& w) {
  for (auto [code, name, cost] : {std::tuple{"001", "MEDICINA GENERAL", "0002"},
                                  std::tuple{"002", "PEDIATRIA", "0002"},
                                  std::tuple{"003", "RADIOLOGIA E IMAGENES DIAGNOSTICAS", "0001"},
                                  std::tuple{"004", "BACTERIOLOGIA", "0003"}}) {
    Record r(rec::ARCHIVO_ESPECIALIDAD);
    r.put(rec::especialidad::COD_ESP, code);
    r.put(rec::especialidad::DESCRIP_ESP, name);
    r.put(rec::especialidad::COSTO, cost);
    w.put(Writer::data(rec::ARCHIVO_ESPECIALIDAD.default_name), rec::ARCHIVO_ESPECIALIDAD, r);
  }
  namespace e = rec::espec_cup;
  for (Entry x : {Entry{"871121", "003", "A", "S", "N", 2, 10}, Entry{"890201", "001002", "A", "S", "S", 1, 10},
                  Entry{"902210", "   004", "A", "N", "N", 3, 15}}) {
    Record r(rec::ARCHIVO_ESPEC_CUP);
    r.initialize();
    r.put(e::CODIGO, x.procedure);
    r.put(e::TAB_ESPECCUPS, x.slots);
    r.put(e::OPER, kOperator);
    r.put(e::FECHA, "20240115");
    r.put(e::SEXO, x.sexo);
    r.put(e::ATIENDE, x.atiende);
    r.put(e::PYP, x.pyp);
    r.set(e::TIP_PROC, x.tip_proc);
    r.set(e::FINALIDAD, x.finalidad);
    w.put(Writer::data(rec::ARCHIVO_ESPEC_CUP.default_name), rec::ARCHIVO_ESPEC_CUP, r);
  }

  for (auto [code, name, marks] : {std::tuple{"01", "CAPITA SUBSIDIADO", "SSSNSNSS"},
                                   std::tuple{"02", "CAPITA PROMOCION", "NNNNSNSN"}}) {
    Record r(rec::ARCHIVO_GR_CAP);
    r.put(rec::gr_cap::CODIGO, code);
    r.put(rec::gr_cap::DESCRIP, name);
    for (int i = 0; i < 8; ++i) r.put(rec::gr_cap::kKinds[i], std::string(1, marks[i]));
    w.put(Writer::company(rec::ARCHIVO_GR_CAP.default_name), rec::ARCHIVO_GR_CAP, r);
  }

  for (auto [code, name] : {std::pair{1, "URGENCIAS ADULTOS"}, std::pair{2, "HOSPITALIZACION GENERAL"},
                            std::pair{5, "SALAS DE CIRUGIA"}}) {
    Record r(rec::ARCHIVO_SERV_HOSP);
    r.set(rec::serv_hosp::CODIGO, code);
    r.put(rec::serv_hosp::NOMBRE, name);
    w.put(Writer::data(rec::ARCHIVO_SERV_HOSP.default_name), rec::ARCHIVO_SERV_HOSP, r);
  }

  namespace u = rec::unid_serv;
  for (const u::DefaultUnit& d : u::kDefaultUnits) {
    Record r(rec::ARCHIVO_UNID_SERV);
    r.initialize();
    r.put(u::CODIGO, d.code);
    r.put(u::DESCRIP, d.description);
    r.put(u::ESTADO, std::string_view(d.code) <= "05" ? u::kActive : u::kDefaultState);
    if (std::string_view(d.code) == "02") {
      r.put(u::LIMITE_MIN, "A000");
      r.put(u::LIMITE_MAX, "A120");
      r.put(u::CENCOS, "0002");
    }
    w.put(Writer::company(rec::ARCHIVO_UNID_SERV.default_name), rec::ARCHIVO_UNID_SERV, r);
  }

  // A file of blocked procedures: two lines on file, one naming a third
  // party the company does not have.
  Record third(rec::ARCHIVO_TERCEROS);
  third.initialize();
  third.set(rec::terceros::NIT, 860002183LL);
  third.put(rec::terceros::NOMBRE, "ASEGURADORA DEMO SA");
  w.put(Writer::company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, third);
  const Layout plano{"ARCHIVO-PLANO", Organization::LineSequential, 300, {}, {}, ""};
  const std::string blocked = "C:\\ZELTRIO\\BLOQUEADOS.TXT";
  if (!files::file_exists(blocked)) {
    for (const char* line : {"860.002.183;890301;", "800130907,881201,", "999999999,890201,"})
      w.put(blocked, plano, line);
  }

  // The company as the older screens name it: "\\DEMO\ZLT$\EMPRESA\".
  const std::string older = std::string("\\\\DEMO\\ZLT$\\") + kCompany;
  Record c(rec::ARCHIVO_USUARIOS);
  c.initialize();
  c.put(rec::usuarios::LLAVE, "CLINICA DEMO IPS");
  c.set(rec::usuarios::NIT, 900123456LL);
  w.put(older + rec::ARCHIVO_USUARIOS.default_name, rec::ARCHIVO_USUARIOS, c);
  for (auto [code, name] : {std::pair{"0001", "IMAGENOLOGIA"}, std::pair{"0002", "CONSULTA EXTERNA"}}) {
    Record r(rec::ARCHIVO_COSTO);
    r.put(rec::costo::CODIGO, code);
    r.put(rec::costo::NOMBRE, name);
    r.put(rec::costo::DESCRIPCION, std::string("CENTRO DE COSTO ") + name);
    w.put(older + rec::ARCHIVO_COSTO.default_name, rec::ARCHIVO_COSTO, r);
  }
}

}  // namespace
IPS_DEMO_STEP("08-service-tables", service_tables);
}  // namespace ips::demo
