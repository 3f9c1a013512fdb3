// drug-temp-json: writes the drugs of the temporary drug file
// (TEMPORAL-DROGA-92, the file the setting temp-drug-file names) as the list
// "DROGA" into the JSON file "JKQ-TEMPDROGA-" + session key + ".JSON" of
// the data root's "PROG\DATOS\JSON\" folder, and answers "00"; the front end
// reads the list from the file.  One line per article, with its first record
// in key order (its lowest lot): code, lot, description, reference, quantity
// and value, each at its width, the last digit of the two numbers made a
// digit; then a closing object of blanks and zeros and "]}".  Records without
// an article code give no line.  Lines are 500 characters, written with "*"
// in place of the double quote; a stored "*" stays, a stored double quote
// goes out as a blank and a backslash as "/".  The session key passes the
// checked name form (one that would leave the folder names no file: "35"),
// and the file is written under an exclusive hold on its name, so two
// requests of one session never interleave their lines.  The company's
// configuration file must hold a record.  The oldest web data folder; the
// frame's files answer their failures with their descriptions' names.
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/work_names.h"
#include "records/archivo-usuarios.h"
#include "records/temporal-droga-92.h"

namespace {
using namespace ips;
namespace t = rec::temporal_droga_92;

const Layout kJsonFile{"ARCHIVO-JSON", Organization::LineSequential, 500, {}, {}, ""};

// One article: 147 characters and the separator, a star-quote line.
std::string line_object(const Record* r, char separator) {
  auto v = [r](const Field& f) { return r ? star_text(r->get(f)) : std::string(); };
  std::string line = "{*COD-ART*:*" + fit(v(t::COD_ART), 17) + "*,*COD-LOT*:*" + fit(v(t::COD_LOT), 4) +
                     "*,*DESCRIP*:*" + fit(v(t::DESCRIP), 30) + "*,*REF*:*" + fit(v(t::REF), 10) + "*,*CANT*:*" +
                     (r ? star_text(unsigned_image(r->get(t::CANT))) : "000000") + "*,*VALOR*:*" +
                     (r ? star_text(unsigned_image(r->get(t::VALOR))) : "0000000000") + "*}" + separator;
  star_quotes(line);
  return line;
}

bool has_article(std::string_view code) { return !is_blank(code) && code.find_first_not_of('\0') != code.npos; }

void work(Request& req) {
  File json(req, kJsonFile, json_file_name(req.data_root().name(), "TEMPDROGA", req.session_key()));
  const std::string bound = Request::setting("temp-drug-file", "");
  File drugs(req, rec::TEMPORAL_DROGA_92, NameField(100, bound));
  if (is_blank(bound)) req.fail("35  ", "TEM", req.identifier());
  drugs.open_input();
  json.hold();
  json.open_output();
  json.write_line(fit("{\"DROGA\":[", 500));
  std::string last_article;
  while (drugs.next()) {
    const std::string article(drugs.rec.get(t::COD_ART));
    if (!has_article(article) || article == last_article) continue;
    json.write_line(fit(line_object(&drugs.rec, ','), 500));
    last_article = article;
  }
  json.write_line(fit(line_object(nullptr, ' '), 500));
  json.write_line(fit("]}", 500));
  drugs.close();
  json.close();
  req.answer("00");
}

FrameBuild frame() {
  FrameBuild b = frames::current({.buffer = 100,
                                  .missing = missing::vali(),
                                  .all_slashes = true,
                                  .company_record = true,
                                  .description_names = true,
                                  .company_required = true});
  b.folder = WebFolder::Oldest;
  return b;
}

const Endpoint kDrugTempJson{"drug-temp-json",
                             {kSessionKey, kCompanyDir, {"unused", 2}, {"unused", 35}, {"unused", 77}, {"unused", 4}},
                             frame(),
                             work,
                             {&rec::TEMPORAL_DROGA_92, &kJsonFile},
                             {answers::kRecord},
                             "Turns the temporary drug file into the session's JSON drug file"};
}  // namespace

IPS_MODULE(kDrugTempJson)
