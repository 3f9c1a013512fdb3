// drug-equivalence-lookup: the equivalent code of a drug in the benefit-plan
// equivalences of the shared tables (ARCHIVO-EQUIV-POS), the equivalent of
// the drug's first pair (the lowest equivalent code): a drug without a pair
// leaves the equivalent as the caller set it.  The RIPS exports call it for
// the drug lines they report; the endpoint of the same name answers it to
// the front end.
//
// Six parameters by reference: server prefix (30), company directory (35,
// not read), return code (2) and message (70), written only on a file
// failure (the status, and the first 70 characters of the file's name; the
// routine never writes "00" there), the drug code (11) and the equivalent
// code (11, out, written only when a pair is found).  The file is the server
// prefix followed by "\PROG\DATOS\KQ-EQUIVPOS.DAT"; it is opened, read and
// closed on every call, and closed on every road.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct DrugEquivalenceBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char drug[11];
  char equivalent[11];

  DrugEquivalenceBlock();  // blanks, code "00"
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_drug(std::string_view s) { move_text(drug, sizeof drug, s); }
  std::string return_code() const { return std::string(code, 2); }
  std::string message_text() const { return std::string(message, sizeof message); }
  std::string equivalent_code() const { return std::string(equivalent, sizeof equivalent); }
};

void DRUG_EQUIVALENCE_LOOKUP(Request& req, DrugEquivalenceBlock& block);

}  // namespace ips::routines
