// The rules the stock programs share: the company's stock flags, the
// installation's lists of particular companies, the issue code of a voucher,
// the names of the stock files, the transaction type of a movement, the
// costing of a movement and the purchase update of an article.
//
// One costing serves the three postings of the system, each with the
// differences of its build:
//   - the balance rebuild of the endpoint stock-balance-update (Rebuild),
//   - the balance rebuild in routine form (RebuildRoutine),
//   - the item-day settle of stock-posting-old-D (DaySettle).
// Quantities carry kQ decimals, values kV, unit costs, costs and prices
// kU = kV - kQ + 2; a result is truncated to its field's decimals unless a
// rule says rounded (half away from zero).
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "vocabulary/fixed.h"
#include "frame/frame.h"
#include "vocabulary/record.h"

namespace ips::stock {

inline constexpr int kQ = 2;
inline constexpr int kV = 2;
inline constexpr int kU = kV - kQ + 2;

// ---- the company -------------------------------------------------------------

struct Company {
  Decimal nit;               // USU-NIT
  std::string branch = "00";  // USU-SUCURSAL, blank counts as "00"
  char below_cost = ' ';     // USU-COSTO-SOBRE-VENTA
  char no_cost_type0 = ' ';  // USU-TIPO0-SIN-COSTO
  char price_rounding = ' '; // USU-REDONDEO-PRECIO
  char type = ' ';           // USU-TIPO-EMPRESA
  char lots = ' ';           // USU-MANEJA-LOTES as stored

  static Company of(const Record& usuarios);
  // Lots kept: "S"; "N" not; anything else the drugstore types "4" and "6".
  bool lots_kept() const;
  // The warehouse of a voucher line that names none.
  std::string default_warehouse() const { return type == '4' || type == '6' ? "DR001" : "ALM01"; }
};

// Reads the first record of the company configuration file `name` (a blank
// record when the file holds none).  `routine`: failures become the
// routine's return code.
Company read_company(Request& req, const NameField& name, bool routine, Record* into = nullptr);

// ---- the installation's lists of particular companies ------------------------

// A voucher of its own branch does not get the plain issue code "20".
bool branch_code_client(const Company& c);
// The issue code comes from the branch table.
bool branch_table_client(const Company& c);
// The warehouses DR099, CR001, UNI01 and ALM05 keep no stock.
bool no_stock_warehouse_client(const Company& c);
// The codes "1k", "1i", "1j" and "1m" are purchases too (balance rebuild).
bool purchase_code_client(const Company& c);
// Warehouses beginning "CN" get no cost while the item has no value
// brought forward nor received (balance rebuild).
bool cn_warehouse_cost_client(const Company& c);
// A voucher number whose issue stops at its first issuable line.
bool diagnostic_voucher(std::string_view number);

// ---- the issue code of a voucher ----------------------------------------------

// The branch table: "01" "20", "02" "22" ... "50" "2F"; "20" for a branch it
// does not hold.
std::string branch_table_code(std::string_view branch);
// The transaction code of a voucher's issued lines, from its branch (the
// key's first two characters).  `removal`: the removal pass's rule first (a
// voucher class above zero gives "2I").
std::string issue_code(std::string_view voucher_key, const Company& c, bool removal);

// ---- names ----------------------------------------------------------------------

// A routine's file name: the server prefix, then the directory (`width`
// characters of it), the folder and the relative name, each in place of the
// first run of blanks of its length.  The directory and the folder pass the
// checked path builder: one that holds "..", ":" or NUL names a file that is
// answered as missing.
NameField routine_name(std::string_view server, std::string_view directory, size_t width, std::string_view folder,
                       std::string_view relative);
// An endpoint's stock file: the company root, the request's folder and the
// relative name.
NameField folder_name(const Request& req, std::string_view folder, std::string_view relative);
// True when every piece of a name passed: a refused one is answered "35".
inline bool usable(const NameField& n) { return !n.refused(); }

// ---- transaction types ------------------------------------------------------------

struct TransactionType {
  char own_value = 'S';  // "S": the movement keeps the cost value it carries
  char with_sale = 'S';  // "N": its sale value is cleared
  char purchase = 'N';   // "S": a purchase
  bool found = false;
};
// The type of a movement code, read under the code and "1"; a code not on
// file: beginning "2" a costed type with its sale value, any other a type
// posted at its own value; neither a purchase.
TransactionType read_type(File& transacc, std::string_view code);
// A movement of a type without sale value keeps none: a sale value it
// carries is cleared and the movement rewritten.
void clear_sale_value(File& movements, const TransactionType& type);

// ---- costing ------------------------------------------------------------------------

enum class Build { Rebuild, RebuildRoutine, DaySettle };

// The article's figures the costing reads (zero for an article not on file).
struct ArticleFigures {
  Decimal base_price;   // ART-VLR-REFERENCIA
  Decimal last_cost;    // ART-COSTO-ULTIMO
  Decimal first_price;  // ART-PRECIO-VENTA of entry 1
  Decimal value_3;      // ART-VLR-3
  static ArticleFigures of(const Record& article);
  // The article read into `articles` (one not on file initialised) and its figures.
  static ArticleFigures read(File& articles, std::string_view article);
};

// The item's stock the costing starts from.
struct Stock {
  Decimal qty, value;                  // on hand before the movement (the pass's opening)
  Decimal receipt_qty, receipt_value;  // received in the month (Rebuild)
  Decimal brought_forward_value;       // entry 32's value received (the CN rule)
};

// What is costed: the movement's fields.
struct Costed {
  std::string_view warehouse;  // 5
  char type_digit = '0';       // the article's type digit
  std::string_view code;       // the transaction code, 2
  Decimal qty, sale, cost;     // MOV-CANTIDAD, MOV-VLR-VENTA, MOV-VALOR as stored
};

struct Costing {
  Decimal cost;          // the value for the day figures
  bool store = true;     // the movement takes `cost` (false: it keeps what it carries)
};

// The average unit cost of an issue (never negative).
Decimal unit_cost(Build b, const Stock& s, const ArticleFigures& a, const Company& c, char type_digit);
// The cost value of one costed movement.
Costing cost_movement(Build b, const Stock& s, const ArticleFigures& a, const Company& c, const Costed& m);
// The cost value of the stock movement `mv` (a MOVIMIENTO-INVENT record) of
// transaction `code`, with quantity `qty` and stored value `cost`: its
// article's figures read into `articles`.
Costing cost_stock_movement(Build b, const Stock& s, File& articles, const Company& c, const Record& mv,
                            std::string_view code, const Decimal& qty, const Decimal& cost);

// ---- purchases -----------------------------------------------------------------------

// A sale price priced from a new cost: `cost` x (100 + margin) / 100 rounded to
// whole units, then rounded to tens, hundreds or thousands by the company's
// rounding digit "3", "4" or "5".
Decimal rounded_price(const Decimal& cost, const Decimal& margin, char rounding);

// A purchase movement of a balance rebuild: the article's last cost, its
// date and, when the cost changes and the first entry's margin is not zero,
// all twenty prices.  The article is read again under an update open of
// `name` and rewritten there; a missing article is left alone.
void rebuild_purchase_update(Request& req, const NameField& name, bool routine, std::string_view article_key,
                             std::string_view date, const Decimal& qty, const Decimal& cost, const Company& c);
// A purchase movement of the day settle: the last cost, the highest cost,
// the date, quantity and supplier of the last purchase and, for articles
// priced by method "2", each price from its own percentage.  True when the
// article is on file.
bool settle_purchase_update(Request& req, const NameField& name, bool routine, std::string_view article_key,
                            std::string_view date, const Decimal& qty, const Decimal& cost, std::string_view nit);

// ---- small helpers -------------------------------------------------------------------

// The two characters of a routine's return code: the status with its second
// character made a digit.
std::string return_code(const files::Status& s);
// True when a two-character return code read as a number is above zero.
bool failed(std::string_view code);
// A stock routine's file failure in its block: the return code of the
// status and the file's name as the message.
template <class Block>
void put_failure(Block& b, const RoutineFailure& f) {
  std::memcpy(b.code, return_code(f.status).data(), 2);
  move_text(b.message, sizeof b.message, f.name);
}
// The 9-digit lot of a key as the settle uses it: the last character made a
// digit and, when `normalise`, every blank or NUL made "0".
std::string lot_digits(std::string_view lot, bool normalise);

}  // namespace ips::stock
