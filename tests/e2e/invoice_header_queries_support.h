// Helpers of the invoice header query tests: accounts laid as the only
// headers of the demo root, the lists read back line by line, and the frame
// answers of each endpoint.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/archivo-numeracion.h"
#include "tests/e2e/catalogue_list_support.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace queries {
namespace n = rec::numeracion;

// An account: key, state, patient, admission date, description, name.
struct Account {
  std::string key;
  std::string estado = "0";
  std::string patient = "1012345678";
  std::string admitted = "20240310";
  std::string description = "EPS SALUD TOTAL SA";
  std::string name = "GOMEZ PEREZ JUAN";
  long long payer = 800130907;
  std::string authorization = "";
  long long copay = 0;
};
inline Record account(const Account& a) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, a.key);
  h.put(n::ESTADO_NUM, a.estado);
  h.put(n::IDPAC_NUM, a.patient);
  h.put(n::FECHA_ING, a.admitted);
  h.put(n::DESCRIP_NUM, a.description);
  h.put(n::PACIENTE_NUM, a.name);
  h.set(n::NIT_NUM, a.payer);
  h.put(n::NROAUTORI_NUM, a.authorization);
  h.set(n::COPAGO_NUM, a.copay);
  return h;
}
// The accounts as the only headers of the root.
inline void lay_accounts(const std::vector<Account>& accounts) {
  std::vector<std::string> all;
  for (const Account& a : accounts) all.emplace_back(account(a).bytes());
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, all);
}
inline void lay_records(const std::vector<Record>& headers) {
  std::vector<std::string> all;
  for (const Record& h : headers) all.emplace_back(h.bytes());
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, all);
}

// A frame's answers to a blank user item and to a missing web configuration
// file (code, text, detail; an empty code: answered "35" with the file's
// name), and whether the missing file is made.
struct FrameAnswers {
  const char* module;
  std::vector<std::string> tail;  // the items after the path piece
  const char* blank_code;
  const char* blank_text;
  const char* blank_detail;
  const char* missing_code;
  const char* missing_text;
  const char* missing_detail;
  bool creates;
};

}  // namespace queries
}  // namespace ips::test
