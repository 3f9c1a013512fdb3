/*
 * Holds the common parts of a receivables aging listing: fixed-width text for figures, tests on
 * lots and invoice records, category codes with their captions, and the set of files. The files
 * follow a fixed order: open_for_scan empties the work file for filling, open_for_listing turns it
 * round for reading, and close shuts what the listing left open. A category code goes from
 * customer_group through folded_group to category_caption, the option character choosing both the
 * folding and the caption table.
 */
#include "endpoints/25-receivables-aging/aging.h"

#include <array>
#include <utility>

#include "frame/frame.h"
#include "records/archivo-maestros.h"
#include "records/archivo-terceros.h"
#include "records/regcont.h"

namespace ips::aging {

namespace {
std::string sign_of(const Decimal& v) { return v.negative() ? "-" : " "; }

using Caption = std::pair<const char*, const char*>;
constexpr std::array<Caption, 10> kEntityTypes{{{"05", "05 E.P.S."},
                                                {"10", "10 IPS"},
                                                {"15", "15 MEDICINA PREPAGADA"},
                                                {"20", "20 ASEGURADORAS"},
                                                {"25", "25 PARTICULAR NATURAL"},
                                                {"30", "30 PARTICULAR JURIDICA"},
                                                {"35", "35 FONDO SOLIDARIDAD"},
                                                {"40", "40 EMPRESA SOCIAL ESTADO"},
                                                {"45", "45 ENTID. PREVISION SOC."},
                                                {"50", "50 A.R.P."}}};
constexpr std::array<Caption, 18> kSubaccounts{{{"01", "01 Plan obligatorio EPS"},
                                                {"02", "02 Plan complement. EPS"},
                                                {"03", "03 Plan subsidiado  ARS"},
                                                {"04", "04 Servicios Salud  IPS"},
                                                {"05", "05 Plan complememt. EMP"},
                                                {"06", "06 Comp. aseguradoras"},
                                                {"07", "07 Particulares"},
                                                {"08", "08 Accidentes transito"},
                                                {"09", "09 Empresa Social Estado"},
                                                {"10", "10 Ent. prevision social"},
                                                {"11", "11 Viculados subsidio"},
                                                {"12", "12 Riesgos Profes.  ARP"},
                                                {"13", "13 Cuota recuperacion"},
                                                {"14", "14 Acc. transito SOAT"},
                                                {"15", "15 Reclamaciones FOSYGA"},
                                                {"16", "16 FOSIGA desplazados"},
                                                {"17", "17 Minsalud IVA social"},
                                                {"90", "90 Otras ctas x cobrar"}}};

// The code must match whole, so callers cut it to two characters first. A code outside the table
// becomes its own caption: "31" gives "31 otros", padded to 40.
template <size_t N>
std::string from_table(const std::array<Caption, N>& table, std::string_view code) {
  for (const Caption& c : table)
    if (code == c.first) return fit(c.second, 40);
  return fit(replace_text("xx otros", "xx", code), 40);
}
}  // namespace

// Accepts "1R" to "6R"; the length test comes first because both characters are then indexed.
bool receipt_lot(std::string_view lot) {
  return lot.size() == 2 && lot[1] == 'R' && lot[0] >= '1' && lot[0] <= '6';
}

bool objection_lot(std::string_view lot) { return lot == "GP" || lot == "GT" || lot == "GA" || lot == "GL"; }

// Zero is all blanks, without a sign; otherwise the sign stands in front of the figure.
std::string amount_15(const Decimal& v) {
  if (v.is_zero()) return fit("", 15);
  return sign_of(v) + edited_amount(v, 11);
}

// Drops the last character of the 15, so the second decimal is cut, not rounded.
std::string amount_14_one_decimal(const Decimal& v) { return amount_15(v).substr(0, 14); }

std::string amount_14(const Decimal& v) {
  if (v.is_zero()) return fit("", 14);
  return sign_of(v) + edited_amount(v, 10);
}

// The sign follows the figure here: -30 gives "   30-". Only the five lowest digits are kept, so
// 123456 shows as 23456.
std::string days_6(const Decimal& v) {
  if (v.is_zero()) return fit("", 6);
  long long low = v.abs().to_int() % 100000;
  return (low == 0 ? fit("", 5) : edit(Decimal::whole(low), "ZZZZZ")) + sign_of(v);
}

std::string id_10(const Decimal& v) {
  long long low = v.abs().to_int() % 10000000000LL;
  return low == 0 ? fit("", 10) : edit(Decimal::whole(low), "ZZZZZZZZZZ");
}

// A zero month means no discharge date. The dates are compared as text with both ends included, so
// start and cut must be laid out like FECHA_RET.
bool discharged_in(const Record& h, std::string_view start, std::string_view cut) {
  namespace n = rec::numeracion;
  if (two_digits(h.get(n::MES_RET)) == 0 || h.get(n::ESTADO_NUM) != "1") return false;
  return h.get(n::FECHA_RET) >= start && h.get(n::FECHA_RET) <= cut;
}

// A record that names its own key does not count as part of another.
bool part_of_another(const Record& h) {
  namespace n = rec::numeracion;
  return h.num(n::FACTCAPIT_NRO) > Decimal::whole(0) && h.get(n::FACTCAPIT_NUM) != h.get(n::LLAVE_NUM);
}

std::string customer_group(File& terceros, const Decimal& nit) {
  terceros.rec.set(rec::terceros::NIT, nit);
  if (terceros.read()) return terceros.rec.str(rec::terceros::GRUPO);
  // Clears what an earlier read left, so a customer not found does not show the previous one's
  // data.
  terceros.rec.initialize();
  return "90";
}

// Only options 4 and 6 fold: "43" becomes "31", and "24" becomes "90" when retired_to_others is
// set. Other options get the code back unchanged.
std::string folded_group(char option, std::string code, bool retired_to_others) {
  if (option != '4' && option != '6') return code;
  int c = two_digits(code);
  if (c >= 41 && c <= 46) code = "31";
  c = two_digits(code);
  if (retired_to_others && (c == 24 || c == 27 || c == 30)) code = "90";
  return code;
}

Record control_record(Request& req, std::string_view folder, const std::string& error_detail) {
  NameField name = req.company_root();
  name.append_path_item(folder);
  name.append("KQ-REGCONT.DAT");
  File regcont(req, rec::REGCONT, name);
  if (!error_detail.empty()) regcont.error_detail = error_detail;
  regcont.open_input();
  regcont.rec.clear();
  // The result is not tested, so the caller is not told of an empty file; the record is cleared
  // beforehand.
  regcont.next();
  regcont.close();
  return regcont.rec;
}

// Opens nothing. The caller supplies the work file's layout and the third-party file's name; the
// other names come from the request.
AgingFiles::AgingFiles(Request& req, const Layout& work, const NameField& third_parties)
    : temp(req, work, work_file_name(req)),
      numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name)),
      terceros(req, rec::ARCHIVO_TERCEROS, third_parties),
      maestros(req, rec::ARCHIVO_MAESTROS, req.company_name(rec::ARCHIVO_MAESTROS.default_name)) {
  temp.remove_at_end = true;
}

void AgingFiles::open_for_scan() {
  numeracion.open_input();
  terceros.open_input();
  open_empty(temp);
}

// Closing temp first ends the writing, so it can be read from its start. Customer groups must be
// looked up before this, since terceros is closed here.
void AgingFiles::open_for_listing() {
  numeracion.close();
  terceros.close();
  temp.close();
  temp.open_input();
  maestros.open_input();
}

void AgingFiles::close() {
  temp.close();
  maestros.close();
}

Naming naming_of(char option) {
  switch (option) {
    case '2': return Naming::Subaccount;
    case '3': return Naming::EntityTypes;
    case '4':
    case '6': return Naming::Subaccounts;
    default: return Naming::None;
  }
}

std::string category_caption(Naming naming, std::string_view code) {
  switch (naming) {
    case Naming::Subaccount: return fit("Subcuenta " + std::string(fit(code, 2)), 40);
    case Naming::EntityTypes: return from_table(kEntityTypes, fit(code, 2));
    case Naming::Subaccounts: return from_table(kSubaccounts, fit(code, 2));
    case Naming::None: break;
  }
  // Without a naming the code itself is the caption, at the same width of 40.
  return fit(code, 40);
}

}  // namespace ips::aging
