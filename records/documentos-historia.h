// DOCUMENTOS-HISTORIA: the documents of a clinical-history folio, one
// 29163-byte record each, filed under the patient, the folio and a
// one-character document discriminator: "PROG\DATOS\KQ-HCDOC.S17" of the
// data root.  The clinical-history application writes them; this system
// only moves them with their folio (bytes 0 to 22, the patient and the
// folio, change; every other byte is carried as it stands).
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace documentos_historia {
inline constexpr Field ID_PACIENTE = text(0, 15, "ID_PACIENTE");
inline constexpr Field FOLIO = text(15, 8, "FOLIO");
inline constexpr Field DOCUMENTO = text(23, 1, "DOCUMENTO");  // tells the documents of a folio apart
inline constexpr Field ALTERNA_2 = text(24, 8, "ALTERNA_2");
inline constexpr Field ALTERNA_3 = text(40, 10, "ALTERNA_3");
inline constexpr Field LLAVE = text(0, 24, "LLAVE");
inline constexpr Field LLAVE_FOLIO = text(0, 23);  // the folio's history key
}  // namespace documentos_historia

inline const Layout DOCUMENTOS_HISTORIA{
    "DOCUMENTOS-HISTORIA", Organization::Indexed, 29163,
    {key(documentos_historia::LLAVE), key(documentos_historia::FOLIO, kDuplicates),
     key(documentos_historia::ALTERNA_2, kDuplicates), key(documentos_historia::ALTERNA_3, kDuplicates)},
    {documentos_historia::ID_PACIENTE, documentos_historia::FOLIO, documentos_historia::DOCUMENTO,
     documentos_historia::ALTERNA_2, documentos_historia::ALTERNA_3},
    "PROG\\DATOS\\KQ-HCDOC.S17",
    {documentos_historia::LLAVE, documentos_historia::LLAVE_FOLIO}};
IPS_REGISTER_LAYOUT(DOCUMENTOS_HISTORIA);

}  // namespace ips::rec
