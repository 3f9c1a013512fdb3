// ARCHIVO-GLOSAS: one payer objection (glosa) to one invoice of one patient,
// 26140 bytes: the objection key (4-digit prefix, 6-digit number), the payer,
// the invoice and patient (one objection per invoice and patient), its dates
// and state, thirty reason lines of eight state entries each (the screens use
// the first twenty), the totals per state entry, two accounting lists, and
// the filing, lifting and audit stamps.  Amounts are 12 integer digits and 2
// decimals with the sign in the high half of the last byte.  The detail text
// of each state entry lives in DETALLE-GLOSAS.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace glosas {
inline constexpr int kLines = 30;         // reason lines of the record
inline constexpr int kScreenLines = 20;   // the lines the objection screens use
inline constexpr int kStates = 8;         // state entries of a reason line
inline constexpr int kTotals = 5;         // totals per state entry
inline constexpr int kAccounting = 15;    // accounting lines, and amounts of the second list

inline constexpr Field LLAVE = unsigned_digits(0, 10, 0, "LLAVE");
inline constexpr Field PREFIJO = unsigned_digits(0, 4, 0, "LLAVE-PREFIJO");
inline constexpr Field NUMERO = unsigned_digits(4, 6, 0, "LLAVE-NUMERO");
inline constexpr Field NIT = unsigned_digits(10, 10, 0, "NIT");
inline constexpr Field CTA = text(20, 7, "CTA");
inline constexpr Field CTA_PREFIJO = text(20, 1, "CTA-PREFIJO");
inline constexpr Field CTA_NUMERO = unsigned_digits(21, 6, 0, "CTA-NUMERO");
inline constexpr Field PACIENTE = text(27, 15, "PACIENTE");
inline constexpr Field CTA_PACIENTE = text(20, 22, "CTA-PACIENTE");  // alternate key 2
inline constexpr Field FECHA = unsigned_digits(42, 8, 0, "FECHA");
inline constexpr Field RADICACION = text(50, 20, "RADICACION");
inline constexpr Field FECHARECEP = unsigned_digits(70, 8, 0, "FECHARECEP");
inline constexpr Field ESTADO = unsigned_digits(78, 1, 0, "ESTADO");
inline constexpr Field FECHARESP2 = unsigned_digits(79, 8, 0, "FECHARESP2");
inline constexpr Field FECHADEFIN = unsigned_digits(87, 8, 0, "FECHADEFIN");

// Reason line n (1 to 30) and its state entry m (1 to 8).
constexpr uint32_t line_at(int n) { return 95 + 416 * static_cast<uint32_t>(n - 1); }
constexpr uint32_t state_at(int n, int m) { return line_at(n) + 16 + 50 * static_cast<uint32_t>(m - 1); }
constexpr Field TABLA(int n) { return text(line_at(n), 416, "TABLA"); }
constexpr Field REFER(int n) { return text(line_at(n), 10, "REFER"); }
constexpr Field MOTIVO(int n) { return text(line_at(n) + 10, 3, "MOTIVO"); }
constexpr Field CODRESP(int n) { return text(line_at(n) + 13, 3, "CODRESP"); }
constexpr Field FECHARESP(int n, int m) { return unsigned_digits(state_at(n, m), 8, 0, "FECHARESP"); }
constexpr Field VLRGLOSA(int n, int m) { return signed_digits(state_at(n, m) + 8, 14, 2, "VLRGLOSA"); }
constexpr Field VLRACEPT(int n, int m) { return signed_digits(state_at(n, m) + 22, 14, 2, "VLRACEPT"); }
constexpr Field VLRRESPU(int n, int m) { return signed_digits(state_at(n, m) + 36, 14, 2, "VLRRESPU"); }

// Totals of state entry m (1 to 5) over the reason lines.
constexpr uint32_t total_at(int m) { return 12575 + 42 * static_cast<uint32_t>(m - 1); }
constexpr Field TOTGLOSA(int m) { return signed_digits(total_at(m), 14, 2, "TOTGLOSA"); }
constexpr Field TOTACEPT(int m) { return signed_digits(total_at(m) + 14, 14, 2, "TOTACEPT"); }
constexpr Field TOTRESPU(int m) { return signed_digits(total_at(m) + 28, 14, 2, "TOTRESPU"); }

inline constexpr Field RECOBRO = signed_digits(12785, 14, 2, "RECOBRO");
inline constexpr Field RESPONSABLE = unsigned_digits(12799, 10, 0, "RESPONSABLE");

// Accounting line k (1 to 15), and amount k of the second list.
constexpr uint32_t contab_at(int k) { return 12809 + 20 * static_cast<uint32_t>(k - 1); }
constexpr Field CTACONTAB(int k) { return unsigned_digits(contab_at(k), 2, 0, "CTACONTAB"); }
constexpr Field COSTO(int k) { return text(contab_at(k) + 2, 4, "COSTO"); }
constexpr Field VLRCONTAB(int k) { return signed_digits(contab_at(k) + 6, 14, 2, "VLRCONTAB"); }
constexpr Field VLRCONTAB2(int k) { return signed_digits(13109 + 14 * static_cast<uint32_t>(k - 1), 14, 2, "VLRCONTAB2"); }

inline constexpr Field LEVANTA = text(13319, 1, "LEVANTA");
inline constexpr Field FECHALEVANTA = text(13320, 8, "FECHALEVANTA");
inline constexpr Field OPERLEVANTA = text(13328, 4, "OPERLEVANTA");
inline constexpr Field NRORADIC = text(13332, 6, "NRORADIC");
inline constexpr Field FECHARADIC = unsigned_digits(13338, 8, 0, "FECHARADIC");
inline constexpr Field OPERRADIC = text(13346, 4, "OPERRADIC");
inline constexpr Field FECHAGRAB = text(13350, 8, "FECHAGRAB");
inline constexpr Field RESERVADO1 = text(13358, 2000);
inline constexpr Field OPERCRE = text(15358, 4, "OPERCRE");
inline constexpr Field FECHACRE = text(15362, 8, "FECHACRE");
inline constexpr Field OPERMOD = text(15370, 4, "OPERMOD");
inline constexpr Field FECHAMOD = text(15374, 8, "FECHAMOD");
inline constexpr Field RESERVADO2 = text(15382, 10758);

inline std::vector<Field> fields() {
  std::vector<Field> f{PREFIJO, NUMERO, NIT, CTA_PREFIJO, CTA_NUMERO, PACIENTE, FECHA, RADICACION, FECHARECEP,
                       ESTADO, FECHARESP2, FECHADEFIN};
  for (int n = 1; n <= kLines; ++n) {
    f.insert(f.end(), {REFER(n), MOTIVO(n), CODRESP(n)});
    for (int m = 1; m <= kStates; ++m) f.insert(f.end(), {FECHARESP(n, m), VLRGLOSA(n, m), VLRACEPT(n, m), VLRRESPU(n, m)});
  }
  for (int m = 1; m <= kTotals; ++m) f.insert(f.end(), {TOTGLOSA(m), TOTACEPT(m), TOTRESPU(m)});
  f.insert(f.end(), {RECOBRO, RESPONSABLE});
  for (int k = 1; k <= kAccounting; ++k) f.insert(f.end(), {CTACONTAB(k), COSTO(k), VLRCONTAB(k)});
  for (int k = 1; k <= kAccounting; ++k) f.push_back(VLRCONTAB2(k));
  f.insert(f.end(), {LEVANTA, FECHALEVANTA, OPERLEVANTA, NRORADIC, FECHARADIC, OPERRADIC, FECHAGRAB, RESERVADO1,
                     OPERCRE, FECHACRE, OPERMOD, FECHAMOD, RESERVADO2});
  return f;
}
}  // namespace glosas

inline const Layout ARCHIVO_GLOSAS{
    "ARCHIVO-GLOSAS", Organization::Indexed, 26140,
    {key(glosas::LLAVE), key(glosas::NIT, kDuplicates), key(glosas::CTA_PACIENTE),
     key(glosas::PACIENTE, kDuplicates), key(glosas::FECHA, kDuplicates), key(glosas::RADICACION, kDuplicates)},
    glosas::fields(),
    "\\CONTROL\\KQ-AR-GLOSA.DAT",
    {glosas::LLAVE, glosas::CTA, glosas::CTA_PACIENTE}};
IPS_REGISTER_LAYOUT(ARCHIVO_GLOSAS);

}  // namespace ips::rec
