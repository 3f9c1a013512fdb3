// procedure-limit-import: loads the procedures that third parties block from
// a text file the request names in the import folder (setting
// limit-import-folder, "C:\ZELTRIO\").  Each line gives a third party's
// number and a CUPS code, each field ended by "," or ";".  A line whose third
// party (ARCHIVO-TERCEROS) and procedure (ARCHIVO-CUPS) are both on file gets
// its record in ARCHIVO-LIMI-CUP, created when the pair has none (a record on
// file is left as it is), and an entry in the answer "BLOQUEADOS"; any other
// line is skipped.  The closing entry's "INVALID" tells whether some line was
// skipped: "39" none, "5O" (five and the letter O) at least one.
//
// Reading a line: a-z upper-cased; of the first 240 characters double quotes
// are dropped and the fields split at "," or ";", each field kept to 80
// characters.  The number is made of the last 12 digits and hyphens among
// the first 20 characters of field 1, zeros to the left; its last 10 are the
// third party's key, whose tenth character is forced into a digit's zone (a
// "-" becomes "=").  The code is the first 12 characters of field 2.  A line
// that does not end both fields with a separator supplies no pair and is
// skipped; what a line holds beyond 300 characters is not read.
//
// The records are committed a thousand lines at a time, so that a failure
// leaves the records of the steps before it; the file loaded again finds
// them on file and writes only the rest.
#include "vocabulary/dates.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/same_work.h"
#include "frame/step_commits.h"
#include "frame/work_names.h"
#include "records/archivo-cups.h"
#include "records/archivo-limi-cup.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace l = rec::limi_cup;

constexpr size_t kLineWidth = 300;
constexpr size_t kSplitWidth = 240;
constexpr size_t kFieldWidth = 80;

const Layout kPlano{"ARCHIVO-PLANO", Organization::LineSequential, kLineWidth, {}, {}, ""};

// The values of one line.
struct Pair {
  std::string number = std::string(12, '0');  // normalised third-party number
  std::string code = std::string(12, ' ');    // procedure code
  int fields = 0;                              // fields ended by a separator
};

// The last 12 digits and hyphens among the first 20 characters of the
// field, right-aligned, zeros to their left.
std::string normalise(std::string_view field) {
  std::string out(12, '0');
  size_t put = 12;
  for (size_t i = std::min<size_t>(20, field.size()); i > 0 && put > 0; --i) {
    char c = field[i - 1];
    if ((c >= '0' && c <= '9') || c == '-') out[--put] = c;
  }
  return out;
}

Pair split_line(std::string_view line) {
  Pair p;
  std::string field(kFieldWidth, ' ');
  size_t pos = 0;
  for (char c : line.substr(0, kSplitWidth)) {
    if (p.fields >= 2) break;
    if (c == '"') continue;
    if (c == ',' || c == ';') {
      if (p.fields == 0)
        p.number = normalise(field);
      else
        p.code = field.substr(0, 12);
      ++p.fields;
      field.assign(kFieldWidth, ' ');
      pos = 0;
      continue;
    }
    if (pos < kFieldWidth) field[pos] = c;
    ++pos;
  }
  return p;
}

// The third party's key: the number's last 10, its tenth character in a
// digit's zone.
std::string third_party_key(const std::string& number) {
  std::string key = number.substr(2, 10);
  key[9] = as_digit(key[9]);
  return key;
}

// One entry of the answer: 68 characters with its separator.
JsonElement entry(std::string_view number, std::string_view code, std::string_view result) {
  JsonElement e;
  e.pair("SUC", number, 12, {.after_colon = 7}).pair("CL", code, 12, {.after_colon = 3}).pair("INVALID", result, 2);
  return e;
}

void work(Request& req) {
  // The third-party file is named by the company record; a company file
  // without a record names none, and is answered as its own failure.
  if (is_blank(req.company().get(rec::usuarios::ARCHIVO_TERCEROS)))
    req.fail(std::string(files::status::kAtEnd.str()) + "  ",
             req.company_name(rec::ARCHIVO_USUARIOS.default_name).field(), req.identifier());

  NameField regcont_name = req.company_root();
  regcont_name.append_path_item(rtrim(req.item("path-piece")));
  regcont_name.append("KQ-REGCONT.DAT");
  File regcont(req, rec::REGCONT, regcont_name);
  regcont.open_input();
  regcont.next();
  regcont.close();

  const std::string folder = Request::setting("limit-import-folder", "C:\\ZELTRIO\\");
  File plano(req, kPlano, file_in_folder(folder, req.item("file-name"), std::max<size_t>(35, folder.size() + 24)));
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File limites(req, rec::ARCHIVO_LIMI_CUP, req.company_name(rec::ARCHIVO_LIMI_CUP.default_name));
  // One load of a file at a time: a second one waits for the first and then
  // finds its pairs on file, as the file loaded again does.
  SameWork turn(plano);
  plano.open_input();
  cups.open_input();
  terceros.open_input();
  limites.open_io();
  bool rejected = false;
  JsonList list(req, "BLOQUEADOS");
  StepCommits steps(req);

  std::string line;
  while (plano.read_line(&line)) {
    Pair p = split_line(upper_ascii(fit(line, kLineWidth)));
    if (p.fields < 2) {
      rejected = true;
      continue;
    }
    const std::string key = third_party_key(p.number);
    terceros.rec.clear();
    terceros.rec.put(rec::terceros::NIT, key);
    bool known = terceros.read();
    cups.rec.clear();
    cups.rec.put(rec::cups::LLAVE, p.code);
    known = cups.read() && known;
    if (!known) {
      rejected = true;
      continue;
    }
    limites.rec.clear();
    limites.rec.put(l::LLAVE, key + p.code);
    if (!limites.read()) {
      limites.rec.clear();
      limites.rec.put(l::LLAVE, key + p.code);
      limites.rec.put(l::FECHA, dates::now14().substr(2, 6));
      limites.write_must();
    }
    list.add(entry(p.number, p.code, "  "));
    steps.done();
  }
  list.close(entry("", "", rejected ? "5O" : "39"));

  plano.close();
  limites.close();
  cups.close();
  terceros.close();
  req.end_list();
}

const Endpoint kProcedureLimitImport{"procedure-limit-import",
                                     {kSessionKey, kCompanyDir, kPathPiece, {"file-name", 24}},
                                     frames::current({.company_record = true}), work,
                                     {&rec::REGCONT, &kPlano,
                                      &rec::ARCHIVO_CUPS,
                                      &rec::ARCHIVO_TERCEROS,
                                      &rec::ARCHIVO_LIMI_CUP},
                                     {answers::kList},
                                     "Loads blocked procedures per third party from a text file"};
}  // namespace

IPS_MODULE(kProcedureLimitImport)
