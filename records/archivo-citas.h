// ARCHIVO-CITAS: the appointment book, one 10402-byte record per booked slot
// of a professional's agenda, in a family of files under the data root
// ("PROG\DATOS\KQ-AGEND00.S19", or "KQ-AGEND" + a two-character agenda
// suffix + ".S19"), all of this one layout.
//
// The prime key is the appointment key: date, professional, patient, billing
// type, procedure and branch.  Alternate key 4 is the slot key: professional,
// date, hour and minute of the start.  Every alternate key allows duplicates,
// which come back in the order they were written.  Only the first 420 bytes
// carry fields (the record image that the appointment book builds from a
// request); bytes 420-10401 are blank in every record it writes.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace citas {
inline constexpr uint32_t kImageLength = 420;

inline constexpr Field LLAVE = text(0, 48, "LLAVE_CIT");
inline constexpr Field FECHA = unsigned_digits(0, 8, 0, "FECHA_CIT");
inline constexpr Field MEDICO = unsigned_digits(8, 10, 0, "MEDICO");
inline constexpr Field PACIENTE = text(18, 15, "PACI_CIT");
inline constexpr Field TIPO_FACT = text(33, 1, "TIPO_FACT");
inline constexpr Field CUP = text(34, 12, "CUP");
inline constexpr Field SUCURSAL = text(46, 2, "SUCUR_CIT");
// The key without its branch: the key of the appointment's recommendation.
inline constexpr Field LLAVE_SIN_SUCURSAL = text(0, 46);

inline constexpr Field LLAVE_ALT = text(48, 22, "LLAVE_ALT_CIT");
inline constexpr Field MEDICO_ALT = unsigned_digits(48, 10, 0, "MEDICO_ALT");
inline constexpr Field FECHA_ALT = unsigned_digits(58, 8, 0, "FECHAALT_CIT");
inline constexpr Field HORA = unsigned_digits(66, 2, 0, "HORA");
inline constexpr Field MINUTO = unsigned_digits(68, 2, 0, "MINUTO");
inline constexpr Field HORA_CITA = text(66, 4, "HORA_CIT");
// The slot's professional and date: what one booking lock covers.
inline constexpr Field MEDICO_FECHA_ALT = text(48, 18);

inline constexpr Field ATIENDE = text(70, 1, "ATIENDE_CIT");
inline constexpr Field NOMBRE = text(71, 54, "NOMBRE_CIT");
inline constexpr Field OBSERV = text(125, 45, "OBSER_CIT");
inline constexpr Field CONTRATO = unsigned_digits(170, 4, 0, "CONTRATO_CIT");
inline constexpr Field CONVENIO = text(174, 2, "CONVENIO_CIT");
inline constexpr Field VALOR = unsigned_digits(176, 14, 2, "VALOR_CIT");
// The whole pesos of the value (a booking stores the posted value there).
inline constexpr Field VALOR_ENTERO = unsigned_digits(176, 12, 0, "VALOR_CIT");
inline constexpr Field CLAVE = text(190, 12, "CLAVE");
constexpr Field ENTRADA(int n) { return unsigned_digits(202 + 12 * (n - 1), 12, 0, "ENTRADA"); }
inline constexpr Field FECHA_262 = unsigned_digits(262, 8, 0, "FECHA_262");
inline constexpr Field CIFRA_270 = unsigned_digits(270, 2, 0, "CIFRA_270");
inline constexpr Field CIFRA_272 = unsigned_digits(272, 2, 0, "CIFRA_272");
inline constexpr Field FINALIDAD = unsigned_digits(274, 2, 0, "FINALIDAD_CIT");
inline constexpr Field TEXTO_276 = text(276, 2);
inline constexpr Field CIFRA_278 = unsigned_digits(278, 6, 0, "CIFRA_278");
// The receipt that paid the appointment: its lot and voucher number.
inline constexpr Field RECIBO = text(276, 8, "RECIBO_CIT");
inline constexpr Field EMBARAZO = text(284, 1, "EMBARAZO_CIT");
inline constexpr Field OPER_MOV = text(285, 4, "OPER_MOV");
inline constexpr Field FECHA_MOV = unsigned_digits(289, 8, 0, "FECHA_MOV");
inline constexpr Field FECHA_SOLIC = unsigned_digits(297, 8, 0, "FECHASOLIC");
inline constexpr Field HORA_ELAB = unsigned_digits(305, 4, 0, "HORAELAB");
inline constexpr Field EPS = text(309, 6, "EPS_CIT");
inline constexpr Field ESTADO = text(315, 1, "ESTADO_CIT");
inline constexpr Field CAUSA_CANC = text(316, 1, "CAUSA_CANC");
inline constexpr Field COMPROB = text(317, 6, "COMPROB_CIT");
inline constexpr Field ARCHIVO = text(323, 1, "ARCHIVO_CIT");
inline constexpr Field TEL = text(324, 12, "TEL_CIT");
inline constexpr Field TEL2 = text(336, 12, "TEL2_CIT");
inline constexpr Field UBIC = text(348, 35, "UBIC_CIT");
inline constexpr Field SUC_FACT = text(383, 2, "SUC_FACT_CIT");
inline constexpr Field UNSERV = text(385, 2, "UNSERV_CIT");
inline constexpr Field TIPOANES = text(387, 1, "TIPOANES");
inline constexpr Field TEXTO_388 = text(388, 1);
inline constexpr Field DOBLE = text(389, 1, "DOBLE_CIT");
inline constexpr Field OPER_ELAB = text(390, 4, "OPERELAB");
inline constexpr Field FECHA_ELAB = unsigned_digits(394, 8, 0, "FECHAELAB");
inline constexpr Field MARCA_402 = text(402, 1);
inline constexpr Field MARCA_403 = text(403, 1);
inline constexpr Field CIFRA_404 = unsigned_digits(404, 10, 0, "CIFRA_404");
constexpr Field MARCA(uint32_t offset) { return text(offset, 1); }  // 414 to 419
inline constexpr Field RELLENO = text(420, 9982);

// Readings over the fields above.  The observation in its three pieces of 15;
// an appointment cancelled onto the placeholder professional 888 keeps the
// professional it was booked with inside it (the monthly report reads it at
// 145, the patient's history at 160), and the sixth character of its third
// piece is the channel the appointment was asked by.
inline constexpr Field OBSERV_1 = text(125, 15, "OBSER1_CIT");
inline constexpr Field OBSERV_3 = text(155, 15, "OBSER3_CIT");
inline constexpr Field MEDICO_145 = unsigned_digits(145, 10, 0, "MEDICO_145");
inline constexpr Field MEDICO_160 = unsigned_digits(160, 10, 0, "MEDICO_160");
inline constexpr Field CANAL = text(160, 1, "CANAL_CIT");
inline constexpr int kCancelledProfessional = 888;
// The billing mark a service voucher leaves: its third party (10 digits and
// two blanks), service date (FECHA_262), time, the purpose (FINALIDAD), the
// entity when blank (EPS), the voucher number (COMPROB), branch (SUC_FACT)
// and the billing flag of the request that wrote it ("S": taken off).
inline constexpr Field TERCERO_FACT = text(190, 12, "TERCERO_FACT");
inline constexpr Field HORA_FACT = text(270, 4, "HORA_FACT");
inline constexpr Field MARCA_FACT = text(388, 1, "MARCA_FACT");
// The leading 34 key characters: date, professional, patient, billing type.
inline constexpr Field LLAVE_34 = text(0, 34);
// The eight answers of the screening questionnaire taken at booking.
inline constexpr uint32_t kScreening[8] = {402, 403, 414, 415, 416, 417, 418, 419};

inline std::vector<Field> fields() {
  std::vector<Field> f{FECHA, MEDICO, PACIENTE, TIPO_FACT, CUP, SUCURSAL, MEDICO_ALT, FECHA_ALT, HORA, MINUTO,
                       ATIENDE, NOMBRE, OBSERV, CONTRATO, CONVENIO, VALOR, CLAVE};
  for (int n = 1; n <= 5; ++n) f.push_back(ENTRADA(n));
  for (Field x : {FECHA_262, CIFRA_270, CIFRA_272, FINALIDAD, TEXTO_276, CIFRA_278, EMBARAZO, OPER_MOV, FECHA_MOV,
                  FECHA_SOLIC, HORA_ELAB, EPS, ESTADO, CAUSA_CANC, COMPROB, ARCHIVO, TEL, TEL2, UBIC, SUC_FACT, UNSERV,
                  TIPOANES, TEXTO_388, DOBLE, OPER_ELAB, FECHA_ELAB, MARCA_402, MARCA_403, CIFRA_404})
    f.push_back(x);
  for (uint32_t o = 414; o <= 419; ++o) f.push_back(MARCA(o));
  return f;
}
}  // namespace citas

inline const Layout ARCHIVO_CITAS{"ARCHIVO-CITAS",
                                  Organization::Indexed,
                                  10402,
                                  {key(citas::LLAVE), key(citas::MEDICO, kDuplicates), key(citas::PACIENTE, kDuplicates),
                                   key(citas::SUCURSAL, kDuplicates), key(citas::LLAVE_ALT, kDuplicates),
                                   key(citas::ATIENDE, kDuplicates), key(citas::FECHA_262, kDuplicates),
                                   key(citas::FECHA_SOLIC, kDuplicates)},
                                  citas::fields(),
                                  "PROG\\DATOS\\KQ-AGEND00.S19",
                                  {citas::LLAVE, citas::LLAVE_SIN_SUCURSAL, citas::LLAVE_ALT, citas::HORA_CITA,
                                   citas::MEDICO_FECHA_ALT, citas::VALOR_ENTERO, citas::RELLENO, citas::RECIBO,
                                   citas::OBSERV_1, citas::OBSERV_3, citas::MEDICO_145, citas::MEDICO_160,
                                   citas::CANAL, citas::TERCERO_FACT, citas::HORA_FACT, citas::MARCA_FACT,
                                   citas::LLAVE_34}};
IPS_REGISTER_LAYOUT(ARCHIVO_CITAS);

}  // namespace ips::rec
