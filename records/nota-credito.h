// NOTA-CREDITO: the company's credit and debit notes, documents that lower
// (credit) or raise (debit) what an invoice charges a third party: up to five
// article lines, the note's totals, withholdings and the code of its
// electronic document.  One 6575-byte record per note, keyed by the note
// class (one character the front end chooses) and the six-digit note number.
// Two company files share this layout: "\CONTROL\KQ-NOTACREDITO.DAT" (credit
// notes) and "\CONTROL\KQ-NOTADEBITO.DAT" (debit notes); a debit and a
// credit note may carry the same key, each in its own file.
//
// Amounts are signed zoned digits of 14 (two decimals), the sign in the high
// half of the last byte; the field names are those the note editor answers.
#pragma once
#include <vector>

#include "vocabulary/record.h"

namespace ips::rec {

namespace nota_credito {
inline constexpr Field LLAVE = text(0, 7, "LLAVE");
inline constexpr Field CLASE = text(0, 1, "CLASE");
inline constexpr Field NUMERO = unsigned_digits(1, 6, 0, "NUMERO");
// Alternate keys, each with duplicates: the invoice (an ARCHIVO-NUMERACION
// key), the note date (YYYYMMDD), the third party (ARCHIVO-TERCEROS key).
inline constexpr Field LLAVEFACT = text(7, 7, "LLAVEFACT");
inline constexpr Field FECHA = text(14, 8, "FECHA");
inline constexpr Field NIT = unsigned_digits(22, 10, 0, "NIT");

// The article lines: 5 entries of 74, filled from the first without gaps;
// the entries after the last line are blank (a blank amount reads as zero).
inline constexpr int kLines = 5;
inline constexpr uint32_t kLineWidth = 74;
inline constexpr Field TABLA = text(32, 370, "TABLA");
constexpr uint32_t line_at(int n) { return 32 + kLineWidth * static_cast<uint32_t>(n - 1); }
constexpr Field LINEA(int n) { return text(line_at(n), kLineWidth, "LINEA"); }
// The MAESTRO-ARTICULOS prime key as sent: a leading character, the group
// (2), the article number (13) and the class (2).
constexpr Field ARTICULO_LLAVE(int n) { return text(line_at(n), 18, "ARTICULO"); }
constexpr Field ARTICULO_TIPO(int n) { return text(line_at(n), 1, "TIPO"); }
constexpr Field ARTICULO_GRUPO(int n) { return text(line_at(n) + 1, 2, "GRUPO"); }
constexpr Field ARTICULO_NUMERO(int n) { return text(line_at(n) + 3, 13, "ARTICULO"); }
constexpr Field ARTICULO_CLASE(int n) { return text(line_at(n) + 16, 2, "CL"); }
constexpr Field CANTIDAD(int n) { return signed_digits(line_at(n) + 18, 14, 2, "CANTIDAD"); }
constexpr Field VLRUNIT(int n) { return signed_digits(line_at(n) + 32, 14, 2, "VLRUNIT"); }
constexpr Field IVA(int n) { return signed_digits(line_at(n) + 46, 14, 2, "IVA"); }
constexpr Field VLRTOTIVA(int n) { return signed_digits(line_at(n) + 60, 14, 2, "VLRTOTIVA"); }

inline constexpr Field TOTALBRUTO = signed_digits(402, 14, 2, "TOTALBRUTO");
inline constexpr Field TOTALIVA = signed_digits(416, 14, 2, "TOTALIVA");
// The value of the note where a single value is shown.
inline constexpr Field TOTALNETO = signed_digits(430, 14, 2, "TOTALNETO");
inline constexpr Field TOTALRETEFUENT = signed_digits(444, 14, 2, "TOTALRETEFUENT");
inline constexpr Field TOTALRETEICA = signed_digits(458, 14, 2, "TOTALRETEICA");
inline constexpr Field TOTALOTR = signed_digits(472, 14, 2, "TOTALOTR");
inline constexpr Field TOTALFINAL = signed_digits(486, 14, 2, "TOTALFINAL");
inline constexpr Field OBSERVACIONES = text(500, 50, "OBSERVACIONES");
inline constexpr Field TIPORET = unsigned_digits(550, 1, 0, "TIPORET");
inline constexpr Field CUFE = text(551, 127, "CUFE");
// The payer objection (ARCHIVO-GLOSAS key) the note belongs to, and the note
// type: "1" return, "2" invoice adjustment, "3" glosa.  The note editor sets
// neither.
inline constexpr Field GLOSA = text(678, 10, "GLOSA");
inline constexpr Field TIPO_NOTA = text(688, 1, "TIPONOTA");
inline constexpr Field LIBRE = text(689, 4862);
inline constexpr Field OPERCREA = text(5551, 4, "OPERCREA");
inline constexpr Field FECHACREA = text(5555, 8, "FECHACREA");
inline constexpr Field OPERMOD = text(5563, 4, "OPERMOD");
inline constexpr Field FECHAMOD = text(5567, 8, "FECHAMOD");
inline constexpr Field RESERVADO = text(5575, 1000);
}  // namespace nota_credito

namespace nota_credito {
inline std::vector<Field> elementary_fields() {
  std::vector<Field> out{LLAVE, LLAVEFACT, FECHA, NIT};
  for (int n = 1; n <= kLines; ++n)
    for (const Field& f : {ARTICULO_LLAVE(n), CANTIDAD(n), VLRUNIT(n), IVA(n), VLRTOTIVA(n)}) out.push_back(f);
  for (const Field& f : {TOTALBRUTO, TOTALIVA, TOTALNETO, TOTALRETEFUENT, TOTALRETEICA, TOTALOTR, TOTALFINAL,
                         OBSERVACIONES, TIPORET, CUFE, GLOSA, TIPO_NOTA, LIBRE, OPERCREA, FECHACREA, OPERMOD,
                         FECHAMOD, RESERVADO})
    out.push_back(f);
  return out;
}
inline std::vector<Field> group_fields() {
  std::vector<Field> out{CLASE, NUMERO, TABLA};
  for (int n = 1; n <= kLines; ++n)
    for (const Field& f : {LINEA(n), ARTICULO_TIPO(n), ARTICULO_GRUPO(n), ARTICULO_NUMERO(n), ARTICULO_CLASE(n)})
      out.push_back(f);
  return out;
}
}  // namespace nota_credito

inline const Layout NOTA_CREDITO{"NOTA-CREDITO",
                                 Organization::Indexed,
                                 6575,
                                 {key(nota_credito::LLAVE), key(nota_credito::LLAVEFACT, kDuplicates),
                                  key(nota_credito::FECHA, kDuplicates), key(nota_credito::NIT, kDuplicates)},
                                 nota_credito::elementary_fields(),
                                 "\\CONTROL\\KQ-NOTACREDITO.DAT",
                                 nota_credito::group_fields()};
IPS_REGISTER_LAYOUT(NOTA_CREDITO);

// The debit notes' file, of the same layout.
inline constexpr const char* kNotaDebitoFile = "\\CONTROL\\KQ-NOTADEBITO.DAT";

}  // namespace ips::rec
