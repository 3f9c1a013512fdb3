// SER504C: a customer's journal entries extracted by account.

#include "routines/postings/ser504c-journal-extract-by-account.h"

#include <array>
#include <cstring>

#include "vocabulary/dates.h"
#include "vocabulary/fixed.h"
#include "frame/work_names.h"
#include "records/archivo-costo.h"
#include "records/archivo-maestros.h"
#include "records/archivo-temporal-vent.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"

namespace ips::routines {

namespace {
namespace md = rec::movimiento_diario;
namespace v = rec::temporal_vent;

// The receivable accounts walked for a company of kind "6" and for any other.
constexpr std::array<const char*, 32> kAccountsKind6{
    "13190200092", "13190400092", "13190900092", "13190600092", "13191300092", "13191600092", "13192800092",
    "13191100092", "13191500092", "13192200092", "13192400092", "13191800092", "13192600092", "13192000092",
    "13191900092", "13849000092", "13190200093", "13190400093", "13190900093", "13190600093", "13191300093",
    "13191600093", "13192800093", "13191100093", "13191500093", "13192200093", "13192400093", "13191800093",
    "13192600093", "13192000093", "13191900093", "13849000093"};
// walk matches these 11 characters exactly and adds each account's total to the balance, so a
// sub-account missing from the list is not counted and one listed twice would count twice.
constexpr std::array<const char*, 25> kAccountsOther{
    "14092000092", "14092100092", "14092200092", "14092300092", "14092400092", "14092500092", "14092600092",
    "14092700092", "14092800092", "14092900092", "14093000092", "14093100092", "14099000001", "14092000093",
    "14092100093", "14092200093", "14092300093", "14092400093", "14092500093", "14092600093", "14092700093",
    "14092800093", "14092900093", "14093000093", "14093100093"};

// Indexed by month minus 1, so the order must stay January to December. The leading backslash
// joins the folder to the path before it.
constexpr std::array<const char*, 12> kPeriodFolders{"\\ENE", "\\FEB", "\\MAR", "\\ABR", "\\MAY", "\\JUN",
                                                     "\\JUL", "\\AGT", "\\SEP", "\\OCT", "\\NOV", "\\DIC"};
constexpr std::array<const char*, 12> kPeriodNames{"ene", "feb", "mar", "abr", "may", "jun",
                                                   "jul", "agt", "sep", "oct", "nov", "dic"};

// The amounts of the routine: 11 whole digits and 2 decimals.
Decimal kept_13(const Decimal& d) { return kept_in(d, 13, 2); }

// The work file: its failures are not reported (the totals do not depend on it).
struct WorkFile {
  // Held by reference: the File must outlive this object.
  File& f;
  bool open = false;
  template <typename Op>
  void quietly(Op op) {
    // Only RoutineFailure is swallowed; any other exception still leaves. A failing step also
    // skips the steps after it within the same operation.
    try {
      op();
    } catch (const RoutineFailure&) {
    }
  }
  void create() {
    f.routine = true;
    f.remove_at_end = true;
    quietly([&] {
      // Opening for output and closing leaves an empty file, which can then be opened for the
      // reads and rewrites of add.
      f.open_output();
      f.close();
      f.open_io();
      // Set last, so a failure in any step above leaves it false and add then does nothing.
      open = true;
    });
  }
  // One journal entry into the record of its voucher line.
  void add(const Record& entry) {
    if (!open) return;
    quietly([&] {
      Record& r = f.rec;
      r.initialize();
      // Lot, five characters of the voucher number and two of the sequence identify the record,
      // and must be in place before the read below.
      r.put(v::VEN_LOT, entry.get(md::LOTE));
      r.put(v::VEN_VOUCHER, entry.get(md::NRO_COMP).substr(0, 5));
      r.put(v::VEN_LINE, entry.get(md::SECUENCIA).substr(0, 2));
      if (f.read()) {
        // Entries with the same key are summed: 100.00 and then -40.00 leave one record of 60.00.
        // Its date, document and detail stay those of the first entry.
        r.set(v::VEN_AMOUNT, r.num(v::VEN_AMOUNT) + entry.num(md::VALOR));
        f.rewrite();
        return;
      }
      r.put(v::VEN_DATE, entry.get(md::FECHA));
      r.put(v::VEN_REFERENCE, entry.get(md::TIPO_DOC));
      r.put(v::VEN_DOCUMENT_MARK, entry.get(md::PREFIJO_DOC));
      r.put(v::VEN_DOCUMENT, entry.get(md::DOCUMENTO).substr(0, 6));
      r.set(v::VEN_AMOUNT, entry.num(md::VALOR));
      r.put(v::VEN_DETAIL, entry.get(md::DETALLE));
      f.write();
    });
  }
};
}  // namespace

Ser504cBlock::Ser504cBlock() {
  // Zeros, not blanks, because this field is read as a number; the text fields below start blank.
  std::memset(customer, '0', sizeof customer);
  std::memset(path_prefix, ' ', sizeof path_prefix);
  std::memset(message, ' ', sizeof message);
  std::memset(period, ' ', sizeof period);
  std::memcpy(status, "00", 2);
  set_balance(Decimal(0, 2));
}
void Ser504cBlock::set_customer(const Decimal& d) { move_unsigned(customer, sizeof customer, 0, d); }
void Ser504cBlock::set_path_prefix(std::string_view s) { move_text(path_prefix, sizeof path_prefix, s); }
void Ser504cBlock::set_period(std::string_view s) { move_text(period, sizeof period, s); }
Decimal Ser504cBlock::balance_value() const { return read_signed(balance, sizeof balance, 2); }
void Ser504cBlock::set_balance(const Decimal& d) { move_signed(balance, sizeof balance, 2, d); }

// The company record selects the account list and the journal's folder item, REGCONT completes the
// journal's name, and each listed account is then walked for the customer. Totals are added to the
// balance the block arrives with, so a caller wanting a fresh figure must set it to zero first.
// The status is written only on failure; a caller reusing a block must reset that too.
void SER504C(Request& req, Ser504cBlock& b) {
  auto under_prefix = [&b](std::string_view relative) {
    return routine_file_name(std::string_view(b.path_prefix, sizeof b.path_prefix), "", relative);
  };
  // The month is the third and fourth characters of the period: "2403" gives 3 and the folder
  // "\MAR".
  const int month = digit_value(b.period[2]) * 10 + digit_value(b.period[3]);
  // A month outside 1 to 12 leaves the folder empty, and REGCONT is then looked for directly under
  // the path prefix.
  const std::string period_folder = month >= 1 && month <= 12 ? kPeriodFolders[month - 1] : "";
  const Decimal customer = read_unsigned(b.customer, sizeof b.customer, 0);
  try {
    // The company record: its kind and its journal folder item.
    File usuarios(req, rec::ARCHIVO_USUARIOS, under_prefix(rec::ARCHIVO_USUARIOS.default_name));
    usuarios.routine = true;
    usuarios.open_input();
    // With no key positioning, next takes the first record. Its result is not tested, so the area
    // is cleared beforehand to keep stale data from deciding the company kind.
    usuarios.rec.clear();
    usuarios.next();
    usuarios.close();
    const bool kind_6 = usuarios.rec.get(rec::usuarios::TIPO_EMPRESA) == "6";
    const std::string journal_folder = usuarios.rec.str(rec::usuarios::CARPETA_DIARIO);

    // REGCONT of the period: the period's abbreviation.
    File regcont(req, rec::REGCONT, under_prefix(period_folder + "\\KQ-REGCONT.DAT"));
    regcont.routine = true;
    regcont.open_input();
    regcont.rec.clear();
    regcont.next();
    regcont.close();
    const std::string_view code = regcont.rec.get(rec::regcont::MES_CONTROL);
    // The journal's name follows the month held in the control record, not the block's period,
    // which only chose the folder. Period 14 gives "cie"; 13 or anything else unlisted gives three
    // blanks.
    const int period = digit_value(code[0]) * 10 + digit_value(code[1]);
    const std::string abbreviation = period >= 1 && period <= 12 ? kPeriodNames[period - 1]
                                     : period == 14                ? "cie"
                                                                   : "   ";

    // The journal: the folder item, a blank and the abbreviation.
    NameField journal_name(100, journal_folder);
    journal_name.append(fit(" " + abbreviation, 16));
    File diario(req, rec::MOVIMIENTO_DIARIO, journal_name);
    File maestros(req, rec::ARCHIVO_MAESTROS, under_prefix(rec::ARCHIVO_MAESTROS.default_name));
    File terceros(req, rec::ARCHIVO_TERCEROS, under_prefix(rec::ARCHIVO_TERCEROS.default_name));
    File costo(req, rec::ARCHIVO_COSTO, under_prefix(rec::ARCHIVO_COSTO.default_name));
    // A failure to open one of these goes to the handler below before an account is walked, so the
    // balance stays as it came.
    for (File* f : {&diario, &maestros, &terceros, &costo}) {
      f->routine = true;
      f->open_input();
    }
    File work_file(req, rec::ARCHIVO_TEMPORAL_VENT,
                   private_timed_work_file_name(Request::temp_folder(), "VENTT1T1T1", "", dates::now14(), ".TMP"));
    WorkFile work{work_file};
    work.create();

    auto walk = [&](std::string_view account) {
      const std::string acc(account);
      // The chart is read at three levels: 13190200092 gives the keys "131900000002",
      // "131902000003" and "131902000924". None of the results is tested, so a missing chart
      // record does not stop the walk.
      maestros.read_by_key(acc.substr(0, 4) + "0000000" + "2");
      maestros.read_by_key(acc.substr(0, 6) + "00000" + "3");
      maestros.read_by_key(acc + "4");
      Record& e = diario.rec;
      e.clear();
      e.put(md::CUENTA, acc);
      // Positions on the account alone first, so an account without entries ends here, before the
      // customer is looked up.
      if (!diario.start(0, Relation::Equal, 11)) return;
      terceros.rec.set(rec::terceros::NIT, customer);
      terceros.read();
      // Account (11), customer padded with zeros to 10 digits and 7 blanks make the 28 characters
      // compared below. The blanks place the start ahead of the customer's entries; customer 12345
      // is sought as "0000012345".
      e.put(md::LLAVE, acc + digits(customer.to_int(), 10) + std::string(7, ' '));
      if (!diario.start(0, Relation::GreaterEqual, 28)) return;
      Decimal total(0, 2);
      while (diario.next()) {
        // The start may land beyond the customer, and entries follow in key order, so the first
        // one of another account or customer ends the walk. Both tests are needed to keep foreign
        // amounts out of the total.
        if (e.get(md::CUENTA) != acc || e.num(md::NIT) != customer) break;
        work.add(e);
        total = kept_13(total + e.num(md::VALOR));
      }
      // Added once per account after its last entry: a failure during the reading loses that
      // account's partial total but keeps those of the accounts already walked.
      b.set_balance(kept_13(b.balance_value() + total));
    };
    if (kind_6) {
      for (const char* account : kAccountsKind6) walk(account);
    } else {
      for (const char* account : kAccountsOther) walk(account);
    }
    diario.close();
    maestros.close();
    costo.close();
    terceros.close();
    // Closed only when create succeeded, and quietly, so trouble with the work file does not turn
    // a finished balance into a failure.
    if (work.open) work.quietly([&] { work_file.close(); });
  } catch (const RoutineFailure& f) {
    const std::string status(f.status.str());
    move_text(b.status, sizeof b.status, status);
    // The message receives the name carried by the failure, cut or padded to the field, so the
    // caller can tell which file stopped the routine.
    move_text(b.message, sizeof b.message, f.name);
  }
}

}  // namespace ips::routines
