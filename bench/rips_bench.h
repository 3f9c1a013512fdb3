// What the RIPS step benchmarks share: the invoices of the remittances, one
// step run per iteration over its laid work files, and the counters.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "vocabulary/fixed.h"
#include "records/archivo-numeracion.h"

namespace ips::bench {

inline std::string rips_invoice_of(int i) { return "A" + digits(i, 6); }

// A closed invoice header `i` of March 2024 (admitted the 1st, discharged
// the 15th).
inline Record rips_header(int i) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(rec::numeracion::LLAVE_NUM, rips_invoice_of(i));
  h.put(rec::numeracion::ESTADO_NUM, "1");
  h.put(rec::numeracion::FECHA_ING, "20240301");
  h.put(rec::numeracion::FECHA_RET, "20240315");
  return h;
}

// The `count` items of a step's request, the session, company, folder and
// remittance `remittance` first.
inline std::vector<std::string> rips_step_items(size_t count, int remittance) {
  std::vector<std::string> items(count);
  items[0] = kSessionKey;
  items[1] = "EMPRESA";
  items[2] = "\\CONTROL\\";
  items[3] = digits(remittance, 6);
  return items;
}

// Runs the step once per iteration, `lay` laying its work files before each
// run (untimed); the last answer.
template <class Lay>
std::string run_rips_step(benchmark::State& state, PFN_HTTPEXTENSIONPROC step, const char* module,
                          const std::string& datosh, const std::string& dir, Lay lay) {
  std::string body;
  RecordTally tally;
  for (auto _ : state) {
    state.PauseTiming();
    lay();
    state.ResumeTiming();
    body = call_module(step, module, datosh, dir + "/pages");
  }
  report_record_rates(state, tally);
  return body;
}

// The invoices of a run and their rate.
inline void count_invoices(benchmark::State& state, int invoices) {
  state.counters["invoices"] = invoices;
  state.counters["invoices/s"] = benchmark::Counter(double(invoices) * state.iterations(), benchmark::Counter::kIsRate);
}

}  // namespace ips::bench
