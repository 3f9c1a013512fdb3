// The parse of one line of the invoice-detail CSV.
#include "records/invoice-detail-csv.h"

namespace ips::rec {

namespace d = detalle_fe;

namespace {

// The options change only the widths of the code and the description; each other field keeps the
// width of its own entry.
size_t width_of(const d::CsvField& f, const d::ParseOptions& o) {
  if (f.position == d::CODIGO.position) return o.code_width;
  if (f.position == d::DESCRIPCION.position) return o.description_width;
  return f.width;
}

std::string cleared(const d::CsvField& f, const d::ParseOptions& o) {
  switch (f.kind) {
    case d::FieldKind::Text: return std::string(width_of(f, o), ' ');
    case d::FieldKind::Date:
      // The invoice date's year, month and day are digits; the birth date's
      // month and day are texts.
      return f.position == d::FECHA_FACTURA.position ? "0000 00 00" : "0000      ";
    case d::FieldKind::Whole:
    case d::FieldKind::Written: return std::string(f.width, '0');
  }
  return {};
}

// The digits a number element keeps of `v`: its low digits, no sign.
std::string kept_digits(const Decimal& v, const d::CsvField& f) {
  std::string out(f.width, '0');
  // For example, 1250.75 in the 14-digit VALOR with its 2 decimals is kept as 00000000125075.
  move_unsigned(out.data(), out.size(), f.decimals, v.abs());
  return out;
}

// Every double quote of `s` blanked.
std::string quotes_blanked(std::string s) {
  replace_all(s, '"', ' ');
  return s;
}

}  // namespace

Decimal written_amount(std::string_view text) {
  std::string s(text);
  replace_all(s, '"', ' ');
  std::string_view v = trim(s);
  bool negative = false, sign = false, dollar = false;
  // Sign and dollar may come in either order, each once, with blanks between: "-$ 50" and "$-50"
  // both give -50. A repeated one stays in the text and makes the whole amount zero.
  auto take_prefix = [&]() {
    while (!v.empty()) {
      char c = v.front();
      if ((c == '+' || c == '-') && !sign) {
        sign = true;
        negative = c == '-';
      } else if (c == '$' && !dollar) {
        dollar = true;
      } else {
        return;
      }
      v.remove_prefix(1);
      v = trim(v);
    }
  };
  take_prefix();
  // A trailing mark counts only when no sign stood in front: in "-50CR" the letters remain and the
  // amount reads as zero. The comparison needs upper-case text.
  if (!sign && v.size() >= 2 && (v.substr(v.size() - 2) == "CR" || v.substr(v.size() - 2) == "DB")) {
    sign = negative = true;
    v.remove_suffix(2);
    v = trim(v);
  }
  if (!sign && !v.empty() && (v.back() == '+' || v.back() == '-')) {
    negative = v.back() == '-';
    v.remove_suffix(1);
    v = trim(v);
  }
  __int128 units = 0;
  int scale = 0;
  bool point = false, any_digit = false;
  for (char c : v) {
    if (c >= '0' && c <= '9') {
      any_digit = true;
      // Decimals past the fifteenth are dropped, not rounded, though they must still be digits.
      // 12.5 ends as units 125 with scale 1.
      if (scale < 15) {
        units = units * 10 + (c - '0');
        if (point) ++scale;
      }
    } else if (c == ',' && !point) {
      // Group sizes are not checked, so "1,2,50" reads as 1250. A comma after the point reaches
      // the last branch and gives zero.
      continue;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return Decimal();
    }
  }
  if (!any_digit) return Decimal();
  return Decimal(negative ? -units : units, scale);
}

Decimal DetailLine::number(const d::CsvField& f) const {
  return read_unsigned(field[f.position].data(), field[f.position].size(), f.decimals);
}

std::string DetailLine::invoice_date8() const {
  const std::string& v = field[d::FECHA_FACTURA.position];
  // The field needs its ten characters, as cleared and parsed lines have; on a default-constructed
  // DetailLine substr would throw. "2024-03-15" gives 20240315.
  std::string out = v.substr(0, 4) + v.substr(5, 2) + v.substr(8, 2);
  out[3] = as_digit(out[3]);
  out[5] = as_digit(out[5]);
  out[7] = as_digit(out[7]);
  return out;
}

DetailLine cleared_detail_line(d::ParseOptions options) {
  DetailLine l;
  for (const d::CsvField& f : d::kAll) l.field[f.position] = cleared(f, options);
  l.id_text = l.quantity_text = l.value_text = l.copay_text = std::string(15, ' ');
  l.age_item = std::string(4, ' ');
  return l;
}

DetailLine detail_line_parse(std::string_view line_area, d::ParseOptions options) {
  DetailLine l = cleared_detail_line(options);
  std::string area = fit(line_area.substr(0, std::min(line_area.size(), d::kLineWidth)), d::kLineWidth);
  std::string age_unit = " ", age = "000";

  size_t pos = 0;
  for (const d::CsvField& f : d::kAll) {
    size_t comma = area.find(',', pos);
    size_t end = comma == std::string::npos ? area.size() : comma;
    std::string_view piece = std::string_view(area).substr(pos, end - pos);
    pos = comma == std::string::npos ? area.size() : comma + 1;
    l.present = f.position;

    std::string& element = l.field[f.position];
    // The identification and the three amounts keep only their text here. Their digits are worked
    // out after the loop, so a field the line does not reach takes the same path, from blanks to
    // zero.
    if (f.position == d::IDENTIFICACION.position) {
      l.id_text = fit(piece, 15);
    } else if (f.position == d::CANTIDAD.position) {
      l.quantity_text = fit(piece, 15);
    } else if (f.position == d::VALOR.position) {
      l.value_text = fit(piece, 15);
    } else if (f.position == d::COPAGO.position) {
      l.copay_text = fit(piece, 15);
    } else if (f.kind == d::FieldKind::Whole) {
      element = kept_digits(text_to_unsigned_whole(piece), f);
      if (f.position == d::EDAD.position) age = element;
    } else {
      // The cut comes before the blanking, so quotes use up width: "ABCD" with its quotes, in a
      // four-character field, is kept as a blank and ABC.
      element = quotes_blanked(fit(piece, width_of(f, options)));
      if (f.position == d::UNIDAD_EDAD.position) age_unit = fit(piece, 1);
    }
    if (pos >= area.size()) break;
  }
  // The unit is field 34 and the age field 35, so a line ending at the unit still gives an item:
  // "A" alone makes A000, "A" and 45 make A045.
  if (l.present >= d::UNIDAD_EDAD.position) l.age_item = age_unit + age;

  // The written amounts, then the identification with its letters blanked.
  l.field[d::CANTIDAD.position] = kept_digits(written_amount(l.quantity_text), d::CANTIDAD);
  l.field[d::VALOR.position] = kept_digits(written_amount(l.value_text), d::VALOR);
  l.field[d::COPAGO.position] = kept_digits(written_amount(l.copay_text), d::COPAGO);
  // The letters are blanked in a copy, so id_text keeps them. "V12345678" reads as 12345678; a
  // letter between digits leaves an inner blank, which makes the identification zero.
  std::string id = l.id_text;
  for (char& c : id)
    if (c == 'V' || c == 'E' || c == 'N') c = ' ';
  l.field[d::IDENTIFICACION.position] = kept_digits(written_amount(id), d::IDENTIFICACION);
  return l;
}

}  // namespace ips::rec
