// history-consult-billing-O: the consultation-billing batch's own road for completing one consultation voucher.

#include "routines/clinical-billing/history-consult-billing-o-batch-consult-completion.h"

#include <cstring>

#include "vouchers/voucher_file.h"
#include "records/archivo-cups.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-usuarios.h"
#include "records/evolucion-detallada.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/historia-detallada.h"
#include "routines/call-block.h"
#include "routines/clinical-billing/clinical-billing-rules.h"

namespace ips::routines {
// Completes a consultation voucher for the batch from the patient's history folios and evolution
// notes of the voucher's date. The company, the voucher and its invoice header are read first,
// since they decide whether the voucher qualifies, which year files are opened and which default
// diagnoses apply. The folio walk fills one summary and the note walk another, while both share
// one table of working diagnoses. Defaults are added after the walks, and then the folio's
// completion runs before the notes'. Three kinds of exception end a run early, and the entry
// routine translates each of them.
HistoryConsultBillingOBlock::HistoryConsultBillingOBlock() { blank_fields(*this); }
}  // namespace ips::routines

namespace ips::clinical_billing {
namespace {

namespace f = rec::factura_servicios;
namespace h = rec::historia_clinica;
namespace e = rec::evolucion_historia;
namespace hd = rec::historia_detallada;

// An end of the call with a code and message of its own.
struct Stop {
  std::string code, message;
};
// A voucher that is left alone: nothing written, nothing answered.
struct LeftAlone {};

long long value(const Record& r, const Field& fd) { return r.whole(fd); }

// The file handles come from the private base; only their list is made public, for the entry
// routine's failure tags.
class BatchHistoryBilling : private HistoryFiles {
 public:
  // The block is held by reference and read again when later file names are built, so it must
  // outlive this object.
  BatchHistoryBilling(Request& req, const routines::HistoryConsultBillingOBlock& block)
      : HistoryFiles({req, true, std::string_view(block.server, 30), std::string_view(block.directory, 30)}, true),
        block_(block),
        key_(block.voucher_key, sizeof block.voucher_key) {
    for (File* x : files()) x->routine = true;
  }

  using HistoryFiles::files;

  void run() {
    // Classes 2 and 3 are never completed: nothing is opened.
    char cl = voucher_class_digit(key_);
    if (cl == '2' || cl == '3') throw LeftAlone{};
    read_company();
    read_voucher();
    // The voucher file is open by now; it is closed when the object ends.
    if (!qualifies()) throw LeftAlone{};
    read_invoice_header();
    open_clinical_files();
    // Folios go before notes: both write the attention date and time and the working diagnoses, so
    // the notes have the last word.
    history_walk();
    evolution_walk();
    default_diagnoses();
    // Neither walk took anything and no default applied, so the voucher is not rewritten. The open
    // files close with the object.
    if (history_loaded_ == 0 && evolution_loaded_ == 0) return;
    history_completion();
    evolution_completion();
    facturas_.rewrite_must();
    // cups_ and detalle_hist_ are not listed because each of their uses closes them itself.
    for (File* x : {&facturas_, &profesionales_, &historias_, &evoluciones_, &detalle_evol_, &pacientes_}) x->close();
  }

 private:
  NameField company_name(std::string_view relative) const {
    return routine_company_name(std::string_view(block_.server, 30), std::string_view(block_.directory, 30),
                                relative);
  }
  NameField data_name(std::string_view relative) const {
    return routine_data_name(std::string_view(block_.server, 30), relative);
  }

  // ---- entry, voucher and qualification ------------------------------------

  void read_company() { read_company_record(usuarios_); }

  void read_voucher() {
    // Stays open for update until the rewrite at the end of the run.
    facturas_.open_io();
    facturas_.rec.clear();
    if (!facturas_.read_by_key(key_)) throw Stop{"01", "NO EXISTE FACT"};
    // Both walks compare record dates with this copy, which also gives the year slot.
    fecha_ = facturas_.rec.str(f::FECHA);
  }

  bool qualifies() {
    const Record& v = facturas_.rec;
    int cl = digit_value(v.get(f::CL)[0]);
    // These vouchers qualify without the catalogue. The test comes before the one for class 0, so
    // a class 0 voucher of group "MO" still passes.
    if (v.get(f::GRUPO(1))[0] == 'S' || v.get(f::GRUPO(1)) == "MO" || cl == 1) return true;
    if (cl == 0) return false;
    cups_.open_input();
    cups_.rec.clear();
    bool known = cups_.read_by_key(v.get(f::ART(1)).substr(0, 12));
    cups_.close();
    // A procedure the catalogue does not hold qualifies; only an explicit "N" refuses.
    return !known || cups_.rec.get(rec::cups::DIAGN) != "N";
  }

  // The header's record is used again by the last rule of default_diagnoses.
  void read_invoice_header() { read_network_mark(numeracion_, facturas_.rec); }

  void open_clinical_files() {
    profesionales_.open_input();
    pacientes_.open_input();
    historias_.open_input();
    // Characters 3 and 4 of the date: 20240115 gives "24". Both year files need their names before
    // they are opened.
    std::string slot = fecha_.substr(2, 2);
    evoluciones_.name = data_name(replace_text(rec::EVOLUCION_HISTORIA.default_name, "X1", slot));
    detalle_evol_.name = data_name(replace_text(rec::EVOLUCION_DETALLADA.default_name, "X1", slot));
    evoluciones_.open_input();
    detalle_evol_.open_input();
  }

  // ---- shared reads ------------------------------------------------------------

  // A professional not found leaves an initialised record (blank specialties).
  void read_professional(const Decimal& id) {
    Record& r = profesionales_.rec;
    r.clear();
    r.set(rec::profesionales::IDENTIFICACION, id);
    if (!profesionales_.read()) r.initialize();
  }

  // The checks of the voucher's professional and specialty; false skips.
  bool professional_passes(const Decimal& id) {
    const Record& v = facturas_.rec;
    // Read before either check, so the professional's record is replaced even when the answer is
    // false.
    read_professional(id);
    // In units "02" and "08" the record must be by the voucher's own professional.
    if (one_of(v.get(f::UNSERV), {"02", "08"}) && id != v.num(f::MED_OTR)) return false;
    return specialty_among_first_five(profesionales_.rec, v.get(f::ESPEC_ELAB));
  }

  // The clients whose promotion vouchers take only records of their purpose.
  bool history_purpose_client() {
    return company_listed(usuarios_.rec, Request::setting("consult-batch-history-purpose-clients", ""));
  }
  bool evolution_purpose_client() {
    return company_listed(usuarios_.rec, Request::setting("consult-batch-evolution-purpose-clients", ""));
  }

  // The folio's patient and its gestation detail ("4040"); they reach
  // neither the voucher nor the summaries, only their failures count.
  void patient_and_detail() {
    const Record& hc = historias_.rec;
    pacientes_.rec.clear();
    if (!pacientes_.read_by_key(hc.get(h::ID_PACIENTE))) pacientes_.rec.initialize();
    // The placeholder is replaced only once. One slot serves the whole run, because the folio walk
    // stays with a single patient.
    if (!detail_slot_set_) {
      detalle_hist_.name.replace_first("KQ-HCDETA-X", std::string("KQ-HCDETA-") + detail_file_slot(hc.get(h::ID_PACIENTE)));
      detail_slot_set_ = true;
    }
    // Opened and closed for each folio that needs it, so no handle stays open between folios.
    detalle_hist_.open_input();
    Record& d = detalle_hist_.rec;
    d.clear();
    d.put(hd::ID_PACIENTE, hc.get(h::ID_PACIENTE));
    d.put(hd::FOLIO, hc.get(h::FOLIO));
    d.put(hd::DETAIL_CODE, "4040");
    if (!detalle_hist_.read()) d.initialize();
    detalle_hist_.close();
  }

  // ---- the history folios --------------------------------------------------------

  void history_walk() {
    Record& hc = historias_.rec;
    const Record& v = facturas_.rec;
    const std::string patient = v.str(f::ID_HISTORIA);
    hc.clear();
    hc.put(h::ID_PACIENTE, patient);
    // The start may land on a later patient; the loop condition then ends the walk at once.
    if (!historias_.start(0, Relation::GreaterEqual, 15)) return;
    while (historias_.next() && hc.get(h::ID_PACIENTE) == patient) {
      if (hc.str(h::DATE) != fecha_) continue;
      // A folio of unit "01" counts only for a voucher of that unit.
      if (hc.get(h::UNIT_CODE_35) == "01" && v.get(f::UNSERV) != "01") continue;
      // Dates are compared as text, so the check applies from 20131201 on; 20131130 is still
      // exempt. It concerns group "89" only, and procedure 890701 is excused.
      if (fecha_ > "20131131" && v.str(f::ART(1)) != fit("890701", 17) && v.get(f::GRUPO(1)) == "89" &&
          !professional_passes(hc.num(h::PROFESSIONAL)))
        continue;
      // For the listed clients, a class 7 voucher takes only folios with its own purpose.
      if (history_purpose_client() && digit_value(v.get(f::CL)[0]) == 7 &&
          value(hc, h::PURPOSE) != value(v, f::FINALID_ESTAD))
        continue;
      take_folio();
    }
  }

  void take_folio() {
    const Record& hc = historias_.rec;
    Record& v = facturas_.rec;
    HistorySummary& s = hs_;
    // Group "S1" takes the summary's date and time from another pair of fields; the voucher's
    // attention date and time still come from the usual pair.
    bool s1 = v.get(f::GRUPO(1)) == "S1";
    s.record_date = s1 ? hc.str(h::DATE_4329) : hc.str(h::DATE);
    s.record_time = s1 ? hc.str(h::TIME_4337) : hc.str(h::TIME);
    s.external_cause = value(hc, h::EXTERNAL_CAUSE);
    take_folio_values(hc, s);
    v.put(f::FECHA_ING_ESTAD, hc.get(h::DATE));
    v.put(f::HORA_ATEN_ESTAD, hc.get(h::TIME));
    take_folio_marks(hc, v, s);
    // Each folio taken replaces the whole table, so the last one wins.
    working_diagnoses_ = hc.str(h::DIAGNOSES);
    long long condition = value(hc, h::CONDITION_CODE);
    // A condition outside 1 to 4 leaves the value of an earlier folio in place.
    if (condition >= 1 && condition <= 4) {
      patient_and_detail();
      history_condition_ = digits(condition, 1);
    }
    history_loaded_ = 1;
    v.put(f::MOTIVO_CONSUL_RIPS, hc.get(h::CONSULTATION_REASON));
  }

  // ---- the evolution notes ---------------------------------------------------------

  void evolution_walk() {
    Record& ev = evoluciones_.rec;
    const Record& v = facturas_.rec;
    const std::string patient = v.str(f::ID_HISTORIA);
    ev.clear();
    ev.put(e::ID_PACIENTE, patient);
    if (!evoluciones_.start(0, Relation::GreaterEqual, 15)) return;
    int cl = digit_value(v.get(f::CL)[0]);
    while (evoluciones_.next() && ev.get(e::ID_PACIENTE) == patient) {
      if (ev.str(e::DATE) != fecha_) continue;
      // The note's detailed text: read for its failures only (nothing uses it).
      read_evolution_text(detalle_evol_, ev);
      // Every note of the day moves the latest date and time, also one that
      // a later check skips.
      std::string date = ev.str(e::DATE);
      // Dates and times are compared as text. Every note that gets here has the voucher's date, so
      // in effect the latest time of the day is kept.
      if (date > es_.record_date) es_.record_date = date;
      if (date == es_.record_date && ev.str(e::TIME) > es_.record_time) es_.record_time = ev.str(e::TIME);
      if (ev.get(e::SERVICE_UNIT) == "01" && v.get(f::UNSERV) != "01") continue;
      // Applies from 20131101 on, a month earlier than the folio check.
      if (fecha_ > "20131031") {
        // For these vouchers the professional is read but cannot cause a skip.
        if (v.str(f::ART(1)) == fit("890701", 17) || (cl == 0 && v.get(f::GRUPO(1)) == "MO")) {
          read_professional(ev.num(e::PROFESSIONAL));
        } else if (v.get(f::GRUPO(1)) == "89" && !professional_passes(ev.num(e::PROFESSIONAL))) {
          continue;
        }
      }
      // Fills a missing weight from the grams by whole division: 3500 gives 3. Only the record in
      // memory changes, as the file is open for input.
      if (value(ev, e::WEIGHT) == 0 && value(ev, e::WEIGHT_GRAMS) > 500)
        ev.set(e::WEIGHT, value(ev, e::WEIGHT_GRAMS) / 1000);
      if (evolution_purpose_client() && cl == 7 &&
          value(ev, e::PURPOSE) != value(v, f::FINALID_ESTAD))
        continue;
      take_evolution();
    }
  }

  void take_evolution() {
    Record& ev = evoluciones_.rec;
    Record& v = facturas_.rec;
    EvolutionSummary& s = es_;
    // Works on the same table that the folio walk may have filled.
    take_evolution_diagnoses(ev, working_diagnoses_);
    s.code_19714 = value(ev, e::CODE_19714);
    // Replaces the date and time put by a folio; among the notes, the last one taken wins.
    v.put(f::FECHA_ING_ESTAD, ev.get(e::DATE));
    v.put(f::HORA_ATEN_ESTAD, ev.get(e::TIME));
    take_evolution_values(ev, s);
    take_evolution_marks(ev, v, s);
    evolution_loaded_ = 1;
  }

  // ---- default diagnoses and completion ------------------------------------------

  void default_diagnoses() {
    const Record& v = facturas_.rec;
    if (!company_listed(usuarios_.rec, Request::setting("consult-default-diagnosis-client", ""))) return;
    std::string art = v.str(f::ART(1));
    auto is = [&](const char* code) { return art == fit(code, 17); };
    // Blank or four NUL bytes: the voucher's empty entries.
    bool blank = is_unwritten(v.get(f::COD_DIAG_ESTAD(1)));
    // Setting the evolution flag is what lets a voucher with no clinical record go on to
    // completion and rewrite.
    auto fire = [&](const char* diagnosis) {
      working_diagnoses_.replace(0, 4, diagnosis);
      evolution_loaded_ = 1;
    };
    // Only for a voucher without clinical data; once it fires, the flag also rules out the "Z532"
    // rule below.
    if (evolution_loaded_ == 0 && history_loaded_ == 0 && is("890202") && v.get(f::ESPEC_ELAB) == "021" && blank)
      fire("Z018");
    // The rules tied to a procedure do not ask whether data was found, so they can replace the
    // first diagnosis taken by the walks.
    if (is("892901") && blank) fire("Z124");
    if (is("997310") && blank) fire("Z012");
    if ((is("997301") || is("997103") || is("997102") || is("997300")) && blank) fire("K055");
    // Both ends are exclusive: vouchers dated 20131224 to 20131230 get no "Z532".
    if (!(fecha_ > "20131223" && fecha_ < "20131231") && numeracion_.rec.get(rec::numeracion::REDEXTER_NUM) != "S" &&
        !is("892901") && evolution_loaded_ == 0 && history_loaded_ == 0 &&
        usuarios_.rec.get(rec::usuarios::CODIGO_136) == "01" && one_of(v.get(f::UNSERV), {"02", "08"}) &&
        v.get(f::GRUPO(1)) == "89" && blank)
      fire("Z532");
  }

  void merge() { merge_diagnoses(facturas_.rec, working_diagnoses_, DiagnosisSlots::Z532Free); }

  void history_completion() {
    // Without a first working diagnosis, nothing from the folio's summary is written.
    if (history_loaded_ == 0 || is_blank(working_diagnoses_.substr(0, 4))) return;
    Record& v = facturas_.rec;
    const HistorySummary& s = hs_;
    // Diagnoses go in only while the voucher's first slot is free; the remaining folio data is
    // written either way.
    if (diagnosis_slot_free(v.get(f::COD_DIAG_ESTAD(1)))) merge();
    if (s.external_cause > 0 && s.external_cause != value(v, f::CAUSA_ESTAD)) v.set(f::CAUSA_ESTAD, s.external_cause);
    raise_discharge_state(v, s.level);
    // Comes after the general raise, so that level 2 sets the state outright.
    if (s.level == 2) {
      v.put(f::ESTAD_SAL_ESTAD, "2");
      v.put(f::DIAG_MUER_ESTAD, s.code_4341);
    }
    put_diagnosis_type(v, s.diagnosis_type);
    // Stays blank when no folio had a condition from 1 to 4, and that blank is written too.
    v.put(f::EMBAR_ESTAD, history_condition_);
    put_history_marks(v, s);
    // No blood pressure on this road: the summary's stays "000000".
    put_measures(v, s.measure_a, s.weight, s.measure_b, s.measure_c);
    put_record_date(v, s.record_date, s.record_time, false);
    v.put(f::ORIG_RIPS, "HC");
  }

  void evolution_completion() {
    if (evolution_loaded_ == 0) return;
    Record& v = facturas_.rec;
    const EvolutionSummary& s = es_;
    // Tests the slot again, because the folio's merge may have filled it. Unlike the folio's step,
    // a blank table does not stop the rest.
    if (!is_blank(working_diagnoses_.substr(0, 4)) && diagnosis_slot_free(v.get(f::COD_DIAG_ESTAD(1)))) merge();
    // A note carries no external cause: the voucher keeps the folio's.
    if (s.condition > 0) {
      // A note's condition overrides the folio's, but only when it is above zero.
      v.put(f::EMBAR_ESTAD, digits(s.condition, 1));
      v.set(f::EDAD_GEST, s.companion);
    }
    put_evolution_closing(v, s);
  }

  const routines::HistoryConsultBillingOBlock& block_;
  std::string key_, fecha_;
  // Used as yes or no; a default diagnosis also raises the second one.
  int history_loaded_ = 0, evolution_loaded_ = 0;
  bool detail_slot_set_ = false;
  HistorySummary hs_;
  EvolutionSummary es_;
  std::string history_condition_ = " ";
  std::string working_diagnoses_ = std::string(40, ' ');
};

}  // namespace
}  // namespace ips::clinical_billing

namespace ips::routines {

void HISTORY_CONSULT_BILLING_O(Request& req, HistoryConsultBillingOBlock& block) {
  using namespace clinical_billing;
  // Lives outside the try, as the last handler reads its file list.
  BatchHistoryBilling b(req, block);
  try {
    b.run();
  } catch (const LeftAlone&) {
  } catch (const Stop& stop) {
    move_text(block.code, sizeof block.code, stop.code);
    move_text(block.message, sizeof block.message, stop.message);
  } catch (const RoutineFailure& failure) {
    // The files still open are closed as the working storage ends.
    const char* tags[] = {"NOM-USUAR-ECBL-LNK", "NOM-SALUD",     "NOM-CUPS-ECBL-LNK", "NOM-NUMER-LNK",
                          nullptr,              "NOM-PACIE-LNK", "NOM-HCAPE",         "NOM-HCEVO",
                          "NOM-DETEVO",         "NOM-HCDET"};
    const char* tag = failure_tag(b.files(), tags, failure);
    move_text(block.code, sizeof block.code, failure.status.str());
    // Without a tag, the message is the first 70 characters of the failing file's name.
    move_text(block.message, sizeof block.message, tag != nullptr ? std::string(tag) : failure.name.substr(0, 70));
  }
}

}  // namespace ips::routines
