// authorization-maintenance: creates ("7"), deletes ("9") or modifies (any
// other code) one service authorization request.  The header comes in the
// items of "datosh", the requested procedures in the form fields "LIN-001"
// to "LIN-015" ("code|quantity"), which fill the entries from the first
// without gaps; a field absent or empty takes no entry.  The record is always
// written whole from an empty image, so a modify keeps nothing the request
// does not carry.  A create takes the posted number if it is free, else the
// next free one of the branch (999999 is followed by 000000): the write
// itself finds the number taken, so two creates at once never share one and
// neither is refused; a branch with every number taken is answered as the
// file's "22".  The answer is the stored number between double quotes, or
// "PROCESO TERMINADO" after a delete; a key not on file is "KQ-1" / "01".
#include "frame/amount_text.h"
#include "frame/endpoint.h"
#include "records/archivo-autorizacion.h"
#include "vocabulary/fixed.h"

namespace {
using namespace ips;
namespace au = rec::autorizacion;

constexpr long long kNumbers = 1000000;  // 000000 to 999999

void put_header(Request& req, Record& image) {
  image.put(au::SUC, req.item("SUC"));
  image.set(au::NRO, Decimal::whole(req.item_number("NRO")));
  image.put(au::FECHA, req.item("FECHA"));
  image.put(au::HORA, req.item("HORA"));
  image.put(au::ID, req.item("ID"));
  image.set(au::PUERTA, Decimal::whole(req.item_number("PUERTA")));
  image.set(au::CAUSA, Decimal::whole(req.item_number("CAUSA")));
  image.set(au::TRIAGE, Decimal::whole(req.item_number("TRIAGE")));
  image.put(au::CAMA, req.item("CAMA"));
  image.set(au::TIPO, Decimal::whole(req.item_number("TIPO")));
  image.put(au::ENTID, req.item("ENTID"));
  for (int n = 1; n <= au::kJustification; ++n) image.put(au::JUSTIF(n), req.item("JUSTIF-" + std::to_string(n)));
  for (int n = 1; n <= 3; ++n) image.put(au::DIAG(n), req.item("DIAG-" + std::to_string(n)));
  image.set(au::GUIA, Decimal::whole(req.item_number("GUIA")));
  image.put(au::OPERELAB, req.item("OPERELAB"));
  image.put(au::FECELAB, req.item("FECELAB"));
  image.put(au::OPERCORREC, req.item("OPERCORREC"));
  image.put(au::FECHCORREC, req.item("FECHCORREC"));
}

// The procedure lines present in the form, in their order, into the
// entries from the first.
void put_procedures(Request& req, Record& image) {
  int entry = 0;
  for (int line = 1; line <= au::kProcedures; ++line) {
    std::optional<std::string> value = req.field_if("LIN-" + digits(line, 3), 1000);
    if (!value || is_blank(*value)) continue;
    std::string_view text = *value;
    const size_t bar = text.find('|');
    const std::string_view code = text.substr(0, bar);
    std::string_view quantity = bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1);
    quantity = quantity.substr(0, std::min(quantity.find('|'), size_t{6}));
    ++entry;
    image.put(au::CUPS(entry), code);
    image.set(au::CANT(entry), money_text(quantity, 2).value_or(Decimal::whole(0)));
  }
}

void work(Request& req) {
  Record image(rec::ARCHIVO_AUTORIZACION);
  image.initialize();
  put_header(req, image);
  put_procedures(req, image);
  const char action = req.item("action-code")[0];

  File solicitudes(req, rec::ARCHIVO_AUTORIZACION, req.company_name(rec::ARCHIVO_AUTORIZACION.default_name));
  solicitudes.open_io();
  if (action == '7') {
    long long number = image.whole(au::NRO);
    for (long long tried = 0;; ++tried) {
      if (tried == kNumbers) solicitudes.check(files::status::kDuplicate);
      image.set(au::NRO, Decimal::whole(number));
      solicitudes.rec.assign(image.bytes());
      if (solicitudes.write()) break;
      number = (number + 1) % kNumbers;
    }
  } else {
    solicitudes.rec.put(au::LLAVE, image.get(au::LLAVE));
    if (!solicitudes.read()) req.fail_kq1("01");
    if (action == '9') {
      solicitudes.erase_must();
    } else {
      solicitudes.rec.assign(image.bytes());
      solicitudes.rewrite_must();
    }
  }
  solicitudes.close();
  req.line(action == '9' ? "\"PROCESO TERMINADO\"" : "\"" + image.str(au::NRO) + "\"");
  req.end_list();
}

const Endpoint kAuthorizationMaintenance{
    "authorization-maintenance",
    {kSessionKey, kCompanyDir, kPathPiece, {"action-code", 1}, {"SUC", 2}, {"NRO", 6, true}, {"FECHA", 8},
     {"HORA", 4}, {"ID", 15}, {"PUERTA", 2, true}, {"CAUSA", 2, true}, {"TRIAGE", 1, true}, {"CAMA", 4},
     {"TIPO", 1, true}, {"ENTID", 6}, {"JUSTIF-1", 80}, {"JUSTIF-2", 80}, {"JUSTIF-3", 80}, {"JUSTIF-4", 80},
     {"JUSTIF-5", 80}, {"DIAG-1", 4}, {"DIAG-2", 4}, {"DIAG-3", 4}, {"GUIA", 1, true}, {"OPERELAB", 4},
     {"FECELAB", 8}, {"OPERCORREC", 4}, {"FECHCORREC", 8}},
    frames::current({.company_record = true, .description_names = true}),
    work,
    {&rec::ARCHIVO_AUTORIZACION},
    {answers::kList},
    "Creates, changes or deletes one request for authorization of services"};

}  // namespace

IPS_MODULE(kAuthorizationMaintenance)
