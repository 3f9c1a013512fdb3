// professional-id-change: gives a professional's records a new professional
// code, in one request and file by file: the journal entries of every
// journal file of the request's text key list (the professional as their
// third party), then, when the company record's item at 294 is "S" and the
// first line of the list names a second piece, the professional of the
// vouchers of the eight voucher files, the doctors' portfolio, the invoice
// headers, the glosas, the appointments of the agenda file of the request's
// slot, the register record, the weekly schedules, and the further codes of
// the vouchers, the clinical history folios and the evolution notes of every
// year slot.  Every move writes the record under its new key before the old
// one goes, or rewrites it in one piece where its prime key stays; a record
// whose new key is taken stays with the old code and is listed after the
// answer line.  Equal codes are refused before any file is opened.  Changes
// between the same two codes take turns, whichever way each goes.  The
// answer line is the one JSON object whose fixed-width slots the steps fill.
#include <optional>

#include "endpoints/98-identifier-change-and-data-repair-tools/journal-change.h"
#include "endpoints/shared/two-key-hold.h"
#include "endpoints/shared/agenda-file.h"
#include "endpoints/shared/clinical-year-slots.h"
#include "frame/endpoint.h"
#include "records/archivo-citas.h"
#include "records/archivo-glosas.h"
#include "records/archivo-horario-prof.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-texto.h"
#include "records/cartera-medicos.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/movimiento-diario.h"
#include "routines/common/record-rekey-move.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
using idchange::AnswerLine;

constexpr const char* kIdentifier = "professional-id-change";

// The answer line's members, key by key as the front end reads them (a table of data, alike only in form).
AnswerLine answer_line() {
  return AnswerLine({{"{*ESTADO*:*", "ESTADO", 2},          {"*,*ESTADO_COMP*:*", "ESTADO_COMP", 25},
                     {"*,*LLAVE_FACT*: *", "LLAVE_FACT", 9},  {"*,*ESTADO_MED*: *", "ESTADO_MED", 25},
                     {"*,*FACT_MED*:   *", "FACT_MED", 8},    {"*,*ESTADO_NUM*: *", "ESTADO_NUM", 25},
                     {"*,*LLAVE_NUM2*: *", "LLAVE_NUM2", 7},  {"*,*ESTADO_GLO*: *", "ESTADO_GLO", 25},
                     {"*,*LLAVE_GLO*:  *", "LLAVE_GLO", 10},  {"*,*ESTADO_CIT*: *", "ESTADO_CIT", 25},
                     {"*,*LLAVE_ALT*:  *", "LLAVE_ALT", 22},  {"*,*ESTADO_ATIE*:*", "ESTADO_ATIE", 25},
                     {"*,*COD_PROF*:   *", "COD_PROF", 10},   {"*,*ESTADO_HOR*: *", "ESTADO_HOR", 25},
                     {"*,*LLAVE_HOR*:  *", "LLAVE_HOR", 18},  {"*,*MOV_MED*:    *", "MOV_MED", 25},
                     {"*,*LLAVE_FACT3*:*", "LLAVE_FACT3", 9}, {"*,*FECHA_FACT*: *", "FECHA_FACT", 8},
                     {"*,*MOD_HIS*:    *", "MOD_HIS", 25},    {"*,*MED_HC*:     *", "MED_HC", 10},
                     {"*,*FOLIO_HC*:   *", "FOLIO_HC", 8},    {"*,*MOV_EVOL*:   *", "MOV_EVOL", 25},
                     {"*,*LLAVE_EVO*:  *", "LLAVE_EVO", 39},  {"*,*MAYOR_MOV*:*", "MAYOR_MOV", 4},
                     {"*,*SCTA_MOV*:*", "SCTA_MOV", 2},       {"*,*LOCAL_MOV*:*", "LOCAL_MOV", 5},
                     {"*,*SECU_MOV*:*", "SECU_MOV", 8}},
                    "*}");
}

struct Change {
  Change(Request& r, std::string old_code_, std::string new_code_)
      : req(r), old_code(std::move(old_code_)), new_code(std::move(new_code_)) {}
  Request& req;
  std::string old_code, new_code;  // 10 digits each
  AnswerLine answer = answer_line();
  routines::KeptRecords kept;
  routines::MoveLog log;  // every move, put back when a later step fails

  bool is_old(const Record& r, const Field& f) const { return r.get(f) == old_code; }
};

// ---- the journal ------------------------------------------------------------

void journal_step(Change& c, const std::string& entry) {
  namespace md = rec::movimiento_diario;
  idchange::JournalMove m;
  m.key = 3;
  m.field = md::NIT;
  m.old_code = c.old_code;
  m.take = [&](const Record& e) {
    c.answer.set("MAYOR_MOV", e.bytes(0, 4));
    c.answer.set("SCTA_MOV", e.bytes(4, 2));
    c.answer.set("LOCAL_MOV", e.bytes(6, 5));
    c.answer.set("SECU_MOV", e.bytes(34, 8));
    return true;
  };
  m.change = [&](Record& e) { e.put(md::NIT, c.new_code); };
  const auto result = idchange::move_journal_entries(c.req, idchange::journal_name(c.req, entry),
                                                     c.req.item("operator"), c.req.item("work-stamp"), m, c.kept, &c.log);
  if (result == idchange::JournalResult::NotOpened) return;
  c.answer.set("ESTADO", result == idchange::JournalResult::NoEntries ? "01" : "00");
}

// ---- vouchers -----------------------------------------------------------------

void voucher_step(Change& c) {
  bool found = false;
  for (const NameField& name : voucher_class_file_names(c.req)) {
    File vouchers(c.req, rec::FACTURA_SERVICIOS, name);
    vouchers.open_io();
    c.answer.set("ESTADO_COMP", "Buscando comprobantes");
    vouchers.rec.initialize();
    vouchers.rec.put(fs::NIT, c.old_code);
    if (vouchers.start(4, Relation::Equal, 10)) {
      found = true;
      // From the first voucher of the old code to the end of the file.
      while (vouchers.next()) {
        c.answer.set("LLAVE_FACT", vouchers.rec.bytes(0, 9));
        Record moved = vouchers.rec;
        bool changed = false;
        for (const Field& f : {fs::NIT, fs::MED_OTR})
          if (c.is_old(moved, f)) {
            moved.put(f, c.new_code);
            changed = true;
          }
        if (changed) routines::rekey_in_place(c.req, vouchers, moved, &c.log);
      }
    }
    vouchers.close();
  }
  if (!found) c.answer.set("ESTADO", "01");
}

// The records of the old code under key `k` (its leading field `f`), each
// given the new code in one rewrite (their prime key stays).  A file that
// does not open is passed over.
void move_in_place(Change& c, File& file, int k, const Field& f, const std::function<void(const Record&)>& note) {
  if (file.try_open(OpenMode::InputOutput).str()[0] != '0') return;
  file.rec.initialize();
  file.rec.put(f, c.old_code);
  if (file.start(k, Relation::Equal, 10)) {
    while (file.next() && c.is_old(file.rec, f)) {
      note(file.rec);
      Record moved = file.rec;
      moved.put(f, c.new_code);
      if (!routines::rekey_in_place(c.req, file, moved, &c.log)) c.kept.add(file.rec);
    }
  }
  file.close();
}

void portfolio_headers_glosas(Change& c) {
  namespace cm = rec::cartera_medicos;
  c.answer.set("ESTADO_MED", "Buscando cartera medicos");
  File portfolio(c.req, rec::CARTERA_MEDICOS, c.req.company_name(rec::CARTERA_MEDICOS.default_name));
  move_in_place(c, portfolio, 1, cm::MEDICO, [&](const Record& r) { c.answer.set("FACT_MED", r.get(cm::FACTURA)); });
  c.answer.set("ESTADO_NUM", "Buscando cartera salud");
  File headers(c.req, rec::ARCHIVO_NUMERACION, c.req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  move_in_place(c, headers, 3, rec::numeracion::NIT_NUM,
                [&](const Record& r) { c.answer.set("LLAVE_NUM2", r.key(0)); });
  c.answer.set("ESTADO_GLO", "Buscando glosas salud");
  File glosas(c.req, rec::ARCHIVO_GLOSAS, c.req.company_name("\\CONTROL\\KQ-AR-GLOSA.DAT"));
  move_in_place(c, glosas, 1, rec::glosas::NIT, [&](const Record& r) { c.answer.set("LLAVE_GLO", r.key(0)); });
}

// ---- appointments, register, schedules ------------------------------------------------

// The records of the old code under key `k` (field `f` compared), each moved
// by record-rekey to the prime key `change` gives it.
void rekey_each(Change& c, File& file, int k, const Field& f, const std::function<void(const Record&)>& note,
                const std::function<void(Record&)>& change) {
  if (file.try_open(OpenMode::InputOutput).str()[0] != '0') return;
  file.rec.initialize();
  file.rec.put(f, c.old_code);
  if (file.start(k, Relation::Equal, 10)) {
    while (file.next() && c.is_old(file.rec, f)) {
      note(file.rec);
      const Record r = file.rec;
      Record moved = r;
      change(moved);
      if (!routines::rekey_record(file, r.key(0), moved, &c.log)) c.kept.add(r);
    }
  }
  file.close();
}

void appointments_register_schedules(Change& c) {
  namespace ci = rec::citas;
  c.answer.set("ESTADO_CIT", "Buscando citas medicas");
  File appointments(c.req, rec::ARCHIVO_CITAS, numbered_agenda_file(c.req, c.req.item_number("agenda-slot")));
  rekey_each(
      c, appointments, 4, ci::MEDICO_ALT, [&](const Record& r) { c.answer.set("LLAVE_ALT", r.get(ci::LLAVE_ALT)); },
      [&](Record& r) {
        r.put(ci::MEDICO_ALT, c.new_code);
        r.put(ci::MEDICO, c.new_code);
      });

  c.answer.set("ESTADO_ATIE", "Buscando personal atiende");
  File professionals(c.req, rec::ARCHIVO_PROFESIONALES, c.req.company_name("\\CONTROL\\KQ-ARCHPROF.DAT"));
  if (professionals.try_open(OpenMode::InputOutput).str()[0] == '0') {
    if (professionals.read_by_key(c.old_code)) {
      c.answer.set("COD_PROF", professionals.rec.bytes(0, 10));
      const Record r = professionals.rec;
      Record moved = r;
      moved.put(at(0, 10), c.new_code);
      if (!routines::rekey_record(professionals, r.key(0), moved, &c.log)) c.kept.add(r);
    }
    professionals.close();
  }

  c.answer.set("ESTADO_HOR", "Buscando horario medico");
  File schedules(c.req, rec::ARCHIVO_HORARIO_PROF, c.req.data_name("PROG\\DATOS\\KQ-HORAR.DAT"));
  rekey_each(
      c, schedules, 0, rec::horario_prof::MEDICO, [&](const Record& r) { c.answer.set("LLAVE_HOR", r.key(0)); },
      [&](Record& r) { r.put(rec::horario_prof::MEDICO, c.new_code); });
}

// ---- further codes, histories, evolutions -----------------------------------------------

void further_code_step(Change& c) {
  for (const NameField& name : voucher_class_file_names(c.req)) {
    File vouchers(c.req, rec::FACTURA_SERVICIOS, name);
    vouchers.open_io();
    c.answer.set("MOV_MED", "Buscando comprob medico");
    vouchers.rec.initialize();
    vouchers.rec.put(fs::FECHA, "00000000");
    if (vouchers.start(2, Relation::Greater, 8)) {
      while (vouchers.next()) {
        c.answer.set("LLAVE_FACT3", vouchers.rec.bytes(0, 9));
        c.answer.set("FECHA_FACT", vouchers.rec.get(fs::FECHA));
        Record moved = vouchers.rec;
        bool changed = false;
        for (const Field& f : {fs::MED_CIR, fs::MED_AYU, fs::MED_ANE, fs::MED_INS, fs::MED_OTR})
          if (c.is_old(moved, f)) {
            moved.put(f, c.new_code);
            changed = true;
          }
        if (changed) routines::rekey_in_place(c.req, vouchers, moved, &c.log);
      }
    }
    vouchers.close();
  }
}

// From the first record at or above the old code (alternate key `k`, field
// `f`) to the end of the file: the old code's records get the new one.
void rewrite_from_old(Change& c, File& file, int k, const Field& f, const std::function<void(const Record&)>& note) {
  file.rec.initialize();
  file.rec.put(f, c.old_code);
  if (!file.start(k, Relation::GreaterEqual, 10)) return;
  while (file.next()) {
    note(file.rec);
    if (!c.is_old(file.rec, f)) continue;
    Record moved = file.rec;
    moved.put(f, c.new_code);
    routines::rekey_in_place(c.req, file, moved, &c.log);
  }
}

void histories_and_evolutions(Change& c) {
  namespace hc = rec::historia_clinica;
  c.answer.set("MOD_HIS", "Buscando Historias medico");
  File histories(c.req, rec::HISTORIA_CLINICA, c.req.data_name(rec::HISTORIA_CLINICA.default_name));
  histories.open_io();
  rewrite_from_old(c, histories, 3, hc::PROFESSIONAL, [&](const Record& r) {
    c.answer.set("MED_HC", r.get(hc::PROFESSIONAL));
    c.answer.set("FOLIO_HC", r.bytes(15, 8));
  });
  histories.close();
  // Every year slot's evolution notes; a slot without its file is passed over.
  for (int slot = clinical::kFirstYearSlot; slot <= clinical::last_year_slot(c.req); ++slot) {
    File notes(c.req, rec::EVOLUCION_HISTORIA, clinical::evolution_file(c.req, slot));
    c.answer.set("MOV_EVOL", "Buscando evolucion medico");
    if (!notes.open_io_or_missing()) continue;
    rewrite_from_old(c, notes, 3, rec::evolucion_historia::PROFESSIONAL,
                     [&](const Record& r) { c.answer.set("LLAVE_EVO", r.key(0)); });
    notes.close();
  }
}

// ---- the request ---------------------------------------------------------------------

void send_answer(Change& c) {
  std::string line = routines::convert_answer_line(c.answer.text(), routines::line_form::kSqueezed);
  line.resize(1000);
  c.req.line(line);
  idchange::kept_lines(c.req, c.kept);
  c.req.end_list();
}

void work(Request& req) {
  Change c(req, digits(req.item_number("old-code"), 10), digits(req.item_number("new-code"), 10));
  if (c.old_code == c.new_code) req.fail("KQ-1", "CODIGOS IGUALES", kIdentifier);
  // Changes between the same two codes take turns.
  File turn(req, rec::ARCHIVO_PROFESIONALES, req.company_name("\\CONTROL\\KQ-ARCHPROF.DAT"));
  const TwoKeyHold held(turn, c.old_code, c.new_code);
  const std::vector<std::string> entries = idchange::key_list_entries(req, req.item("key-list"));
  routines::putting_back_on_failure(req, c.log, [&] {
    for (const std::string& entry : entries)
      if (!rtrim(entry).empty()) journal_step(c, entry);
    // The later steps: the company's switch and a second piece in the first line.
    const bool later = req.company().bytes(294, 1) == "S" && !entries.empty() &&
                       !rtrim(std::string_view(entries.front()).substr(17, 3)).empty();
    if (later) {
      voucher_step(c);
      portfolio_headers_glosas(c);
      appointments_register_schedules(c);
      further_code_step(c);
      histories_and_evolutions(c);
    }
  });
  send_answer(c);
}

const Endpoint kProfessionalIdChange{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"old-code", 10, true}, {"new-code", 10, true}, {"work-stamp", 6},
     {"agenda-slot", 2, true}, {"operator", 4}, {"key-list", 23}},
    frames::kNewestCheckedCompany,
    work,
    {&rec::ARCHIVO_TEXTO, &rec::MOVIMIENTO_DIARIO, &rec::FACTURA_SERVICIOS, &rec::CARTERA_MEDICOS,
     &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_GLOSAS, &rec::ARCHIVO_CITAS, &rec::ARCHIVO_PROFESIONALES,
     &rec::ARCHIVO_HORARIO_PROF, &rec::HISTORIA_CLINICA, &rec::EVOLUCION_HISTORIA},
    {answers::kList},
    "Changes a professional's code in the journal files of a key list"};

}  // namespace

IPS_MODULE(kProfessionalIdChange)
