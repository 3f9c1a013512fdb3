// The normalisation of one line of the invoice-header CSV.
#include "records/invoice-header-csv.h"

#include "records/invoice-detail-csv.h"

namespace ips::rec {

namespace e = encabezado_fe;

Record header_line_parse(std::string_view line) {
  // A field's place in this list is its CSV column, so the list must follow the order of the file;
  // the offsets only say where the value is stored.
  static const Field kOrder[e::kFields] = {e::PREFIJO, e::FACTURA, e::IDENTIFICACION, e::CAMPO_4,
                                           e::CAMPO_5, e::NOMBRE, e::OBSERVACIONES, e::FECHA,
                                           e::CAMPO_9, e::CLASE_PAGADOR, e::CAMPO_11, e::CONTABILIZAR,
                                           e::MARCA, e::VALOR, e::VALOR_15, e::VALOR_16};
  Record r(HEADER_LINE_FIELDS);
  r.initialize();
  const std::string area = upper_ascii(fit(line.substr(0, std::min(line.size(), e::kLineWidth)), e::kLineWidth));
  size_t pos = 0;
  for (const Field& f : kOrder) {
    size_t comma = area.find(',', pos);
    size_t end = comma == std::string::npos ? area.size() : comma;
    std::string piece = area.substr(pos, end - pos);
    if (f.offset == e::IDENTIFICACION.offset) {
      // Everything from the first hyphen on is dropped: "900123456-7" gives 900123456. Without a
      // hyphen all fifteen characters are read.
      std::string number = fit(piece, 15).substr(0, std::min<size_t>(15, piece.find('-')));
      r.set(f, written_amount(number).abs().rescaled(0));
    } else if (f.kind == Kind::Unsigned) {
      r.set(f, written_amount(fit(piece, 15)).abs());
    } else {
      if (f.offset == e::NOMBRE.offset || f.offset == e::OBSERVACIONES.offset) replace_all(piece, '"', ' ');
      r.put(f, piece);
    }
    // The test follows the store, so the piece after the last comma is still kept and the fields
    // beyond it stay as initialized.
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return r;
}

}  // namespace ips::rec
