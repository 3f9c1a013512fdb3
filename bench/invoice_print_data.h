// The data of the invoice print benchmarks: invoices of 100, 250 and 500
// vouchers of 30 lines each spread over the class files 0, 3 and 5, the
// 200,000 vouchers of other invoices laid around them, and the masters the
// prints open (laid empty).
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace ips::bench::print_data {

inline constexpr int kInvoiceSizes[] = {100, 250, 500};
inline constexpr int kOthers = 200000;
inline constexpr char kClasses[] = {'0', '3', '5'};

inline std::string invoice_of(int size) { return "A" + digits(size, 6); }
inline std::string company(std::string_view relative) { return kCompanyRoot + std::string(relative.substr(1)); }
inline std::string class_file(int digit) { return company(voucher_file_relative(std::string("00") + char('0' + digit))); }

inline Record voucher(char cls, long long number, const std::string& invoice) {
  namespace fs = rec::factura_servicios;
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::SUC, "01");
  v.put(fs::CL, std::string(1, cls));
  v.set(fs::NRO, number);
  v.put(fs::FECHA, "20240310");
  v.put(fs::FACTURA, invoice);
  v.set(fs::NIT, 800130907LL);
  v.put(fs::ID_HISTORIA, digits(1000 + number % 50, 15));
  v.put(fs::MED_OTR, "0000001234");
  for (int i = 1; i <= 30; ++i) {
    v.put(fs::ALM(i), "FAR01");
    v.put(fs::ART(i), cls == '0' ? "MQ" + digits(i, 13) + "01" : "89" + digits(i, 4));
    v.set(fs::CANT(i), Decimal(100, 2));
    v.set(fs::VLR(i), Decimal(100000 + i, 2));
  }
  return v;
}

// The invoices' headers and vouchers, each voucher in the file of its class,
// numbered apart; `masters` laid empty.
inline void lay_invoices(const std::vector<std::pair<std::string, const Layout*>>& masters) {
  std::vector<std::string> headers;
  for (int size : kInvoiceSizes) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(rec::numeracion::LLAVE_NUM, invoice_of(size));
    h.set(rec::numeracion::NIT_NUM, 800130907LL);
    headers.emplace_back(h.bytes());
  }
  put_records(company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, headers);
  for (const auto& [name, layout] : masters) put_records(name, *layout, {});
  std::vector<std::string> files[8];
  long long number = 1;
  for (int size : kInvoiceSizes)
    for (int k = 0; k < size; ++k, ++number) {
      char cls = kClasses[k % 3];
      files[cls - '0'].emplace_back(voucher(cls, number, invoice_of(size)).bytes());
    }
  for (int d = 0; d < 8; ++d) put_records(class_file(d), rec::FACTURA_SERVICIOS, files[d]);
}

// The vouchers of other invoices, before and after the printed ones.
inline void lay_others() {
  for (int d = 0; d < 8; ++d) {
    files::RecordFile f(rec::FACTURA_SERVICIOS.spec());
    if (!f.open(class_file(d), files::OpenMode::Extend).ok()) die("extend");
    for (int k = 0; k < kOthers / 8; ++k) {
      const std::string invoice = (k % 2 ? "B" : "0") + digits(k, 6);
      Record v = voucher(static_cast<char>('0' + d), 100000 + k, invoice);
      files::Status s = f.write(v.data());
      if (!s.ok() && s != files::status::kDuplicateAlt) die("write " + std::string(s.str()));
    }
    f.close();
  }
}

// The root of a print benchmark, its company naming its third-party file.
inline std::string lay_print_root(const char* name) {
  return lay_bench_root(name, [](Record& c) {
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
}

// The masters every print opens (third parties, patients, articles, drug
// lots, tariff tables and tariffs), then `more`.
inline std::vector<std::pair<std::string, const Layout*>> print_masters(
    std::initializer_list<std::pair<std::string, const Layout*>> more) {
  std::vector<std::pair<std::string, const Layout*>> all = {
      {company("\\CONTROL\\KQ-ARCHTER.DAT"), &rec::ARCHIVO_TERCEROS},
      {company("\\CONTROL\\KQ-PACIE.DAT"), &rec::ARCHIVO_PACIENTES},
      {company(rec::MAESTRO_ARTICULOS.default_name), &rec::MAESTRO_ARTICULOS},
      {company(rec::ARCHIVO_LOTE_FARM.default_name), &rec::ARCHIVO_LOTE_FARM},
      {company(rec::ARCHIVO_TABLAS.default_name), &rec::ARCHIVO_TABLAS},
      {company(rec::ARCHIVO_TARIFAS.default_name), &rec::ARCHIVO_TARIFAS}};
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

// A print format: its module and the items that follow the invoice key.
struct Format {
  const char* name;
  const char* options;
  PFN_HTTPEXTENSIONPROC call = nullptr;
};

// One run of the format `state.range(0)` over the invoice of size
// `state.range(1)`, beside the other invoices' vouchers when `state.range(2)`
// (laid on first use, `others_laid` telling); the answer in `body`, its line
// count returned.
inline size_t run_format(benchmark::State& state, const Format* formats, const std::string& dir, std::string& body,
                         bool& others_laid) {
  const Format& f = formats[state.range(0)];
  const int size = kInvoiceSizes[state.range(1)];
  if (state.range(2) && !others_laid) {
    lay_others();
    others_laid = true;
  }
  const std::string datosh = kSessionKey + "|EMPRESA|\\CONTROL\\|" + invoice_of(size) + f.options;
  for (auto _ : state) body = call_module(f.call, f.name, datosh, dir + "/pages");
  size_t lines = 0;
  for (char c : body) lines += c == '\n';
  return lines;
}

// The format's label and counters.
inline void count_format(benchmark::State& state, const Format* formats) {
  const int size = kInvoiceSizes[state.range(1)];
  state.SetLabel(formats[state.range(0)].name);
  state.SetComplexityN(size);
  state.counters["vouchers"] = size;
  state.counters["others"] = static_cast<double>(state.range(2) ? kOthers : 0);
}

}  // namespace ips::bench::print_data
