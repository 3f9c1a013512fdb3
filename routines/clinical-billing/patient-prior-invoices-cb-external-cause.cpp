// patient-prior-invoices-CB: the external cause of a consultation from the patient's clinical history.

#include "routines/clinical-billing/patient-prior-invoices-cb-external-cause.h"

#include <cstring>
#include <memory>

#include "records/archivo-usuarios.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "routines/call-block.h"

namespace ips::routines {

namespace f = rec::factura_servicios;
namespace h = rec::historia_clinica;

PatientPriorInvoicesBlock::PatientPriorInvoicesBlock() {
  blank_block(*this);
  std::memcpy(cause, "00", 2);
}

namespace {

constexpr int kKeyPatient = 5;  // the voucher's alternate key of the patient identification

// The server prefix, then the company directory (a path piece: folders
// between backslashes, nothing that leaves the server's share) in place of
// the first 35 blanks.
NameField company_part(const PatientPriorInvoicesBlock& b) {
  NameField n(100, std::string_view(b.server, sizeof b.server));
  n.append_path_item(std::string_view(b.directory, sizeof b.directory));
  return n;
}

NameField data_name(const PatientPriorInvoicesBlock& b, std::string_view relative) {
  NameField n(100, std::string_view(b.server, sizeof b.server));
  n.append(relative);
  return n;
}

// Voucher file d: the server and directory up to their first blank,
// "\CONTROL\KQ-FACSA-", the digit and ".DAT".
NameField voucher_name(const PatientPriorInvoicesBlock& b, int d) {
  NameField joined = company_part(b);
  NameField n(100, std::string(up_to_blank(joined.field())) + "\\CONTROL\\KQ-FACSA-" + char('0' + d) + ".DAT");
  if (joined.refused()) n.refuse();
  return n;
}

}  // namespace

void PATIENT_PRIOR_INVOICES_CB(Request& req, PatientPriorInvoicesBlock& b) {
  const std::string invoice(b.invoice, sizeof b.invoice);
  const std::string patient(b.patient, sizeof b.patient);
  const std::string year(b.year, sizeof b.year);
  // The evolution file of the year: the relative name's slot takes the
  // year's last two characters (the server's own text is never touched).
  std::string evolutions = replace_text("\\PROG\\DATOS\\KQ-HCEVOX1.S17", "X1", year.substr(2, 2));

  NameField company = company_part(b);
  NameField company_file = company;
  company_file.append(rec::ARCHIVO_USUARIOS.default_name);
  File usuarios(req, rec::ARCHIVO_USUARIOS, company_file);
  File historias(req, rec::HISTORIA_CLINICA, data_name(b, "\\PROG\\DATOS\\KQ-HCAPER.S17"));
  File evoluciones(req, rec::EVOLUCION_HISTORIA, data_name(b, evolutions));
  std::unique_ptr<File> facturas;
  for (File* x : {&usuarios, &historias, &evoluciones}) x->routine = true;

  try {
    usuarios.open_input();
    usuarios.rec.clear();
    usuarios.next();
    usuarios.close();

    std::memcpy(b.cause, "00", 2);
    bool found = false;
    evoluciones.open_input();
    historias.open_input();

    Record& hc = historias.rec;
    hc.clear();
    hc.put(h::ID_PACIENTE, patient);
    if (historias.start(0, Relation::Equal, 15)) {
      while (historias.next() && hc.get(h::ID_PACIENTE) == patient) {
        if (hc.get(h::DATE).substr(0, 4) != year || hc.get(h::ACCOUNT) != invoice) continue;
        if (hc.whole(h::EXTERNAL_CAUSE) != 0) {
          std::memcpy(b.cause, hc.get(h::EXTERNAL_CAUSE).data(), 2);
          found = true;
        }
      }
    }

    for (int d = 0; d <= 7; ++d) {
      facturas = std::make_unique<File>(req, rec::FACTURA_SERVICIOS, voucher_name(b, d));
      facturas->routine = true;
      facturas->open_io();
      Record& v = facturas->rec;
      v.clear();
      v.put(f::ID_HISTORIA, patient);
      bool done = false;
      if (facturas->start(kKeyPatient, Relation::Equal)) {
        while (facturas->next()) {
          if (v.get(f::ID_HISTORIA) != patient || v.get(f::FACTURA) != invoice) continue;
          int cl = digit_value(v.get(f::CL)[0]);
          if (cl != 5 && cl != 7) continue;
          v.put(f::CAUSA_ESTAD, std::string_view(b.cause, 2));
          if (found) facturas->rewrite_must();
          done = true;
          break;
        }
      }
      facturas->close();
      facturas.reset();
      if (done) break;
    }
    evoluciones.close();
    historias.close();
  } catch (const RoutineFailure& failure) {
    // The files still open are closed as the File objects end.
    std::memcpy(b.code, failure.status.str().data(), 2);
    b.code[1] = as_digit(b.code[1]);
    std::string text;
    if (failure.name == usuarios.name.field()) {
      text = "NOM-USUAR-ECBL-LNK";
    } else if (failure.name == historias.name.field() || failure.name == evoluciones.name.field()) {
      text = failure.name.substr(0, 70);
    } else {
      text = "NOM-SALUD";
    }
    move_text(b.message, sizeof b.message, text);
  }
}

}  // namespace ips::routines
