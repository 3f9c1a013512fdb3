// PRE005X: the budget income movement of money received against a budget document.

#include "routines/budget/pre005x-budget-income-movement.h"

#include <cstring>

#include "frame/names.h"
#include "frame/setting_lists.h"
#include "records/archivo-usuarios.h"
#include "records/movimiento-pre.h"
#include "routines/budget/pre510a-budget-item-balance-rebuild.h"

namespace ips::routines {

namespace mp = rec::movimiento_pre;

// Records money received against a budget document as a negative movement and brings the budget
// item's balances into line. The opening movement supplies the amounts and the link that decide
// how the money is split; the reference's earlier income movement is deleted, the new one written,
// and PRE510A then sums the item again. One record buffer serves all of these steps, so values
// needed later are copied out before the next read replaces them. File failures end the routine
// and come back in the block's code and message.
Pre005xBlock::Pre005xBlock() {
  // Blanks the character fields only: the fill stops at operator_given, which keeps its false. A
  // character field declared after that flag would not be blanked here.
  std::memset(static_cast<void*>(this), ' ', offsetof(Pre005xBlock, operator_given));
  std::memcpy(code, "00", 2);
  std::memcpy(reference_sequence, "00", 2);
  set_amount(Decimal());
}
void Pre005xBlock::set_server(std::string_view s) { move_text(server, sizeof server, s); }
void Pre005xBlock::set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
void Pre005xBlock::set_document(std::string_view s) { move_text(document, sizeof document, s); }
void Pre005xBlock::set_reference(std::string_view s) { move_text(reference, sizeof reference, s); }
void Pre005xBlock::set_date(std::string_view s) { move_text(date, sizeof date, s); }
void Pre005xBlock::set_amount(const Decimal& v) { move_signed(amount, sizeof amount, 2, v); }
void Pre005xBlock::set_reference_sequence(std::string_view s) {
  move_text(reference_sequence, sizeof reference_sequence, s);
}
void Pre005xBlock::set_operator(std::string_view s) {
  move_text(operator_code, sizeof operator_code, s);
  // Set even when the code passed is blank; the flag records that the parameter was given, not
  // that it has content.
  operator_given = true;
}

namespace {

// The opening movement's type: "08" for a document numbered below 1000 x
// the year of the movement date, or from 90000 on; "10" otherwise.
std::string opening_type(std::string_view document, std::string_view date) {
  // With date 240315 the limit is 24000: document 23999 gives "08", 24000 gives "10" and 90000
  // gives "08" again.
  const long long number = read_unsigned(document.data(), document.size(), 0).to_int();
  const long long year = read_unsigned(date.data(), 2, 0).to_int();
  return number < 1000 * year || number >= 90000 ? "08" : "10";
}

}  // namespace

void PRE005X(Request& req, Pre005xBlock& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string document(b.document, sizeof b.document), reference(b.reference, sizeof b.reference);
  const std::string date(b.date, sizeof b.date);
  const Decimal received = read_signed(b.amount, sizeof b.amount, 2);
  try {
    // 1. The company's tax number (none when the file has no record).
    File company(req, rec::ARCHIVO_USUARIOS, routine_file_name(server, directory, rec::ARCHIVO_USUARIOS.default_name));
    company.routine = true;
    company.open_input();
    const bool have_company = company.next();
    const Decimal company_nit = have_company ? company.rec.num(rec::usuarios::NIT) : Decimal();
    company.close();

    // 2-5. The document's opening movement, or an initialised record.
    File movements(req, rec::MOVIMIENTO_PRE, routine_file_name(server, directory, rec::MOVIMIENTO_PRE.default_name));
    movements.routine = true;
    movements.open_io();
    Record& m = movements.rec;
    m.initialize();
    m.put(mp::TIPO, opening_type(document, date));
    m.put(mp::DOCUMENTO, document + " ");
    m.put(mp::REFERENCIA, "00001 ");
    // A failed read leaves zero amounts, so the base is zero and step 10 takes the whole amount
    // received.
    if (!movements.read(2)) m.initialize();

    // 6-8. What the income movement is computed from.
    const std::string cross = std::string(m.get(mp::CRUCE).substr(0, 12));
    const Decimal opening_amount = m.num(mp::VALOR);
    const std::string_view link_reference = m.get(mp::REF_ENLACE);
    // A link without a usable reference counts for nothing, so its amount is zeroed before the
    // base is formed.
    if (is_blank(m.get(mp::ENLACE)) || is_blank(link_reference) || link_reference == "00000 ")
      m.set(mp::VALOR_ENLACE, Decimal());
    const std::string opening_link = std::string(m.get(mp::ENLACE));
    const Decimal opening_link_amount = m.num(mp::VALOR_ENLACE);
    const Decimal base = kept_in(opening_amount + opening_link_amount, 14, 2);

    // 9. The reference's earlier income movement goes.
    m.put(mp::TIPO, "05");
    m.put(mp::REFERENCIA, reference + " ");
    m.put(mp::SEC_REFERENCIA, std::string_view(b.reference_sequence, sizeof b.reference_sequence));
    if (movements.read(2)) movements.erase_must();

    // 10. The income movement.
    m.put(mp::CRUCE, cross + "    ");
    Decimal amount, link;
    // The whole amount goes to the movement when it covers the base or there is no link amount to
    // share it with. The zero-base test also keeps the division below from dividing by zero.
    if (received >= base || opening_link == "**" || opening_link == "  " || opening_link_amount.is_zero() ||
        base.is_zero()) {
      amount = -received;
    } else {
      const Decimal ratio = kept_in(Decimal::divide(received, base, 8), 13, 8);
      // Opening 800000 with link 200000 gives base 1000000; receiving 250000 gives ratio 0.25, so
      // the movement takes -200000 and the link -50000. The share is rounded to a whole number and
      // the link takes the remainder, so the two always add up to minus the amount received.
      const Decimal prorated = kept_in((opening_amount * ratio).rounded(0), 11, 0);
      amount = -prorated;
      link = -(received + amount);
    }
    m.set(mp::VALOR, amount);
    m.set(mp::VALOR_ENLACE, link);
    m.put(mp::FECHA, date);
    m.put(mp::FECHA_2, date);
    m.put(mp::ENLACE, "1C");
    m.put(mp::REF_ENLACE, reference + " ");
    m.put(mp::OPERADOR, b.operator_given ? std::string_view(b.operator_code, sizeof b.operator_code) : "    ");

    // 11. The company that always takes the whole opening amount.
    if (have_company && listed_number(Request::setting("budget-full-opening-company", ""), company_nit))
      m.set(mp::VALOR, -opening_amount);

    // 12. Written unless it is zero.
    if (!m.num(mp::VALOR).is_zero()) movements.write_must();

    // 13. The item's balances.
    Pre510aBlock balance;
    std::memcpy(balance.server, b.server, sizeof b.server);
    std::memcpy(balance.directory, b.directory, sizeof b.directory);
    // Code and message go in as well as out: PRE510A sets them only on a failure, so a success
    // returns the caller's own values. Its file failures come back this way and not as an
    // exception, and the close below still runs.
    std::memcpy(balance.code, b.code, sizeof b.code);
    std::memcpy(balance.message, b.message, sizeof b.message);
    balance.set_movement(m.bytes());
    PRE510A(req, balance);
    std::memcpy(b.code, balance.code, sizeof b.code);
    std::memcpy(b.message, balance.message, sizeof b.message);

    // 14.
    movements.close();
  } catch (const RoutineFailure& f) {
    std::memcpy(b.code, f.status.str().data(), 2);
    move_text(b.message, sizeof b.message, std::string_view(f.name).substr(0, sizeof b.message));
  }
}

}  // namespace ips::routines
