// Helpers of the remittance tests: invoice headers and remittances laid
// beside the host, the stored ones read back, and the requests of the
// remittance endpoints.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/archivo-envios.h"
#include "records/archivo-numeracion.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {

inline const std::string kRemittances = demo::Writer::company(rec::ARCHIVO_ENVIOS.default_name);

namespace remit {
namespace e = rec::envios;
namespace n = rec::numeracion;

// An invoice header: closed, of payer 800130907, discharged on `discharge`,
// in remittance `held` (0: none), with a value of 100.00.
struct Invoice {
  std::string key;
  long long held = 0;
  std::string discharge = "20300115";
  std::string estado = "1";
  long long payer = 800130907;
};
inline Record header(const Invoice& i) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, i.key);
  h.put(n::ESTADO_NUM, i.estado);
  h.set(n::NIT_NUM, i.payer);
  h.put(n::FECHA_RET, i.discharge);
  h.put(n::COSTO_NUM, "C001");
  h.put(n::SERVIC_NUM, "01");
  h.set(n::ENVIO_NUM, i.held);
  h.put(n::SEGRIPS_NUM, "N");
  h.put(n::LISTARIPS, "N");
  h.set(n::VLR_FACT(1), Decimal(10000, 2));
  return h;
}
inline void put_header(const Record& h) { put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes()); }
inline void put_invoice(const Invoice& i) { put_header(header(i)); }
inline void put_invoices(const std::vector<Invoice>& list) {
  std::vector<std::string> all = records_of(kHeaders, rec::ARCHIVO_NUMERACION);
  for (const Invoice& i : list) all.push_back(std::string(header(i).bytes()));
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, all);
}

// A remittance of `number` listing `keys` from entry 1 on, its RIPS counters,
// counts and fillers filled so that a rewrite that loses them shows.
inline Record remittance(std::string_view number, const std::vector<std::string>& keys) {
  Record r(rec::ARCHIVO_ENVIOS);
  r.initialize();
  r.put(e::NRO, number);
  r.set(e::NIT, 800130907LL);
  r.put(e::PER_ENV, "203001");
  r.put(e::FECHA_ENV, "20300131");
  r.put(e::OBSERV, "ENVIO DE PRUEBA");
  r.put(e::OPER, "ADMI");
  r.put(e::FECHA_CRE, "300131");
  r.put(e::OPER_MOD, "JEFE");
  r.put(e::FECHA_MOD, "300201");
  r.set(e::CANT_CARP, 12);
  r.set(e::CANT_FOLIO, 3456);
  r.put(e::MINI, "M");
  r.put(e::SOAT, "S");
  for (size_t c = 1; c <= 10; ++c) r.set(e::contador_rips(c), static_cast<long long>(c * 1111));
  r.put(31710, 18, "FILLER-ONE");
  r.put(31730, 20, "FILLER-TWO");
  for (size_t i = 1; i <= e::kFacturas; ++i) r.put(e::factura(i), i <= keys.size() ? keys[i - 1] : " 000000");
  return r;
}
inline void put_remittance(const Record& r) { put_record(kRemittances, rec::ARCHIVO_ENVIOS, r.bytes()); }

// The stored remittance of `number` (blank when none).
inline Record stored_remittance(std::string_view number) {
  Record r(rec::ARCHIVO_ENVIOS);
  for (const std::string& raw : records_of(kRemittances, rec::ARCHIVO_ENVIOS))
    if (raw.compare(0, 6, number) == 0) r.assign(raw);
  return r;
}
// The numbers of the stored remittances whose table lists `key`.
inline std::vector<std::string> remittances_listing(std::string_view key) {
  std::vector<std::string> numbers;
  for (const Record& r : records_in(kRemittances, rec::ARCHIVO_ENVIOS))
    for (size_t i = 1; i <= e::kFacturas; ++i)
      if (r.get(e::factura(i)) == key) {
        numbers.push_back(r.str(e::NRO));
        break;
      }
  return numbers;
}
inline bool remittance_exists(std::string_view number) {
  for (const std::string& raw : records_of(kRemittances, rec::ARCHIVO_ENVIOS))
    if (raw.compare(0, 6, number) == 0) return true;
  return false;
}

// The items of a remittance-editor request, by name, in their order.
struct EditorItems {
  std::string job = "1", mode = " ", nro = "000000", nit = "800130907", per = "203001", fecha = "20300131",
              observ = "ENVIO NUEVO", oper = "ADMI", fecha_cre = "300131", oper_mod = "JEFE",
              fecha_mod = "300201", mini = "X", soat = "Y", start = "20300101", cost = "****", service = "**",
              invoice = "", op = "OPER";
};
inline std::string editor_datosh(const EditorItems& i) {
  return datosh({kSession, kCompany, "01", i.job, i.mode, i.nro, i.nit, i.per, i.fecha, i.observ, i.oper,
                 i.fecha_cre, i.oper_mod, i.fecha_mod, i.mini, i.soat, i.start, i.cost, i.service, i.invoice,
                 i.op});
}
// "LIN-0001" ... for the keys.
inline Fields invoice_fields(const std::vector<std::string>& keys) {
  Fields f;
  for (size_t j = 0; j < keys.size(); ++j) f.push_back({"LIN-" + digits(static_cast<long long>(j + 1), 4), keys[j]});
  return f;
}

// `count` invoice keys of prefix `p` from number `first` on.
inline std::vector<std::string> keys_from(char p, long long first, size_t count) {
  std::vector<std::string> keys;
  for (size_t j = 0; j < count; ++j) keys.push_back(std::string(1, p) + digits(first + static_cast<long long>(j), 6));
  return keys;
}

// The lines of a list answer without their trailing blanks.
inline std::vector<std::string> trimmed(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) out.emplace_back(rtrim(l));
  return out;
}

}  // namespace remit
}  // namespace ips::test
