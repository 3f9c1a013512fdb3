// Inside the web interface library: the posted form, the page templates and
// the state one request keeps between its calls.  The host and the tests use
// these directly; endpoint programs use only the seven calls of cobw3.h.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/web/answer_spill.h"
#include "platform/web/ips_ecb.h"

namespace ips::web {

// ASCII case folding, as the form and the page templates compare names and
// media types: a letter A to Z made lower case, and two texts equal but for
// the case of their ASCII letters.
inline char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// The module folder that request-information code "4" answers when nothing
// is configured: the data folder "..\..\DATOS\" and the pages "..\PAGINAS\"
// are found beside it.
inline constexpr std::string_view kDefaultModuleFolder = "D:\\WEB\\MAIN-NOVAL\\BIN\\ISAPI";
// The configured module folder (setting "module-folder").
std::string module_folder();

// ---- the posted form ------------------------------------------------------

// Form fields in the order the request carries them; names and values are
// raw bytes after decoding.
using FormFields = std::vector<std::pair<std::string, std::string>>;

// "a=1&b=x+y%21": '+' is a blank, %XX a byte; a malformed escape stays as
// written; a piece without "=" is a field with an empty value.
void parse_urlencoded(std::string_view text, FormFields* out);

// A multipart/form-data body with the boundary taken from the content type.
// Every part with a name (file parts included) is a field.  Returns false
// when the content type has no boundary or the body does not follow it; the
// parts read before the fault stay in *out.
bool parse_multipart(std::string_view content_type, std::string_view body, FormFields* out);

// All the fields of a request: the posted body first, then the query string.
FormFields parse_request(const IPS_ECB& ecb);

// ---- page templates -------------------------------------------------------

// Turns a template path as the program names it (a Windows name: the module
// folder, "\" and a relative name such as "..\PAGINAS\RECIBIDOS.ASPX") into a
// page file under pages_dir.  The module folder prefix (when present) is
// taken off, "." and ".." are dropped and so is one leading "PAGINAS"; the
// remaining folders and file name are matched without regard to case.  The
// result always lies inside pages_dir (links that lead out of it are
// refused).  Returns false when no such page exists.
bool resolve_template(std::string_view pages_dir, std::string_view module_folder,
                      std::string_view template_path, std::string* local);

// A parsed page: literal text and "{{name}}" slots.
class PageTemplate {
 public:
  explicit PageTemplate(std::string_view text);

  struct Piece {
    bool slot;          // true: a conversion name (lower case); false: literal text
    std::string text;
  };
  const std::vector<Piece>& pieces() const { return pieces_; }

 private:
  std::vector<Piece> pieces_;
};

// The parsed page of a file, from a cache keyed by path and modification
// time; a cached page's file is looked at again at most once a second.
// nullptr when the file cannot be read.
std::shared_ptr<const PageTemplate> load_template(const std::string& local_path);

// ---- one request's state --------------------------------------------------

class RequestState {
 public:
  // Room for the conversions a page names (a few): none is moved as the
  // request sets them.
  explicit RequestState(FormFields fields) : fields_(std::move(fields)) { conversions_.reserve(8); }

  // The first field of that name, or nullptr.
  const std::string* field(std::string_view name) const;

  // A plain value replaces whatever the name had (its repeats included); a
  // repeat adds one occurrence (after a plain value it starts a new list).
  // The occurrences of a repeat past kSpillFrom bytes go on into a
  // temporary file of the request (AnswerSpill): the same answer in bounded
  // memory, still replaced whole by a plain value (the error page).
  // A value that would take the answer past the limit of one answer
  // (AnswerLimits::one_answer), or that the temporary file cannot take,
  // refuses the answer: AnswerRefused is thrown, the answer's values are
  // let go at once (their memory and their file), and every later value
  // and the page are refused the same (refusal()).
  static constexpr uint64_t kSpillFrom = 4u << 20;
  void set_conversion(std::string_view name, std::string_view value);
  void add_repeat(std::string_view name, std::string_view value);
  // Why the answer was refused: what the client is answered (an HTTP
  // status and a line of text) and, for the log, why.
  struct Refusal {
    int http_status = 0;
    std::string message;
    std::string why;
    bool told = false;  // the host has it (cobw3.cpp)
  };
  struct AnswerRefused : std::runtime_error {
    explicit AnswerRefused(const Refusal& r) : std::runtime_error(r.why), refusal(r) {}
    Refusal refusal;
  };
  // The refusal, or nullptr while the answer is not refused.
  const Refusal* refusal() const { return refusal_.http_status ? &refusal_ : nullptr; }
  Refusal* refusal() { return refusal_.http_status ? &refusal_ : nullptr; }
  // The value of a conversion (the first occurrence of a repeat), or
  // nullptr when the request has not set it.
  const std::string* conversion(std::string_view name) const;

  // The template filled with the conversions: a plain value as it is, the
  // occurrences of a repeat one per line, an unset name as nothing.
  std::string fill(const PageTemplate& page) const;
  // The length of that answer.
  uint64_t fill_length(const PageTemplate& page) const;

  // The same answer as a source that hands it out piece by piece, taking
  // the occurrences of the repeats with it (each is freed once it is out):
  // the state keeps its plain values only.
  class Source {
   public:
    // Up to `room` bytes from `at` on (`at` goes on from where the last
    // piece ended); how many.
    size_t next(uint64_t at, char* out, size_t room);

   private:
    friend class RequestState;
    struct Piece {
      std::string text;
      bool line_end = false;  // a line end follows
      std::shared_ptr<AnswerSpill> spill;  // in place of the text: the spill's bytes
      uint64_t size() const { return spill ? spill->size() : text.size(); }
    };
    std::vector<Piece> pieces_;
    size_t piece_ = 0;    // the piece being handed out
    size_t offset_ = 0;   // bytes of it already out (its line end last)
    uint64_t at_ = 0;
  };
  std::unique_ptr<Source> take_answer(const PageTemplate& page);

 private:
  struct Conversion {
    std::string name;   // lower case
    bool set = false;   // a value or an occurrence is there
    std::string first;  // the plain value, or the first occurrence of a repeat
    // A repeat's occurrences one after another, a line end between two, in
    // one buffer (empty once spilled: the spill holds them).
    std::string lines;
    bool repeated = false;
    uint64_t bytes = 0;  // of the occurrences and the line ends between them
    std::shared_ptr<AnswerSpill> spill;  // every occurrence, once past kSpillFrom
  };
  Conversion* find(std::string_view lower_name);
  const Conversion* find(std::string_view lower_name) const;
  Conversion& named(std::string_view name, bool repeated);
  void spill_out(Conversion& c);
  // Throws the refusal when one was made, or when `more` bytes would take
  // the answer past its limit.
  void check_room(uint64_t more);
  [[noreturn]] void refuse(int http_status, std::string message, std::string why);
  // Refused for its temporary file, which could take no more (why).
  [[noreturn]] void refuse_unkept(const std::string& why);

  FormFields fields_;
  std::vector<Conversion> conversions_;
  size_t last_named_ = 0;  // where named() found the last name
  uint64_t bytes_ = 0;     // of every conversion's value or occurrences
  Refusal refusal_;
};

// The state bound to a request by COBW3_INIT, or nullptr.
RequestState* state_of(const IPS_ECB* ecb);
// Tells the request's host of its refusal, once: the host answers it in
// place of anything the program sends after.
void tell_refusal(IPS_ECB* ecb, RequestState::Refusal& refusal);
// Releases what COBW3_INIT created when the program did not call COBW3_FREE
// (the host calls it after every request).
void release_state(IPS_ECB* ecb);

}  // namespace ips::web
