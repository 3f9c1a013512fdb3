// The "informe" row of the 2021 layout: the template, the value forms, and
// the patient, entity and provider-code data of a row.

#include "endpoints/60-prevention-report-2021-layout/informe-row-21.h"

#include <cstring>

#include "endpoints/shared/prevention-site-municipality.h"
#include "endpoints/shared/r4505-rows.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-resol4505-21.h"

namespace ips::prevention21 {

namespace w = rec::resol4505_21;
namespace pa = rec::pacientes;

// ---- the template ----------------------------------------------------------

InformeRow::InformeRow() {
  // The keys and quotes are written once here; later rows overwrite only the value slots, so the
  // image keeps its length and the offsets stay valid.
  image_.reserve(kLength);
  for (size_t i = 0; i < kRowKeys; ++i) {
    const RowKey& k = kRowKeyTable[i];
    // Every key after the first also closes the previous value's quote, which is why the loop
    // leaves the last value for the closing text after it.
    image_ += i == 0 ? "{\"" : "\",\"";
    image_ += k.name;
    image_ += "\":";
    image_.append(static_cast<size_t>(k.blanks), ' ');
    image_ += '"';
    offset_[i] = image_.size();
    image_.append(static_cast<size_t>(k.width), ' ');
  }
  image_ += "\"},";
}

// The view points into the image, so a later put to the same key changes what it shows.
std::string_view InformeRow::slot(size_t key) const {
  return std::string_view(image_).substr(offset_[key], static_cast<size_t>(kRowKeyTable[key].width));
}

void InformeRow::put(size_t key, std::string_view value) {
  const size_t width = static_cast<size_t>(kRowKeyTable[key].width);
  const std::string text = r4505::slot_value(value, width);
  // Exactly the slot's width is copied; a longer copy would overwrite the closing quote and the
  // next key.
  std::memcpy(image_.data() + offset_[key], text.data(), width);
}

// The sources are passed by value but hold references, so changes to the work and patient records
// reach the caller's objects.
void InformeRow::build(RowSources s) {
  for (size_t i = 0; i < kRowKeys; ++i) put(i, "");
  patient_and_entity(s);
  value_rules(s);
}

// ---- value forms ------------------------------------------------------------

std::string z9(long long v) { return edit(Decimal::whole(v % 100), "Z9"); }
// For example, 7 gives "  7" and 1234 gives "234".
std::string zz9(long long v) { return edit(Decimal::whole(v % 1000), "ZZ9"); }
std::string zzz9(long long v) { return edit(Decimal::whole(v % 10000), "ZZZ9"); }

std::string identification(std::string_view id) {
  if (!all_digits(id)) return std::string(id);
  return edit(read_unsigned(id.data(), id.size(), 0), "Z(15)");
}

// The last two digits are decimals: "07000" gives "   70", "07050" gives " 70.5", and zero gives
// the fixed code 999.
std::string weight(std::string_view stored) {
  const Decimal kg = read_unsigned(stored.data(), stored.size(), 2);
  if (kg.is_zero()) return "  999";
  if (kg.rescaled(0) == kg) return edit(kg.rescaled(0), "ZZZZ9");
  return edit(kg.rescaled(1), "ZZ9.9");
}

std::string height(std::string_view stored) {
  const long long cm = read_unsigned(stored.data(), stored.size(), 0).to_int();
  return cm == 0 ? "999" : zz9(cm);
}

// The limit is in tenths, so 100 means 10.0: "0090" gives "    9" and "0123" gives " 12.3". A
// value equal to the limit keeps its decimal.
std::string laboratory(std::string_view stored, long long whole_below_tenths) {
  const Decimal v = read_unsigned(stored.data(), stored.size(), 1);
  if (v < Decimal(whole_below_tenths, 1)) return edit(v.rescaled(0), "ZZZZ9");
  return edit(v, "ZZ9.9");
}

// ---- patient, entity and provider code ------------------------------------

void InformeRow::patient_and_entity(RowSources& s) {
  Record& r = s.work;
  Record& p = s.patient;
  // The provider code: the site's municipality at the client company,
  // characters 6 to 10 blank, the branch with its second character a digit.
  const std::string_view branch = r.get(w::SUCURSAL);
  // Five municipality characters, five blanks and two branch characters fill the slot's 12
  // positions.
  put(key_index("cod_habil"),
      prevention::site_municipality(s.company, branch) + "     " + branch[0] + as_digit(branch[1]));
  // Replaced before the type is cut to two characters below, which would otherwise write "NU".
  if (p.get(pa::TIPO_ID) == "NUI") p.put(pa::TIPO_ID, "RC ");
  const std::string_view occupation = p.get(pa::OCUP_V8);
  // Stored in the patient record because the `ocupa` slot is filled from there further down.
  if (!all_digits(occupation) || p.num(pa::OCUP_V8).is_zero()) p.put(pa::OCUP_V8, "9999");

  put(key_index("tipo"), "2");
  put(key_index("eps"), r.get(w::EPS));
  put(key_index("nombre_eps"), s.entity_name);
  put(key_index("subs_consec"), r.get(w::SUBS_CONSEC));
  put(key_index("llave_eps"), r.get(w::LLAVE_EPS));
  put(key_index("consenc"), r.get(w::CONSENC));
  put(key_index("tipo_id"), p.get(pa::TIPO_ID).substr(0, 2));
  put(key_index("id"), identification(r.get(w::ID)));
  put(key_index("primer_apel"), p.get(pa::_1ER_APEL));
  put(key_index("segundo_apel"), is_blank(p.get(pa::_2DO_APEL)) ? "NONE" : p.get(pa::_2DO_APEL));
  put(key_index("primer_nomb"), p.get(pa::_1ER_NOM));
  put(key_index("segundo_nomb"), is_blank(p.get(pa::_2DO_NOM)) ? "NONE" : p.get(pa::_2DO_NOM));
  put(key_index("fecha_naci"), p.get(pa::NACIM));
  put(key_index("sexo"), p.get(pa::SEXO));
  put(key_index("etnia"), ethnic_group(p.get(pa::ETNIA)[0]));
  put(key_index("ocupa"), p.get(pa::OCUP_V8));
  put(key_index("niv_est"), education_level(p.get(pa::NIV_ESTUD)[0]));
  // Builder::find_or_create sets this age as of period_end when it creates the record; the age at
  // the service is kept separately.
  put(key_index("edad_corte"), r.get(w::EDAD_CORTE));
}

}  // namespace ips::prevention21
