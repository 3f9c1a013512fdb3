// history-consult-billing: one consultation voucher completed from the patient's history folios.

#include "routines/clinical-billing/history-consult-billing.h"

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
#include "routines/clinical-billing/clinical-billing-rules.h"
#include "routines/clinical-billing/patient-prior-invoices-cb-external-cause.h"
#include "vocabulary/dates.h"

namespace ips::clinical_billing {

namespace {

namespace f = rec::factura_servicios;
namespace h = rec::historia_clinica;
namespace e = rec::evolucion_historia;
namespace hd = rec::historia_detallada;
namespace p = rec::profesionales;

enum class Form { Endpoint, Batch, Remittance };

// A routine's early end with a code and message of its own.
struct Stop {
  std::string code, message;
};
// The end of the road before anything is taken: the answer (endpoint) or the
// return (routine), the voucher untouched.
struct EarlyEnd {};

// The configured clients, by their role.
bool client_a(const Record& c) { return company_listed(c, Request::setting("consult-default-diagnosis-client", "")); }
bool client_b(const Record& c) { return company_listed(c, Request::setting("consult-recoding-client", "")); }
bool client_c(const Record& c) { return company_listed(c, Request::setting("consult-history-purpose-client", "")); }
bool client_d(const Record& c) { return company_listed(c, Request::setting("consult-routine-client", "")); }
bool evolution_purpose_client(const Record& c) {
  return company_listed(c, Request::setting("consult-evolution-purpose-client", ""));
}

// A digit field's value with its sign (blanks read as zero digits).
long long value(const Record& r, const Field& fd) { return r.whole(fd); }
long long value(std::string_view digits_text) {
  return read_unsigned(digits_text.data(), digits_text.size(), 0).to_int();
}

// The five days before an attention date, every month counted as 30 days
// (the result may name a day that does not exist; it is only compared).
std::string window_start(std::string_view date) { return dates::days_back_on_30_day_months(date, 5); }

// The roots of the road's files: the routine's block names its server and
// directory.
FileRoots roots_of(Request& req, Form form, const routines::HistoryConsultBillingBlock* block) {
  if (form == Form::Endpoint) return {req, false, {}, {}};
  return {req, true, std::string_view(block->server, sizeof block->server),
          std::string_view(block->directory, sizeof block->directory)};
}

class HistoryBilling : private HistoryFiles {
 public:
  HistoryBilling(Request& req, Form form, std::string_view key, routines::HistoryConsultBillingBlock* block)
      : HistoryFiles(roots_of(req, form, block), false), req_(req), form_(form), block_(block), key_(fit(key, 9)) {
    for (File* x : files()) x->routine = routine();
    answer_ = join({" ", " ", " ", std::string(9, ' '), std::string(16, ' '), std::string(17, ' ')});
  }

  using HistoryFiles::files;
  bool routine() const { return form_ != Form::Endpoint; }
  const std::string& answer() const { return answer_; }

  // The whole road; EarlyEnd for a voucher that is left alone before its
  // clinical files are opened.
  void run(std::string_view step_code = {}) {
    // Classes 2 and 3 are never completed: nothing is opened.
    char cl = voucher_class_digit(key_);
    if (cl == '2' || cl == '3') throw EarlyEnd{};

    read_company();
    read_voucher(step_code);
    if (!qualifies()) {
      facturas_.close();
      throw EarlyEnd{};
    }

    const Record& v = facturas_.rec;
    window_end_ = v.str(f::FECHA_ING_ESTAD);
    window_start_ = one_of(v.get(f::GRUPO(1)), {"73", "74"}) ? window_start(window_end_) : window_end_;
    read_invoice_header();
    open_clinical_files();

    history_walk();
    evolution_search();
    end_rules();
    if (history_loaded_ == 0 && evolution_loaded_ == 0) {
      close_all();
      return;
    }
    apply_history_summary();
    closing_step();
  }

 private:
  // ---- names -------------------------------------------------------------

  // The endpoint builds its names from the request's roots; the routine from
  // the server prefix and the first 30 characters of the company directory
  // (a path piece: folders between backslashes, nothing that leaves the
  // share).
  NameField company_name(std::string_view relative) const {
    if (!routine()) return req_.company_name(relative);
    return routine_company_name(std::string_view(block_->server, sizeof block_->server),
                                std::string_view(block_->directory, sizeof block_->directory), relative);
  }
  NameField data_name(std::string_view relative) const {
    if (!routine()) return req_.data_name(relative);
    return routine_data_name(std::string_view(block_->server, sizeof block_->server), relative);
  }

  // ---- set-up and voucher qualification ----------------------------------

  void read_company() {
    read_company_record(usuarios_);
    company_code_136_ = is_blank(usuarios_.rec.get(rec::usuarios::CODIGO_136))
                            ? std::string("00")
                            : usuarios_.rec.str(rec::usuarios::CODIGO_136);
  }

  void read_voucher(std::string_view step_code) {
    facturas_.open_io();
    answer_.replace(6, 9, key_);
    facturas_.rec.clear();
    if (facturas_.read_by_key(key_)) return;
    facturas_.close();
    if (routine()) {
      throw Stop{"01", "NO EXISTE FACT"};
    }
    if (fit(step_code, 2) == "1 ") throw EarlyEnd{};
    req_.fail_kq1("01");
  }

  bool qualifies() {
    const Record& v = facturas_.rec;
    int cl = digit_value(v.get(f::CL)[0]);
    if (v.get(f::ART(1))[0] == 'S' || v.get(f::GRUPO(1)) == "MO" || cl == 1) return true;
    if (cl == 0) return false;
    cups_.open_input();
    bool handled;
    if (form_ == Form::Remittance) {
      // The first 30 lines: a line whose code the catalogue lacks, or marks
      // "S", lets the voucher through.
      int count = 0;
      for (int n = 1; n <= f::kItemLines; ++n) {
        cups_.rec.clear();
        if (!cups_.read_by_key(v.get(f::ART(n)).substr(0, 12)) || cups_.rec.get(rec::cups::DIAGN) == "S") ++count;
      }
      handled = count > 0;
    } else {
      cups_.rec.clear();
      if (!cups_.read_by_key(v.get(f::ART(1)).substr(0, 12))) cups_.rec.put(rec::cups::DIAGN, "S");
      handled = cups_.rec.get(rec::cups::DIAGN) != "N";
    }
    cups_.close();
    return handled;
  }

  void read_invoice_header() {
    read_network_mark(numeracion_, facturas_.rec);
    redexter_ = numeracion_.rec.str(rec::numeracion::REDEXTER_NUM);
  }

  void open_clinical_files() {
    // The year slot of the evolution files: the attention date's year (the
    // endpoint) or the voucher date's (the routines), in the relative name.
    const Record& v = facturas_.rec;
    std::string year = routine() ? v.str(f::FECHA).substr(2, 2) : window_end_.substr(2, 2);
    evoluciones_.name = data_name(replace_text(rec::EVOLUCION_HISTORIA.default_name, "X1", year));
    detalle_evol_.name = data_name(replace_text(rec::EVOLUCION_DETALLADA.default_name, "X1", year));
    if (routine()) {
      evoluciones_.open_input();
      detalle_evol_.open_input();
      profesionales_.open_input();
      pacientes_.open_input();
      historias_.open_input();
    } else {
      profesionales_.open_input();
      pacientes_.open_input();
      historias_.open_input();
      detalle_evol_.open_input();
      evoluciones_.open_input();
    }
  }

  void close_all() {
    for (File* x : {&facturas_, &profesionales_, &historias_, &evoluciones_, &detalle_evol_, &pacientes_})
      if (x->is_open()) x->close();
  }

  // ---- shared reads -------------------------------------------------------

  // The professional of a folio or evolution; a missing one leaves an
  // initialised record (blank specialties) and, in the routine, the notice.
  void read_professional(const Decimal& id) {
    Record& r = profesionales_.rec;
    r.clear();
    r.set(p::IDENTIFICACION, id);
    if (profesionales_.read()) return;
    r.initialize();
    if (routine()) {
      std::memcpy(block_->notice_code, "01", 2);
      move_text(block_->notice_message, sizeof block_->notice_message, "NO EXISTE PROFESIONAL");
    }
  }

  // The checks of the voucher's professional and specialty; false skips.
  bool professional_passes(const Decimal& id) {
    const Record& v = facturas_.rec;
    read_professional(id);
    if (one_of(v.get(f::UNSERV), {"02", "08"}) && id != v.num(f::MED_OTR)) return false;
    return specialty_among_first_five(profesionales_.rec, v.get(f::ESPEC_ELAB));
  }

  // The folio's patient and one detail record of the folio: true when the
  // record exists; its body (19000 characters) in `area`.
  bool read_history_detail(std::string_view code, std::string* area) {
    const Record& hc = historias_.rec;
    pacientes_.rec.clear();
    if (!pacientes_.read_by_key(hc.get(h::ID_PACIENTE))) pacientes_.rec.initialize();
    patient_read_ = true;
    // The patients are spread over ten files by the identification's last
    // character ("0" when it is not a digit).
    char slot = detail_file_slot(hc.get(h::ID_PACIENTE));
    detalle_hist_.name = data_name(replace_text(rec::HISTORIA_DETALLADA.default_name, "X", std::string(1, slot)));
    detalle_hist_.open_input();
    Record& d = detalle_hist_.rec;
    d.clear();
    d.put(hd::ID_PACIENTE, hc.get(h::ID_PACIENTE));
    d.put(hd::FOLIO, hc.get(h::FOLIO));
    d.put(hd::DETAIL_CODE, code);
    bool found = detalle_hist_.read();
    *area = found ? d.str(hd::BODY) : std::string(hd::BODY.width, ' ');
    detalle_hist_.close();
    return found;
  }

  // The sex of the patient: of the record the last detail read loaded; when
  // no detail was read, of the voucher's patient.
  std::string patient_sex() {
    if (!patient_read_) {
      pacientes_.rec.clear();
      if (!pacientes_.read_by_key(facturas_.rec.get(f::ID_HISTORIA))) pacientes_.rec.initialize();
      patient_read_ = true;
    }
    return pacientes_.rec.str(rec::pacientes::SEXO);
  }

  // ---- the history folios -------------------------------------------------

  void history_walk() {
    Record& hc = historias_.rec;
    const std::string patient = facturas_.rec.str(f::ID_HISTORIA);
    hc.clear();
    hc.put(h::ID_PACIENTE, patient);
    if (!historias_.start(0, Relation::Equal, 15)) return;
    while (historias_.next() && hc.get(h::ID_PACIENTE) == patient) {
      if (!folio_kept()) continue;
      take_folio();
      screening();
      history_loaded_ = 1;
      if (!routine()) {
        answer_[0] = '1';
        answer_.replace(16, 16, "HISTORIA CARGADA");
      }
    }
  }

  bool folio_kept() {
    const Record& hc = historias_.rec;
    const Record& v = facturas_.rec;
    std::string date = hc.str(h::DATE);
    if (date < window_start_ || date > window_end_) return false;
    std::string art = v.str(f::ART(1));
    if (hc.get(h::UNIT_CODE_35) == "01" && v.get(f::UNSERV) != "01" && !one_of(art.substr(0, 2), {"73", "74"}))
      return false;
    if (v.str(f::FECHA) > "20131131" && art.substr(0, 2) == "89" && art != fit("890701", 17) &&
        art != fit("890301", 17)) {
      if (!professional_passes(hc.num(h::PROFESSIONAL))) return false;
    }
    bool purpose_client = client_c(usuarios_.rec) ||
                          (routine() && client_d(usuarios_.rec));
    if (purpose_client && digit_value(v.get(f::CL)[0]) == 7 &&
        hc.num(h::PURPOSE) != v.num(f::FINALID_ESTAD))
      return false;
    return true;
  }

  void take_folio() {
    const Record& hc = historias_.rec;
    Record& v = facturas_.rec;
    HistorySummary& s = hs_;
    std::string art = v.str(f::ART(1));
    bool discharge_date = art.substr(0, 2) == "S1" || (form_ == Form::Remittance && art.substr(0, 2) == "10");
    s.record_date = discharge_date ? hc.str(h::DATE_4329) : hc.str(h::DATE);
    s.record_time = discharge_date ? hc.str(h::TIME_4337) : hc.str(h::TIME);
    if (value(v, f::CAUSA_ESTAD) <= 0) s.external_cause = value(hc, h::EXTERNAL_CAUSE);
    take_folio_values(hc, s);

    v.put(f::FECHA_ING_ESTAD, hc.get(h::DATE));
    v.put(f::HORA_ATEN_ESTAD, hc.get(h::TIME));
    v.put(f::HEMO_GLICOSILADA, hc.get(h::HEMO_GLICOSILADA));
    v.put(f::HEMO_GLICO_FECHA, hc.get(h::HEMO_GLICO_FECHA));
    v.put(f::FECHA_MICROALBUMINURIA, hc.get(h::FECHA_MICROALBUMINURIA));
    v.put(f::MICROALBUMINURIA, hc.get(h::MICROALBUMINURIA));
    v.put(f::CREATININA2, hc.get(h::CREATININA2));
    v.put(f::FECHA_CREATININA, hc.get(h::FECHA_CREATININA));
    if (value(hc, h::VISUAL_ACUITY_LEFT_1) > 0) v.put(f::AGUD_VISUAL_OI, hc.get(h::VISUAL_ACUITY_LEFT));
    if (value(hc, h::VISUAL_ACUITY_RIGHT_1) > 0) v.put(f::AGUD_VISUAL_OD, hc.get(h::VISUAL_ACUITY_RIGHT));

    take_folio_marks(hc, v, s);

    if (value(hc, h::MEASURE_B_1) > 0) s.measure_b = unsigned_image(hc.get(h::MEASURE_B_1)) + unsigned_image(hc.get(h::MEASURE_B_2));
    working_diagnoses_ = hc.str(h::DIAGNOSES);

    long long condition = value(hc, h::CONDITION_CODE);
    if (condition >= 1 && condition <= 4) {
      std::string area;
      if (!read_history_detail("4040", &area)) {
        v.put(f::GEST_RIESG, " ");
      } else {
        s.condition = condition;
        s.companion = value(std::string_view(area).substr(2682, 2));
        if (value(std::string_view(area).substr(2698, 2)) > 0) s.detail_date = unsigned_image(area.substr(2694, 8));
        if (area[16] == 'S' || area[16] == 'N') v.put(f::GEST_RIESG, area.substr(16, 1));
      }
    } else {
      v.put(f::GEST_RIESG, " ");
    }
    if (one_of(hc.get(h::AGE_UNIT), {"D", "M"}) || value(hc, h::AGE_VALUE) < 6) s.companion = value(hc, h::CODE_1115);
    v.put(f::MOTIVO_CONSUL_RIPS, hc.get(h::CONSULTATION_REASON));

    // The screening of the elderly: the sum of the 22 items of detail "9013".
    long long sum = 0;
    if (v.get(f::UNID_EDAD_ELAB) == "A" && value(v, f::VLR_EDAD_ELAB) >= 60) {
      std::string area;
      if (read_history_detail("9013", &area)) {
        for (int i = 0; i <= 24; ++i)
          if (i != 10 && i != 11 && i != 21) sum += digit_value(area[static_cast<size_t>(i)]);
      }
    }
    v.set(f::CALC_MSNE_FIN, sum);
  }

  // The screening questionnaire of the young (detail "9010"): "4" when any
  // of its 44 answers is "S", "5" when none is.
  void screening() {
    Record& v = facturas_.rec;
    std::string_view unit = v.get(f::UNID_EDAD_ELAB);
    bool young = unit == "D" || unit == "M" || (unit == "A" && value(v, f::VLR_EDAD_ELAB) < 13);
    v.put(f::CALC_VALE, " ");
    if (!young) return;
    std::string area;
    if (!read_history_detail("9010", &area)) return;
    int yes = 0;
    for (size_t i = 25; i < 25 + 44; ++i)
      if (area[i] == 'S') ++yes;
    v.put(f::CALC_VALE, yes > 0 ? "4" : "5");
  }

  // ---- the evolution notes --------------------------------------------------

  void evolution_search() {
    Record& ev = evoluciones_.rec;
    const std::string patient = facturas_.rec.str(f::ID_HISTORIA);
    ev.clear();
    ev.put(e::ID_PACIENTE, patient);
    if (!evoluciones_.start(0, Relation::GreaterEqual, 15)) return;
    while (evoluciones_.next() && ev.get(e::ID_PACIENTE) == patient) {
      if (ev.get(e::DATE) != window_end_) continue;
      scale_scores(read_evolution_text(detalle_evol_, ev));
      std::string date = ev.str(e::DATE);
      if (date > es_.record_date) es_.record_date = date;
      if (date == es_.record_date && ev.str(e::TIME) > es_.record_time) es_.record_time = ev.str(e::TIME);
      if (!evolution_kept()) continue;
      take_evolution();
    }
  }

  // An abbreviated development scale evaluation ("E"): its four typical
  // scores from the evolution's text go straight into the voucher.
  void scale_scores(const std::string& text) {
    if (evoluciones_.rec.get(e::TYPE) != "E") return;
    std::string_view t(text);
    auto score = [&](size_t from) { return value(t.substr(from - 1, 3)); };
    if (score(43) <= 0 && score(88) <= 0) return;
    Record& v = facturas_.rec;
    v.set(f::PT_TIPICA_MG, score(43));
    v.set(f::PT_TIPICA_MF, score(88));
    v.set(f::PT_TIPICA_PS, score(178));
    v.set(f::PT_TIPICA_AL, score(133));
    evolution_loaded_ = 1;
  }

  bool evolution_kept() {
    Record& ev = evoluciones_.rec;
    const Record& v = facturas_.rec;
    std::string art = v.str(f::ART(1));
    int cl = digit_value(v.get(f::CL)[0]);
    if (v.str(f::FECHA) > "20131031") {
      if (art == fit("890701", 17) || (cl == 0 && v.get(f::GRUPO(1)) == "MO")) {
        read_professional(ev.num(e::PROFESSIONAL));
      } else if (v.get(f::GRUPO(1)) == "89" && !professional_passes(ev.num(e::PROFESSIONAL))) {
        return false;
      }
    }
    // Whole kilograms from the grams when the note gives only those.
    if (value(ev, e::WEIGHT) == 0 && value(ev, e::WEIGHT_GRAMS) > 500) ev.set(e::WEIGHT, value(ev, e::WEIGHT_GRAMS) / 1000);
    if (evolution_purpose_client(usuarios_.rec) && cl == 7 &&
        value(ev, e::PURPOSE) != value(v, f::FINALID_ESTAD))
      return false;
    return true;
  }

  void take_evolution() {
    Record& ev = evoluciones_.rec;
    Record& v = facturas_.rec;
    EvolutionSummary& s = es_;
    take_evolution_diagnoses(ev, working_diagnoses_);
    if (value(v, f::CAUSA_ESTAD) <= 0) {
      if (value(ev, e::EXTERNAL_CAUSE) == 0) ev.set(e::EXTERNAL_CAUSE, cause_for_evolution());
      s.external_cause = value(ev, e::EXTERNAL_CAUSE);
    }
    s.code_19714 = value(ev, e::CODE_19714);
    if (form_ != Form::Remittance || v.get(f::FECHA_ING_ESTAD) == "00000000") {
      v.put(f::FECHA_ING_ESTAD, ev.get(e::DATE));
      v.put(f::HORA_ATEN_ESTAD, ev.get(e::TIME));
    }
    take_evolution_values(ev, s);
    take_evolution_marks(ev, v, s);
    if (value(ev, e::MEASURE_B_1) > 0) s.measure_b = unsigned_image(ev.get(e::MEASURE_B_1)) + unsigned_image(ev.get(e::MEASURE_B_2));
    evolution_loaded_ = 1;
    if (!routine()) {
      answer_[2] = '1';
      answer_.replace(33, 17, "EVOLUCION CARGADA");
    }
  }

  // The cause an evolution without one takes: the folios' (the endpoint and
  // the batch), or the one patient-prior-invoices-CB finds in the patient's
  // folios of the voucher's invoice (the remittance build, asked again while
  // it has found none).
  long long cause_for_evolution() {
    if (form_ != Form::Remittance) return hs_.external_cause;
    if (prior_cause_ == "00" || is_blank(prior_cause_) || value(prior_cause_) == 0) {
      const Record& v = facturas_.rec;
      routines::PatientPriorInvoicesBlock b;
      std::memcpy(b.server, block_->server, sizeof b.server);
      std::memcpy(b.directory, block_->directory, sizeof b.directory);
      b.set_invoice(v.get(f::FACTURA));
      b.set_patient(v.get(f::ID_HISTORIA));
      b.set_year(v.get(f::FECHA_ING_ESTAD).substr(0, 4));
      routines::PATIENT_PRIOR_INVOICES_CB(req_, b);
      if (value(b.return_code()) > 0 || !all_digits(b.return_code())) throw Stop{b.return_code(), b.file_message()};
      prior_cause_ = b.found_cause();
    }
    return value(prior_cause_);
  }

  // ---- the end rules ----------------------------------------------------------

  void end_rules() {
    Record& v = facturas_.rec;
    const Record& c = usuarios_.rec;
    std::string art = v.str(f::ART(1));
    auto is = [&](const char* code) { return art == fit(code, 17); };
    // The voucher's first diagnosis counts as blank when it is blanks or
    // four NUL bytes, as the voucher's empty entries are.
    bool blank = is_unwritten(v.get(f::COD_DIAG_ESTAD(1)));
    bool a = client_a(c);
    auto fire = [&](const char* diagnosis) {
      working_diagnoses_.replace(0, 4, diagnosis);
      evolution_loaded_ = 1;
    };
    if (a && evolution_loaded_ == 0 && history_loaded_ == 0 && is("890202") && v.get(f::ESPEC_ELAB) == "021" &&
        blank)
      fire("Z018");
    if (a && is("892901") && blank) fire("Z124");
    if (routine() && client_d(c) && is("950601") && blank) fire("Z010");
    if (client_b(c) && v.get(f::COD_DIAG_ESTAD(1)) == "Z539") {
      v.set(f::CAUSA_ESTAD, 10);
      v.set(f::FINALID_ESTAD, 13);
      evolution_loaded_ = 1;
    }
    if (a && is("997310") && blank) fire("Z012");
    if (a && (is("997301") || is("997103") || is("997102") || is("997300")) && blank) fire("K055");
    std::string fecha = v.str(f::FECHA);
    if (a && !(fecha > "20131223" && fecha < "20131231") && redexter_ != "S" && !is("892901") &&
        evolution_loaded_ == 0 && history_loaded_ == 0 && company_code_136_ == "01" &&
        one_of(v.get(f::UNSERV), {"02", "08"}) && v.get(f::GRUPO(1)) == "89" && blank)
      fire("Z532");
  }

  // ---- the summaries applied to the voucher ----------------------------------

  void apply_history_summary() {
    if (history_loaded_ == 0 || is_blank(working_diagnoses_.substr(0, 4))) return;
    Record& v = facturas_.rec;
    const HistorySummary& s = hs_;
    std::string art = v.str(f::ART(1));
    if (diagnosis_slot_free(v.get(f::COD_DIAG_ESTAD(1)))) merge_working_diagnoses();
    if (value(v, f::CAUSA_ESTAD) <= 0) {
      long long cause = form_ == Form::Remittance ? value(prior_cause_) : s.external_cause;
      bool take = form_ == Form::Remittance ? cause > 0 : cause > 0 && cause != value(v, f::CAUSA_ESTAD);
      if (take) {
        v.set(f::CAUSA_ESTAD, cause);
      } else if (art == fit("890206", 17) || art == fit("890306", 17)) {
        v.set(f::CAUSA_ESTAD, 13);
      }
    }
    raise_discharge_state(v, s.level);
    if (s.level == 2) {
      v.put(f::ESTAD_SAL_ESTAD, "2");
      v.put(f::DIAG_MUER_ESTAD, s.code_4341);
    }
    put_diagnosis_type(v, s.diagnosis_type);
    v.put(f::EMBAR_ESTAD, digits(s.condition, 1));
    pregnancy_default();
    put_history_marks(v, s);
    if (value(std::string_view(s.detail_date).substr(4, 2)) > 0) v.put(f::FECHA_PARTO_FUR, s.detail_date);
    put_measures(v, s.measure_a, s.weight, s.measure_b, s.measure_c);
    put_record_date(v, s.record_date, s.record_time, false);
    v.put(f::ORIG_RIPS, "HC");
  }

  // The closing step: the evolution summary over the voucher, the rewrite
  // through the handle that read the voucher, the closes.
  void closing_step() {
    Record& v = facturas_.rec;
    if (evolution_loaded_ == 1) {
      const EvolutionSummary& s = es_;
      std::string art = v.str(f::ART(1));
      if (!is_blank(working_diagnoses_.substr(0, 4)) && diagnosis_slot_free(v.get(f::COD_DIAG_ESTAD(1))))
        merge_working_diagnoses();
      if (value(v, f::CAUSA_ESTAD) == 0) {
        if (s.external_cause > 0) {
          v.set(f::CAUSA_ESTAD, s.external_cause);
        } else if (art == fit("890206", 17) || art == fit("890306", 17)) {
          v.set(f::CAUSA_ESTAD, 13);
        }
      }
      if (s.condition > 0) {
        v.put(f::EMBAR_ESTAD, digits(s.condition, 1));
        v.set(f::EDAD_GEST, s.companion);
      }
      pregnancy_default();
      put_evolution_closing(v, s);
    }
    facturas_.rewrite_must();
    close_all();
  }

  // A pregnancy status of "0" or blank: "4" for a woman, "9" otherwise.
  void pregnancy_default() {
    Record& v = facturas_.rec;
    if (v.get(f::EMBAR_ESTAD) == "0" || v.get(f::EMBAR_ESTAD) == " ")
      v.put(f::EMBAR_ESTAD, patient_sex() == "F" ? "4" : "9");
  }

  void merge_working_diagnoses() { merge_diagnoses(facturas_.rec, working_diagnoses_, DiagnosisSlots::Z532Free); }

  Request& req_;
  Form form_;
  routines::HistoryConsultBillingBlock* block_;
  std::string key_;

  std::string answer_;
  std::string company_code_136_ = "00", redexter_ = "N";
  std::string window_start_, window_end_;
  int history_loaded_ = 0, evolution_loaded_ = 0;
  HistorySummary hs_;
  EvolutionSummary es_;
  std::string working_diagnoses_ = std::string(40, ' ');
  std::string prior_cause_ = "00";
  bool patient_read_ = false;
};

// The file tags of the routine's failures: the clinical files and the
// professionals by their name, the others by a tag.
std::string failure_message(HistoryBilling& b, const RoutineFailure& failure) {
  const char* tags[] = {"NOM-USUAR-ECBL-LNK", "NOM-SALUD", "NOM-CUPS-ECBL-LNK", "NOM-NUMER-LNK", nullptr,
                        "NOM-PACIE-LNK",      nullptr,     nullptr,             nullptr,         nullptr};
  const char* tag = failure_tag(b.files(), tags, failure);
  return tag != nullptr ? std::string(tag) : failure.name.substr(0, 70);
}

}  // namespace

void history_consult_billing_endpoint(Request& req, std::string_view voucher_key, std::string_view step_code) {
  std::string answer;
  {
    HistoryBilling b(req, Form::Endpoint, voucher_key, nullptr);
    try {
      b.run(step_code);
    } catch (const EarlyEnd&) {
    }
    answer = b.answer();
  }
  replace_all(answer, '\0', ' ');
  req.set_cnv("statuscode", "00");
  req.set_cnv("datosrecibidos", answer);
  req.set_cnv("programa-id", req.identifier());
  req.send("..\\PAGINAS\\RECIBIDOSPLANO.ASPX");
}

}  // namespace ips::clinical_billing

namespace ips::routines {

void HISTORY_CONSULT_BILLING(Request& req, HistoryConsultBillingBlock& block, HistoryBuild build) {
  using namespace clinical_billing;
  Form form = build == HistoryBuild::Batch ? Form::Batch : Form::Remittance;
  HistoryBilling b(req, form, std::string_view(block.voucher_key, sizeof block.voucher_key), &block);
  try {
    b.run();
  } catch (const EarlyEnd&) {
  } catch (const Stop& stop) {
    move_text(block.code, sizeof block.code, stop.code);
    move_text(block.message, sizeof block.message, stop.message);
  } catch (const RoutineFailure& failure) {
    move_text(block.code, sizeof block.code, failure.status.str());
    move_text(block.message, sizeof block.message, failure_message(b, failure));
  }
}

}  // namespace ips::routines
