// RESULTADOS-RX: imaging results, one record per imaged procedure line of a
// service voucher: the patient, the procedure, the radiologist who read the
// study and the technologist who took it, the diagnosis and the BI-RADS,
// complexity and normality marks, the stamps of the voucher, of the
// transcription, of the last change and a third one, the e-mail address and
// e-mail stamp, and the three result texts (main, complementary, additional).
// In the texts the five characters "\.br\" mark a line break.
//
// The shared file "\PROG\DATOS\KQ-RESRX.DAT" under the data root holds the
// 32726-byte record: the intake creates and refreshes its records there, the
// lists, the print data, the text update and the results lookup read it.
// The 32015-byte record of the older intake (the same first 468 bytes, the
// stamps 1832 bytes earlier, only the main text and a tail of its own) stays
// declared beside it; no program here reads or writes a file in it.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace resultados_rx {
// The key: the company, the voucher and its line.
inline constexpr Field LLAVE = text(0, 38, "LLAVE");
inline constexpr Field NIT_USU = unsigned_digits(0, 10, 0, "NIT_USU");
inline constexpr Field SUC_FACT = text(10, 2, "SUC_FACT");
inline constexpr Field CL_FACT = unsigned_digits(12, 1, 0, "CL_FACT");
inline constexpr Field NRO_FACT = unsigned_digits(13, 6, 0, "NRO_FACT");
// The voucher key (branch, class, number) and the line's article (group,
// code, class) as one piece each.
inline constexpr Field LLAVE_FACT = text(10, 9, "LLAVE_FACT");
inline constexpr Field ART_FACT = text(19, 17, "ART_FACT");
inline constexpr Field GRUPO_FACT = text(19, 2, "GRUPO_FACT");
inline constexpr Field COD_ART_FACT = text(21, 13, "COD_ART_FACT");
inline constexpr Field CLASE_ART_FACT = text(34, 2, "CLASE_ART_FACT");
inline constexpr Field ITEM_FACT = unsigned_digits(36, 2, 0, "ITEM_FACT");
inline constexpr Field ID_HISTORIA_FACT = text(38, 15, "ID_HISTORIA_FACT");
inline constexpr Field DESCRIP_PACI = text(53, 54, "DESCRIP_PACI");
// Alternate keys 2 and 3: the first surname and the first given name.
inline constexpr Field APELLIDO1_PACI = text(53, 15, "APELLIDO1_PACI");
inline constexpr Field NOMBRE1_PACI = text(83, 12, "NOMBRE1_PACI");
inline constexpr Field ID_RADIOLOGO = unsigned_digits(107, 10, 0, "ID_RADIOLOGO");
inline constexpr Field NOM_MEDICO = text(117, 30, "NOM_MEDICO");
inline constexpr Field REG_MEDICO = text(147, 10, "REG_MEDICO");
inline constexpr Field ID_TECNOLOGO = unsigned_digits(157, 10, 0, "ID_TECNOLOGO");
inline constexpr Field NOM_TECNOLOGO = text(167, 30, "NOM_TECNOLOGO");
inline constexpr Field DESCRIP_CUP = text(197, 60, "DESCRIP_CUP");
// The age as recorded with the voucher: a unit letter and three digits.
inline constexpr Field EDAD = text(257, 4, "EDAD");
inline constexpr Field UNID_EDAD = text(257, 1, "UNID_EDAD");
inline constexpr Field VLR_EDAD = unsigned_digits(258, 2, 0, "VLR_EDAD");
inline constexpr Field VLR_EDAD_DIG = unsigned_digits(260, 1, 0, "VLR_EDAD_DIG");
inline constexpr Field SEXO = text(291, 1, "SEXO");
// The voucher's print block mark, copied at intake.
inline constexpr Field BLOQUEO_FACT = unsigned_digits(292, 1, 0, "BLOQUEO_FACT");
inline constexpr Field DX = text(293, 4, "DX");
inline constexpr Field TIPO_DX = unsigned_digits(297, 1, 0, "TIPO_DX");
inline constexpr Field BIRADS = unsigned_digits(298, 1, 0, "BIRADS");
inline constexpr Field COMPLEJIDAD = unsigned_digits(299, 1, 0, "COMPLEJIDAD");
inline constexpr Field EMAIL = text(300, 60, "EMAIL");
inline constexpr Field DESCRIP_DX = text(360, 80, "DESCRIP_DX");
inline constexpr Field SALA = unsigned_digits(440, 10, 0, "SALA");
// The voucher's invoice: a prefix letter and six digits.
inline constexpr Field CTA_NUM = text(450, 7, "CTA_NUM");
inline constexpr Field PREFIJO_CTA = text(450, 1, "PREFIJO_CTA");
inline constexpr Field NRO_CTA = unsigned_digits(451, 6, 0, "NRO_CTA");
inline constexpr Field ID_ENTIDAD = unsigned_digits(457, 10, 0, "ID_ENTIDAD");
inline constexpr Field NORMALIDAD = unsigned_digits(467, 1, 0, "NORMALIDAD");

// The stamps block: the voucher date and its time, the transcription, the
// last change and a third stamp (the 32015-byte record has it at 468).
inline constexpr Field FECHA_FACT = unsigned_digits(2300, 8, 0, "FECHA_FACT");
inline constexpr Field HORA_FACT = unsigned_digits(2308, 4, 0, "HORA_FACT");
inline constexpr Field FECHA_TRANS = unsigned_digits(2316, 8, 0, "FECHA_TRANS");
inline constexpr Field HORA_TRANS = unsigned_digits(2324, 6, 0, "HORA_TRANS");
inline constexpr Field ADMI_TRANS = text(2330, 4, "ADMI_TRANS");
inline constexpr Field FECHA_MODIF = unsigned_digits(2334, 8, 0, "FECHA_MODIF");
inline constexpr Field HORA_MODIF = unsigned_digits(2342, 6, 0, "HORA_MODIF");
inline constexpr Field ADMI_MODIF = text(2348, 4, "ADMI_MODIF");
inline constexpr Field FECHA_REVISION = unsigned_digits(2352, 8, 0, "FECHA_REVISION");
inline constexpr Field HORA_REVISION = unsigned_digits(2360, 6, 0, "HORA_REVISION");
inline constexpr Field ADMI_REVISION = text(2366, 4, "ADMI_REVISION");
inline constexpr Field NUMERO_REVISION = unsigned_digits(2370, 15, 0, "NUMERO_REVISION");
inline constexpr Field NOMBRE_REVISION = text(2385, 50, "NOMBRE_REVISION");
inline constexpr Field NOTA_REVISION = text(2435, 90, "NOTA_REVISION");
inline constexpr Field MARCA_REVISION = unsigned_digits(2525, 1, 0, "MARCA_REVISION");

inline constexpr Field RESULTADO_PPAL = text(2526, 10800, "RESULTADO_PPAL");
inline constexpr Field RESULTADO_COMP = text(13326, 7200, "RESULTADO_COMP");
inline constexpr Field RESULTADO_ADIC = text(20526, 7200, "RESULTADO_ADIC");
inline constexpr Field ARCHIVO_MSG = text(27726, 20, "ARCHIVO_MSG");
inline constexpr Field FECHA_EMAIL = unsigned_digits(27796, 8, 0, "FECHA_EMAIL");
inline constexpr Field HORA_EMAIL = unsigned_digits(27804, 6, 0, "HORA_EMAIL");

// The fields of the first 468 bytes, common to both records.
inline std::vector<Field> head_fields() {
  return {NIT_USU,    SUC_FACT,      CL_FACT,     NRO_FACT,     GRUPO_FACT, COD_ART_FACT, CLASE_ART_FACT,
          ITEM_FACT,  ID_HISTORIA_FACT, DESCRIP_PACI, ID_RADIOLOGO, NOM_MEDICO, REG_MEDICO,  ID_TECNOLOGO,
          NOM_TECNOLOGO, DESCRIP_CUP, UNID_EDAD,   VLR_EDAD,     VLR_EDAD_DIG, SEXO,      BLOQUEO_FACT,
          DX,         TIPO_DX,       BIRADS,      COMPLEJIDAD,  EMAIL,      DESCRIP_DX,   SALA,
          PREFIJO_CTA, NRO_CTA,      ID_ENTIDAD,  NORMALIDAD};
}

inline std::vector<Field> fields() {
  std::vector<Field> f = head_fields();
  for (Field x : {FECHA_FACT, HORA_FACT, FECHA_TRANS, HORA_TRANS, ADMI_TRANS, FECHA_MODIF, HORA_MODIF, ADMI_MODIF,
                  FECHA_REVISION, HORA_REVISION, ADMI_REVISION, NUMERO_REVISION, NOMBRE_REVISION, NOTA_REVISION,
                  MARCA_REVISION, RESULTADO_PPAL, RESULTADO_COMP, RESULTADO_ADIC, ARCHIVO_MSG, FECHA_EMAIL,
                  HORA_EMAIL})
    f.push_back(x);
  return f;
}
}  // namespace resultados_rx

inline const Layout RESULTADOS_RX{
    "RESULTADOS-RX", Organization::Indexed, 32726,
    {key(resultados_rx::LLAVE), key(resultados_rx::ID_HISTORIA_FACT, kDuplicates),
     key(resultados_rx::APELLIDO1_PACI, kDuplicates), key(resultados_rx::NOMBRE1_PACI, kDuplicates),
     key(resultados_rx::FECHA_FACT, kDuplicates), key(resultados_rx::FECHA_TRANS, kDuplicates),
     key(resultados_rx::FECHA_REVISION, kDuplicates)},
    resultados_rx::fields(),
    "\\PROG\\DATOS\\KQ-RESRX.DAT",
    {resultados_rx::LLAVE, resultados_rx::LLAVE_FACT, resultados_rx::ART_FACT, resultados_rx::APELLIDO1_PACI,
     resultados_rx::NOMBRE1_PACI, resultados_rx::EDAD, resultados_rx::CTA_NUM}};
IPS_REGISTER_LAYOUT(RESULTADOS_RX);

// The 32015-byte record: the first 468 bytes as above, the stamps block of
// 2300-2525 at 468-693, the main text (120 lines of 90) at 694, then a tail
// of its own.
namespace resultados_rx_32015 {
inline constexpr Field FECHA_FACT = unsigned_digits(468, 8, 0, "FECHA_FACT");
inline constexpr Field HORA_FACT = unsigned_digits(476, 4, 0, "HORA_FACT");
inline constexpr Field FECHA_TRANS = unsigned_digits(484, 8, 0, "FECHA_TRANS");
inline constexpr Field HORA_TRANS = unsigned_digits(492, 6, 0, "HORA_TRANS");
inline constexpr Field ADMI_TRANS = text(498, 4, "ADMI_TRANS");
inline constexpr Field FECHA_MODIF = unsigned_digits(502, 8, 0, "FECHA_MODIF");
inline constexpr Field HORA_MODIF = unsigned_digits(510, 6, 0, "HORA_MODIF");
inline constexpr Field ADMI_MODIF = text(516, 4, "ADMI_MODIF");
inline constexpr Field FECHA_REVISION = unsigned_digits(520, 8, 0, "FECHA_REVISION");
inline constexpr Field HORA_REVISION = unsigned_digits(528, 6, 0, "HORA_REVISION");
inline constexpr Field ADMI_REVISION = text(534, 4, "ADMI_REVISION");
inline constexpr Field NUMERO_REVISION = unsigned_digits(538, 15, 0, "NUMERO_REVISION");
inline constexpr Field NOMBRE_REVISION = text(553, 50, "NOMBRE_REVISION");
inline constexpr Field NOTA_REVISION = text(603, 90, "NOTA_REVISION");
inline constexpr Field MARCA_REVISION = unsigned_digits(693, 1, 0, "MARCA_REVISION");
inline constexpr Field RESULTADO_PPAL = text(694, 10800, "RESULTADO_PPAL");
inline constexpr Field ARCHIVO_MSG = text(11494, 20, "ARCHIVO_MSG");
inline constexpr Field DATO_11514 = text(11514, 30, "DATO_11514");
inline constexpr Field DATO_11544 = text(11544, 10, "DATO_11544");
// A date and time stamp of 16 digits: a year, then six two-digit parts.
inline constexpr Field FECHA_HORA = unsigned_digits(11554, 16, 0, "FECHA_HORA");
inline constexpr Field MARCA_1 = unsigned_digits(11570, 1, 0, "MARCA_1");
inline constexpr Field MARCA_2 = unsigned_digits(11571, 2, 0, "MARCA_2");
inline constexpr Field MARCA_3 = unsigned_digits(11573, 1, 0, "MARCA_3");
inline constexpr Field MARCA_4 = unsigned_digits(11574, 4, 0, "MARCA_4");
inline constexpr Field TEXTO_3 = text(11578, 270, "TEXTO_3");
inline constexpr Field TEXTO_5 = text(11848, 450, "TEXTO_5");
inline constexpr Field DATO_12298 = text(12298, 15, "DATO_12298");
// Five entries of 138: a text of 30, four digits, two signed two-digit
// fields and 100 bytes without a field.
inline constexpr uint32_t kEntries = 12413;
inline constexpr uint32_t kEntry = 138;
constexpr Field entrada_texto(uint32_t n) { return text(kEntries + kEntry * (n - 1), 30, "ENTRADA_TEXTO"); }
constexpr Field entrada_numero(uint32_t n) {
  return unsigned_digits(kEntries + kEntry * (n - 1) + 30, 4, 0, "ENTRADA_NUMERO");
}
constexpr Field entrada_valor1(uint32_t n) {
  return signed_digits(kEntries + kEntry * (n - 1) + 34, 2, 0, "ENTRADA_VALOR1");
}
constexpr Field entrada_valor2(uint32_t n) {
  return signed_digits(kEntries + kEntry * (n - 1) + 36, 2, 0, "ENTRADA_VALOR2");
}
inline constexpr Field TEXTO_10A = text(14003, 900, "TEXTO_10A");
inline constexpr Field TEXTO_10B = text(14903, 900, "TEXTO_10B");
inline constexpr Field DATO_15803 = text(15803, 40, "DATO_15803");

inline std::vector<Field> fields() {
  std::vector<Field> f = resultados_rx::head_fields();
  for (Field x : {FECHA_FACT, HORA_FACT, FECHA_TRANS, HORA_TRANS, ADMI_TRANS, FECHA_MODIF, HORA_MODIF, ADMI_MODIF,
                  FECHA_REVISION, HORA_REVISION, ADMI_REVISION, NUMERO_REVISION, NOMBRE_REVISION, NOTA_REVISION,
                  MARCA_REVISION, RESULTADO_PPAL, ARCHIVO_MSG, DATO_11514, DATO_11544, FECHA_HORA, MARCA_1, MARCA_2,
                  MARCA_3, MARCA_4, TEXTO_3, TEXTO_5, DATO_12298})
    f.push_back(x);
  for (uint32_t n = 1; n <= 5; ++n)
    for (Field x : {entrada_texto(n), entrada_numero(n), entrada_valor1(n), entrada_valor2(n)}) f.push_back(x);
  for (Field x : {TEXTO_10A, TEXTO_10B, DATO_15803}) f.push_back(x);
  return f;
}
}  // namespace resultados_rx_32015

inline const Layout RESULTADOS_RX_32015{
    "RESULTADOS-RX-32015", Organization::Indexed, 32015,
    {key(resultados_rx::LLAVE), key(resultados_rx::ID_HISTORIA_FACT, kDuplicates),
     key(resultados_rx::APELLIDO1_PACI, kDuplicates), key(resultados_rx::NOMBRE1_PACI, kDuplicates),
     key(resultados_rx_32015::FECHA_FACT, kDuplicates), key(resultados_rx_32015::FECHA_TRANS, kDuplicates),
     key(resultados_rx_32015::FECHA_REVISION, kDuplicates)},
    resultados_rx_32015::fields(),
    "\\PROG\\DATOS\\KQ-RESRX.DAT",
    {resultados_rx::LLAVE, resultados_rx::LLAVE_FACT, resultados_rx::ART_FACT, resultados_rx::APELLIDO1_PACI,
     resultados_rx::NOMBRE1_PACI, resultados_rx::EDAD, resultados_rx::CTA_NUM}};
IPS_REGISTER_LAYOUT(RESULTADOS_RX_32015);

}  // namespace ips::rec
