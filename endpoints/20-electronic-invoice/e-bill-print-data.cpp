// e-bill-print-data: the invoice key and CUFE of each invoice the front end
// prints, as the JSON list "ELECIMPRESION": the invoices of one electronic
// dispatch (ARCHIVO-ELECENVIOS, its first 600 slots), of every dispatch
// dated within a range of months (dispatch 999999), or one invoice.  A CUFE
// that was never stored reads "ERROR".  The third-party and signature files
// are only opened and closed.
#include "frame/endpoint.h"
#include "frame/json.h"
#include "vocabulary/fixed.h"
#include "records/archivo-elecenvios.h"
#include "records/archivo-firma.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"

namespace {
using namespace ips;
namespace el = rec::elecenvios;
namespace n = rec::numeracion;

constexpr size_t kSlots = 600;

// The CUFE in 127 characters: its pieces of 43, 42 and 42 characters each
// at the first run of blanks as long as the piece.
std::string cufe_text(std::string_view stored) {
  if (stored.find_first_not_of(' ') == std::string_view::npos) return fit("ERROR", 127);
  NameField area(127);
  area.append(stored.substr(0, 43));
  area.append(stored.substr(43, 42));
  area.append(stored.substr(85, 42));
  return area.field();
}

struct PrintData {
  Request& req;
  File& numeracion;

  void send_invoice(std::string_view key) {
    if (!numeracion.read_by_key(key)) req.fail_kq1("01");
    std::string line = JsonElement(Values::NulAsBlank)
                           .pair("NRO_FACT", numeracion.rec, n::LLAVE_NUM)
                           .pair("CUFE", cufe_text(numeracion.rec.get(n::CUFE_NUM)), {.after_colon = 6})
                           .text(',');
    req.line(line);
  }

  void walk(const Record& dispatch) {
    for (size_t i = 1; i <= kSlots; ++i) {
      std::string_view slot = dispatch.get(el::factura(i));
      if (text_to_unsigned_whole(slot.substr(1)).is_zero()) continue;
      send_invoice(slot);
    }
  }
};

void work(Request& req) {
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  terceros.error_detail = req.identifier() + "-TER";
  File firma(req, rec::ARCHIVO_FIRMA, req.company_name(rec::ARCHIVO_FIRMA.default_name));
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  PrintData p{req, numeracion};
  File envios(req, rec::ARCHIVO_ELECENVIOS, req.company_name(rec::ARCHIVO_ELECENVIOS.default_name));
  terceros.open_input();
  firma.open_input();
  numeracion.open_input();
  envios.open_input();

  req.line("{\"ELECIMPRESION\":[");
  std::string selection(req.item("selection"));
  if (selection == "S" || selection == "s") {
    envios.rec.clear();
    envios.rec.set(el::NUMERO, req.item("dispatch"));
    if (envios.rec.str(el::NUMERO) == "999999") {
      // Every dispatch whose month lies within the range, bounds included.
      std::string first(req.item("first-month")), last(req.item("last-month"));
      while (envios.next()) {
        std::string month = envios.rec.str(el::ANO_MES);
        if (month >= first && month <= last) p.walk(envios.rec);
      }
    } else {
      if (!envios.read_by_key(envios.rec.get(el::NUMERO))) req.fail_kq1("01");
      if (req.company().num(rec::usuarios::NIT).is_zero())
        req.fail("KQ-1", "OPERACION SIN REALIZAR, NO EXISTE NIT", req.identifier());
      p.walk(envios.rec);
    }
  } else {
    p.send_invoice(req.item("invoice"));
  }
  req.line(JsonElement().pair("NRO_FACT", " 000000").pair("CUFE", "", 127, {.after_colon = 6}).text(' '));
  req.line("]}");
  terceros.close();
  firma.close();
  numeracion.close();
  envios.close();
  req.end_list();
}

const Endpoint kEBillPrintData{"e-bill-print-data",
                               {kSessionKey, kCompanyDir, kPathPiece, {"selection", 1}, {"dispatch", 6, true},
                                {"first-month", 6}, {"last-month", 6}, {"invoice", 7}},
                               frames::kCompanyQuietCreatedKq2,
                               work,
                               {&rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_FIRMA, &rec::ARCHIVO_NUMERACION,
                                &rec::ARCHIVO_ELECENVIOS},
                               {answers::kList},
                               "Answers the CUFE of dispatched electronic invoices for printing"};
}  // namespace

IPS_MODULE(kEBillPrintData)
