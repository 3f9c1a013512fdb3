// patient-prior-invoices-N2: the two period dates of one invoice header.

#include "routines/rips/patient-prior-invoices-n2-period-dates.h"

#include <cstring>

#include "records/archivo-numeracion.h"
#include "records/archivo-usuarios.h"
#include "routines/call-block.h"

namespace ips::routines {

namespace n = rec::numeracion;

// Fetches two dates from an invoice header after a read of the company file, and hands them back
// through the call block. The constructor presets the block, the routine writes the code only when
// a file fails, and failed() then tells the caller whether the dates can be used.
InvoiceDatesBlock::InvoiceDatesBlock() { blank_block(*this); }

// Status "35" gives 3 * 10 + 5 = 35 and counts as failed; "00" and two blanks both give 0 and do
// not.
bool InvoiceDatesBlock::failed() const {
  auto value = [](char c) { return c == ' ' || c == '\0' ? 0 : digit_value(c); };
  return value(code[0]) * 10 + value(code[1]) > 0;
}

void PATIENT_PRIOR_INVOICES_N2(Request& req, InvoiceDatesBlock& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  File usuarios(req, rec::ARCHIVO_USUARIOS, routine_file_name(server, directory, rec::ARCHIVO_USUARIOS.default_name));
  File numeracion(req, rec::ARCHIVO_NUMERACION, routine_file_name(server, directory, rec::ARCHIVO_NUMERACION.default_name));
  const char* label = "NOM-USUAR-ECBL-LNK";
  for (File* f : {&usuarios, &numeracion}) f->routine = true;
  try {
    usuarios.open_input();
    usuarios.next();
    usuarios.close();

    // The label moves on before the open, so a failure in opening the header file is already
    // reported under its own name.
    label = "NOM-NUMER-LNK";
    numeracion.open_input();
    Record& h = numeracion.rec;
    h.clear();
    h.put(n::LLAVE_NUM, std::string_view(b.invoice, sizeof b.invoice));
    // The start only positions the file on the key; the read that follows fills the record h
    // refers to, so both must succeed before the dates are copied.
    if (numeracion.start(0, Relation::Equal) && numeracion.next()) {
      std::memcpy(b.first_date, h.get(n::FECHA_ING).data(), 8);
      std::memcpy(b.second_date, h.get(n::FECHA_RET).data(), 8);
    } else {
      std::memcpy(b.first_date, "00000000", 8);
      std::memcpy(b.second_date, "00000000", 8);
    }
    numeracion.close();
  } catch (const RoutineFailure& failure) {
    b.code[0] = failure.status.str()[0];
    b.code[1] = as_digit(failure.status.str()[1]);
    move_text(b.message, sizeof b.message, label);
  }
}

}  // namespace ips::routines
