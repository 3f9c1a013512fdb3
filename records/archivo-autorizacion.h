// ARCHIVO-AUTORIZACION: the requests for authorization of health services
// that the provider sends to a payer ("\CONTROL\KQ-SOAUT.DAT" of each
// company), one 3821-byte record per request under its branch and number:
// the date and time, the payer entity, the patient, the request type and
// triage, up to 15 requested procedures (code and quantity, filled from the
// first without gaps), the entry service unit, bed, cause and guide, five
// lines of clinical justification, five diagnoses, the NIT, the payer's
// authorization number, 15 service-type digits, the attending professional
// and who prepared and last corrected it, and when.  The maintenance writes
// every record whole from an empty image, so whatever it does not post is
// blank or zero.  Alternate keys: the date, the entity and the patient, all
// with duplicates.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace autorizacion {
inline constexpr Field SUC = text(0, 2, "SUC");
inline constexpr Field NRO = unsigned_digits(2, 6, 0, "NRO");
inline constexpr Field FECHA = text(8, 8, "FECHA");
inline constexpr Field HORA = text(16, 4, "HORA");
inline constexpr Field ENTID = text(20, 6, "ENTID");
inline constexpr Field ID = text(26, 15, "ID");
inline constexpr Field TIPO = unsigned_digits(41, 1, 0, "TIPO");
inline constexpr Field TRIAGE = unsigned_digits(42, 1, 0, "TRIAGE");
inline constexpr int kProcedures = 15;
constexpr uint32_t procedure_at(int n) { return 43 + 20 * static_cast<uint32_t>(n - 1); }
constexpr Field CUPS(int n) { return text(procedure_at(n), 14, "CUPS"); }
constexpr Field CANT(int n) { return signed_digits(procedure_at(n) + 14, 6, 2, "CANT"); }
inline constexpr Field PUERTA = unsigned_digits(343, 2, 0, "PUERTA");
inline constexpr Field CAMA = text(345, 4, "CAMA");
inline constexpr Field CAUSA = unsigned_digits(349, 2, 0, "CAUSA");
inline constexpr Field GUIA = unsigned_digits(351, 1, 0, "GUIA");
inline constexpr int kJustification = 5;
constexpr Field JUSTIF(int n) { return text(352 + 80 * static_cast<uint32_t>(n - 1), 80, "JUSTIF"); }
inline constexpr int kDiagnoses = 5;
constexpr Field DIAG(int n) { return text(752 + 4 * static_cast<uint32_t>(n - 1), 4, "DIAG"); }
inline constexpr Field NIT = unsigned_digits(772, 10, 0, "NIT");
inline constexpr Field NROAUTOR = text(782, 15, "NROAUTOR");
inline constexpr int kServiceTypes = 15;
constexpr Field TIPO_SERV(int n) { return unsigned_digits(797 + static_cast<uint32_t>(n - 1), 1, 0, "TIPO_SERV"); }
inline constexpr Field MEDATEN = unsigned_digits(812, 10, 0, "MEDATEN");
inline constexpr Field RESERVADO_1 = text(822, 975);
inline constexpr Field OPERELAB = text(1797, 4, "OPERELAB");
inline constexpr Field FECELAB = text(1801, 8, "FECELAB");
inline constexpr Field OPERCORREC = text(1809, 4, "OPERCORREC");
inline constexpr Field FECHCORREC = text(1813, 8, "FECHCORREC");
inline constexpr Field RESERVADO_2 = text(1821, 2000);
// The prime key: branch and number.
inline constexpr Field LLAVE = text(0, 8, "LLAVE");

inline std::vector<Field> fields() {
  std::vector<Field> f{SUC, NRO, FECHA, HORA, ENTID, ID, TIPO, TRIAGE};
  for (int n = 1; n <= kProcedures; ++n) {
    f.push_back(CUPS(n));
    f.push_back(CANT(n));
  }
  for (Field x : {PUERTA, CAMA, CAUSA, GUIA}) f.push_back(x);
  for (int n = 1; n <= kJustification; ++n) f.push_back(JUSTIF(n));
  for (int n = 1; n <= kDiagnoses; ++n) f.push_back(DIAG(n));
  f.push_back(NIT);
  f.push_back(NROAUTOR);
  for (int n = 1; n <= kServiceTypes; ++n) f.push_back(TIPO_SERV(n));
  for (Field x : {MEDATEN, RESERVADO_1, OPERELAB, FECELAB, OPERCORREC, FECHCORREC, RESERVADO_2}) f.push_back(x);
  return f;
}
}  // namespace autorizacion

inline const Layout ARCHIVO_AUTORIZACION{
    "ARCHIVO-AUTORIZACION",
    Organization::Indexed,
    3821,
    {key(autorizacion::LLAVE), key(autorizacion::FECHA, kDuplicates), key(autorizacion::ENTID, kDuplicates),
     key(autorizacion::ID, kDuplicates)},
    autorizacion::fields(),
    "\\CONTROL\\KQ-SOAUT.DAT",
    {autorizacion::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_AUTORIZACION);

}  // namespace ips::rec
