// tariff-table-update-old-D: adds one drug-tariff entry under a given tariff
// code to the company's drug tariff table (TABLA-MEDICAMENTOS), unless the
// table already holds that tariff and drug; an entry on file is never
// changed.  Called once for each entry of a tariff, it copies the drug
// tariffs of one tariff to another.
//
// The routine opens and closes the table itself on every call (the caller may
// hold it open too) and keeps nothing between calls.  A failing file
// operation ends the call with the status in the return code and the first
// 70 characters of the file name in the message; on success both stay as the
// caller set them, so a caller that tests the return code sets it to "00"
// first.  The directory field is read whole, so that a company directory of
// 30 characters names the caller's own file.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct TariffTableUpdateBlock {
  char server[30];       // in: "\\SERVER\SHARE", blank-padded
  char directory[35];    // in: "\" and the company directory, blank-padded, read whole
  char code[2];          // out on a failure: the file status
  char message[70];      // out on a failure: the file name
  char tariff[2];        // in: the target tariff code
  char entry[2544];      // in and out: a drug-tariff record; the routine copies its first 544
                         //   characters and puts the target tariff code in its first two

  TariffTableUpdateBlock();  // blanks, code "00"
  void set_server(std::string_view s);
  void set_directory(std::string_view s);
  void set_tariff(std::string_view s);
  void set_entry(std::string_view s);
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 70); }
};

void TARIFF_TABLE_UPDATE_OLD_D(Request& req, TariffTableUpdateBlock& block);

}  // namespace ips::routines
