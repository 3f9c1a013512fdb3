// patient-prior-invoices-R2: an invoice's patient under five days old.

#include "routines/statutory/patient-prior-invoices-r2-newborn-of-invoice.h"

#include <cstring>

#include "records/archivo-pacientes.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/call-block.h"
#include "routines/statutory/prevention-routine-kit.h"
#include "routines/statutory/statutory-routine-files.h"

namespace ips::routines {

namespace f = rec::factura_servicios;

// Looks up the newborn on an invoice. The patient file's name is derived from the company record
// and that file is opened first, since the callback run by walk_newborn_class_files checks
// patients in it. The callback searches one class file at a time through invoice key 3, and a flag
// outside it carries the find from file to file.
PatientPriorInvoicesR2Block::PatientPriorInvoicesR2Block() { blank_block(*this); }

namespace {

constexpr int kKeyInvoice = 3;

}  // namespace

void PATIENT_PRIOR_INVOICES_R2(Request& req, PatientPriorInvoicesR2Block& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string invoice(b.invoice, 7);
  try {
    File usuarios(req, rec::ARCHIVO_USUARIOS,
                  statutory::company_file(server, directory, rec::ARCHIVO_USUARIOS.default_name));
    usuarios.routine = true;
    usuarios.open_input();
    usuarios.rec.clear();
    usuarios.next();
    usuarios.close();
    // A stored "\DATOS\KQ-ARCHTER.DAT" followed by blanks becomes "\DATOS\KQ-PACIE.DAT".
    std::string patients = replace_text(up_to_blank(usuarios.rec.get(rec::usuarios::ARCHIVO_TERCEROS)), "KQ-ARCHTER.DAT",
                                        "KQ-PACIE.DAT");
    // The name is joined to the server prefix, so it must start with a backslash.
    if (patients.empty() || patients[0] != '\\') patients = std::string("\\") + patients;
    NameField patients_name = statutory::data_file(server, patients);
    File pacientes(req, rec::ARCHIVO_PACIENTES, patients_name);
    pacientes.routine = true;
    pacientes.open_input();
    // Shared by the callback's runs: once set, later class files are not searched, so the first
    // find stands.
    bool found = false;
    prevention::walk_newborn_class_files(
        req, server, directory, kKeyInvoice, f::FACTURA, invoice, b.newborn_age,
        [&](statutory::ClassVouchersOf& vouchers) {
          const Record& v = vouchers.voucher();
          while (!found && vouchers.next()) {
            if (!pacientes.read_by_key(v.get(f::ID_HISTORIA))) continue;
            // "D004" passes; "D005" and an age in another unit do not.
            if (v.get(f::UNID_EDAD_ELAB) != "D" ||
                read_signed(v.data() + f::VLR_EDAD_ELAB.offset, 3, 0).to_int() >= 5)
              continue;
            // Copies unit and number together, which needs the three digits to follow the unit
            // directly in the record.
            std::memcpy(b.newborn_age, v.data() + f::UNID_EDAD_ELAB.offset, 4);
            std::memcpy(b.newborn_id, v.get(f::ID_HISTORIA).data(), 15);
            found = true;
          }
          return true;
        });
    pacientes.close();
  } catch (const RoutineFailure& failure) {
    prevention::fail_block(b.code, b.message, failure);
  }
}

}  // namespace ips::routines
