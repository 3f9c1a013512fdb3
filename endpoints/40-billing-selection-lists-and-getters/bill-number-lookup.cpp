// bill-number-lookup: a few fields of one invoice header, as the list
// {"NUMERACION":[element, closing element]}: the state, the admission date
// whole and as year, month and day, the admission hour and minute, the NIT
// billed, the blocking operator, the agreement and the patient.  Each value
// keeps its stored width and passes the JSON value rule (a stored "*" stays
// "*", a quote goes out as a blank).  A key not on file is "KQ-1" / "01"
// with the option "A", "KQ-1" / "FACTURA ANULADA!" with "B", and otherwise
// the element of a blank-and-zero header.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;

// The element (198 characters with its separator): the values of `h`, or
// every value blank.
JsonElement element(const Record* h) {
  auto v = [&](const Field& f) { return h ? std::string(h->get(f)) : std::string(f.width, ' '); };
  const std::string date = v(n::FECHA_ING), time = v(n::HORAING_NUM);
  JsonElement e;
  e.pair("ESTADO", v(n::ESTADO_NUM))
      .pair("FECHA_ING", date)
      .pair("ANO_ING", date.substr(0, 4))
      .pair("MES_ING", date.substr(4, 2))
      .pair("DIA_ING", date.substr(6, 2))
      .pair("HR_ING", time.substr(0, 2))
      .pair("MN_ING", time.substr(2, 2))
      .pair("NIT", v(n::NIT_NUM))
      .pair("OPER_BLOQUEO", v(n::OPERBLOQ_NUM))
      .pair("CONVENIO", v(n::CONVENIO_NUM))
      .pair("ID_PACI", v(n::IDPAC_NUM));
  return e;
}

void work(Request& req) {
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_input();
  numeracion.rec.initialize();
  numeracion.rec.put(n::HORAING_NUM, "0000");  // the admission hour and minute are digits
  JsonList list(req, "NUMERACION");
  if (!numeracion.read_by_key(req.item("invoice").substr(0, 7))) {
    const std::string option(req.item("option"));
    if (option == "A") req.fail_kq1("01");
    if (option == "B") req.fail("KQ-1", "FACTURA ANULADA!", req.identifier());
  }
  list.add(element(&numeracion.rec));
  list.close(element(nullptr));
  numeracion.close();
  req.end_list();
}

const Endpoint kBillNumberLookup{
    "bill-number-lookup",
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice", 9}, {"option", 1}},
    frames::current({.create = ConfigCreate::WriteOnOutput, .missing = missing::kq2_identified(missing::kUser)}),
    work,
    {&rec::ARCHIVO_NUMERACION},
    {answers::kList},
    "Answers a few fields of the invoice header of one invoice key"};

}  // namespace

IPS_MODULE(kBillNumberLookup)
