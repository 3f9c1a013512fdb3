// stock-movement-exists-check: whether the stock movements billing issued for a voucher are on file.

#include "routines/stock/stock-movement-exists-check.h"

#include <cstring>

#include "records/archivo-usuarios.h"
#include "records/movimiento-invent.h"
#include "routines/call-block.h"
#include "routines/stock/stock-rules.h"

namespace ips::routines {

// Finds out whether billing's movements for a voucher are on file by positioning the movement file
// on a document key, so no movement record is read. The routine entry unpacks its block into file
// names and a document number and hands over to movements_exist. That function reads the company
// record first, because the class at the head of the key depends on it. A RoutineFailure on the
// way ends in the block's return code and message.
StockMovementExistsBlock::StockMovementExistsBlock() { blank_block(*this); }
void StockMovementExistsBlock::set_server(std::string_view s) { move_text(server, sizeof server, s); }
void StockMovementExistsBlock::set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
void StockMovementExistsBlock::set_voucher(std::string_view s) { move_text(voucher, sizeof voucher, s); }
void StockMovementExistsBlock::set_piece(std::string_view s) { move_text(piece, sizeof piece, s); }

void STOCK_MOVEMENT_EXISTS_CHECK(Request& req, StockMovementExistsBlock& b) {
  std::string_view server(b.server, 30), directory(b.directory, 30), piece(b.piece, 9);
  std::string key(b.voucher, 9);
  try {
    // The document number is "1" and the last six characters of the voucher key: "010123456" gives
    // "1123456".
    stock::movements_exist(req, stock::routine_name(server, directory, 30, "", rec::ARCHIVO_USUARIOS.default_name),
                           stock::routine_name(server, directory, 30, piece, "KQ-MOVINV.DAT"), key,
                           "1" + key.substr(3, 6), true, b.found);
  } catch (const RoutineFailure& f) {
    stock::put_failure(b, f);
  }
}

}  // namespace ips::routines

namespace ips::stock {

namespace m = rec::movinv;

std::string request_document_number(std::string_view number) {
  std::string n = fit(number, 6);
  char head = n[1];
  // "531234" starts with 53, so the head is 'A' + 3 = 'D' and the result "0D01234"; "071234" keeps
  // its second digit and gives "0701234".
  if (all_digits(n.substr(0, 2))) {
    int first = (n[0] - '0') * 10 + (n[1] - '0');
    if (first >= 50 && first <= 75) head = static_cast<char>('A' + (first - 50));
    if (first >= 76) head = static_cast<char>('a' + (first - 76));
  }
  return std::string("0") + head + "0" + n.substr(2, 4);
}

bool movements_exist(Request& req, const NameField& company, const NameField& movements, std::string_view voucher_key,
                     std::string_view document_number, bool routine, char* found) {
  Company c = read_company(req, company, routine);
  File movinv(req, rec::MOVIMIENTO_INVENT, movements);
  movinv.routine = routine;
  movinv.open_input();
  *found = '0';
  bool any = false;
  for (const std::string& code : {issue_code(voucher_key, c, false), std::string("12")}) {
    movinv.rec.clear();
    movinv.rec.put(m::DOCUMENTO_PREFIJO, code + std::string(document_number));
    // Two characters of class and seven of number fill the nine compared here; a shorter number
    // would not match.
    if (movinv.start(m::kKeyDocumento, Relation::Equal, 9)) {
      any = true;
      *found = '1';
      break;
    }
  }
  movinv.close();
  return any;
}

}  // namespace ips::stock
