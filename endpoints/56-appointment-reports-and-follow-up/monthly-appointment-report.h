// The monthly appointment report's step "4": one request's files and the
// three passes over its work file (ARCHIVO-TEMPORAL-CITAS), which the
// selection fills (monthly-appointment-report.cpp), the clinical pass
// completes (monthly-report-clinical-pass.cpp) and the answer reads back
// (monthly-report-answer.cpp).
#pragma once

#include <string>

#include "frame/frame.h"

namespace ips::monthly_report {

// The files of the step, named and opened in the order the report opens
// them; the work file is the request's own and is removed at its end.
struct Report {
  explicit Report(Request& req);

  Request& req;
  File citas, profesionales, pacientes, facturas, entidades, gr_ser, tablas, terceros, cups, especialidad, unid_serv,
      zonas, temporal;
  // The clinical evolution notes of the start date's year.
  NameField evolution_name;
  std::string start, end;  // the period, items 5 and 7
  char mode;               // the detail mode, item 14: "N", "S" or other
};

// The name of the step's work file, and the step itself.
void report_step(Request& req);
// Completes the rows with the clinical records of the period.
void clinical_pass(Report& r);
// Answers the rows as the list "CITASMES" and closes the files.
void answer_rows(Report& r);

}  // namespace ips::monthly_report
