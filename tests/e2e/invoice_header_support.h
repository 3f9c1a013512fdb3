// Helpers of the invoice header editor's tests: the files of the demo root,
// the stored headers, and the 68 header fields of a save request.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "endpoints/12-invoice-header-editor/account-header.h"
#include "frame/form.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-triage.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {

inline const std::string kHeaders = demo::Writer::company(rec::ARCHIVO_NUMERACION.default_name);
inline const std::string kPrefixes = demo::Writer::company(rec::ARCHIVO_PREFIJOS.default_name);
inline const std::string kClaims = demo::Writer::company(rec::ARCHIVO_FURIPS.default_name);
inline const std::string kTriage = demo::Writer::data(rec::ARCHIVO_TRIAGE.default_name);

// The stored header of `key` ("" when none).
// A closed invoice header ("1") of a payer, admitted and discharged on one
// date and filed on another, with its value table (month, cents) and its
// movements (date, kind, cents), each from its first entry.
struct HeaderValue {
  const char* ym;
  long long cents;
};
struct HeaderMovement {
  const char* date;
  const char* kind;
  long long cents;
};
inline Record closed_header(std::string_view key, long long payer, std::string_view discharged, std::string_view filed,
                            std::vector<HeaderValue> values = {}, std::vector<HeaderMovement> movements = {}) {
  namespace n = rec::numeracion;
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::ESTADO_NUM, "1");
  h.set(n::NIT_NUM, payer);
  h.put(n::FECHA_ING, discharged);
  h.put(n::FECHA_RET, discharged);
  h.put(n::FECHA_PRE, filed);
  int i = 1;
  for (const HeaderValue& v : values) {
    h.put(n::FECHA_FACT(i), v.ym);
    h.set(n::VLR_FACT(i++), Decimal(v.cents, 2));
  }
  i = 1;
  for (const HeaderMovement& m : movements) {
    h.put(n::FECHA_ABON(i), m.date);
    h.put(n::CLASE_ABON(i), m.kind);
    h.set(n::VLR_ABON(i++), Decimal(m.cents, 2));
  }
  return h;
}

inline std::string stored_header(std::string_view key) {
  for (const std::string& r : records_of(kHeaders, rec::ARCHIVO_NUMERACION))
    if (r.compare(0, key.size(), key) == 0 && key.size() == 7) return r;
  return "";
}
inline Record header_record(std::string_view key) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.assign(stored_header(key));
  return h;
}

// The 68 header fields of a save request, in request order (UNSERV first,
// NOPBS last).
inline std::vector<std::string> header_items() {
  return {"02", "800130907", "EPS SALUD TOTAL SA", "01", "0", "01", "11", "S", "12345", "1012345678",
          "GOMEZ PEREZ JUAN", "2", "301B", "1150", "20240501", "20240503", "0800", "1600", "03", "N",
          "CONTRATO 2024-7", "05", "A000050", "1", "C001", "000321", "0044", "OBSERVACIONES DE LA CUENTA", "H",
          "TEXTO LIBRE", "1", "S", "N", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "POL-778899", "07", "3",
          "4", "R", "110010001001", "13", "11001", "123", "AUT-5566", "OBSERVACION DEL CREADOR", "ADMI", "20240501",
          "20240502", "JEFE", "BLOQ", "20240501", "0805", "20240503", "1605", "S", "S000000050", "3", "N", "N"};
}

// `items` placed by `map` over `base`, as a save request places them.
inline Record placed(Record base, const FieldMap& map, const std::vector<std::string>& items) {
  for (size_t i = 0; i < map.size() && i < items.size(); ++i) put_value(base, map[i], items[i]);
  return base;
}

// A header of `key` with every byte a letter (so that a field a save should
// not touch shows), its value table and copayment set.
inline Record busy_header(std::string_view key) {
  Record h(rec::ARCHIVO_NUMERACION);
  for (size_t i = 0; i < h.size(); ++i) h.data()[i] = static_cast<char>('a' + i % 26);
  h.put(rec::numeracion::LLAVE_NUM, key);
  h.set(rec::numeracion::VLR_FACT(1), Decimal(1234567, 2));
  h.set(rec::numeracion::COPAGOS_NUM, 500);
  return h;
}

// The demo root served with page templates whose list page also shows the
// list's "statuscode" and "programa-id", on its first line:
//   00|account-header-list
//   {"FACTURAS":[
//   ...
class ListingDemoTest : public DemoTest {
 public:
  static void SetUpTestSuite() { start_listing(); }

 protected:
  static void start_listing(HostOptions options = {}) {
    // The folder of the pages, made once for the test program and removed at
    // its end.
    struct Pages {
      std::string folder = make_temp_folder("listing-pages");
      Pages() {
        std::filesystem::copy(IPS_PAGES_DIR, folder, std::filesystem::copy_options::recursive |
                                                         std::filesystem::copy_options::overwrite_existing);
        std::ofstream(folder + "/RECIBIDOSLISTADO.ASPX", std::ios::trunc)
            << "{{statuscode}}|{{programa-id}}\n{{datosrecibidos}}";
      }
      ~Pages() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
      }
    };
    static const Pages pages;
    options.args.insert(options.args.end(), {"--pages", pages.folder});
    start_demo(options);
  }
  // The list lines of a list answer, after checking its status and identifier.
  static std::vector<std::string> list_lines(const Response& r, const std::string& identifier) {
    std::vector<std::string> lines = lines_of(r.body);
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return lines;
    EXPECT_EQ(lines[0], "00|" + identifier) << r.body;
    lines.erase(lines.begin());
    return lines;
  }
  // The same lines without their trailing blanks.
  static std::vector<std::string> trimmed_list_lines(const Response& r, const std::string& identifier) {
    std::vector<std::string> out;
    for (const std::string& l : list_lines(r, identifier)) out.emplace_back(rtrim(l));
    return out;
  }
  // The JSON of a list answer (its lines after the first).
  static std::string list_json(const Response& r) {
    size_t at = r.body.find('\n');
    return at == std::string::npos ? "" : r.body.substr(at + 1);
  }
};

}  // namespace ips::test
