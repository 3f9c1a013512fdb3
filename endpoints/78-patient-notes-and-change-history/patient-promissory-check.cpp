// patient-promissory-check: with action "2", writes into the patient's note
// that the patient owes a promissory note: line 1 the fixed sentence, line 2
// the amount and the invoice of the record's promissory note, today's date
// and the operator of the request; lines 3 to 5 stay.  A record that already
// holds those two lines with blank lines 4 and 5 is left as it is.  The
// record is read for update and rewritten through the same open, so a
// change another request made to its other fields meanwhile waits on the
// record lock instead of being undone.  Any other action writes nothing.
// Answers "PROCESO TERMINADO"; a patient not on file is "KQ-2" / "01".
#include <string>

#include "endpoints/78-patient-notes-and-change-history/patient-notes.h"
#include "frame/endpoint.h"

namespace {
using namespace ips;
namespace p = rec::pacientes;
namespace notes = patient_notes;

constexpr std::string_view kLine1 = "EL PACIENTE TIENE ACTUALMENTE UN PAGARE CON NOSOTROS POR";
constexpr std::string_view kLine2 = "VALOR DE x1x2x3x4x5x6x REGISTRADO CON FACTURA NRO p1p2p3p";

// Line 2 with the edited amount and the invoice in place of their
// placeholders.
std::string amount_line(const Record& r) {
  std::string line = fit(kLine2, notes::kLineWidth);
  const std::string amount = edit(r.num(p::VALOR_PARAGE), "ZZZZ,ZZZ,ZZZ-");
  line.replace(line.find("x1x2x3x4x5x6x"), amount.size(), amount);
  line.replace(line.find("p1p2p3p"), 7, r.str(p::PAGARE_FACTURA));
  return line;
}

void work(Request& req) {
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  pacientes.open_io();
  Record& r = pacientes.rec;
  if (!pacientes.read_by_key(req.item("patient"))) req.fail("KQ-2", "01", req.identifier());
  const std::string lines_1_to_3 = std::string(r.get(notes::line(1))) + r.str(notes::line(2)) + r.str(notes::line(3));
  const std::string line_4 = r.str(notes::line(4));
  if (req.item("action") == "2") {
    r.put(p::FECHA_NOTA_PAC2, req.date());
    r.put(p::OPER_OBSE_NOTA_PAC2, req.item("operator"));
    r.put(notes::line(1), kLine1);
    r.put(notes::line(2), amount_line(r));
    const bool unchanged = std::string(r.get(notes::line(1))) + r.str(notes::line(2)) + r.str(notes::line(3)) ==
                               lines_1_to_3 &&
                           is_blank(r.get(notes::line(4))) && is_blank(r.get(notes::line(5))) &&
                           r.get(notes::line(4)) == line_4;
    if (!unchanged) pacientes.rewrite_must();
  }
  req.line("\"PROCESO TERMINADO\"");
  pacientes.close();
  req.end_list();
}

const Endpoint kPatientPromissoryCheck{"patient-promissory-check",
                                       {kSessionKey, kCompanyDir, kPathPiece, {"action", 1}, {"patient", 15},
                                        {"operator", 4}},
                                       notes::kFrame,
                                       work,
                                       {&rec::ARCHIVO_PACIENTES},
                                       {answers::kList},
                                       "Writes a promissory-note notice into the note on a patient's record"};

}  // namespace

IPS_MODULE(kPatientPromissoryCheck)
