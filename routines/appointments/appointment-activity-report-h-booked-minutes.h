// appointment-activity-report-H: the minutes that a professional's agenda
// books in a period, stored in the activity report's hour grid
// (TEMPORAL-HORAS).  The professional's appointments of the period in the
// agenda file of the company's slot, in date and time order, leaving out
// those of the reserved operator (activity-report-reserved-operator) and the
// cancelled ones ("C"): the first adds nothing, the first of each later day
// 20 minutes, every other the minutes since the one before it, a gap below
// 0 or above 20 counting 20.  The sum is written (or rewritten) under the
// professional in the grid.
//
// Ten parameters by reference: server prefix (30), company directory (35,
// not used), return code (2, "00" on entry; a file's status after its
// failure) and message (70, the first 70 characters of the failing file's
// name), the grid's full name (here 100 characters: the report's own name
// with its request-unique part), the professional (10 digits), the first and
// last dates (8 each), the minutes (8 digits, out) and the agenda slot
// (signed 2 digits).
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"
#include "vocabulary/fixed.h"

namespace ips::routines {

// The agenda file of a company's slot: the server prefix (trailing blanks
// cut), then "\PROG\DATOS\KQ-AGEND00.S19" for a slot of 14 or less (blank,
// negative) or of 90 to 99, else the slot's own "\PROG\DATOS\KQ-AGENDnn.S19".
NameField agenda_slot_file_name(std::string_view server_prefix, long long slot);

struct BookedMinutesBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char grid[100];
  char professional[10];
  char first_date[8];
  char last_date[8];
  char minutes[8];
  char slot[2];

  BookedMinutesBlock();  // blanks, code "00", minutes zero
  long long minutes_value() const { return read_unsigned(minutes, sizeof minutes, 0).to_int(); }
};

void APPOINTMENT_ACTIVITY_REPORT_H(Request& req, BookedMinutesBlock& block);

}  // namespace ips::routines
