// The invoice object of bill-status-report: 78 keys in their fixed order,
// every value a JSON string of its own width, sent as three lines (up to
// "ACTIVIDAD", up to "TIPOID_PACI", from "ANEXOS" to the closing brace and
// its separator).  A fresh object holds the starting values: blanks, the
// zero dates and numbers, " 000" as age.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "endpoints/shared/slot-text.h"
#include "vocabulary/fixed.h"

namespace ips::bill_status {

enum Key {
  LLAVE, CONVENIO, ESTADO, NIT, DESCRIP, NOMBRE_PACIENTE, ID_PACIENTE, HABITACION, ENVIO, FECHA_ING, FECHA_RET,
  FECHA_PRE, FECHA_ENV, FECHA_ABON, CONTRATO, OPER, OPER_MOD, OPER_BLOQ, FECHA_BLOQ, CODIGO_SERHO, SERVICIO, DIRECC,
  TEL, COD_CIU, CIUDAD, POLIZA, FACT_CAPIT, COSTO, VLR_BRUTO, VLR_COPAGOS, VLR_ABONOS, VLR_GLOSAS, VLR_NOTAS,
  COPAGO_EST, PORC_COPAGO, CONT_CNCAP, NRO_AUTORI, ACTIVIDAD, NOMBRE_ACT, TIPO_FACTU, OBSERV, MYT, TIPO_PACI,
  DOCUM_ARMA, FECHA_ARMA, ENVIO_FURIPS, SEG_RIPS, FECHA_CRE, VLR_AJUSCAP, OPER_MOV, CANT_CL0, CANT_CL1, CANT_CL2,
  CANT_CL3, CANT_CL4, CANT_CL5, CANT_CL7, EDAD_PACI, SEXO, DIAG_FACT, READICADO_EXTER, VLR_NETO, VLR_RECIB,
  VLR_RADICADO, VLR_NORADICADO, FECHA_ABON_RECIBO, FECHA_ENTRE, ESTA_ENTRE, NOM_ENF, TIPOID_PACI, ANEXOS, CUFE,
  ESTADOELEC, LISTRIPS, NOTA_CREDITO, VALOR_CREDITO, DESCRIPZONA_TER, FECHA_RAD_ELEC, kKeys
};

struct KeyForm {
  const char* name;
  size_t width;
  const char* start = "";  // the starting value (blank when empty)
  size_t lead = 0;         // blanks of the key's fixed text ahead of the value
};

inline constexpr std::array<KeyForm, kKeys> kForms{{
    {"LLAVE", 17, "           000000"}, {"CONVENIO", 2}, {"ESTADO", 4}, {"NIT", 10, "0000000000"},
    {"DESCRIP", 40}, {"NOMBRE_PACIENTE", 55}, {"ID_PACIENTE", 15}, {"HABITACION", 4}, {"ENVIO", 6},
    {"FECHA_ING", 8, "00000000"}, {"FECHA_RET", 8, "00000000"}, {"FECHA_PRE", 8, "00000000"},
    {"FECHA_ENV", 8, "00000000"}, {"FECHA_ABON", 8, "00000000"}, {"CONTRATO", 20}, {"OPER", 4}, {"OPER_MOD", 4},
    {"OPER_BLOQ", 4}, {"FECHA_BLOQ", 8, "00000000"}, {"CODIGO_SERHO", 2, "00"}, {"SERVICIO", 20}, {"DIRECC", 30},
    {"TEL", 10}, {"COD_CIU", 5}, {"CIUDAD", 16}, {"POLIZA", 30}, {"FACT_CAPIT", 7, " 000000"}, {"COSTO", 2},
    {"VLR_BRUTO", 13}, {"VLR_COPAGOS", 13}, {"VLR_ABONOS", 13}, {"VLR_GLOSAS", 13}, {"VLR_NOTAS", 13},
    {"COPAGO_EST", 13}, {"PORC_COPAGO", 5}, {"CONT_CNCAP", 4}, {"NRO_AUTORI", 15}, {"ACTIVIDAD", 2},
    {"NOMBRE_ACT", 30, "", 2}, {"TIPO_FACTU", 3}, {"OBSERV", 220}, {"MYT", 2}, {"TIPO_PACI", 10},
    {"DOCUM_ARMA", 6, "000000"}, {"FECHA_ARMA", 8, "00000000"}, {"ENVIO_FURIPS", 6, "000000"}, {"SEG_RIPS", 1},
    {"FECHA_CRE", 6}, {"VLR_AJUSCAP", 13}, {"OPER_MOV", 4}, {"CANT_CL0", 7}, {"CANT_CL1", 7}, {"CANT_CL2", 7},
    {"CANT_CL3", 7}, {"CANT_CL4", 7}, {"CANT_CL5", 7}, {"CANT_CL7", 7}, {"EDAD_PACI", 4, " 000"}, {"SEXO", 1},
    {"DIAG_FACT", 4}, {"READICADO_EXTER", 15}, {"VLR_NETO", 13}, {"VLR_RECIB", 13}, {"VLR_RADICADO", 13},
    {"VLR_NORADICADO", 13}, {"FECHA_ABON", 8, "00000000"}, {"FECHA_ENTRE", 15}, {"ESTA_ENTRE", 25, "", 1},
    {"NOM_ENF", 40}, {"TIPOID_PACI", 2}, {"ANEXOS", 180}, {"CUFE", 127}, {"ESTADOELEC", 2}, {"LISTRIPS", 2, "", 2},
    {"NOTA_CREDITO", 7}, {"VALOR_CREDITO", 16}, {"DESCRIPZONA_TER", 30}, {"FECHA_RAD_ELEC", 8, "00000000"},
}};

class Object {
 public:
  Object() {
    for (size_t k = 0; k < kKeys; ++k) values_[k] = fit(kForms[k].start, kForms[k].width);
  }
  // The value of `k`, cut or blank-padded to its width.
  void set(Key k, std::string_view value) { values_[k] = fit(value, kForms[k].width); }
  const std::string& get(Key k) const { return values_[k]; }

  // The three lines, the last ending with its closing brace and `separator`.
  std::array<std::string, 3> lines(char separator) const {
    std::array<std::string, 3> out;
    out[0] = "{";
    for (size_t k = 0; k < kKeys; ++k) {
      std::string& line = out[k <= ACTIVIDAD ? 0 : k <= TIPOID_PACI ? 1 : 2];
      line += "\"";
      line += kForms[k].name;
      line += "\":\"";
      line += std::string(kForms[k].lead, ' ');
      if (!values_[k].empty() && static_cast<unsigned char>(values_[k].back()) == 0xC3) {
        std::string slot = values_[k];  // a letter the slot may have cut: see blank_cut_letter
        blank_cut_letter(slot);
        line += slot;
      } else {
        line += values_[k];
      }
      line += "\"";
      if (k + 1 < kKeys) line += ",";
    }
    out[2] += "}";
    out[2] += separator;
    return out;
  }

 private:
  std::array<std::string, kKeys> values_;
};

}  // namespace ips::bill_status
