// consult-billing-batch-R: the result interpretations of a voucher's examinations.

#include "routines/clinical-billing/consult-billing-batch-r-result-interpretations.h"

#include <cstring>

#include "records/archivo-usuarios.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "frame/setting_lists.h"
#include "platform/common/settings.h"
#include "routines/call-block.h"
#include "routines/clinical-billing/clinical-billing-rules.h"

namespace ips::routines {
// Looks up interpretation codes for a voucher's examination lines in the patient's evolution notes
// and stores them on the voucher. A run reads the company record for its folio prefix, then the
// voucher, whose dates choose the year file and the window, and only then walks the notes
// backwards. Marks collect in memory while the voucher file is closed; a second read and a rewrite
// follow only when one was set. Failures leave the run as exceptions, and the entry routine turns
// them into the block's code and message.
ConsultBillingBatchRBlock::ConsultBillingBatchRBlock() { blank_fields(*this); }
}  // namespace ips::routines

namespace ips::clinical_billing {

// The date must hold at least eight characters, since year, month and day are taken by position.
// For example 20240115 gives 20231215, and 20240331 gives 20240231.
std::string interpretation_window_start(std::string_view attention_date) {
  long long y = read_unsigned(attention_date.data(), 4, 0).to_int();
  long long m = read_unsigned(attention_date.data() + 4, 2, 0).to_int();
  if (m == 1) {
    m = 12;
    --y;
  } else {
    --m;
  }
  // Year and month are padded back to fixed width because the scan compares dates as text.
  return digits(y, 4) + digits(m, 2) + std::string(attention_date.substr(6, 2));
}

namespace {

namespace f = rec::factura_servicios;
namespace e = rec::evolucion_historia;

// The lines whose interpretation is looked for.
constexpr int kMarkedLines = 10;

struct Stop {
  std::string code, message;
};

class ResultInterpretations {
 public:
  ResultInterpretations(Request& req, const routines::ConsultBillingBatchRBlock& block)
      : key_(block.voucher_key, sizeof block.voucher_key),
        usuarios_(req, rec::ARCHIVO_USUARIOS,
                  routine_company_name(std::string_view(block.server, 30), std::string_view(block.directory, 30),
                                       rec::ARCHIVO_USUARIOS.default_name)),
        facturas_(req, rec::FACTURA_SERVICIOS,
                  routine_company_name(std::string_view(block.server, 30), std::string_view(block.directory, 30),
                                       rec::FACTURA_SERVICIOS.default_name)),
        evoluciones_(req, rec::EVOLUCION_HISTORIA),
        server_(block.server, 30) {
    for (File* x : files()) x->routine = true;
  }

  // The entry routine pairs this order with its tags by index, so both lists must change together.
  std::vector<File*> files() { return {&usuarios_, &facturas_, &evoluciones_}; }

  void run() {
    read_company();
    read_voucher();
    const Record& v = facturas_.rec;
    window_end_ = v.str(f::FECHA_ING_ESTAD);
    window_start_ = interpretation_window_start(window_end_);
    // The year slot comes from FECHA, not from the attention date: a voucher dated 20240115 opens
    // the file with "24" in place of "X1". The name must be set before the open.
    evoluciones_.name =
        routine_data_name(server_, replace_text(rec::EVOLUCION_HISTORIA.default_name, "X1", v.str(f::FECHA).substr(2, 2)));
    evoluciones_.open_input();
    backward_scan();
    evoluciones_.close();
    if (changed_) write_back();
  }

 private:
  void read_company() {
    usuarios_.open_input();
    usuarios_.rec.clear();
    usuarios_.next();  // an empty file leaves the area as it was
    usuarios_.close();
    // The record area still holds the company after the close.
    std::string code = usuarios_.rec.str(rec::usuarios::CODIGO_136);
    prefix_ = is_blank(code) ? "00" : code;
  }

  void read_voucher() {
    facturas_.open_input();
    facturas_.rec.clear();
    bool found = facturas_.read_by_key(key_);
    facturas_.close();
    if (!found) throw Stop{"01", "NO EXISTE FACT"};
    patient_ = facturas_.rec.str(f::ID_HISTORIA);
    // Which lines are examinations is settled once here; the scan then tests only the flag.
    for (int i = 1; i <= kMarkedLines; ++i)
      examination_[i - 1] = listed_code(examinations(), facturas_.rec.get(f::ART(i)));
  }

  static std::string examinations() { return settings::get("examination-interpretation-procedures"); }

  // From the highest folio under the company's prefix (folio 999999
  // included) down to the patient's first note.
  void backward_scan() {
    Record& ev = evoluciones_.rec;
    ev.clear();
    ev.put(e::ID_PACIENTE, patient_);
    // The first 15 key characters are the patient. This start only finds out whether the file has
    // any key at or after the patient's.
    if (!evoluciones_.start(0, Relation::GreaterEqual, 15)) return;
    ev.clear();
    ev.put(e::ID_PACIENTE, patient_);
    ev.put(e::FOLIO, prefix_ + "999999");
    // 23 characters are the patient plus the eight of the folio. With prefix "02" the walk begins
    // at or below 02999999 and goes on into the patient's lower prefixes too.
    if (!evoluciones_.start(0, Relation::LessEqual, 23)) return;
    while (evoluciones_.previous() && ev.get(e::ID_PACIENTE) == patient_) {
      if (ev.get(e::TYPE) != "1" && ev.get(e::TYPE) != "2") continue;
      std::string date = ev.str(e::DATE);
      // Both ends of the window count as inside.
      if (date < window_start_ || date > window_end_) continue;
      if (is_blank(ev.get(e::RESULT_BLOCK))) continue;
      take_marks();
    }
  }

  // Each unmarked examination line takes the interpretation of the note's
  // last item that names its procedure.
  void take_marks() {
    const Record& ev = evoluciones_.rec;
    for (int i = 1; i <= kMarkedLines; ++i) {
      size_t line = static_cast<size_t>(i - 1);
      // A line marked by a higher folio is settled, so lower folios cannot change it.
      if (marks_[line] != ' ' || !examination_[line]) continue;
      std::string art = facturas_.rec.str(f::ART(i));
      for (int j = 1; j <= e::kOrders; ++j) {
        char mark = ev.get(e::result_interpretation(j))[0];
        // Four blanks bring the item to the voucher code's width, so a code with anything in its
        // last four places cannot match. There is no break: if items 2 and 5 both match with marks
        // 3 and 6, the line gets 6.
        if (art == ev.str(e::order_item(j)) + "    " && mark >= '1' && mark <= '8') {
          marks_[line] = mark;
          changed_ = true;
        }
      }
    }
  }

  // The voucher as it stands now, read for update, takes the marks only.
  void write_back() {
    // This read replaces the record used by the scan; the marks survive because they are kept
    // apart in marks_.
    facturas_.open_io();
    facturas_.rec.clear();
    if (!facturas_.read_by_key(key_)) throw Stop{"01", "NO EXISTE FACT"};
    // Lines without a mark keep the value the voucher has now.
    for (int i = 1; i <= kMarkedLines; ++i)
      if (marks_[static_cast<size_t>(i - 1)] != ' ')
        facturas_.rec.put(f::VLR_INTERP(i), std::string(1, marks_[static_cast<size_t>(i - 1)]));
    facturas_.rewrite_must();
    facturas_.close();
  }

  std::string key_;
  File usuarios_, facturas_, evoluciones_;
  std::string server_;
  std::string prefix_ = "00", patient_, window_start_, window_end_;
  bool examination_[kMarkedLines] = {};
  std::string marks_ = std::string(kMarkedLines, ' ');
  bool changed_ = false;
};

}  // namespace
}  // namespace ips::clinical_billing

namespace ips::routines {

void CONSULT_BILLING_BATCH_R(Request& req, ConsultBillingBatchRBlock& block) {
  using namespace clinical_billing;
  // Built outside the try so that its files still exist when the handler asks for their names.
  ResultInterpretations r(req, block);
  try {
    r.run();
  } catch (const Stop& stop) {
    move_text(block.code, sizeof block.code, stop.code);
    move_text(block.message, sizeof block.message, stop.message);
  } catch (const RoutineFailure& failure) {
    // The files still open are closed as the working storage ends.
    const char* tags[] = {"NOM-USUAR-ECBL-LNK", "NOM-SALUD", "NOM-HCEVO"};
    std::vector<File*> fs = r.files();
    std::string text;
    // A failure whose name matches none of the files leaves the message text empty.
    for (size_t i = 0; i < fs.size(); ++i)
      if (failure.name == fs[i]->name.field()) text = tags[i];
    move_text(block.code, sizeof block.code, failure.status.str());
    move_text(block.message, sizeof block.message, text);
  }
}

}  // namespace ips::routines
