// form-error-list: the form-error catalogue (ARCHIVO-ERRORFORM) as the JSON
// list "REG_ERR": every entry in ascending code order when "codigo" is blank,
// else the one entry of that code (its first two characters).  Each entry
// goes out in three lines, "{" (",{" after the first), the entry and "}";
// a code no entry carries gives the opening and closing lines only.  Every
// line goes through the answer-line conversion with KQ-LETTER and every run
// of blanks made one blank; stored values pass the JSON value rule.
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/list.h"
#include "records/archivo-errorform.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace ef = rec::errorform;

void convert(std::string& line) { routines::convert_answer_line_in_place(line, routines::line_form::kSqueezed); }
constexpr ListForm kForm{.convert = convert};

// The entry's pairs at their fields' widths, through the JSON value rule (a
// name cut inside its last letter ends its slot as a blank).
std::string entry(const Record& r) {
  return JsonElement::continued().pair("cod", r, ef::CODIGO).pair("nombre", r, ef::NOMBRE).pairs();
}

void work(Request& req) {
  const std::string code = req.field("codigo", 2);
  const bool every = is_blank(code);
  JsonList list = JsonList::opened_with(req, "{\"REG_ERR\":[", kForm);

  File errors(req, rec::ARCHIVO_ERRORFORM, req.data_name(rec::ARCHIVO_ERRORFORM.default_name));
  errors.open_input();
  errors.rec.clear();
  errors.rec.put(ef::CODIGO, every ? "  " : code);
  bool first = true;
  if (errors.start(0, every ? Relation::GreaterEqual : Relation::Equal)) {
    while (errors.next()) {
      list.send(first ? "{" : ",{");
      first = false;
      list.send(entry(errors.rec));
      list.send("}");
      if (!every) break;
    }
  }
  errors.close();
  list.close();
  req.end_list();
}

const Endpoint kFormErrorList{"form-error-list",
                              {kSessionKey, kCompanyDir, kPathPiece},
                              frames::current({.session_equal = true,
                                               .create = ConfigCreate::AnswerOnly,
                                               .missing = missing::kq2_identified(missing::kUsers),
                                               .config_zero_test = true,
                                               .company_record = true}),
                              work,
                              {&rec::ARCHIVO_ERRORFORM},
                              {answers::kList},
                              "Lists the entries of the form-error catalogue"};
}  // namespace

IPS_MODULE(kFormErrorList)
