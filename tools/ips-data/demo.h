// The demo data root: a configured installation with one company, one open
// session and a few records in every master.  Each subsystem adds its own
// records through a demo step.
#pragma once

#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "vocabulary/record.h"

namespace ips::demo {

// The demo's fixed names.
inline constexpr const char* kServer = "DEMO/DATOS";          // server-and-share item
inline constexpr const char* kDataRoot = "\\\\DEMO\\DATOS\\";  // the data root it gives
inline constexpr const char* kCompany = "EMPRESA";             // company directory
inline constexpr const char* kSessionKey = "000000000012345ABCDEFGHIJKLMN";
inline constexpr const char* kOperator = "ADMI";
inline constexpr const char* kWebFolder = "D:\\WEB\\MAIN-NOVAL\\DATOS\\";
inline constexpr const char* kOldestWebFolder = "D:\\prognoval\\DATOS\\";
// A session of the older page set: identifier, the day and the hour it began
// (31 December 9999 at 23, so that it never expires), four further characters.
inline constexpr const char* kOlderSessionKey = "0000000000123469999123123WEB1";

// Writes records into files of the demo root.  A survey writer writes
// nothing: it notes each file a step would write (the demo runs its steps
// once as a survey, to know whether the root holds any of them already).
class Writer {
 public:
  Writer() = default;
  static Writer survey() {
    Writer w;
    w.surveying_ = true;
    return w;
  }
  // Whether a step may write the file `name` now; a survey notes it and
  // answers false.  Steps that write a file other than through put and
  // create ask first.
  bool writes(std::string_view name);
  const std::set<std::string>& noted() const { return noted_; }

  // Adds `record` (cut or blank-padded to the layout's length) to the file
  // `name` (a Windows full name), creating the file when missing.  Returns
  // false and reports on stderr when the file cannot take it.
  bool put(std::string_view name, const Layout& layout, const Record& record);
  bool put(std::string_view name, const Layout& layout, std::string_view raw);
  // An empty file.
  bool create(std::string_view name, const Layout& layout);
  // The full name of a data-root or company-root file.
  static std::string data(std::string_view relative);
  static std::string company(std::string_view relative);
  bool ok = true;

 private:
  bool surveying_ = false;
  std::set<std::string> noted_;
};

// A value of a record's field, text or whole number, for a record laid as a
// table of its fields.
struct FieldValue {
  const Field& field;
  std::variant<std::string_view, long long> value;
};
inline void put_values(Record& r, std::initializer_list<FieldValue> values) {
  for (const FieldValue& v : values) {
    if (const auto* text = std::get_if<std::string_view>(&v.value))
      r.put(v.field, *text);
    else
      r.set(v.field, std::get<long long>(v.value));
  }
}

// A posting company's own files in its folder `control` (a full name ending
// in "\"): the company record (`name`, tax number `nit`, account scheme 3,
// professional shares split off, third parties in `parties`), the control
// record dated 15 March 2024 (its year `control_year`, when given), an empty
// journal and tariff agreement "01" whose tables are "I1", "I2" ...
void put_posting_company(Writer& w, const std::string& control, const char* name, long long nit,
                         const char* parties, int control_year = 0);

// The third parties of a posting company's folder `control`: the payer
// 800130907 "EPS SALUD TOTAL" (group 10) and the doctor 79111222 "LOPEZ RUIZ
// ANA" (group 1).
void put_posting_parties(Writer& w, const std::string& control);

using Step = std::function<void(Writer&)>;
struct StepRegistrar {
  StepRegistrar(const char* name, Step step);
};
// Registers a demo step, run in the order of the names.
#define IPS_DEMO_STEP(name, fn) static ::ips::demo::StepRegistrar ips_demo_step_##fn(name, fn)

// Builds the demo under `root` (already configured, and taken from any host);
// prints the session key and a curl line.  A root that holds any of the
// demo's files already is refused (their records would go back to the
// demo's) unless `replace`.  Returns 0 when done, 1 when not.
int build(const std::string& root, bool replace);

// Whether something other than a plain file (a FIFO, a socket, a device, a
// folder) stands at a file the demo writes under the configured root:
// *why names it and what it is (plain_open.h).  Asked before the root is
// taken, so that such a root is refused with nothing changed.
bool not_plain_file(std::string* why);

}  // namespace ips::demo
