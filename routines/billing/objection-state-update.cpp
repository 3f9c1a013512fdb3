// objection-state-update: an invoice's objections and its header's objection summary brought into line.

#include "routines/billing/objection-state-update.h"

#include <cstring>

#include "records/archivo-glosas.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-usuarios.h"
#include "routines/call-block.h"

namespace ips::objection_state {

namespace {
namespace g = rec::glosas;
namespace h = rec::numeracion;

constexpr int kCtaPaciente = 2;  // alternate key: invoice + patient
constexpr uint32_t kInvoiceLength = 7;
constexpr int kStatesSummed = 5;

// A sum kept as the working fields keep it: 12 whole digits and 2 decimals,
// a carry beyond them lost (the sign stays, as a MOVE keeps it).
Decimal kept(const Decimal& v) {
  constexpr __int128 kLimit = static_cast<__int128>(100000000000000LL);  // 10^14 hundredths
  return Decimal(v.rescaled(2).units() % kLimit, 2);
}

// The working values of one call.
struct Summary {
  Decimal objected, answered, accepted, lifted;
  std::string state_date = "00000000";
  std::string lifting_date = "000000";
  std::string filing = std::string(6, ' ');
};

// The configured client takes the filing number from the filing reference
// for invoices of any capital prefix letter but "C", "E" and "U".
bool filing_from_reference(std::string_view invoice, const Decimal& company_nit) {
  char c = invoice.empty() ? ' ' : invoice[0];
  if (c < 'A' || c > 'Z' || c == 'C' || c == 'E' || c == 'U') return false;
  std::string client(trim(Request::setting("radication-client-tax-number", "")));
  return !client.empty() && text_to_number(client) == company_nit;
}

// Recomputes the state totals of the objection in `r` from its reason lines;
// true when one of them changed.
bool recompute_totals(Record& r) {
  bool changed = false;
  for (int s = 1; s <= kStatesSummed; ++s) {
    Decimal glosa, acept, respu;
    for (int n = 1; n <= g::kScreenLines; ++n) {
      glosa = kept(glosa + r.num(g::VLRGLOSA(n, s)));
      acept = kept(acept + r.num(g::VLRACEPT(n, s)));
      respu = kept(respu + r.num(g::VLRRESPU(n, s)));
    }
    const std::string before(r.bytes(g::total_at(s), 42));
    r.set(g::TOTGLOSA(s), glosa);
    r.set(g::TOTACEPT(s), acept);
    r.set(g::TOTRESPU(s), respu);
    if (r.bytes(g::total_at(s), 42) != before) changed = true;
  }
  return changed;
}

// What one objection adds to the invoice: its objected total, the accepted
// and answered values of the latest state it reached, and, when it is lifted
// in state 5, its objected total as answered and lifted (its own accepted
// values left out; what the invoice's other objections added stays).
void accumulate(const Record& r, Summary& w) {
  auto date_of = [&r](int s) { return r.str(g::FECHARESP(1, s)); };
  w.objected = kept(w.objected + r.num(g::TOTGLOSA(1)));
  const Decimal accepted = kept(r.num(g::TOTACEPT(2)) + r.num(g::TOTACEPT(4)) + r.num(g::TOTACEPT(5)));
  if (!r.num(g::TOTRESPU(5)).is_zero() || !r.num(g::TOTACEPT(5)).is_zero()) {
    w.state_date = date_of(5);
    if (r.get(g::LEVANTA) == "S") {
      w.answered = kept(w.answered + r.num(g::TOTGLOSA(1)));
      w.lifted = kept(w.lifted + r.num(g::TOTGLOSA(1)));
      w.lifting_date = w.state_date.substr(2, 6);
      return;
    }
    w.answered = kept(w.answered + r.num(g::TOTRESPU(5)));
  } else if (!r.num(g::TOTRESPU(4)).is_zero()) {
    w.state_date = date_of(4);
    w.answered = kept(w.answered + r.num(g::TOTRESPU(4)));
  } else if (r.num(g::TOTRESPU(2)).is_zero()) {
    w.state_date = date_of(1);
  } else {
    w.state_date = date_of(2);
    w.answered = kept(w.answered + r.num(g::TOTRESPU(2)));
  }
  w.accepted = kept(w.accepted + accepted);
}

bool too_large(const Decimal& v) { return v.abs() >= Decimal::whole(1000000000); }

}  // namespace

Outcome update(Request& req, const Names& names, std::string_view invoice, const Decimal& company_nit,
               bool routine) {
  Summary w;
  const bool from_reference = filing_from_reference(invoice, company_nit);

  File objections(req, rec::ARCHIVO_GLOSAS, names.objections);
  objections.routine = routine;
  objections.open_io();
  objections.rec.put(g::CTA, invoice);
  if (objections.start(kCtaPaciente, Relation::Equal, kInvoiceLength)) {
    while (objections.next() && objections.rec.get(g::CTA) == fit(invoice, kInvoiceLength)) {
      Record& r = objections.rec;
      w.filing = from_reference ? fit(r.get(g::RADICACION).substr(0, 6), 6) : r.str(g::NUMERO);
      if (recompute_totals(r)) objections.rewrite_must();
      accumulate(r, w);
    }
  }
  objections.close();
  // The objections stand brought up to date whatever the header then
  // allows: a header missing, too small for the totals or failing leaves
  // them rewritten, and the header as it was.
  req.commit_writes();
  const std::string date = w.state_date > "00000000" ? w.state_date : "00000000";

  File headers(req, rec::ARCHIVO_NUMERACION, names.headers);
  headers.routine = routine;
  headers.open_io();
  if (!headers.read_by_key(invoice)) {
    headers.close();
    return Outcome::NoHeader;
  }
  if (too_large(w.objected) || too_large(w.answered) || too_large(w.accepted)) {
    headers.close();
    return Outcome::TooLarge;
  }
  Record& r = headers.rec;
  const bool unchanged = r.num(h::GLOSA_NUM) == w.objected && r.num(h::RESPGLOSA_NUM) == w.answered &&
                         r.num(h::TRASLGLOSA_NUM) == w.accepted &&
                         r.get(h::RADIC_NUM) == std::string_view(w.filing).substr(0, 5) && w.filing[5] == ' ' &&
                         r.get(h::FECHAGLOSA_NUM) == date && r.num(h::VLRLEV_NUM) == w.lifted;
  if (!unchanged) {
    std::string filing = w.filing.substr(1, 5);
    filing[4] = as_digit(filing[4]);
    r.put(h::RADIC_NUM, filing);
    r.put(h::FECHAGLOSA_NUM, date);
    r.set(h::GLOSA_NUM, w.objected);
    r.set(h::RESPGLOSA_NUM, w.answered);
    r.set(h::TRASLGLOSA_NUM, w.accepted);
    r.set(h::VLRLEV_NUM, w.lifted);
    r.put(h::FECHALEV_NUM, w.lifting_date);
    r.put(h::FECHALEV_FIN, "");
    r.set(h::GLOSADISC_NUM, r.num(h::GLOSA_NUM) - r.num(h::RESPGLOSA_NUM));
    headers.rewrite_must();
  }
  headers.close();
  return Outcome::Done;
}

}  // namespace ips::objection_state

namespace ips::routines {

ObjectionStateUpdateBlock::ObjectionStateUpdateBlock() {
  blank_block(*this);
}
void ObjectionStateUpdateBlock::set_server(std::string_view s) { move_text(server, sizeof server, s); }
void ObjectionStateUpdateBlock::set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
void ObjectionStateUpdateBlock::set_invoice(std::string_view s) { move_text(invoice, sizeof invoice, s); }
void ObjectionStateUpdateBlock::reset() { reset_return(*this); }

void OBJECTION_STATE_UPDATE(Request& req, ObjectionStateUpdateBlock& b) {
  auto name = [&b](std::string_view relative) {
    return routine_file_name(std::string_view(b.server, sizeof b.server), std::string_view(b.directory, 30), relative);
  };
  const NameField company_name = name(rec::ARCHIVO_USUARIOS.default_name);
  const objection_state::Names names{name(rec::ARCHIVO_GLOSAS.default_name),
                                     name(rec::ARCHIVO_NUMERACION.default_name)};
  auto fail = [&b](std::string_view code, std::string_view message) {
    std::memcpy(b.code, code.data(), 2);
    move_text(b.message, 20, message);
  };
  try {
    File company(req, rec::ARCHIVO_USUARIOS, company_name);
    company.routine = true;
    company.open_input();
    company.next();
    const Decimal nit = company.rec.num(rec::usuarios::NIT);
    company.close();
    if (objection_state::update(req, names, std::string_view(b.invoice, sizeof b.invoice), nit, true) ==
        objection_state::Outcome::TooLarge)
      fail("09", "NOM-NUMER-LNK");
  } catch (const RoutineFailure& f) {
    std::string_view message = f.name == company_name.field()     ? "NOM-USUAR-ECBL-LNK"
                               : f.name == names.objections.field() ? "NOM-GLOSAS-LNK"
                                                                      : "NOM-NUMER-LNK";
    fail(f.status.str(), message);
  }
}

}  // namespace ips::routines
