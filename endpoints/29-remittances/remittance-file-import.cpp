// remittance-file-import: a remittance filled from a text file of invoice
// keys in the temp folder ("P|number|" a line).  The file is read to its end
// first (blank lines skipped, 4500 keys at most); then the remittance is
// written, as a new one under the first free number from the requested one
// (action "7") or over the stored one, with the request's fields and the keys
// as its invoice table, and its invoices are attached.  The answer is the
// number written.
#include <string>
#include <vector>

#include "endpoints/29-remittances/remittance.h"
#include "frame/endpoint.h"
#include "vocabulary/fixed.h"
#include "records/archivo-envios.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
namespace e = rec::envios;

// The key file: one invoice key a line, examined in its first 500 characters.
const Layout kKeyFile{"ARCHIVO-TEXTO", Organization::LineSequential, 500, {}, {}, ""};
constexpr size_t kLine = 500;

// A line's key: the first character of its first "|" field and the last six
// digits of the number of its second (up to the next "|", or the rest of the
// line).
std::string key_of(std::string_view line) {
  const size_t bar = line.find('|');
  if (bar == std::string_view::npos) return std::string(1, line[0]) + "000000";
  const char prefix = bar == 0 ? ' ' : line[0];
  std::string_view second = rtrim(line.substr(bar + 1));
  second = second.substr(0, second.find('|'));
  if (second.size() > 18) second = second.substr(second.size() - 18);  // the low digits are the ones kept
  return std::string(1, prefix) + digits(text_to_unsigned_whole(second).to_int(), 6);
}

std::vector<std::string> read_keys(Request& req) {
  NameField name(90, Request::temp_folder());
  name.append_item(req.item("key-file"));
  name.append(".TXT");
  File texto(req, kKeyFile, name);
  texto.open_input();
  std::vector<std::string> keys;
  std::string line;
  while (texto.read_line(&line)) {
    const std::string examined = fit(line, kLine);
    if (examined.find_first_not_of(std::string(" \0", 2)) == std::string::npos) continue;  // blank or NUL
    if (keys.size() == e::kFacturas) break;
    keys.push_back(key_of(examined));
  }
  texto.close();
  return keys;
}

void work(Request& req) {
  const std::vector<std::string> keys = read_keys(req);
  File envios(req, rec::ARCHIVO_ENVIOS, req.company_name(rec::ARCHIVO_ENVIOS.default_name));
  envios.open_io();
  if (req.item("action") == "7") {
    envios.rec.initialize();
    remittance::put_request_fields(req, envios.rec, keys, true);
    remittance::write_under_free_number(envios, req.item_number("nro"));
  } else {
    envios.rec.clear();
    if (!envios.read_by_key(req.item("nro"))) {
      envios.close();
      req.fail_kq1("01", req.identifier() + "-NUM");
    }
    remittance::put_request_fields(req, envios.rec, keys, true);
    envios.rewrite_must();
  }
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_io();
  remittance::attach(req, numeracion, envios.rec, req.item("fecha-env"), false);
  numeracion.close();
  req.line("\"" + envios.rec.str(e::NRO) + "\"");
  envios.close();
  req.end_list();
}

const Endpoint kRemittanceFileImport{"remittance-file-import",
                                     {kSessionKey,
                                      kCompanyDir,
                                      kPathPiece,
                                      {"action", 1},
                                      {"nro", 6, true},
                                      {"nit", 10, true},
                                      {"per-env", 6},
                                      {"fecha-env", 8},
                                      {"observ", 50},
                                      {"oper", 4},
                                      {"fecha-cre", 6},
                                      {"oper-mod", 4},
                                      {"fecha-mod", 6},
                                      {"cant-carp", 4, true},
                                      {"cant-folio", 6, true},
                                      {"mini", 1},
                                      {"soat", 1},
                                      {"key-file", 23}},
                                     frames::current({.create = ConfigCreate::WriteOnOutput,
                                                      .missing = missing::kq2(missing::kUsers),
                                                      .company_record = true}),
                                     work,
                                     {&kKeyFile, &rec::ARCHIVO_ENVIOS, &rec::ARCHIVO_NUMERACION},
                                     {answers::kList},
                                     "Fills a remittance from a text file of invoice keys"};
}  // namespace

IPS_MODULE(kRemittanceFileImport)
