// patient-appointment-history-R, -RR and -RS: the care dates of one patient
// that the quality-indicator file measures.
//
//   -R   the patient's last appointment with a professional on a date, in the
//        appointment book of a year (KQ-AGENDyy.S19; years 0 to 14 and 90 to
//        99 the shared KQ-AGEND00.S19): its request date, its assigned date
//        and its date at 297.
//   -RR  the patient's last priority-2 triage entered on a date (KQ-TRIAG.S17):
//        its attention date and time and the clinical-history folio it
//        recorded (left as passed when none qualifies).
//   -RS  the patient's first clinical-history folio dated on a date, from a
//        given folio on (KQ-HCAPER.S17; a folio number of zero searches every
//        folio of the patient): its date and time.
//
// Each block begins with the server prefix (30), the company directory (35),
// the return code (2) and the message (70), written only on failure (the
// caller presets "00" and blanks).  The outputs start at zeros.  A file
// failure sets the status (second character made a digit) and
// "NOM-USUAR-ECBL-LNK" for the company file or the first 70 characters of
// the data file's name; every file is closed.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct PatientAppointmentHistoryRBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char patient[15];
  char professional[10];
  char date[8];
  char requested[8];
  char assigned[8];
  char third[8];
  char year[2];

  PatientAppointmentHistoryRBlock();  // blanks, code "00"
};

struct PatientAppointmentHistoryRrBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char patient[15];
  char entry_date[8];
  char attention_date[8];
  char attention_time[4];
  char folio[8];

  PatientAppointmentHistoryRrBlock();  // blanks, code "00", folio "  000000"
};

struct PatientAppointmentHistoryRsBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char patient[15];
  char folio[8];
  char date[8];
  char folio_date[8];
  char folio_time[4];

  PatientAppointmentHistoryRsBlock();  // blanks, code "00"
};

void PATIENT_APPOINTMENT_HISTORY_R(Request& req, PatientAppointmentHistoryRBlock& block);
void PATIENT_APPOINTMENT_HISTORY_RR(Request& req, PatientAppointmentHistoryRrBlock& block);
void PATIENT_APPOINTMENT_HISTORY_RS(Request& req, PatientAppointmentHistoryRsBlock& block);

// The appointment book of a two-digit year, relative to the data root.
std::string appointment_book_of(std::string_view year);

}  // namespace ips::routines
