// account-code-change: moves one ledger account to another.  In every
// journal file of the request's text key list the entries of the old
// account (those whose sequence begins with the sequence filter, or every
// one with "**"; the special entries, sub-account "97" or sequence "1N",
// only with the switch "S") are written back under the new account, stamped
// with the operator and the day's date; then the procedures of the catalogue
// whose selected ledger account (the third with the company's account
// selector "4" or "6", else the first) is the old account get the new one.
// The catalogue step runs on every request that reaches it.  An entry whose
// new key is taken stays with the old account and is listed after the
// answer line.  Equal accounts are refused before any file is opened.
// Changes between the same two accounts take turns, whichever way each goes,
// and a change that fails half way puts back what it had moved before it
// answers the failure.
#include "endpoints/98-identifier-change-and-data-repair-tools/journal-change.h"
#include "endpoints/shared/two-key-hold.h"
#include "frame/endpoint.h"
#include "records/archivo-cups.h"
#include "records/archivo-texto.h"
#include "records/movimiento-diario.h"
#include "routines/common/record-rekey-move.h"

namespace {
using namespace ips;
using idchange::AnswerLine;

constexpr const char* kIdentifier = "account-code-change";

AnswerLine answer_line() {
  return AnswerLine({{"{*ESTADO*:*", "ESTADO", 2},
                     {"*,*MAYOR_MOV*:*", "MAYOR_MOV", 4},
                     {"*,*SCTA_MOV*:*", "SCTA_MOV", 2},
                     {"*,*LOCAL_MOV*:*", "LOCAL_MOV", 5},
                     {"*,*SECU_MOV*:*", "SECU_MOV", 11},
                     {"*,*ESTADO_CUPS*:*", "ESTADO_CUPS", 25},
                     {"*,*LLAVE_CUPS*: *", "LLAVE_CUPS", 12}},
                    "*}");
}

bool special(const Record& e) { return e.bytes(4, 2) == "97" || e.bytes(34, 2) == "1N"; }

void work(Request& req) {
  const std::string old_account(req.item("old-account")), new_account(req.item("new-account"));
  if (old_account == new_account) req.fail("KQ-1", "CUENTAS IGUALES", kIdentifier);
  const std::string filter(req.item("sequence-filter"));
  const bool specials = req.item("special-entries") == "S";
  AnswerLine answer = answer_line();
  routines::KeptRecords kept;

  idchange::JournalMove m;
  m.key = 0;
  m.field = at(0, 11);
  m.old_code = old_account;
  m.error_detail = std::string(kIdentifier) + "-MOV";
  m.work_detail = std::string(kIdentifier) + "-TMP";
  m.take = [&](const Record& e) {
    if (special(e) && !specials) return false;
    answer.set("MAYOR_MOV", e.bytes(0, 4));
    answer.set("SCTA_MOV", e.bytes(4, 2));
    answer.set("LOCAL_MOV", e.bytes(6, 5));
    answer.set("SECU_MOV", e.bytes(34, 11));
    return filter == "**" || e.bytes(34, 2) == filter;
  };
  m.change = [&](Record& e) {
    e.put(at(0, 11), new_account);
    e.put(rec::movimiento_diario::OPERADOR, req.item("operator"));
    e.set(rec::movimiento_diario::FECHA_2201, req.date().substr(2, 6));
  };
  // Changes between the same two accounts take turns.
  File turn(req, rec::ARCHIVO_CUPS, req.data_name("PROG\\DATOS\\KQ-ARCHCUPS.DAT"));
  const TwoKeyHold held(turn, old_account, new_account);
  const std::vector<std::string> entries = idchange::key_list_entries(req, req.item("key-list"));
  routines::MoveLog log;
  routines::putting_back_on_failure(req, log, [&] {
    for (const std::string& entry : entries) {
      if (rtrim(entry).empty()) continue;
      const auto result = idchange::move_journal_entries(req, idchange::journal_name(req, entry), req.item("operator"),
                                                         req.item("work-stamp"), m, kept, &log);
      if (result != idchange::JournalResult::NotOpened)
        answer.set("ESTADO", result == idchange::JournalResult::NoEntries ? "01" : "00");
    }

    answer.set("ESTADO_CUPS", "Buscando CUPS ..");
    File cups(req, rec::ARCHIVO_CUPS, req.data_name("PROG\\DATOS\\KQ-ARCHCUPS.DAT"));
    cups.error_detail = std::string(kIdentifier) + "-CUPS";
    if (cups.try_open(OpenMode::InputOutput).str()[0] == '0') {
      const char selector = req.company().bytes(297, 1)[0];
      const Field& selected = selector == '4' || selector == '6' ? rec::cups::CTA_CONTAB_3 : rec::cups::CTA_CONTAB_1;
      cups.rec.clear();
      if (!cups.start(0, Relation::GreaterEqual)) {
        answer.set("ESTADO", "08");
      } else {
        while (cups.next()) {
          answer.set("LLAVE_CUPS", cups.rec.key(0));
          if (cups.rec.get(selected) != old_account) continue;
          Record moved = cups.rec;
          moved.put(selected, new_account);
          routines::rekey_in_place(req, cups, moved, &log);
        }
      }
      cups.close();
    }
  });

  req.line(answer.text());
  idchange::kept_lines(req, kept);
  req.end_list();
}

const Endpoint kAccountCodeChange{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"old-account", 11}, {"new-account", 11}, {"sequence-filter", 2},
     {"special-entries", 1}, {"work-stamp", 6}, {"operator", 4}, {"key-list", 23}, {"unused", 4}},
    frames::kSessionEqualCompanyQuietCreatedKq2,
    work,
    {&rec::ARCHIVO_TEXTO, &rec::MOVIMIENTO_DIARIO, &rec::ARCHIVO_CUPS},
    {answers::kList},
    "Changes a ledger account's code in its journal entries and in the procedures that select it"};

}  // namespace

IPS_MODULE(kAccountCodeChange)
