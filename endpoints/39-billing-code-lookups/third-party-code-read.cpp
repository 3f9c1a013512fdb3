// third-party-code-read: one third party of the company
// ("\CONTROL\KQ-ARCHTER.DAT", ARCHIVO-TERCEROS) by its ten-digit code (the
// last character made a digit): "00" or "01" (blank fields), the name, the
// activity code (its second character a digit), the health entity, the
// name's last 20 characters, the tariff agreement, the seller and the city.
#include "endpoints/39-billing-code-lookups/code-read.h"
#include "records/archivo-terceros.h"

namespace {
using namespace ips;
using namespace ips::codes;
namespace t = rec::terceros;

void work(Request& req) {
  File terceros(req, rec::ARCHIVO_TERCEROS, req.company_name(rec::ARCHIVO_TERCEROS.default_name));
  terceros.open_input();
  terceros.rec.clear();
  bool found = terceros.read_by_key(record_key(req.item("code"), 10, codes::KeyForm::LastDigit));
  const Record& r = terceros.rec;
  auto field = [&](const Field& f) { return found ? std::string(r.get(f)) : std::string(f.width, ' '); };
  std::string activity = field(t::GRUPO);
  if (found) activity[1] = as_digit(activity[1]);

  BarRecord a(found ? "00" : "01");
  a.add(field(t::NOMBRE)).add(activity).add(field(t::ENTIDAD)).add(field(t::NOMBRE_2)).add(field(t::CONVENIO));
  a.add(field(t::VENDEDOR)).add(field(t::CIUDAD));
  terceros.close();
  req.answer(a.str());
}

const Endpoint kThirdPartyCodeRead{
    "third-party-code-read",
    {kSessionKey, kCompanyDir, {"third", 2}, {"fourth", 4}, {"code", 10}},
    frames::current({.buffer = 100,
                     .create = ConfigCreate::WriteOnOutput,
                     .missing = missing::vali(missing::kUsers),
                     .all_slashes = true}),
    work,
    {&rec::ARCHIVO_TERCEROS},
    {answers::kRecord},
    "Answers one third party by its code for the older billing screens"};
}  // namespace

IPS_MODULE(kThirdPartyCodeRead)
