// invoice-print-detail: the print lines of single voucher lines, and the
// store that sorts and merges them.  A master record that is missing (a
// tariff entry, a procedure, an article, its ATC record, a batch) gives
// blanks in the fields it would have filled, never what an earlier line
// read.
#include <string_view>

#include "endpoints/19-invoice-printing/invoice-print.h"
#include "frame/setting_lists.h"
#include "records/archivo-atc.h"
#include "records/archivo-cups.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-tablas.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace ips::invoice_print {
namespace {
namespace fs = rec::factura_servicios;
namespace tp = rec::temporal;
namespace ma = rec::maesart;

// The 2, 11 and 12 characters the article and procedure lines place in the
// concept area after its description.
const Field kConceptCode11 = at(132, 11);
const Field kConceptCode12 = at(132, 12);
// This is the twelfth position of kConceptCode12 (132 + 11 = 143). An 11-character code does not
// reach it, so whoever places one blanks it too, or the last character of an earlier 12-character
// code would stay behind it.
const Field kConceptEnd = at(143, 1);

// The company is one of a setting's tax numbers.
bool company_is(const Print& p, const std::string& numbers) { return listed_number(numbers, p.company_nit); }

// The tariff-table entry of a voucher line: its description, equivalent
// code and group number; all blank (group 00) when the table has no entry.
struct TariffEntry {
  bool found = false;
  std::string description, equivalent, group = "00";
};

// The key is tariff, voucher class and code joined without separators, so callers cut the code to
// 12 characters first. Values are copied out only on a hit, which keeps an earlier entry still in
// the file's record from reaching this line.
TariffEntry tariff_entry(Print& p, std::string_view code12) {
  TariffEntry t;
  if (p.tablas.read_by_key(p.tariff + p.voucher_class + std::string(code12))) {
    t.found = true;
    t.description = p.tablas.rec.str(rec::tablas::DESCRIPTAB);
    t.equivalent = p.tablas.rec.str(rec::tablas::CODRIPSTAB);
    t.group = p.tablas.rec.str(at(56, 2, Kind::Unsigned));
  }
  return t;
}

void set_professional(Record& image, const Field& f, std::string_view stored) {
  image.put(f, unsigned_image(stored));  // its last digit without sign
}

}  // namespace

std::string print_amount(const Decimal& v) { return edit(v, "-ZZZ,ZZZ,ZZZ,ZZZ.ZZ"); }

// A zero quantity gives 0.00 instead of a division. Any other quotient passes through a signed
// field of fourteen digits, two of them decimals, so it has the size of a stored amount.
Decimal unit_value(const Decimal& value, const Decimal& quantity) {
  if (quantity.is_zero()) return Decimal(0, 2);
  char kept[14];
  move_signed(kept, sizeof kept, 2, Decimal::divide(value, quantity, 2));
  return read_signed(kept, sizeof kept, 2);
}

// The key is taken from the image as it stands, so callers fill the image before calling. A line
// left out for its zero value returns early and leaves the copayment and reference in the image
// for the next one.
void write_line(Print& p) {
  if (p.line_value.is_zero() && p.zero_lines_left_out()) return;
  Record& image = p.image;
  const std::string key(image.get(tp::LLAVE));
  auto stored = p.lines.find(key);
  if (stored == p.lines.end()) {
    image.set(tp::CANTIDAD, p.line_quantity);
    image.set(tp::VALOR, p.line_value);
    p.lines.emplace(key, std::string(image.bytes()));
  } else {
    // The stored line replaces the work image, so its other fields stay as first written and only
    // the amounts grow: 100.00 for 2 units plus 50.00 for 1 becomes 150.00 for 3.
    image.assign(stored->second);
    image.set(tp::VALOR, image.num(tp::VALOR) + p.line_value);
    image.set(tp::CANTIDAD, image.num(tp::CANTIDAD) + p.line_quantity);
    stored->second = std::string(image.bytes());
  }
  // Cleared after storing, so that further lines built on this same image do not repeat the
  // copayment.
  image.set(tp::COPAGO, 0);
  image.put(tp::REFER, "");
}

// With in_turn set, a line without value is skipped here; otherwise it goes on to write_line,
// which applies the zero-line setting.
void procedure_line(Print& p, const Record& v, int i, bool in_turn) {
  if (in_turn && v.num(fs::VLR(i)).is_zero()) return;
  const std::string code(v.get(fs::ART(i)));
  const std::string code12 = code.substr(0, 12);
  TariffEntry t = tariff_entry(p, code12);
  // The procedure catalogue supplies only a description; the equivalent code stays blank, so the
  // substitution for T invoices below does not happen.
  if (!t.found && p.cups.read_by_key(code12)) t.description = fit(p.cups.rec.get(rec::cups::DESCRIP), 30);
  Record& image = p.image;
  image.put(tp::CUPS, code);
  image.put(tp::CONCEPTO, fit(t.description, 30));
  if (p.tariff != "IS" && v.whole(fs::FECHA_ANO) > 1) {
    image.put(kConceptCode11, t.equivalent);
    image.put(kConceptEnd, "");
  }
  if (p.invoice.substr(0, 1) == "T" && !is_blank(t.equivalent)) image.put(tp::CUPS, fit(t.equivalent, 11));
  p.line_value = v.num(fs::VLR(i));
  p.line_quantity = v.num(fs::CANT(i));
  set_professional(image, tp::MEDICO, v.get(fs::MED_OTR));
  write_line(p);
}

void surgery_fee_lines(Print& p, const Record& v) {
  TariffEntry t = tariff_entry(p, v.get(fs::ART(1)).substr(0, 12));
  std::string group = t.group;
  // Group 00 prints as two blanks and a leading zero as one: "07" becomes " 7", while "12" stays.
  if (group == "00") group = "  ";
  else if (group[0] == '0') group[0] = ' ';
  Record& image = p.image;
  image.put(tp::DESCRIPCION, t.description);
  if (company_is(p, Request::setting("print-equivalent-code-tax-numbers", ""))) {
    image.put(kConceptCode11, t.equivalent);
    image.put(kConceptEnd, "");
  }
  image.put(tp::GR, "GR");
  image.put(tp::GRUPO, group);
  image.put(at(127, 1), "");
  struct Fee {
    const char* word;
    int line;
    Field professional;
  };
  for (const Fee& fee : {Fee{"H.QX", 2, fs::MED_CIR}, Fee{"H.AY", 3, fs::MED_AYU}, Fee{"ANES", 4, fs::MED_ANE},
                         Fee{"M.QX", 5, Field{}}}) {
    image.put(tp::CONCEPTO_PALABRA, fee.word);
    p.line_value = v.num(fs::VLR(fee.line));
    // The M.QX fee has no professional, which its zero-width field marks; the number is then set
    // to zero so that the anaesthetist's does not carry over.
    if (fee.professional.width)
      set_professional(image, tp::MEDICO, v.get(fee.professional));
    else
      image.set(tp::MEDICO, 0);
    write_line(p);
  }
}

namespace {

bool article_printed(const Print& p, const Record& v, int i) {
  if (p.zero_line == 'S') return !v.num(fs::CANT(i)).is_zero();
  // This is a comparison as text, not as numbers: a field starting with a blank passes, one
  // starting with 1 does not.
  if (v.get(fs::ALM(i)) == "SIN99") return v.get(fs::NRO_ENTREPENDI) <= std::string_view("0        ");
  return !v.num(fs::VLR(i)).is_zero();
}

// The first CUM among the batches of the article, in batch order.
std::string batch_cum(Print& p, std::string_view article_key) {
  namespace lf = rec::lote_farm;
  // Only the article is filled in an otherwise initialized record, so the start lands on its first
  // batch. The walk must stop when the article changes, because reading runs on into the next one.
  p.lotes.rec.initialize();
  p.lotes.rec.put(lf::ARTICULO, article_key);
  if (!p.lotes.start(1, Relation::GreaterEqual)) return "";
  while (p.lotes.next()) {
    if (p.lotes.rec.get(lf::ARTICULO) != article_key) break;
    if (!is_blank(p.lotes.rec.get(lf::PRODUCTO))) return p.lotes.rec.str(lf::PRODUCTO);
  }
  return "";
}

}  // namespace

void article_line(Print& p, Record& v, int i) {
  if (!article_printed(p, v, i)) return;
  std::string code(v.get(fs::ART(i)));
  std::string key = "0" + code;
  if (company_is(p, Request::setting("print-prefixed-article-tax-number", ""))) {
    // The key below skips characters 14 and 15 of the code and takes 16 and 17, so a suffix found
    // in the former is copied to the latter. The changed code is also written back into the
    // caller's voucher record.
    if (code[13] != ' ' && code[13] != '\0') {
      code[15] = code[13];
      code[16] = code[14];
      v.put(fs::ART(i), code);
    }
    key = "0PO" + code.substr(0, 2) + code.substr(2, 11) + code.substr(15, 2);
  }
  // The article, or "DROGA" with blank reference and CUM when it is missing.
  std::string description = "DROGA", reference, cum;
  if (p.articulos.read_by_key(key)) {
    description = p.articulos.rec.str(ma::ART_DESCRIPCION);
    reference = p.articulos.rec.str(ma::ART_REFERENCIA);
    cum = p.articulos.rec.str(ma::ART_CODIGO_CUM);
  }
  // Taken from the key, not the code: under the prefixed form every article counts as PO, hence as
  // a medicine.
  const std::string type = key.substr(1, 2);
  const bool medicine = type == "PO" || type == "NP";
  // The ATC code is characters 5 to 15 of the reference. Padding to 15 first keeps substr valid
  // when the article is missing and the reference is empty.
  const std::string atc_code = fit(reference, 15).substr(4, 11);
  Record& image = p.image;
  image.put(tp::REFER, "");
  if (medicine) {
    std::string concentration;
    if (p.atc.read_by_key(atc_code)) concentration = p.atc.rec.str(rec::atc::CONCENTRADO);
    image.put(tp::REFER, concentration);
  } else {
    image.put(tp::REFER, reference);
  }
  image.put(tp::CONCEPTO, fit(description, 50));
  switch (p.article_text) {
    case '1':
      image.put(kConceptCode12, company_is(p, Request::setting("print-short-code-tax-number", "")) ? code.substr(2, 12) : code.substr(0, 12));
      break;
    case '2':
      // Here the voucher's own code decides, so an article that is PO only through the key's
      // prefix takes the other branch.
      if (code.compare(0, 2, "PO") == 0 || code.compare(0, 2, "NP") == 0) {
        image.put(kConceptCode11, atc_code);
        image.put(kConceptEnd, "");
        // The twelve positions are blank here only if the ATC code was blank; an NP article then
        // shows its own code instead.
        if (code.compare(0, 2, "NP") == 0 && is_blank(image.get(kConceptCode12)))
          image.put(kConceptCode12, code.substr(0, 12));
      } else {
        image.put(kConceptCode12, code.substr(0, 12));
      }
      break;
    case '3':
      if (p.company_batches()) {
        // The batch named on the voucher line decides the CUM; the article's own CUM serves only
        // when that batch is not on file.
        if (p.lotes.read_by_key("00000" + unsigned_image(v.get(fs::COD_LOTE(i))))) {
          image.put(tp::CUM, p.lotes.rec.get(rec::lote_farm::PRODUCTO));
        } else {
          image.put(tp::CUM, cum);
          image.put(kConceptCode12, cum);
        }
      } else if (!is_blank(cum)) {
        image.put(tp::CUM, cum);
        image.put(kConceptCode12, cum);
      } else {
        // Last resort when the article has no CUM: its batches are searched with the same key that
        // read the article, and the result may still be blank.
        image.put(tp::CUM, batch_cum(p, key));
        image.put(kConceptCode12, image.get(tp::CUM));
      }
      break;
    default:
      break;
  }
  image.put(tp::CUPS, code);
  p.line_value = v.num(fs::VLR(i));
  p.line_quantity = v.num(fs::CANT(i));
  set_professional(image, tp::MEDICO, v.get(fs::MED_OTR));
  write_line(p);
}

}  // namespace ips::invoice_print
