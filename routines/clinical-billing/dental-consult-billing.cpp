// dental-consult-billing: one dental consultation voucher completed from the patient's dental folios.

#include "routines/clinical-billing/dental-consult-billing.h"

#include <cstring>

#include "records/archivo-cups.h"
#include "records/archivo-usuarios.h"
#include "records/evolucion-odontologia.h"
#include "records/factura-servicios.h"
#include "records/historia-odontologia.h"
#include "routines/clinical-billing/clinical-billing-rules.h"

namespace ips::clinical_billing {

namespace {

namespace f = rec::factura_servicios;
namespace ho = rec::historia_odontologia;
namespace eo = rec::evolucion_odontologia;

// Completes one dental voucher from the patient's folios and evolutions, either for an endpoint or
// as a routine linked into two modules; the form decides how file names are built and whether the
// accident date is set. The company record is read first because the client checks depend on it.
// The voucher is then read for update, tested for eligibility and completed: both walks gather
// values in members, and the closing steps move them into the voucher, folio first and evolutions
// second, so that the evolutions can override. Nothing reaches the file before the single rewrite
// at the end.
enum class Form { Endpoint, Batch, Remittance };

bool override_client(const Record& c) {
  return company_listed(c, Request::setting("dental-eligibility-override-clients", ""));
}
bool flag_free_client(const Record& c) { return company_listed(c, Request::setting("dental-flag-free-clients", "")); }
bool z538_free_client(const Record& c) { return company_listed(c, Request::setting("dental-z538-free-clients", "")); }
bool coded_default_client(const Record& c) {
  return company_listed(c, Request::setting("dental-coded-default-client", ""));
}

class DentalBilling {
 public:
  // The block is null in the endpoint form; the name builders read it only in the other two forms.
  DentalBilling(Request& req, Form form, std::string_view key, const routines::DentalConsultBillingBlock* block)
      : req_(req),
        form_(form),
        block_(block),
        key_(fit(key, 9)),
        usuarios_(req, rec::ARCHIVO_USUARIOS, company_name(rec::ARCHIVO_USUARIOS.default_name)),
        facturas_(req, rec::FACTURA_SERVICIOS, company_name(rec::FACTURA_SERVICIOS.default_name)),
        cups_(req, rec::ARCHIVO_CUPS, data_name(rec::ARCHIVO_CUPS.default_name)),
        historias_(req, rec::HISTORIA_ODONTOLOGIA, data_name(rec::HISTORIA_ODONTOLOGIA.default_name)),
        evoluciones_(req, rec::EVOLUCION_ODONTOLOGIA, data_name(rec::EVOLUCION_ODONTOLOGIA.default_name)) {
    for (File* x : files()) x->routine = form_ != Form::Endpoint;
  }

  // The order must match the tags in DENTAL_CONSULT_BILLING.
  std::vector<File*> files() { return {&usuarios_, &facturas_, &cups_, &historias_, &evoluciones_}; }

  void run() {
    read_company_record(usuarios_);

    historias_.open_input();
    evoluciones_.open_input();
    cups_.open_input();
    // Opened for update because the rewrite goes through this same handle.
    facturas_.open_io();
    facturas_.rec.clear();
    if (facturas_.read_by_key(key_) && eligible()) complete();
    for (File* x : {&facturas_, &cups_, &historias_, &evoluciones_}) x->close();
  }

 private:
  // The endpoint's names from the request's roots; the routine's from the
  // server prefix and the company directory (a path piece).
  NameField company_name(std::string_view relative) const {
    if (form_ == Form::Endpoint) return req_.company_name(relative);
    NameField n(100, std::string_view(block_->server, sizeof block_->server));
    n.append_path_item(std::string_view(block_->directory, form_ == Form::Batch ? 30 : 35));
    n.append(relative);
    return n;
  }
  NameField data_name(std::string_view relative) const {
    if (form_ == Form::Endpoint) return req_.data_name(relative);
    NameField n(100, std::string_view(block_->server, sizeof block_->server));
    // Data files hang directly from the server prefix, without the company directory.
    n.append("\\" + std::string(relative));
    return n;
  }

  int voucher_class() const { return digit_value(facturas_.rec.get(f::CL)[0]); }

  bool eligible() {
    int cl = voucher_class();
    if (cl == 0 || cl == 2 || cl == 3) return false;
    // Class 1 passes without a look at the catalogue.
    if (cl == 1) return true;
    const Record& v = facturas_.rec;
    cups_.rec.clear();
    // The catalogue key is the first 12 characters of the procedure; one it does not hold passes.
    if (!cups_.read_by_key(v.get(f::ART(1)).substr(0, 12))) return true;
    if (override_client(usuarios_.rec) && v.get(f::ART(1)) == fit("890303", 17)) return true;
    return cups_.rec.get(rec::cups::DIAGN) != "N";
  }

  // A record of a promotion and prevention voucher counts only with its
  // billing flag "S", unless the company is a flag-free client.
  bool flag_passes(std::string_view flag) const {
    if (flag_free_client(usuarios_.rec)) return true;
    return voucher_class() != 7 || flag == "S";
  }

  void complete() {
    Record& v = facturas_.rec;
    // Patient and date are copied because the voucher record is changed during the walks.
    const std::string patient = v.str(f::ID_HISTORIA);
    const std::string date = v.str(f::FECHA_ING_ESTAD);
    const bool endpoint = form_ == Form::Endpoint;

    // The dental history folios of the date; the last one taken wins.
    Record& ho = historias_.rec;
    // The local record shares its name with the namespace alias. Before :: the language looks up
    // only namespaces, types and templates, so ho::DATE still means the field.
    ho.clear();
    ho.put(ho::ID_PACIENTE, patient);
    if (historias_.start(0, Relation::Equal, 15)) {
      while (historias_.next() && ho.get(ho::ID_PACIENTE) == patient) {
        if (ho.get(ho::DATE) != date || !flag_passes(ho.get(ho::BILLING_FLAG))) continue;
        // The folio's cause is kept only when the voucher has none, so a cause already on the
        // voucher survives.
        if (v.whole(f::CAUSA_ESTAD) == 0) history_cause_ = ho.whole(ho::EXTERNAL_CAUSE);
        history_staff_ = ho.whole(ho::STAFF_TYPE);
        if (endpoint) v.put(f::FECHA_ACCID_RIPS, ho.get(ho::DATE));
        v.put(f::HORA_ATEN_ESTAD, ho.get(ho::TIME));
        history_diagnoses_ = ho.str(ho::DIAGNOSES);
        folio_ = ho.str(ho::FOLIO);
        v.put(f::MOTIVO_CONSUL_RIPS, ho.get(ho::CONSULTATION_REASON));
      }
    }
    // The two prefix characters are left out: folio 01000123 gives 123, and a zero number counts
    // as no folio.
    const bool folio_taken = value_of(folio_.substr(2, 6)) != 0;

    // The evolutions: from the last folio taken on, else from the patient's
    // first; the folio is not compared as they are read.
    Record& eo = evoluciones_.rec;
    eo.clear();
    eo.put(eo::ID_PACIENTE, patient);
    if (folio_taken) eo.put(eo::FOLIO, folio_);
    // 23 characters cover patient and folio, 15 the patient alone. With a folio taken, the start
    // needs an evolution with exactly that folio; otherwise none is read.
    if (evoluciones_.start(0, Relation::Equal, folio_taken ? 23 : 15)) {
      while (evoluciones_.next() && eo.get(eo::ID_PACIENTE) == patient) {
        if (eo.get(eo::DATE) != date || !flag_passes(eo.get(eo::BILLING_FLAG))) continue;
        // The first diagnosis must have something after its letter, or the evolution's whole table
        // is passed over.
        if (!is_blank(eo.get(eo::diagnosis(1)).substr(1, 3))) {
          for (int j = 1; j <= eo::kDiagnoses; ++j) {
            std::string_view d = eo.get(eo::diagnosis(j));
            // A skipped entry leaves what an earlier evolution put in that position, so the tables
            // of several evolutions combine slot by slot.
            if (is_blank(d) || (z538_free_client(usuarios_.rec) && d == "Z538")) continue;
            // Entry 3, for example, goes to offset 8.
            collected_.replace(static_cast<size_t>(4 * (j - 1)), 4, d);
          }
        }
        if (v.whole(f::CAUSA_ESTAD) == 0) evolution_cause_ = eo.whole(eo::EXTERNAL_CAUSE);
        evolution_staff_ = eo.whole(eo::STAFF_TYPE);
        evolution_procedure_ = eo.whole(eo::PROCEDURE_TYPE);
        std::string_view mark = eo.get(eo::FLUOROSIS);
        // Other marks are ignored and do not erase one taken earlier.
        if (mark == "0" || mark == "1" || mark == "2" || mark == "3") evolution_fluorosis_ = std::string(mark);
        if (endpoint) v.put(f::FECHA_ACCID_RIPS, eo.get(eo::DATE));
        v.put(f::HORA_ATEN_ESTAD, eo.get(eo::TIME));
        evolution_taken_ = true;
      }
    }

    // The coded-default client's promotion vouchers.
    std::string art = v.str(f::ART(1));
    // Runs after the evolutions, so the fixed code replaces their first diagnosis; the other nine
    // entries stay.
    if (coded_default_client(usuarios_.rec) && voucher_class() == 7) {
      if (art == fit("997310", 17)) {
        collected_.replace(0, 4, "Z012");
      } else if (art == fit("997103", 17) || art == fit("997102", 17) || art == fit("997300", 17) ||
                 art == fit("990212", 17)) {
        collected_.replace(0, 4, "K055");
      }
    }

    // A code set from the procedure alone is not enough: without a folio or an evolution the
    // voucher is not rewritten.
    if (!folio_taken && !evolution_taken_) return;

    if (folio_taken && !is_blank(history_diagnoses_.substr(0, 4)) &&
        (art.substr(0, 2) == "89" || art.substr(0, 2) == "99")) {
      // The folio's table replaces the collected one as a whole, so the evolution step below then
      // merges from it too.
      collected_ = history_diagnoses_;
      merge_diagnoses(v, collected_, DiagnosisSlots::Empty);
      if (history_cause_ > 0) {
        v.set(f::CAUSA_ESTAD, history_cause_);
      } else if (v.whole(f::CAUSA_ESTAD) == 0) {
        default_cause();
      }
    }
    // Zero means the folio gave no staff type, and the voucher keeps its own.
    if (history_staff_ > 0) v.set(f::PERSONAL_ELAB, history_staff_);
    raise_diagnosis_type();
    // First choice of origin; the evolution step replaces it when it applies.
    v.put(f::ORIG_RIPS, "HC-OD");

    if (evolution_taken_ && !is_blank(collected_.substr(0, 4))) {
      merge_diagnoses(v, collected_, DiagnosisSlots::Empty);
      // Tested again because the folio step may have set the cause by now; the evolution's cause
      // only fills a gap.
      if (v.whole(f::CAUSA_ESTAD) == 0) {
        if (evolution_cause_ > 0) {
          v.set(f::CAUSA_ESTAD, evolution_cause_);
        } else {
          default_cause();
        }
      }
      if (evolution_procedure_ > 0) v.set(f::TIPO_PROC_ESTAD, evolution_procedure_);
      // Overrides the staff type just taken from the folio.
      if (evolution_staff_ > 0) v.set(f::PERSONAL_ELAB, evolution_staff_);
      if (!is_blank(evolution_fluorosis_)) v.put(f::FLUOROSIS, evolution_fluorosis_);
      raise_diagnosis_type();
      v.put(f::ORIG_RIPS, "EV-OD");
    }
    facturas_.rewrite_must();
  }

  static long long value_of(std::string_view digits_text) {
    return read_unsigned(digits_text.data(), digits_text.size(), 0).to_int();
  }

  // General illness on a consultation, another cause on a promotion voucher.
  void default_cause() {
    // Vouchers of other classes keep their zero cause.
    if (voucher_class() == 5) facturas_.rec.set(f::CAUSA_ESTAD, 13);
    if (voucher_class() == 7) facturas_.rec.set(f::CAUSA_ESTAD, 15);
  }

  void raise_diagnosis_type() {
    // A character comparison: a blank, "0" or "1" becomes "2", and higher digits stay.
    if (facturas_.rec.get(f::TIP_DIAG_ESTAD)[0] < '2') facturas_.rec.put(f::TIP_DIAG_ESTAD, "2");
  }

  // These three must stay declared before the files: members are initialised in declaration order,
  // and the file names are built from them.
  Request& req_;
  Form form_;
  const routines::DentalConsultBillingBlock* block_;
  std::string key_;
  File usuarios_, facturas_, cups_, historias_, evoluciones_;

  std::string folio_ = std::string(8, ' ');
  bool evolution_taken_ = false;
  long long history_cause_ = 0, history_staff_ = 0;
  // Ten entries of four characters each.
  std::string history_diagnoses_ = std::string(40, ' '), collected_ = std::string(40, ' ');
  long long evolution_cause_ = 0, evolution_staff_ = 0, evolution_procedure_ = 0;
  std::string evolution_fluorosis_ = " ";
};

}  // namespace

void dental_consult_billing_endpoint(Request& req, std::string_view voucher_key) {
  // File failures pass through to the caller, as there is no block to report them in.
  DentalBilling b(req, Form::Endpoint, voucher_key, nullptr);
  b.run();
}

}  // namespace ips::clinical_billing

namespace ips::routines {

void DENTAL_CONSULT_BILLING(Request& req, DentalConsultBillingBlock& block, DentalBuild build) {
  using namespace clinical_billing;
  Form form = build == DentalBuild::Batch ? Form::Batch : Form::Remittance;
  // Declared before the try because the handler still needs its file list.
  DentalBilling b(req, form, std::string_view(block.voucher_key, sizeof block.voucher_key), &block);
  try {
    b.run();
  } catch (const RoutineFailure& failure) {
    // The files still open are closed as the working storage ends.
    const char* tags[] = {"NOM-USUAR-ECBL-LNK", "NOM-SALUD", "NOM-CUPS-ECBL-LNK", "NOM-HCODONTO-LNK",
                          "NOM-EVOODONTO-LNK"};
    const char* tag = failure_tag(b.files(), tags, failure);
    move_text(block.code, sizeof block.code, failure.status.str());
    move_text(block.message, sizeof block.message, tag != nullptr ? tag : "");
  }
}

}  // namespace ips::routines
