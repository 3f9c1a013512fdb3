/*
 * Turns the vouchers of one invoice into the lines of a list answer. answer_invoice opens the
 * files, sends the list's opening and runs Invoice::scan, which by default loads header, agreement
 * and payer into their record buffers before the format's callbacks see a voucher. The callbacks
 * take codes, identifications and amounts from those buffers, so tariff_code, copayment,
 * check_digit, billed_nit and detail_identification need the reads done first. voucher_lines picks
 * the callback for each kind of line, and send_line puts the finished text into the answer.
 */
#include "endpoints/shared/print-road.h"

#include "vouchers/invoice_vouchers.h"
#include "frame/setting_lists.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace ips::print_road {

namespace {

struct PictureForm {
  Picture picture;
  std::string_view text;
  bool unsigned_value;  // the sign is dropped
};
constexpr PictureForm kPictures[] = {
    {Picture::Amount, "ZZZZZZZZZZZZ.ZZ", true},
    {Picture::Identification, "ZZZZZ,ZZZ,ZZZ", true},
    {Picture::LongIdentification, "ZZZZZZZ,ZZZ,ZZZ", true},
    {Picture::DetailIdentification, "ZZZZZZ,ZZZ,ZZZ,ZZZ", true},
    {Picture::GroupNumber, "ZZ", true},
    {Picture::SignedGroupedAmount, "-ZZZ,ZZZ,ZZZ,ZZZ.ZZ", false},
    {Picture::GroupedAmount, "ZZZ,ZZZ,ZZZ,ZZZ.ZZ", true},
    {Picture::GroupedIdentification, "ZZZ,ZZZ,ZZZ,ZZZ,ZZZ", true},
    {Picture::ShortQuantity, "ZZZZ.ZZ-", false},
    {Picture::Amount14, "ZZZZZZZZZZZ.ZZ", true},
    {Picture::WholeAmount, "ZZZZ,ZZZ,ZZ9", true},
    {Picture::ShortCount, "ZZZZ", true},
};

struct ChapterName {
  char third;
  std::string_view name;
};
constexpr ChapterName kChapter89[] = {
    {'0', "CONSULTAS Y TERAPIAS"},          {'1', "EXAMEN ORG SENTIDOS Y S.NERV."},
    {'2', "EXAMEN APARATO GENITOURINARIO"}, {'3', "OTROS EXAMENES MANUALES Y MED"},
    {'4', "PRUEBAS DE STRESS CARDIACO"},    {'5', "OTROS PROCED DIAGN. CARDIACOS"},
    {'6', "MONITORIZACION CIRCULATORIA"},   {'7', "MONITORIZACION DEL FETO"},
    {'8', "PROCED. ANATOMOPATOLOGICOS"},
};
}  // namespace

std::string edited(Picture picture, const Decimal& v) {
  for (const PictureForm& f : kPictures)
    if (f.picture == picture) return edit(f.unsigned_value ? v.abs() : v, f.text);
  // Reached for a Picture that has no row in kPictures: the result is then empty, not blanks of
  // the field's width, so a new Picture needs its row too.
  return {};
}

std::string_view chapter_89_name(char third) {
  for (const ChapterName& c : kChapter89)
    if (c.third == third) return c.name;
  // A third character outside '0' to '8', '9' included, takes the same name as '0'.
  return "CONSULTAS Y TERAPIAS";
}

Decimal agreement_factor(const Record& agreement, char percentage_class) {
  if (percentage_class < '1' || percentage_class > '6') return Decimal(1000, 3);
  const int k = percentage_class - '0';
  // The six percentages start seven positions apart, each five digits with two decimals: class '1'
  // is read at 29, class '3' at 43 and class '6' at 64.
  const Decimal percentage = agreement.num(at(29 + 7 * (k - 1), 5, Kind::Signed, 2));  // signed, as stored
  if (percentage.is_zero()) return Decimal(0, 3);
  // A percentage has two decimals, so its hundredth needs four and the six kept here lose nothing
  // before the rounding: 87.55 gives 0.875500, then 0.876.
  return Decimal::divide(percentage, Decimal(100, 0), 6).rounded(3);
}

Decimal base_value(const Decimal& value, const Decimal& factor) {
  if (factor.is_zero()) return Decimal(0, 2);
  // For example, 100.00 over 0.876 is cut to 114.155 and rounds to 114.16. The zero test above
  // must come first, as it keeps the division from a zero divisor.
  return amount_field(Decimal::divide(value, factor, 3).rounded(2));
}

Decimal amount_field(const Decimal& v) {
  char kept[14];
  // Writing into the 14-character field and reading it back does the cutting: 1234567890123.456
  // comes back as 234567890123.45.
  move_signed(kept, sizeof kept, 2, v);
  return read_signed(kept, sizeof kept, 2);
}

Decimal whole_part(const Decimal& v, size_t digits) {
  // `digits` must not exceed 18, the size of this buffer.
  char kept[18];
  move_signed(kept, digits, 0, v);
  return read_signed(kept, digits, 0);
}

TariffEntry tariff_entry(File& tablas, std::string_view tariff, char cls, std::string_view procedure) {
  TariffEntry t;
  // The key is the tariff code, the class and the procedure in 12 characters. Fields are copied
  // only after a successful read, so a miss returns the defaults and not what an earlier entry
  // left in tablas.rec.
  if (tablas.read_by_key(std::string(tariff) + cls + fit(procedure, 12))) {
    t.found = true;
    t.description = tablas.rec.str(rec::tablas::DESCRIPTAB);
    t.equivalent = tablas.rec.str(rec::tablas::CODRIPSTAB);
    t.group = tablas.rec.whole(at(56, 2, Kind::Unsigned));  // the entry's surgery group
  }
  return t;
}

std::string printed_code(const TariffEntry& t, std::string_view procedure, const Record& voucher) {
  if (is_blank(t.equivalent) || voucher.whole(rec::factura_servicios::FECHA_ANO) > 1) return fit(procedure, 12);
  // Eleven characters and a blank make up the same 12 as the procedure code, so the column width
  // does not depend on which code is printed.
  return fit(t.equivalent, 11) + " ";
}

Decimal unit_value(const Decimal& value, const Decimal& quantity) {
  if (!(quantity > Decimal(0, 2))) return Decimal(0, 2);
  return amount_field(Decimal::divide(value, quantity, 2));
}

void send_line(Request& req, std::string_view line, Send how) {
  if (how == Send::Raw) {
    req.line(line);
    return;
  }
  // Squeezing the blank runs moves whatever stands after them, so a line whose columns must stay
  // in place has to go as Send::Raw.
  req.line(routines::convert_answer_line(fit(line, routines::kLetterText), routines::line_form::kSqueezed));
}

Invoice::Invoice(Request& r, std::string_view invoice_key)
    : req(r),
      key(invoice_key),
      numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
      tarifas(r, rec::ARCHIVO_TARIFAS, r.company_name(rec::ARCHIVO_TARIFAS.default_name)),
      terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()) {}

void Invoice::scan(const ScanForm& form, const std::string& error_detail,
                   const std::function<void()>& positioned, const std::function<void(Record&)>& voucher) {
  scan_invoice_vouchers(
      req, key, error_detail,
      [&] {
        // Without the reads here, numeracion, tarifas and terceros must already hold this
        // invoice's records, because the value methods work from those buffers.
        if (!header_each_file) {
          positioned();
          return;
        }
        // The header comes first because it holds the keys of the other two reads: CONVENIO_NUM
        // for the agreement and NIT_NUM for the payer.
        if (!numeracion.read_by_key(key)) req.fail_kq1("01");
        // A missing agreement or payer does not stop the print. Its buffer is initialized so that
        // values of an earlier read cannot reach the lines, and the payer keeps the number that
        // was looked up.
        if (!tarifas.read_by_key(numeracion.rec.get(n::CONVENIO_NUM))) tarifas.rec.initialize();
        if (with_payer && !terceros.read_by_key(unsigned_image(numeracion.rec.get(n::NIT_NUM)))) {
          terceros.rec.initialize();
          terceros.rec.put(rec::terceros::NIT, numeracion.rec.get(n::NIT_NUM));
        }
        positioned();
      },
      voucher, form.none_code, form.relation);
}

std::string Invoice::tariff_code(const Record& v) const {
  const long long cls = v.whole(fs::CL);
  if (cls == 0) return "  ";
  const std::string own = v.str(fs::TARIF);
  if (!is_blank(own)) return own;
  const int entry = cls == 7 ? 5 : static_cast<int>(cls);
  // The bound keeps classes 8 and 9 from being used as a subscript; class 7 has already become 5.
  return entry <= 6 ? tarifas.rec.str(rec::tarifas::CODTABTAR(entry)) : std::string("  ");
}

std::string Invoice::copayment(const Record& v) const {
  const long long form = numeracion.rec.whole(n::FORMACOPAG_NUM);
  if (form == 2 || form == 3) return "0000000000";
  return "0" + unsigned_image(v.get(fs::COPAGO_ESTIM));
}

std::string Invoice::check_digit() const {
  // Must stay the same test as in billed_nit, or the stored digit would be printed beside
  // NIT_FACTURA, a number it does not belong to.
  if (terceros.rec.num(rec::terceros::NIT_FACTURA) > Decimal(0, 0)) return " ";
  return terceros.rec.str(rec::terceros::DV);
}

std::string Invoice::billed_nit() const {
  const Record& t = terceros.rec;
  if (t.num(rec::terceros::NIT_FACTURA) > Decimal(0, 0)) return t.str(rec::terceros::NIT_FACTURA);
  return unsigned_image(numeracion.rec.get(n::NIT_NUM));
}

std::string detail_identification(const Record& p, const Invoice& invoice, const IdentificationForm& form) {
  auto kept = [&](std::string text) { return form.width > 0 ? text.substr(0, form.width) : text; };
  if (listed_number(form.payers, invoice.numeracion.rec.num(n::NIT_NUM)) &&
      !is_blank(p.get(pac::NRO_AFIL)))
    return kept(p.str(pac::NRO_AFIL));
  const std::string own = p.str(pac::COD);
  // Both reads end at character 15, so the code must have that length. In the short form
  // "000000012345678" loses its first four characters and prints as 12,345,678 after three blanks.
  // `width` does not cut an edited code.
  if (all_digits(own))
    return (form.long_form ? edited(Picture::LongIdentification, read_unsigned(own.data() + 2, 13, 0))
                           : edited(Picture::Identification, read_unsigned(own.data() + 4, 11, 0))) +
           std::string(form.after);
  return kept(own);
}

void raise_to_admission(char prefix, Record& v, const Record& h) {
  if (prefix >= 'A' && prefix <= 'Z' && prefix != 'C' && prefix != 'E' && prefix != 'U' &&
      v.get(fs::FECHA) < h.get(n::FECHA_ING))
    v.put(fs::FECHA, h.get(n::FECHA_ING));
}

void answer_list(Request& req, const std::vector<File*>& files, std::string_view name,
                 const std::function<void()>& lines, const std::function<std::string()>& closing, Send how) {
  for (File* f : files) f->open_input();
  send_line(req, "{\"" + std::string(name) + "\":[", how);
  lines();
  // closing() is called only after lines() has returned, so it can report totals that the lines
  // gathered.
  send_line(req, closing(), how);
  send_line(req, "]}", how);
  for (File* f : files) f->close();
  req.end_list();
}

void answer_invoice(Request& req, Invoice& invoice, const std::vector<File*>& files, const Invoice::ScanForm& form,
                    const std::function<void()>& positioned, const std::function<void(Record&)>& voucher,
                    const std::function<std::string()>& closing, Send how) {
  // The scan runs as the lines step, when the files it positions and reads are already open.
  answer_list(req, files, "FACTURA", [&] { invoice.scan(form, "", positioned, voucher); }, closing, how);
}

Lookups::Lookups(Request& r)
    : grupos(r, rec::ARCHIVO_GR_SER, r.company_name(rec::ARCHIVO_GR_SER.default_name)),
      tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)),
      articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
      cups(r, rec::ARCHIVO_CUPS, r.data_name(rec::ARCHIVO_CUPS.default_name)),
      pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
      lotes(r, rec::ARCHIVO_LOTE_FARM, r.company_name(rec::ARCHIVO_LOTE_FARM.default_name)) {}

std::vector<File*> Lookups::in_order(Invoice& invoice, std::initializer_list<File*> more) {
  // These point at members of this object and of `invoice`, so both must outlive the vector.
  std::vector<File*> files{&grupos,    &tablas, &invoice.tarifas,    &articulos,        &cups,
                           &pacientes, &lotes,  &invoice.numeracion, &invoice.terceros};
  files.insert(files.end(), more);
  return files;
}

std::vector<const Layout*> Lookups::layouts(std::initializer_list<const Layout*> more) {
  // Keep this order in step with in_order: the same nine files, position by position.
  std::vector<const Layout*> files{&rec::ARCHIVO_GR_SER,    &rec::ARCHIVO_TABLAS,    &rec::ARCHIVO_TARIFAS,
                                   &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_CUPS,      &rec::ARCHIVO_PACIENTES,
                                   &rec::ARCHIVO_LOTE_FARM, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TERCEROS};
  files.insert(files.end(), more);
  return files;
}

void voucher_lines(const Record& v, bool summary, const LineSteps& steps) {
  const long long cls = v.whole(fs::CL);
  if (cls == 0 && summary) {
    steps.drug_summary();
  } else if (cls == 0) {
    // A zero item is passed over without ending the loop, so items after a gap still print; a
    // negative value prints as well.
    for (int k = 1; k <= fs::kItemLines; ++k)
      if (!v.num(fs::VLR(k)).is_zero()) steps.drug(k);
  } else if (cls == 1 && v.num(fs::VLR(1)) > Decimal(0, 2)) {
    // The test here is above zero, not merely different from zero, so a surgery with a negative
    // first value goes to the fee lines.
    steps.service(1);
  } else if (cls == 1) {
    steps.surgery();
  } else {
    for (int k = 1; k <= fs::kItemLines; ++k)
      if (!v.num(fs::VLR(k)).is_zero()) steps.service(k);
  }
}

Record surgery_summed(const Record& stored) {
  Record v = stored;
  Decimal total = v.num(fs::VLR(1));
  // Each partial sum is cut to the field's size, as if it had been stored after every addition.
  for (int k = 2; k <= fs::kItemLines; ++k) total = amount_field(total + v.num(fs::VLR(k)));
  v.set(fs::VLR(1), total);
  // 100 with two decimals is 1.00. With the sum in its first item, the copy takes the single
  // service line in voucher_lines whenever that sum is above zero.
  v.set(fs::CANT(1), Decimal(100, 2));
  return v;
}

}  // namespace ips::print_road
