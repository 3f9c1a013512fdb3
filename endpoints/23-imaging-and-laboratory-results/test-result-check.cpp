// test-result-check: whether the company's laboratory results hold a result
// dated on or after the requested date.  One positioning on the result-date
// key answers it, no record is read: "00" when one is, "01" when none is,
// both with the status "00" through the plain page.  The date is compared
// as received, byte by byte (a blank or a short date sorts below every date).
#include "frame/endpoint.h"
#include "records/resultados-lab.h"

namespace {
using namespace ips;
namespace l = rec::resultados_lab;

void work(Request& req) {
  File resultados(req, rec::RESULTADOS_LAB, req.company_name(rec::RESULTADOS_LAB.default_name));
  resultados.open_input();
  resultados.rec.clear();
  resultados.rec.put(l::FECHA, req.item("date"));
  bool dated = resultados.start(1, Relation::GreaterEqual);
  resultados.close();

  req.set_cnv("statuscode", "00");
  req.set_cnv("datosrecibidos", fit(dated ? "00" : "01", 100));
  req.set_cnv("programa-id", req.identifier());
  req.send("..\\PAGINAS\\RECIBIDOSPLANO.ASPX");
}

const Endpoint kTestResultCheck{"test-result-check",
                                {kSessionKey, kCompanyDir, kPathPiece, {"date", 8}},
                                frames::current({.session_equal = true,
                                                 .create = ConfigCreate::WriteOnOutput,
                                                 .missing = missing::kq2_identified(missing::kUsers),
                                                 .all_slashes = true,
                                                 .description_names = true}),
                                work,
                                {&rec::RESULTADOS_LAB},
                                {answers::record_on(frame_pages::kErrorPage)},
                                "Tells whether the laboratory results file holds a result from a given date on"};
}  // namespace

IPS_MODULE(kTestResultCheck)
