// patient-appointment-history-NP: a patient's justification of a drug outside
// the benefit plan (ARCHIVO-NOPOS, "\PROG\DATOS\KQ-NOPOS.S17" of the data
// root): of the patient's records, the last in key order (folio, date, the
// rest of the key) dated, as text, on or before the reference date gives the
// diagnosis, the daily dose and the days prescribed; none gives four blanks,
// "0000" and "000".  The company configuration is read first, as every
// routine of the convention does.
//
// Nine parameters by reference: server prefix (30), company directory (35),
// return code (2: "00" when done, else the failing file's status) and
// message (70: the first 70 characters of the failing file's name), the
// patient (15), the reference date (8), then the diagnosis (4), the daily
// dose (4 digits, one decimal) and the days prescribed (3 digits).  A
// failure leaves the three results untouched and closes the files.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct JustificationBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char patient[15];
  char date[8];
  char diagnosis[4];
  char dose[4];
  char days[3];

  JustificationBlock();  // blanks, code "00"
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_patient(std::string_view s) { move_text(patient, sizeof patient, s); }
  void set_date(std::string_view s) { move_text(date, sizeof date, s); }
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 70); }
  std::string found_diagnosis() const { return std::string(diagnosis, 4); }
  Decimal daily_dose() const { return read_unsigned(dose, sizeof dose, 1); }
  Decimal days_prescribed() const { return read_unsigned(days, sizeof days, 0); }
};

void PATIENT_APPOINTMENT_HISTORY_NP(Request& req, JustificationBlock& block);

}  // namespace ips::routines
