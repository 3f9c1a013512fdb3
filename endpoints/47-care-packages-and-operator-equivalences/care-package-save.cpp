// care-package-save: an integral care package (ARCHIVO-PAQUETE-INTEG) saved
// with its items from an item file that the front end leaves in the temp
// folder: the folder, the name piece of "datosh" and ".TXT".  "7" creates
// the package, "8" replaces it whole, "9" deletes it and reads no item file;
// the key, observation and value come from "datosh".  Up to 20 items, one
// per line of the file that is not all blanks or NUL bytes, fill the entries
// from the first.  Every action carried out answers "00|CORRECTO"; any other
// code still reads the item file and the package, writes nothing and answers
// "99|ERROR".  A create of a key on file is the package file's "22", a
// replace or delete of a key that is not, its "23".  A name piece that would
// leave the temp folder names no file: it is answered as a missing item file.
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-paquete-integ.h"

namespace {
using namespace ips;
namespace p = rec::paquete;

constexpr int kItemsRead = 20;
constexpr size_t kLineWidth = 500;

// ARCHIVO-TEXTO: the item file, one "|"-separated item a line (type, code,
// quantity).
const Layout kTexto{"ARCHIVO-TEXTO", Organization::LineSequential, kLineWidth, {}, {}, ""};

// A line of nothing but blanks and NUL bytes holds no item.
bool no_item(std::string_view line) { return line.find_first_not_of(std::string_view(" \0", 2)) == line.npos; }

// The item file's name: the temp folder, the name piece, ".TXT" in the first
// four blanks behind it.
NameField item_file_name(const Request& req) {
  NameField name(90, Request::temp_folder());
  name.append_item(req.item("file-piece"));
  name.append(".TXT");
  return name;
}

void read_items(Request& req, p::Builder& package) {
  File texto(req, kTexto, item_file_name(req));
  texto.open_input();
  std::string line;
  int lines = 0;
  while (texto.read_line(&line)) {
    line = fit(line, kLineWidth);
    if (no_item(line)) continue;
    if (++lines > kItemsRead) break;
    package.add(line, false);
  }
  texto.close();
}

std::string answer_record(std::string_view status, std::string_view text) { return join({status, fit(text, 30)}); }

void work(Request& req) {
  Record work(rec::ARCHIVO_PAQUETE_INTEG);
  p::Builder package(work, req.item("package-key"), req.item("observation"), text_to_number(req.item("value")),
                     kItemsRead);
  const std::string_view action = req.item("action");
  if (action != "9") read_items(req, package);

  File paquetes(req, rec::ARCHIVO_PAQUETE_INTEG, req.company_name(rec::ARCHIVO_PAQUETE_INTEG.default_name));
  if (action != "7" && action != "8" && action != "9") {
    paquetes.open_input();
    paquetes.read_by_key(req.item("package-key"));
    paquetes.close();
    req.answer(answer_record("99", "ERROR"));
    return;
  }
  // One open for update: the package stays locked from its read to the write.
  paquetes.open_io();
  const SaveResult done = save_record(paquetes, save_action(action), req.item("package-key"),
                                      [&](Record& r) { r.assign(work.bytes()); });
  if (done == SaveResult::Exists) paquetes.check(files::status::kDuplicate);
  if (done == SaveResult::Missing) paquetes.check(files::status::kNotFound);
  paquetes.close();
  req.answer(answer_record("00", "CORRECTO"));
}

const Endpoint kCarePackageSave{"care-package-save",
                                {kSessionKey, kCompanyDir, {"path-piece", 2}, {"action", 1}, {"package-key", 15},
                                 {"observation", 60}, {"value", 11, true}, {"file-piece", 23}, {"unused", 4}},
                                frames::current({.create = ConfigCreate::WriteOnUpdate,
                                                 .missing = missing::vali(),
                                                 .all_slashes = true}),
                                work,
                                {&kTexto, &rec::ARCHIVO_PAQUETE_INTEG},
                                {answers::kRecord},
                                "Creates, replaces or deletes one integral-care package"};
}  // namespace

IPS_MODULE(kCarePackageSave)
