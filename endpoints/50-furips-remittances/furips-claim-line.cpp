// The FURIPS1 claim line of one claim: the claim, the victim and the event,
// the vehicle with its policy and parties, the referral and transport, the
// care with its diagnoses and doctor, and the totals, 97 fields at their
// widths joined by commas; then every ".", "*", blank and NUL dropped.
#include <string>

#include "endpoints/50-furips-remittances/furips-export.h"
#include "records/archivo-carros.h"
#include "records/archivo-furips.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"
#include "routines/rips/rips-lines.h"
#include "vocabulary/fixed.h"

namespace ips::furips_export {
namespace {
namespace fu = rec::furips;
namespace pa = rec::pacientes;
namespace te = rec::terceros;

constexpr size_t kLineLength = 2000;
// The ordinal indicators of code page 850.
constexpr std::string_view kAddressMarks = "+-./\xA7\xA6";

// Every occurrence of `from` in `text`, left to right, made blanks.
void blank_every(std::string& text, std::string_view from) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + from.size()))
    text.replace(at, from.size(), std::string(from.size(), ' '));
}

// The first blank of a names area made ",", then its first 20 characters:
// the line shows the first and the second name as two items.
std::string names_field(std::string names) {
  const size_t blank = names.find(' ');
  if (blank != std::string::npos) names[blank] = ',';
  return fit(names, 20);
}

std::string address_field(std::string_view address) {
  std::string a = fit(address, 40);
  blank_out(a, kAddressMarks);
  return a;
}

bool zero_id(std::string_view id) { return read_unsigned(id.data(), id.size(), 0).is_zero(); }

// One party of the claim (the owner, the driver, the owners of the other
// vehicles) as the lines show it.  A party that is not on file is a "CC"
// with nothing else known of it.
struct Party {
  std::string id;  // 10 digits as stored
  std::string document, surname_1, surname_2, names, address, phone, area_code, department, municipality;
  bool zero = true;

  std::string ten_digits() const { return zero ? std::string(16, ' ') : fit(id, 16); }
  std::string suppressed() const { return zero ? std::string(16, ' ') : number_form(id) + std::string(6, ' '); }
};

Party look_up_party(File& parties, std::string_view id) {
  Party p;
  p.id = std::string(id);
  p.zero = zero_id(id);
  p.names = std::string(30, ' ');
  if (p.zero) return p;
  parties.rec.initialize();
  if (!parties.read_by_key(id)) {
    p.document = "CC";
    return p;
  }
  const Record& t = parties.rec;
  p.document = is_blank(t.get(te::TIPO_ID)) ? "CC" : t.str(te::TIPO_ID);
  p.surname_1 = t.str(te::APELLIDO_1);
  p.surname_2 = t.str(te::APELLIDO_2);
  p.names = t.str(te::NOMBRE_PERSONA);
  std::string address = fit(t.get(te::DIRECCION), 40);
  blank_out(address, ",");
  p.address = address_field(address);
  p.phone = std::string(t.get(te::TELEFONO).substr(3, 9));
  p.area_code = t.str(te::INDICATIVO);
  p.department = t.str(te::DPTO_CIUDAD);
  p.municipality = t.str(te::MUNI_CIUDAD);
  return p;
}

// The victim as the lines show it: a patient who is not on file is known by
// the claim's identification alone.
struct Victim {
  std::string surname_1, surname_2, name_1, name_2, document, id, birth, sex, address, department = "00",
      municipality = "000", phone;
};

Victim look_up_victim(File& patients, std::string_view id) {
  Victim v;
  const std::string stored_id = fit(id, 15);
  v.id = all_digits(stored_id) ? number_form(stored_id) + " " : stored_id;
  v.birth = "00000000";
  patients.rec.initialize();
  if (!patients.read_by_key(stored_id)) return v;
  Record& p = patients.rec;
  std::string after_name(p.bytes().substr(72));
  blank_every(after_name, ",#-");
  p.put(72, static_cast<uint32_t>(after_name.size()), after_name);
  std::string address = p.str(pa::DIRECC);
  blank_every(address, ".-");
  std::string name = p.str(pa::NOMBRE);
  blank_out(name, "\x9D");
  v.surname_1 = name.substr(0, 15);
  v.surname_2 = name.substr(15, 15);
  v.name_1 = name.substr(30, 12);
  v.name_2 = name.substr(42, 12);
  v.document = std::string(p.get(pa::TIPO_ID).substr(0, 2));
  v.birth = p.str(pa::NACIM);
  v.sex = p.str(pa::SEXO);
  v.address = address_field(address);
  v.department = p.str(pa::DEPARTAMENTO);
  v.municipality = p.str(pa::MUNICIPIO);
  v.phone = p.str(pa::TELEFONO);
  return v;
}

// The vehicle's service code as the form numbers it.
std::string service_type(std::string_view code) {
  if (code.size() == 1 && code[0] >= '1' && code[0] <= '7') return std::string(1, static_cast<char>(code[0] + 2));
  return " ";
}

// A claim total: the last ten whole digits of the stored amount, no sign.
std::string total_form(const Record& c, const Field& amount) {
  return number_form(digits(c.num(amount).abs().to_int() % 10000000000LL, 10));
}

}  // namespace

Claim write_claim_line(Files& files, const std::string& provider, long long count) {
  Record& c = files.claims.rec;
  std::string whole(c.bytes());
  blank_out(whole, ",");
  c.assign(whole);
  if (read_unsigned(c.get(fu::FOLIOS_FUR).data(), 3, 0).is_zero()) c.put(fu::FOLIOS_FUR, "001");
  if (c.get(fu::ASEG_VEH_FUR) == "3") {
    c.put(fu::INTERV_AUT, "N");
    c.put(fu::COB_EXCED, "N");
  }
  Claim claim{std::string(c.get(fu::PREFIJO_FUR)) + number_form(c.get(fu::NRO_FUR)), number_form(digits(count, 6))};

  const Victim v = look_up_victim(files.patients, c.get(fu::ID_PAC_FUR));
  std::string event_address = fit(c.get(fu::DIR_OCUR_FUR), 40);
  blank_out(event_address, kAddressMarks);

  // The vehicle, its policy and the parties.
  const std::string plate(c.get(fu::PLACA_CAR));
  std::string brand(15, ' '), service = " ";
  if (!is_blank(plate)) {
    files.vehicles.rec.initialize();
    if (files.vehicles.read_by_key(plate)) {
      brand = files.vehicles.rec.str(rec::carros::MARCA);
      service = service_type(files.vehicles.rec.get(rec::carros::TIPO_SERVICIO));
    }
  }
  const std::string policy(c.get(fu::POLIZA_FUR));
  const Party owner = look_up_party(files.parties, c.get(fu::ID_PROP_VEH));
  const Party driver = look_up_party(files.parties, c.get(fu::ID_COND_FUR));
  const Party owner_2 = look_up_party(files.parties, c.get(fu::ID_PROP_VEH2));
  const Party owner_3 = look_up_party(files.parties, c.get(fu::ID_PROP_VEH3));

  // The treating doctor: the registration of the professional, the names of
  // the third party.
  const std::string doctor_id(c.get(fu::MED_ATI_FUR));
  std::string registration(10, ' ');
  files.professionals.rec.initialize();
  if (files.professionals.read_by_key(doctor_id)) {
    registration = files.professionals.rec.str(rec::profesionales::REGISTRO);
    blank_out(registration, ",");
  }
  blank_out(registration, "-/");
  Party doctor;
  doctor.names = std::string(30, ' ');
  doctor.document = "CC";
  files.parties.rec.initialize();
  if (files.parties.read_by_key(doctor_id)) {
    const Record& t = files.parties.rec;
    if (!is_blank(t.get(te::TIPO_ID))) doctor.document = t.str(te::TIPO_ID);
    doctor.surname_1 = t.str(te::APELLIDO_1);
    doctor.surname_2 = t.str(te::APELLIDO_2);
    doctor.names = t.str(te::NOMBRE_PERSONA);
  }

  auto flag = [](std::string_view s) { return std::string(s == "S" ? "1" : "0"); };
  auto referral = [&] { return read_unsigned(c.get(fu::FECHA_REMI_FUR).data() + 4, 2, 0).is_zero() ? " " : "1"; };

  rips::Line l;
  l.add(c.get(fu::NRO_RAD_ANT), 15).add(" ", 1).add(claim.invoice, 7).add(claim.number, 6).add(provider, 12);
  l.add(v.surname_1, 20).add(v.surname_2, 30).add(v.name_1, 20).add(v.name_2, 30).add(v.document, 2);
  l.add(v.id, 16).add(date_form(v.birth)).add(v.sex, 1).add(v.address, 40).add(v.department, 2);
  l.add(v.municipality, 3).add(v.phone, 12);
  l.add(c.get(fu::CONDIC_FUR), 1).add(c.get(fu::TIPO_EVEN_FUR), 2).add(c.get(fu::OTR_EVEN_FUR), 25);
  l.add(event_address, 40).add(date_form(c.get(fu::FECHA_OCUR_FUR))).add(time_form(c.get(fu::HORA_OCUR_FUR)));
  l.add(c.get(fu::DPTO_OCUR_FUR), 2).add(c.get(fu::MUNI_OCUR_FUR), 3).add(c.get(fu::ZONA_OCUR_FUR), 1);
  l.add(std::string(1, as_digit(c.get(fu::ASEG_VEH_FUR)[0])), 1);
  // 28 to 36: the vehicle and its policy.
  l.add(brand, 15).add(plate, 6).add(service, 1).add(policy.substr(0, 6), 20);
  l.add(fit(policy.substr(6, 14), 20) + std::string(c.get(fu::POLIZA2_VEH)), 24);
  l.add(date_form(c.get(fu::FECHA_INI_POL))).add(date_form(c.get(fu::FECHA_FIN_POL)));
  l.add(flag(c.get(fu::INTERV_AUT)), 1).add(flag(c.get(fu::COB_EXCED)), 1);
  // 37 to 42: the other vehicles; 43 to 51 the owner; 52 to 60 the driver.
  l.add(c.get(fu::PLACA_VEH2), 6).add(owner_2.document, 2).add(owner_2.ten_digits(), 16);
  l.add(c.get(fu::PLACA_VEH3), 6).add(owner_3.document, 2).add(owner_3.ten_digits(), 16);
  l.add(owner.document, 2).add(owner.document == "NI" ? owner.suppressed() : owner.ten_digits(), 16);
  l.add(owner.surname_1, 20).add(owner.surname_2, 30).add(names_field(owner.names), 20).add(owner.address, 40);
  l.add(fit(owner.area_code, 3) + fit(owner.phone, 7), 10).add(owner.department, 2).add(owner.municipality, 3);
  l.add(driver.surname_1, 20).add(driver.surname_2, 30).add(names_field(driver.names), 20);
  l.add(driver.document, 2).add(driver.suppressed(), 16).add(driver.address, 40).add(driver.department, 2);
  l.add(driver.municipality, 3).add(driver.phone.substr(0, 1), 1).add(referral(), 1);
  // 62 to 76: the referral, the acceptance and the transport.
  l.add(date_form(c.get(fu::FECHA_REMI_FUR))).add(time_form(c.get(fu::HORA_REMI_FUR)));
  l.add(c.get(fu::COD_IPS_REMI_FUR), 12).add(c.get(fu::PERS_REMI_FUR), 60).add(c.get(fu::CARGO_REMI_FUR), 30);
  l.add(date_form(c.get(fu::FECHA_ACEP_FUR))).add(time_form(c.get(fu::HORA_ACEP_FUR)));
  l.add(c.get(fu::COD_IPS_ACEP_FUR), 12).add(c.get(fu::PERS_ACEP_FUR), 60).add(c.get(fu::CARGO_ACEP_FUR), 30);
  const std::string_view ambulance = c.get(fu::PLACA_AMB_FUR);
  l.add(ambulance, 6).add(c.get(fu::DESDE_AMB_FUR), 20).add(c.get(fu::HASTA_AMB_FUR), 20);
  l.add(is_blank(ambulance) ? " " : "1", 1).add(c.get(fu::ZONA_AMB_FUR), 1);
  // 77 to 92: the care, its diagnoses and the doctor.
  l.add(date_form(c.get(fu::FECHA_ING_FUR))).add(time_form(c.get(fu::HORA_ING_FUR)));
  l.add(date_form(c.get(fu::FECHA_EGR_FUR))).add(time_form(c.get(fu::HORA_EGR_FUR)));
  for (const Field& d : {fu::DIAG1ING_FUR, fu::DIAG2ING_FUR, fu::DIAG3ING_FUR, fu::DIAG1EGR_FUR, fu::DIAG2EGR_FUR,
                         fu::DIAG3EGR_FUR})
    l.add(c.get(d), 4);
  l.add(doctor.surname_1, 20).add(doctor.surname_2, 30).add(names_field(doctor.names), 20).add(doctor.document, 2);
  l.add(doctor_id, 16).add(registration, 16);
  // 93 to 97: the totals and the folios.
  for (const Field& t : {fu::VLR_MQ_FACT, fu::VLR_MQ_RECL, fu::VLR_TR_FACT, fu::VLR_TR_RECL}) l.add(total_form(c, t));
  l.add(c.get(fu::FOLIOS_FUR), 3);

  std::string record = l.filled();
  blank_out(record, ".*");
  files.furips1.write_line(squeezed(record, kLineLength));
  return claim;
}

// ---- value forms -------------------------------------------------------------

std::string number_form(std::string_view stored) {
  std::string out(stored);
  size_t i = 0;
  while (i < out.size() && (out[i] == '0' || out[i] == ' ')) out[i++] = ' ';
  if (i < out.size()) out.back() = as_digit(out.back());
  return out;
}

std::string date_form(std::string_view d) {
  if (d.size() < 8 || read_unsigned(d.data() + 4, 2, 0).is_zero()) return std::string(10, ' ');
  return std::string(d.substr(6, 2)) + "/" + std::string(d.substr(4, 2)) + "/" + std::string(d.substr(0, 4));
}

std::string time_form(std::string_view t) {
  const std::string s = fit(t, 4);
  return std::string{s[0], as_digit(s[1]), ':', s[2], as_digit(s[3])};
}

std::string squeezed(std::string_view text, size_t length) { return fit(rips::squeeze(text), length); }

void blank_out(std::string& text, std::string_view set) {
  for (char& ch : text)
    if (set.find(ch) != std::string_view::npos) ch = ' ';
}

}  // namespace ips::furips_export
