// The lookup files both attended-patient exports read, each under its
// declared name in the company's or the data folder.  Each export adds its
// own files and opens them all in its own order.
#pragma once

#include "frame/frame.h"
#include "records/archivo-atc.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-entidades.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-etnias.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-paises-rips.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/maestro-articulos.h"

namespace ips::attended {

// Holds the lookup files as ready-made members, so that an export gets them by deriving from this
// struct and naming them directly. Constructing it only ties each File to the request, its layout
// and its name; opening, reading and closing are left to the deriving export. After a read, the
// record found stays in that member's rec, which the export's methods share until the next read of
// the same file.
struct LookupFiles {
  // Most names are a layout's default_name placed by company_name or data_name. Two differ:
  // terceros and pacientes take theirs from third_party_name and patient_name on the request. The
  // folder is chosen file by file, not by neighbourhood: etnias is a company file although it
  // stands between ocupaciones and especialidad, which are data files.
  explicit LookupFiles(Request& r)
      : numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        unidades(r, rec::ARCHIVO_UNID_SERV, r.company_name(rec::ARCHIVO_UNID_SERV.default_name)),
        profesionales(r, rec::ARCHIVO_PROFESIONALES, r.company_name(rec::ARCHIVO_PROFESIONALES.default_name)),
        nacimientos(r, rec::ARCHIVO_NACIMIENTOS, r.company_name(rec::ARCHIVO_NACIMIENTOS.default_name)),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        grupos(r, rec::ARCHIVO_GRUPOS, r.company_name(rec::ARCHIVO_GRUPOS.default_name)),
        gr_ser(r, rec::ARCHIVO_GR_SER, r.company_name(rec::ARCHIVO_GR_SER.default_name)),
        lotes(r, rec::ARCHIVO_LOTE_FARM, r.company_name(rec::ARCHIVO_LOTE_FARM.default_name)),
        paises(r, rec::ARCHIVO_PAISES_RIPS, r.data_name(rec::ARCHIVO_PAISES_RIPS.default_name)),
        atc(r, rec::ARCHIVO_ATC, r.data_name(rec::ARCHIVO_ATC.default_name)),
        cups(r, rec::ARCHIVO_CUPS, r.data_name(rec::ARCHIVO_CUPS.default_name)),
        entidades(r, rec::ARCHIVO_ENTIDADES, r.data_name(rec::ARCHIVO_ENTIDADES.default_name)),
        ciudades(r, rec::ARCHIVO_CIUDAD, r.data_name(rec::ARCHIVO_CIUDAD.default_name)),
        ocupaciones(r, rec::ARCHIVO_OCUPACIONES, r.data_name(rec::ARCHIVO_OCUPACIONES.default_name)),
        etnias(r, rec::ARCHIVO_ETNIAS, r.company_name(rec::ARCHIVO_ETNIAS.default_name)),
        especialidad(r, rec::ARCHIVO_ESPECIALIDAD, r.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name)),
        tarifas(r, rec::ARCHIVO_TARIFAS, r.company_name(rec::ARCHIVO_TARIFAS.default_name)),
        tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)) {}

  // C++ initialises members in this declaration order, whatever order the constructor lists them
  // in; both lists agree here and a new file belongs at the same place in both.
  File numeracion, terceros, pacientes, unidades, profesionales, nacimientos, articulos, grupos, gr_ser, lotes, paises,
      atc, cups, entidades, ciudades, ocupaciones, etnias, especialidad, tarifas, tablas;
};

}  // namespace ips::attended
