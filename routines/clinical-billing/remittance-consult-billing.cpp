// remittance-consult-billing: an invoice's consultation vouchers completed from the clinical records before its RIPS lines.

#include "routines/clinical-billing/remittance-consult-billing.h"

#include <cstring>

#include "records/archivo-cups.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/call-block.h"
#include "routines/clinical-billing/dental-consult-billing.h"
#include "routines/clinical-billing/history-consult-billing.h"
#include "routines/billing/invoice-voucher-steps.h"

namespace ips::routines {

namespace f = rec::factura_servicios;

ConsultBillingBlock::ConsultBillingBlock() {
  blank_block(*this);
}

namespace {

bool listed(std::string_view v, std::initializer_list<std::string_view> list) {
  for (std::string_view x : list)
    if (v == x) return true;
  return false;
}

// A dental voucher: a dental specialty, or a dental consultation code.
bool dental(const Record& v) {
  // The specialty alone decides, whatever the procedure; the consultation codes are compared just
  // for vouchers of other specialties.
  if (listed(v.get(f::ESPEC_ELAB), {"250", "460", "461", "462", "463", "464", "510"})) return true;
  const std::string c = v.str(f::ART(1));
  // The code must stand alone in its field: "890203" followed by 11 blanks matches, while the same
  // six digits with anything after them do not.
  return c.substr(6) == std::string(11, ' ') &&
         listed(c.substr(0, 6), {"890203", "890303", "890304", "890403", "890404", "890703", "890704"});
}

}  // namespace

// Walks the invoice's vouchers through a read-only handle and passes on just the key of each; the
// billing routine called for it does the rewriting. The first failure ends the walk, and vouchers
// completed before it stay completed.
void REMITTANCE_CONSULT_BILLING(Request& req, ConsultBillingBlock& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string invoice(b.invoice, sizeof b.invoice);
  File usuarios(req, rec::ARCHIVO_USUARIOS, routine_file_name(server, directory, rec::ARCHIVO_USUARIOS.default_name));
  File facturas(req, rec::FACTURA_SERVICIOS, routine_file_name(server, directory, rec::FACTURA_SERVICIOS.default_name));
  // The procedure catalogue hangs directly under the server, without the company directory; the
  // server's padding is cut so that the path follows it at once.
  NameField cups_name(100, rtrim(server));
  cups_name.append("\\PROG\\DATOS\\KQ-ARCHCUPS.DAT");
  File cups(req, rec::ARCHIVO_CUPS, cups_name);
  for (File* x : {&usuarios, &facturas, &cups}) x->routine = true;
  try {
    read_company_for_failures(usuarios);
    facturas.open_input();
    cups.open_input();
    Record& v = facturas.rec;
    if (start_at_invoice(facturas, invoice)) {
      // Stops at the first voucher of another invoice, so it relies on an invoice's vouchers being
      // adjacent in the order read.
      while (facturas.next() && v.get(f::FACTURA) == invoice) {
        const std::string first = v.str(f::ART(1));
        // Lines starting with "S" and class 1 vouchers go on without a catalogue lookup.
        if (first[0] != 'S' && digit_value(v.get(f::CL)[0]) != 1) {
          const bool found = cups.read_by_key(first.substr(0, 12));
          // A procedure missing from the catalogue is still processed; it takes a record marked
          // "N" to skip the voucher.
          if (found && cups.rec.get(rec::cups::DIAGN) == "N") continue;
        }
        const std::string key(v.get(f::LLAVE));
        if (dental(v)) {
          DentalConsultBillingBlock d;
          d.set_server(server);
          d.set_directory(directory);
          d.set_voucher_key(key);
          DENTAL_CONSULT_BILLING(req, d, DentalBuild::Remittance);
          // The code is compared as a number: "00" lets the loop go on, while "01" stops it. The
          // break, rather than a return, leads to the closes below.
          if (text_to_number(d.return_code()) > Decimal()) {
            std::memcpy(b.code, d.code, 2);
            move_text(b.message, sizeof b.message, "dental-consult-billing");
            break;
          }
        } else {
          HistoryConsultBillingBlock h;
          h.set_server(server);
          h.set_directory(directory);
          h.set_voucher_key(key);
          HISTORY_CONSULT_BILLING(req, h, HistoryBuild::Remittance);
          if (text_to_number(h.return_code()) > Decimal()) {
            std::memcpy(b.code, h.code, 2);
            // Copies the full 70 bytes unchanged, so the history block's message must be at least
            // as long as this one.
            std::memcpy(b.message, h.message, sizeof b.message);
            break;
          }
        }
      }
    }
    facturas.close();
    cups.close();
  } catch (const RoutineFailure& failure) {
    std::memcpy(b.code, failure.status.str().data(), 2);
    // The failing file is recognised by its name; a failure of neither the users file nor the
    // catalogue gets the voucher file's label.
    const char* text = failure.name == usuarios.name.field() ? "NOM-USUAR-ECBL-LNK"
                       : failure.name == cups.name.field()   ? "NOM-CUPS-ECBL-LNK"
                                                             : "NOM-SALUD";
    move_text(b.message, sizeof b.message, text);
  }
}

}  // namespace ips::routines
