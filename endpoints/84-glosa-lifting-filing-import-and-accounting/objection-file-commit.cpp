// objection-file-commit: the second step of a payer's glosa file import.
// It reads the validated glosa work file that objection-file-validate
// named ("AAAA-GL-hhmmss.TMP" of the temp folder) in key order and records
// each record as a glosa line with its text: a new glosa for an invoice and
// patient that have none (numbered after the year's highest number), a new
// line of an existing glosa, or (import kind "2") the answer of the glosa's
// line of the same reason, whose accepted value raises the glosa's credit or
// debit note through glosa-credit-note-edit (not for prefix "Z").  The
// answer "INFO" lists the records not applied.  One commit per company runs
// at a time.  A failure takes back what the commit wrote since its last
// commit of its own, and an answer file commits each record once applied:
// a credit note that refuses (or a failing file) leaves the answers before
// it applied and takes back its own record, the glosa's rewrite with the
// note's writes, so that the same file committed again applies it once.
// A file of objections and added lines commits at its end: a failing file
// takes it back whole, and the same file committed again applies it.
//
// Where the system left it open or plainly wrong: a second commit of the
// same file added every line again: a record whose reason already has a line
// in its glosa is listed, not added; a record with no free line (kind "1")
// or no line of its reason (kind "2") is listed too, and nothing is stored
// outside lines 1 to 30; the work file is removed once the whole file is
// applied (a second commit of it posted meanwhile applies what it read of
// it: every record listed).  A glosa number taken meanwhile moves on to the next one, up to
// 999999.  Only a work-file name of the validation's form is accepted.
#include <optional>
#include <string>
#include <vector>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/list.h"
#include "frame/same_work.h"
#include "frame/work_names.h"
#include "records/archivo-glosas.h"
#include "records/archivo-temporal-glosa-validada.h"
#include "records/archivo-lotes.h"
#include "records/archivo-usuarios.h"
#include "records/detalle-glosas.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/nota-credito.h"
#include "routines/call-block.h"
#include "routines/postings/glosa-credit-note-edit.h"

namespace {
using namespace ips;
namespace g = rec::glosas;
namespace v = rec::glosa_validada;
namespace dg = rec::detalle_glosas;

constexpr const char* kIdentifier = "objection-file-commit";
constexpr int kInvoicePatientKey = 2;

// The temp folder's "AAAA-GL-hhmmss.TMP", and no other name.
NameField work_file_name(Request& req) {
  const std::string item = fit(req.item("work-file"), 34);
  NameField n = file_in_folder(Request::temp_folder(), item, 50);
  const std::string_view name = rtrim(item);
  const bool of_form = name.size() == 18 && name.substr(4, 4) == "-GL-" && all_digits(name.substr(8, 6)) &&
                       name.substr(14) == ".TMP" && is_blank(std::string_view(item).substr(18));
  if (!of_form) n.refuse();
  return n;
}

// A detail text empty: all blanks, or all zero bytes.
bool empty_text(std::string_view t) {
  return t.find_first_not_of(' ') == std::string_view::npos || t.find_first_not_of('\0') == std::string_view::npos;
}

struct Commit {
  Request& req;
  JsonList& list;
  File& temp;
  File& glosas;
  File& detalle;
  const bool answers = req.item("import-kind") == "2";
  const std::string operation_date = fit(req.item("operation-date"), 8);
  const std::string operator_code = fit(req.item("operator-code"), 4);

  // The work file's records, as read before the commit waited its turn.
  void run(const std::vector<std::string>& work) {
    const Record& w = temp.rec;
    for (const std::string& record : work) {
      temp.rec.assign(record);
      glosas.rec.put(g::CTA_PACIENTE, w.get(v::CTA_PACIENTE));
      if (!glosas.start(kInvoicePatientKey, Relation::Equal))
        new_glosa();
      else if (answers)
        answer_line();
      else
        added_line();
      if (answers) req.commit_writes();
    }
  }

  // ---- a new glosa ----

  // The year's highest glosa number.
  long long last_number(std::string_view year) {
    glosas.rec.put(g::LLAVE, std::string(year) + "999999");
    if (!glosas.start(0, Relation::LessEqual) || !glosas.next()) return 0;
    if (glosas.rec.get(g::LLAVE).substr(0, 4) != year) return 0;
    return glosas.rec.num(g::NUMERO).to_int();
  }

  void new_glosa() {
    const Record& w = temp.rec;
    const std::string year = w.str(v::ANO);
    const std::string filed = w.str(v::FECHA_RADICACION);
    long long number = last_number(year) + 1;
    Record& o = glosas.rec;
    o.initialize();
    o.set(g::NIT, w.num(v::NIT));
    o.put(g::CTA_PACIENTE, w.get(v::CTA_PACIENTE));
    o.put(g::FECHA, filed);
    o.put(g::RADICACION, w.get(v::REFERENCIA));
    o.put(g::FECHARECEP, filed);
    o.put(g::FECHARESP2, filed);
    o.put(g::FECHADEFIN, filed);
    o.put(g::FECHARESP(1, 1), filed);
    std::string state = "0";
    if (w.num(v::VLR_ACEPTADO).is_zero() && w.num(v::VLR_SOPORTADO).is_zero()) {
      state = "1";
      o.set(g::VLRGLOSA(1, 1), w.num(v::VLR_GLOSA));
      o.set(g::TOTGLOSA(1), w.num(v::VLR_GLOSA));
    } else if (answers) {
      state = "2";
      o.put(g::FECHARESP(1, 2), filed);
      o.set(g::VLRGLOSA(1, 2), w.num(v::VLR_GLOSA));
      o.set(g::VLRACEPT(1, 2), w.num(v::VLR_ACEPTADO));
      o.set(g::VLRRESPU(1, 2), w.num(v::VLR_SOPORTADO));
      o.set(g::TOTGLOSA(2), w.num(v::VLR_GLOSA));
      o.set(g::TOTACEPT(2), w.num(v::VLR_ACEPTADO));
      o.set(g::TOTRESPU(2), w.num(v::VLR_SOPORTADO));
    }
    o.put(g::ESTADO, state);
    o.put(g::MOTIVO(1), w.get(v::MOTIVO));
    o.set(g::VLRGLOSA(1, 1), w.num(v::VLR_GLOSA));
    o.put(g::OPERCRE, operator_code);
    o.put(g::FECHACRE, operation_date);
    // The glosa is written first; a number another request took meanwhile
    // moves on to the next.
    for (;; ++number) {
      if (number > 999999) req.fail("22  ", glosas.name.field(), kIdentifier);
      o.put(g::LLAVE, year + digits(number, 6));
      const Status s = glosas.try_write();
      if (s != files::status::kDuplicate) {
        glosas.check(s);
        break;
      }
    }
    write_detail(1, state == "2" ? "2" : "1", w.get(v::TEXTO_GLOSA), /*only_when_missing=*/true);
  }

  // ---- a line added to a glosa ----

  void added_line() {
    const Record& w = temp.rec;
    Record& o = glosas.rec;
    glosas.read_must(kInvoicePatientKey);
    int line = 0;
    for (int l = 1; l <= g::kLines; ++l) {
      if (o.get(g::MOTIVO(l)) == w.get(v::MOTIVO)) return report();  // the reason has its line already
      if (line == 0 && is_blank(o.get(g::MOTIVO(l)))) line = l;
    }
    if (line == 0) return report();  // no free line
    if (detail_taken(line, "1")) return report();
    o.put(g::FECHARESP(line, 1), w.get(v::FECHA_RADICACION));
    o.put(g::ESTADO, "1");
    o.set(g::VLRGLOSA(line, 1), w.num(v::VLR_GLOSA));
    o.set(g::TOTGLOSA(1), o.num(g::TOTGLOSA(1)) + w.num(v::VLR_GLOSA));
    o.put(g::MOTIVO(line), w.get(v::MOTIVO));
    o.put(g::OPERMOD, operator_code);
    o.put(g::FECHAMOD, operation_date);
    glosas.rewrite_must();
    write_detail(line, "1", w.get(v::TEXTO_GLOSA), false);
  }

  // ---- the answer of a glosa's line ----

  void answer_line() {
    const Record& w = temp.rec;
    Record& o = glosas.rec;
    glosas.read_must(kInvoicePatientKey);
    int line = 0;
    for (int l = 1; l <= g::kLines && line == 0; ++l)
      if (o.get(g::MOTIVO(l)) == w.get(v::MOTIVO)) line = l;
    if (line == 0) return report();  // no line of its reason
    if (detail_taken(line, "2")) return report();
    const std::string filed = w.str(v::FECHA_RADICACION);
    o.put(g::FECHARESP(line, 1), filed);
    o.put(g::ESTADO, "2");
    o.put(g::FECHARESP(line, 2), filed);
    o.set(g::VLRGLOSA(line, 2), w.num(v::VLR_GLOSA));
    o.set(g::VLRACEPT(line, 2), w.num(v::VLR_ACEPTADO));
    o.set(g::VLRRESPU(line, 2), w.num(v::VLR_SOPORTADO));
    o.set(g::TOTGLOSA(2), o.num(g::TOTGLOSA(2)) + w.num(v::VLR_GLOSA));
    o.set(g::TOTACEPT(2), o.num(g::TOTACEPT(2)) + w.num(v::VLR_ACEPTADO));
    o.set(g::TOTRESPU(2), w.num(v::VLR_SOPORTADO));
    o.put(g::MOTIVO(line), w.get(v::MOTIVO));
    o.set(g::VLRGLOSA(line, 1), w.num(v::VLR_GLOSA));
    o.put(g::OPERMOD, operator_code);
    o.put(g::FECHAMOD, operation_date);
    glosas.rewrite_must();
    if (!o.num(g::TOTACEPT(2)).is_zero() && o.get(g::CTA_PREFIJO) != "Z") credit_note();
    write_detail(line, "2", w.get(v::TEXTO_RESPUESTA), false);
  }

  void credit_note() {
    routines::GlosaCreditNoteBlock b;
    move_text(b.server, 30, req.server_name(30).field());
    move_text(b.company, 35, "\\" + std::string(rtrim(req.company_dir())));
    move_text(b.glosa_key, 10, glosas.rec.get(g::LLAVE));
    move_text(b.invoice_patient, 22, glosas.rec.get(g::CTA_PACIENTE));
    move_text(b.journal_folder, 9, req.item("journal-folder"));
    routines::GLOSA_CREDIT_NOTE_EDIT(req, b);
    if (routines::return_failed(b)) req.fail("KQ-2", std::string(b.code, 2), std::string(b.message, 100));
  }

  // ---- the details ----

  std::string detail_key(int line, std::string_view kind) const {
    return std::string(glosas.rec.get(g::LLAVE)) + digits(line, 2) + std::string(kind);
  }

  // The detail of the line already holds a text.
  bool detail_taken(int line, std::string_view kind) {
    return detalle.read_by_key(detail_key(line, kind)) && !empty_text(detalle.rec.get(dg::AREA));
  }

  // The text (800 characters, the rest of the 1800 blank) written, or put
  // into an empty detail; with `only_when_missing` a detail on file stays.
  void write_detail(int line, std::string_view kind, std::string_view text, bool only_when_missing) {
    const bool on_file = detalle.read_by_key(detail_key(line, kind));
    if (on_file && only_when_missing) return;
    if (!on_file) {
      detalle.rec.initialize();
      detalle.rec.put(dg::LLAVE, detail_key(line, kind));
    }
    detalle.rec.put(dg::AREA, fit(text.substr(0, 800), 1800));
    if (on_file)
      detalle.rewrite_must();
    else
      detalle.write_must();
  }

  // ---- the answer ----

  static std::string entry(std::string_view invoice, std::string_view patient, std::string_view key,
                           std::string_view date) {
    JsonElement e;
    e.pair("FACTURA", invoice, 7).pair("PACIENTE", patient, 15).pair("LLAVE", key, 10).pair("FECHA", date, 10);
    return e.closed();
  }

  void report() {
    const Record& o = glosas.rec;
    const std::string d = o.str(g::FECHA);
    list.send(entry(o.get(g::CTA), o.get(g::PACIENTE), o.get(g::LLAVE),
                    d.substr(0, 4) + "/" + d.substr(4, 2) + "/" + d.substr(6, 2)));
    list.send(",");
  }
};

void work(Request& req) {
  std::optional<File> temp;
  temp.emplace(req, rec::ARCHIVO_TEMPORAL_GLOSA_VALIDADA, work_file_name(req));
  // The work file is read whole first, under the hold its removal takes
  // too: a commit of the same file that waits for another one then applies
  // what it found, as the same file committed again does, though the other
  // one removed it meanwhile.
  std::vector<std::string> work;
  temp->hold();
  temp->open_input();
  while (temp->next()) work.emplace_back(temp->rec.bytes());
  temp->close();
  temp->release_hold();
  // One commit of a work file at a time.
  SameWork turn(*temp, "commit");
  JsonList list = JsonList::opened_with(req, "{\"INFO\":[", {.close_on_same_line = true});
  File glosas(req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name));
  File detalle(req, rec::DETALLE_GLOSAS, req.company_name(rec::DETALLE_GLOSAS.default_name));
  glosas.hold();  // one commit of the company's glosas at a time
  glosas.open_io();
  detalle.open_io();
  Commit{req, list, *temp, glosas, detalle}.run(work);
  list.close_line(Commit::entry("", "", "", ""));
  glosas.close();
  detalle.close();
  // Applied whole: the work file goes, under its hold, before the answer.
  temp->hold();
  temp->remove_at_end = true;
  temp.reset();
  req.end_list();
}

constexpr FrameBuild commit_frame() {
  FrameBuild b = frames::current({.session_equal = true,
                                  .create = ConfigCreate::WriteOnUpdate,
                                  .create_sets_dot = true,
                                  .missing = missing::kq2_identified()});
  b.config_test = false;
  return b;
}

const Endpoint kObjectionFileCommit{
    kIdentifier,
    {kSessionKey, kCompanyDir, {"journal-folder", 9}, {"work-file", 34}, {"import-kind", 1}, {"operation-date", 8},
     {"operator-code", 4}},
    commit_frame(),
    work,
    {&rec::ARCHIVO_TEMPORAL_GLOSA_VALIDADA, &rec::ARCHIVO_GLOSAS, &rec::DETALLE_GLOSAS, &rec::ARCHIVO_USUARIOS,
     &rec::MAESTRO_ARTICULOS, &rec::NOTA_CREDITO, &rec::ARCHIVO_LOTES, &rec::MOVIMIENTO_DIARIO},
    {answers::kList},
    "Records a checked objection file as new objections, added lines or answers"};

}  // namespace

IPS_MODULE(kObjectionFileCommit)
