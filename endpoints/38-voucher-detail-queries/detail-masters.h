// The master files both voucher detail answers read while they answer: the
// specialties, third parties, procedures, patients, invoice headers,
// professionals, agreements, cost centres and diagnoses, open for input in
// that order for the whole request, with the lookups and the totals both
// answers share.  Each answer adds the files of its own after them.
#pragma once

#include <string>
#include <string_view>

#include "endpoints/38-voucher-detail-queries/detail-texts.h"
#include "frame/endpoint.h"
#include "vocabulary/fixed.h"
#include "records/archivo-costo.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"

namespace ips::voucher_detail {

struct DetailMasters {
  File especialidades, terceros, cups, pacientes, numeracion, profesionales, tarifas, costos, enfermedades;

  // The third-party and patient files are named by the caller: the company
  // record's names, or an older build's files of its own.
  DetailMasters(Request& req, const NameField& third_party_file, const NameField& patient_file)
      : especialidades(req, rec::ARCHIVO_ESPECIALIDAD, req.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name)),
        terceros(req, rec::ARCHIVO_TERCEROS, third_party_file),
        cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name)),
        pacientes(req, rec::ARCHIVO_PACIENTES, patient_file),
        numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name)),
        tarifas(req, rec::ARCHIVO_TARIFAS, req.company_name(rec::ARCHIVO_TARIFAS.default_name)),
        costos(req, rec::ARCHIVO_COSTO, req.company_name(rec::ARCHIVO_COSTO.default_name)),
        enfermedades(req, rec::ARCHIVO_ENFERMEDAD, req.data_name(rec::ARCHIVO_ENFERMEDAD.default_name)) {}

  void open() {
    for (File* f : {&especialidades, &terceros, &cups, &pacientes, &numeracion, &profesionales, &tarifas, &costos,
                    &enfermedades})
      f->open_input();
  }

  // A professional's name, or the code and 40 blanks.
  std::string professional(std::string_view code) {
    std::string key = unsigned_image(code);
    if (profesionales.read_by_key(key)) return profesionales.rec.str(rec::profesionales::DESCRIP);
    return key + std::string(40, ' ');
  }
  // The patient's name, read into the patients' record area; a patient not
  // on file leaves the area initialized and gives `missing`.
  std::string patient(std::string_view id, const std::string& missing) {
    if (pacientes.read_by_key(id)) return pacientes.rec.str(rec::pacientes::NOMBRE);
    pacientes.rec.initialize();
    return missing;
  }
  // A specialty's description, or "ESPECIALIDAD NO EXISTE".
  std::string specialty(std::string_view code) {
    if (especialidades.read_by_key(code)) return especialidades.rec.str(rec::especialidad::DESCRIP_ESP);
    return "ESPECIALIDAD NO EXISTE";
  }
  // A diagnosis name; a code not on file gives `missing_width` blanks.
  std::string diagnosis(std::string_view code, size_t missing_width) {
    if (enfermedades.read_by_key("2" + fit(code, 4))) return enfermedades.rec.str(rec::enfermedad::NOMBRE);
    return std::string(missing_width, ' ');
  }
};

// A voucher's totals: the gross value in whole units at every addition of its
// first 30 lines; the total with the VAT, less the discount and the
// co-payment.
struct Totals {
  Decimal gross, vat, discount, copayment, total;
  explicit Totals(const Record& v) {
    namespace fs = rec::factura_servicios;
    gross = Decimal::whole(0);
    for (int n = 1; n <= fs::kItemLines; ++n) gross = nine_digit_units(gross + v.num(fs::VLR(n)));
    vat = v.num(fs::VLR_IVA);
    discount = read_signed(v.get(fs::VALOR_DES).data(), 14, 2);
    copayment = read_signed(v.get(fs::COPAGO_ESTIM).data(), 9, 0);
    total = gross + vat - discount - copayment;
  }
};

}  // namespace ips::voucher_detail
