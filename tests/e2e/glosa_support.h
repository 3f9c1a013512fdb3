// Glosas, their details and the records they point to, laid beside a host
// on the demo root for the tests of the glosa documents and lists.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "records/archivo-actividad.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-costo.h"
#include "records/archivo-glosas.h"
#include "records/archivo-motivos-glosa.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/detalle-glosas.h"
#include "records/regcont.h"
#include "tests/e2e/demo_support.h"

namespace ips::test::glosa {

namespace g = rec::glosas;
namespace n = rec::numeracion;
namespace t = rec::terceros;

inline const std::string kGlosas = demo::Writer::company(rec::ARCHIVO_GLOSAS.default_name);
inline const std::string kDetails = demo::Writer::company(rec::DETALLE_GLOSAS.default_name);
inline const std::string kHeaders = demo::Writer::company(rec::ARCHIVO_NUMERACION.default_name);
inline const std::string kParties = demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name);
inline const std::string kPatients = demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name);
inline const std::string kReasons = demo::Writer::data(rec::ARCHIVO_MOTIVOS_GLOSA.default_name);
inline const std::string kCities = demo::Writer::data(rec::ARCHIVO_CIUDAD.default_name);
inline const std::string kActivities = demo::Writer::data(rec::ARCHIVO_ACTIVIDAD.default_name);
inline const std::string kCentres = demo::Writer::company(rec::ARCHIVO_COSTO.default_name);
inline const std::string kControl = demo::Writer::company(rec::REGCONT.default_name);

// One state of one reason line: its values in cents and its date.
struct Stage {
  int line, state;
  long long objected, accepted, answered;
  const char* date = "20210310";
};

// A glosa as the tests lay it; what is not said keeps these values.
struct Objection {
  std::string key = "2021000001";
  std::string invoice = "A000100";
  std::string patient = "1012345678";
  std::string nit = "0800100200";
  std::string date = "20210305";
  std::string reference = "RAD-0001";
  std::string response = "20210305";
  std::string received = "";  // the glosa date when empty
  std::string responsible = "0000000000";
  std::string created = "ADMI", modified = "OPMD";
  int state = 2;
  std::vector<Stage> stages;
  std::vector<std::pair<int, std::string>> reasons;  // line, reason code
  bool lifted = false;
};

inline Record make(const Objection& s) {
  Record r(rec::ARCHIVO_GLOSAS);
  r.initialize();
  r.put(g::LLAVE, s.key);
  r.put(g::NIT, s.nit);
  r.put(g::CTA_PACIENTE, fit(s.invoice, 7) + fit(s.patient, 15));
  r.put(g::FECHA, s.date);
  r.put(g::RADICACION, s.reference);
  r.put(g::FECHARECEP, s.received.empty() ? s.date : s.received);
  r.put(g::RESPONSABLE, s.responsible);
  r.set(g::ESTADO, s.state);
  r.put(g::FECHARESP2, s.response);
  r.put(g::OPERCRE, s.created);
  r.put(g::OPERMOD, s.modified);
  r.put(g::FECHACRE, "20210301");
  r.put(g::FECHAMOD, "20210302");
  for (const auto& [line, code] : s.reasons) r.put(g::MOTIVO(line), code);
  for (const Stage& x : s.stages) {
    r.put(g::FECHARESP(x.line, x.state), x.date);
    r.set(g::VLRGLOSA(x.line, x.state), Decimal(x.objected, 2));
    r.set(g::VLRACEPT(x.line, x.state), Decimal(x.accepted, 2));
    r.set(g::VLRRESPU(x.line, x.state), Decimal(x.answered, 2));
    if (x.state <= g::kTotals) {
      r.set(g::TOTGLOSA(x.state), r.num(g::TOTGLOSA(x.state)) + Decimal(x.objected, 2));
      r.set(g::TOTACEPT(x.state), r.num(g::TOTACEPT(x.state)) + Decimal(x.accepted, 2));
      r.set(g::TOTRESPU(x.state), r.num(g::TOTRESPU(x.state)) + Decimal(x.answered, 2));
    }
  }
  if (s.lifted) r.put(g::LEVANTA, "S");
  return r;
}
inline void store(const Record& r) { put_record(kGlosas, rec::ARCHIVO_GLOSAS, r.bytes()); }
inline void store(const Objection& s) { store(make(s)); }

// The detail text of a line and state: its text lines by number (1 to 20),
// each of 90 characters (50 and 40).
inline void detail(std::string_view key, int line, int state, std::vector<std::pair<int, std::string>> texts) {
  Record d(rec::DETALLE_GLOSAS);
  d.initialize();
  d.put(rec::detalle_glosas::LLAVE, std::string(key) + digits(line, 2) + digits(state, 1));
  for (const auto& [number, text] : texts) d.put(13 + 90 * static_cast<uint32_t>(number - 1), 90, text);
  put_record(kDetails, rec::DETALLE_GLOSAS, d.bytes());
}

// An invoice header: its payer, its first value part and its payment entries
// (date, cents).
struct Header {
  std::string key = "A000100";
  std::string nit = "0800100200";
  std::string payer = "EPS UNO SALUD";
  long long value = 0;  // cents, in value part 1
  std::vector<std::pair<std::string, long long>> entries;
  long long deducted = 0;  // whole pesos
  long long lifted = 0;    // cents
  std::string admitted = "20210101", discharged = "20210105", presented = "20210110";
};
inline void lay(const Header& x) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, x.key);
  h.put(n::NIT_NUM, x.nit);
  h.put(n::DESCRIP_NUM, x.payer);
  h.set(n::VLR_FACT(1), Decimal(x.value, 2));
  h.put(n::FECHA_ING, x.admitted);
  h.put(n::FECHA_RET, x.discharged);
  h.put(n::FECHA_PRE, x.presented);
  h.set(n::COPAGOS_NUM, x.deducted);
  h.set(n::VLRLEV_NUM, Decimal(x.lifted, 2));
  for (size_t i = 0; i < x.entries.size(); ++i) {
    h.put(n::FECHA_ABON(static_cast<int>(i + 1)), x.entries[i].first);
    h.set(n::VLR_ABON(static_cast<int>(i + 1)), Decimal(x.entries[i].second, 2));
  }
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
}

inline void party(std::string_view nit, std::string_view name, std::string_view linked = "0000000000",
                  std::string_view city = "11001", std::string_view activity = "05") {
  Record r(rec::ARCHIVO_TERCEROS);
  r.initialize();
  r.put(t::NIT, nit);
  r.put(t::NOMBRE, name);
  r.put(t::NIT_FACTURA, linked);
  r.put(t::CIUDAD, city);
  r.put(t::GRUPO, activity);
  put_record(kParties, rec::ARCHIVO_TERCEROS, r.bytes());
}
// A master record of a code and its name.
inline void code_and_name(const std::string& file, const Layout& layout, const Field& code_field,
                          const Field& name_field, std::string_view code, std::string_view name) {
  Record r(layout);
  r.initialize();
  r.put(code_field, code);
  r.put(name_field, name);
  put_record(file, layout, r.bytes());
}
inline void city(std::string_view code, std::string_view name) {
  code_and_name(kCities, rec::ARCHIVO_CIUDAD, rec::ciudad::CODIGO, rec::ciudad::NOMBRE, code, name);
}
inline void reason(std::string_view code, std::string_view name) {
  code_and_name(kReasons, rec::ARCHIVO_MOTIVOS_GLOSA, rec::motivos_glosa::CODIGO, rec::motivos_glosa::DESCRIPCION,
                code, name);
}
inline void activity(std::string_view code, std::string_view name) {
  code_and_name(kActivities, rec::ARCHIVO_ACTIVIDAD, rec::actividad::CODIGO, rec::actividad::NOMBRE, code, name);
}
inline void patient(std::string_view id, std::string_view surname1, std::string_view surname2,
                    std::string_view name1, std::string_view name2) {
  namespace p = rec::pacientes;
  Record r(rec::ARCHIVO_PACIENTES);
  r.initialize();
  r.put(p::COD, id);
  r.put(p::_1ER_APEL, surname1);
  r.put(p::_2DO_APEL, surname2);
  r.put(p::_1ER_NOM, name1);
  r.put(p::_2DO_NOM, name2);
  put_record(kPatients, rec::ARCHIVO_PACIENTES, r.bytes());
}

// The answer as JSON (the lines joined as sent).
inline nlohmann::json parsed(const Response& r) {
  return nlohmann::json::parse(latin1_to_utf8(r.body), nullptr, /*allow_exceptions=*/false);
}

// The list `name` of a JSON answer; an empty array (and a failure) when the
// answer is not JSON.
inline nlohmann::json list_of(const Response& r, const char* name) {
  nlohmann::json j = parsed(r);
  EXPECT_FALSE(j.is_discarded()) << r.body.substr(0, 400);
  return j.is_discarded() ? nlohmann::json::array() : j[name];
}

// The 15-character edited amount of a value in cents.
inline std::string amount(long long cents) { return edited_amount(Decimal(cents, 2), 12); }

// An accounting entry of a glosa: concept, cost centre, amount in cents.
inline void accounting(Record& r, int entry, int concept_code, std::string_view centre, long long cents) {
  r.set(g::CTACONTAB(entry), concept_code);
  r.put(g::COSTO(entry), centre);
  r.set(g::VLRCONTAB(entry), Decimal(cents, 2));
}
inline void cost_centre(std::string_view code, std::string_view name) {
  code_and_name(kCentres, rec::ARCHIVO_COSTO, rec::costo::CODIGO, rec::costo::NOMBRE, code, name);
}

// The demo root with a control record and empty glosa files.
class GlosaTest : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    Record c(rec::REGCONT);
    c.initialize();
    write_records(kControl, rec::REGCONT, {std::string(c.bytes())});
    write_records(kGlosas, rec::ARCHIVO_GLOSAS, {});
    write_records(kDetails, rec::DETALLE_GLOSAS, {});
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
  }
};

}  // namespace ips::test::glosa
