// What the parts of rips-service-files-write share: the run of one call
// (its files, the working values of the invoice, the voucher and the line)
// and the small rules and forms of its lines.  The run's steps live by
// concern: the road and the voucher scan (rips-service-files-road.cpp),
// the routing of a line and its lookups (rips-service-files-routing.cpp),
// the consultation, procedure, other-service, emergency and stay lines
// (rips-service-files-lines.cpp) and the drug and supply lines
// (rips-service-files-drugs.cpp).
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "frame/setting_lists.h"
#include "routines/rips/rips-service-files-write.h"
#include "records/archivo-atc.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-droga-rips.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-hospitaliz.h"
#include "records/archivo-incons.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-plano-rips.h"
#include "records/archivo-pos.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/negativo-temporal.h"
#include "records/paciente-temporal.h"
#include "records/regcont.h"
#include "routines/rips/drug-equivalence-lookup.h"
#include "routines/rips/patient-prior-invoices-ca-consult-diagnoses.h"
#include "routines/rips/rips-export.h"
#include "routines/rips/rips-lines.h"

namespace ips::routines::rips_service_files {

namespace fs = rec::factura_servicios;
namespace pa = rec::pacientes;
namespace cu = rec::cups;
namespace ta = rec::tablas;
namespace ma = rec::maesart;
namespace dr = rec::droga_rips;
namespace ho = rec::hospitaliz;
namespace ng = rec::negativo;
namespace pt = rec::paciente_temporal;
namespace nu = rec::numeracion;
namespace us = rec::usuarios;
namespace pr = rec::profesionales;
namespace na = rec::nacimientos;

inline constexpr int kInvoiceKey = 3;  // the voucher's alternate key of its invoice
inline constexpr int kPrescanLines = 20;

inline const Decimal kZero;
inline Decimal cents(long long v) { return Decimal(v, 2); }
inline Decimal whole_part(const Decimal& v) { return v.rescaled(0); }

inline bool is_s(const char* c) { return c[0] == 'S'; }
inline std::string str(const char* p, size_t n) { return std::string(p, n); }

// A company rule's tax number list of the installation: "rips-tax-number-"
// and the rule's letter.
inline std::string tax_setting(char letter) {
  switch (letter) {
    case 'a':
      return Request::setting("rips-tax-number-a", "");
    case 'b':
      return Request::setting("rips-tax-number-b", "");
    case 'c':
      return Request::setting("rips-tax-number-c", "");
    case 'd':
      return Request::setting("rips-tax-number-d", "");
    case 'e':
      return Request::setting("rips-tax-number-e", "");
    case 'f':
      return Request::setting("rips-tax-number-f", "");
    case 'h':
      return Request::setting("rips-tax-number-h", "");
    case 'i':
      return Request::setting("rips-tax-number-i", "");
    case 'j':
      return Request::setting("rips-tax-number-j", "");
    case 'l':
      return Request::setting("rips-tax-number-l", "");
    case 'n':
      return Request::setting("rips-tax-number-n", "");
    case 'q':
      return Request::setting("rips-tax-number-q", "");
    default:
      return "";
  }
}

inline bool begins(std::string_view v, std::string_view p) { return v.substr(0, p.size()) == p; }
inline bool blank_or_nul(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\0') return false;
  return true;
}

// An amount written in a RIPS line: the magnitude at `whole` digit places
// (no leading zeros), "." and two decimals, then "-" for a negative value
// or a blank; all blank for zero.
inline std::string signed_decimal(const Decimal& v, size_t whole) {
  if (v.is_zero()) return std::string(whole + 4, ' ');
  return rips::decimal_blank_when_zero(v, whole) + (v.negative() ? "-" : " ");
}
inline std::string signed_number(const Decimal& v, size_t digits_) {
  if (whole_part(v).is_zero()) return std::string(digits_ + 1, ' ');
  return rips::number_blank_when_zero(v, digits_) + (v.negative() ? "-" : " ");
}

struct ServiceFilesRun {
  Request& req;
  RipsServiceBlock& b;

  // The run's files.
  File numeracion, usuarios, facturas, negativo, regcont, pacientes, articulos, tablas, cups, pos, nacimientos, ciudad,
      enfermedad, profesionales, atc, lote, consul, proced, urgen, medic, servic, hospitaliz, temporal, incons, droga;

  // The call's working values.
  std::string invoice;      // the invoice key (position 7)
  std::string invoice_key;  // the reported invoice key
  std::string mark = "  ";  // the client rule's mark
  std::string letter;       // the reported letter, as the rule converts it
  Decimal company_nit;
  std::string header_payer;  // the header's payer tax number
  std::string header_kind;
  std::string header_auth;

  // Per voucher and line.
  Decimal voucher_total;
  int line = 1;
  int rips_concept = 9;
  bool deducted = false;
  bool line_written = false;
  std::string entry_date, exit_date, exit_state = "1";
  std::string professional_name = std::string(50, ' ');
  long long missing = 0;
  std::string drug_atc = std::string(11, ' ');
  std::string atc_concentration_area;  // what the ATC record area holds for the drug step
  Decimal vat_rate;

  // The AT and AM lines this call appended, scanned at its end.
  std::vector<std::string> at_lines, am_lines;

  // The company rules' answers for the call's company, each asked once in
  // the call (by the rule's letter).
  signed char company_rules[26] = {};  // 0 not asked yet, 1 yes, -1 no

  ServiceFilesRun(Request& r, RipsServiceBlock& block)
      : req(r),
        b(block),
        numeracion(r, rec::ARCHIVO_NUMERACION, data(rec::ARCHIVO_NUMERACION.default_name)),
        usuarios(r, rec::ARCHIVO_USUARIOS, data(rec::ARCHIVO_USUARIOS.default_name)),
        facturas(r, rec::FACTURA_SERVICIOS, data(rec::FACTURA_SERVICIOS.default_name)),
        negativo(r, rec::NEGATIVO_TEMPORAL,
                 rips::work_file_name(str(block.operator_code, 4), "NG", str(block.invoice, 7))),
        regcont(r, rec::REGCONT, control_name()),
        pacientes(r, rec::ARCHIVO_PACIENTES, data(rec::ARCHIVO_PACIENTES.default_name)),
        articulos(r, rec::MAESTRO_ARTICULOS, data(rec::MAESTRO_ARTICULOS.default_name)),
        tablas(r, rec::ARCHIVO_TABLAS, data(rec::ARCHIVO_TABLAS.default_name)),
        cups(r, rec::ARCHIVO_CUPS, shared("\\PROG\\DATOS\\KQ-ARCHCUPS.DAT")),
        pos(r, rec::ARCHIVO_POS, shared("\\PROG\\DATOS\\KQ-FARMA.DAT")),
        nacimientos(r, rec::ARCHIVO_NACIMIENTOS, data(rec::ARCHIVO_NACIMIENTOS.default_name)),
        ciudad(r, rec::ARCHIVO_CIUDAD, shared("\\PROG\\DATOS\\KQ-ARCHCIUD.DAT")),
        enfermedad(r, rec::ARCHIVO_ENFERMEDAD, shared("\\PROG\\DATOS\\KQ-ARCHENF.DAT")),
        profesionales(r, rec::ARCHIVO_PROFESIONALES, data(rec::ARCHIVO_PROFESIONALES.default_name)),
        atc(r, rec::ARCHIVO_ATC, shared("\\PROG\\DATOS\\KQ-MEDATC.DAT")),
        lote(r, rec::ARCHIVO_LOTE_FARM, data(rec::ARCHIVO_LOTE_FARM.default_name)),
        consul(r, rec::ARCHIVO_PLANO_CONSUL, rips::file_name("AC", str(block.remittance, 6))),
        proced(r, rec::ARCHIVO_PLANO_PROCED, rips::file_name("AP", str(block.remittance, 6))),
        urgen(r, rec::ARCHIVO_PLANO_URGEN, rips::file_name("AU", str(block.remittance, 6))),
        medic(r, rec::ARCHIVO_PLANO_MEDIC, rips::file_name("AM", str(block.remittance, 6))),
        servic(r, rec::ARCHIVO_PLANO_SERVIC, rips::file_name("AT", str(block.remittance, 6))),
        hospitaliz(r, rec::ARCHIVO_HOSPITALIZ, work("AH")),
        temporal(r, rec::PACIENTE_TEMPORAL, work("US")),
        incons(r, rec::ARCHIVO_INCONS, work("IN")),
        droga(r, rec::ARCHIVO_DROGA_RIPS, work("AM")) {
    for (File* f : all()) f->routine = true;
    invoice = str(b.invoice, 7);
  }

  NameField data(std::string_view relative) const;
  NameField shared(std::string_view relative) const;
  NameField control_name() const;
  NameField work(std::string_view kind) const;

  std::vector<File*> all();

  std::string label(const std::string& name);

  void open_tolerant(File& f, OpenMode mode);

  // ---- parameters --------------------------------------------------------------

  Decimal services_total() const { return read_signed(b.services_total, 12, 0); }
  void add_to_total(const Decimal& v);
  void add_to_concept(int k, const Decimal& count, const Decimal& value);
  bool company_is(char letter) {
    if (letter < 'a' || letter > 'z') return listed_number(tax_setting(letter), company_nit);
    signed char& known = company_rules[letter - 'a'];
    if (known == 0) known = listed_number(tax_setting(letter), company_nit) ? 1 : -1;
    return known > 0;
  }
  static bool payer_is(const std::string& list, const Decimal& payer) { return listed_number(list, payer); }

  // ---- the voucher in hand ------------------------------------------------------

  Record& v() { return facturas.rec; }
  Record& p() { return pacientes.rec; }
  Record& h() { return numeracion.rec; }
  int voucher_class() { return digit_value(v().get(fs::CL)[0]); }
  std::string code(int n) { return v().str(fs::ART(n)); }
  Decimal value(int n) { return v().num(fs::VLR(n)); }
  Decimal quantity(int n) { return v().num(fs::CANT(n)); }
  Decimal copay() { return v().num(fs::COPAGO_CON_SIGNO); }
  std::string patient() { return v().str(fs::ID_HISTORIA); }

  void finding(std::string_view message, std::string_view reference = {});

  bool read_patient(std::string_view id);

  std::string authorization();

  std::string invoice_field(std::string_view separator) const;
  std::string separator() const { return rips::invoice_separator(str(b.separator, 1)); }

  rips::Line line_head(std::string_view separator, const std::string& id_type);

  std::string voucher_time(const Field& f);

  void minor_as_invoice_patient(std::string& id_type);

  // ---- set-up ---------------------------------------------------------------------

  bool set_up();

  // ---- negative values ------------------------------------------------------------------

  void prescan();

  Decimal take_negative(std::string_view line_code);

  // ---- the run's files ------------------------------------------------------------------

  bool open_run();

  // ---- the voucher scan -----------------------------------------------------------------

  void vouchers();

  bool selected();

  void diagnoses();

  void dates_and_patient();

  static void replace_all_in(Record& r, char from, char to);

  void patient_checks();

  void users_record();

  // ---- routing ---------------------------------------------------------------------------

  void route();

  void service_line();

  std::string procedure_code() { return cups.rec.str(cu::LLAVE); }
  bool procedure_is(std::string_view c) { return procedure_code() == fit(c, 12); }
  bool procedure_begins(std::string_view c) { return begins(procedure_code(), c); }
  bool line_is(std::string_view c) { return code(line) == fit(c, 17); }

  void rules();

  static bool discount_code(int voucher_class, const std::string& c);

  void class_4(const std::string& c, const std::string& group);

  void supply_set_up(std::string_view form);

  void oxygen_drug_set_up();

  // ---- lookups -----------------------------------------------------------------------------

  void procedure_lookup();

  void drug_codes();

  std::string national_code();

  // ---- consultations -----------------------------------------------------------------------

  void consultation_line();

  void professional();

  void external_cause_rules();

  // ---- procedures ---------------------------------------------------------------------------

  void procedure_line();

  void write_procedure(std::string id_type);

  void newborn_check();

  // ---- other services --------------------------------------------------------------------------

  void other_service_line();

  void write_other_service();

  void append_at(const std::string& record);

  // ---- emergency observation -------------------------------------------------------------------

  void emergency_line();

  // ---- the hospital stay -----------------------------------------------------------------------

  void stay_update();

  // ---- drugs ------------------------------------------------------------------------------------

  std::string form_word();
  std::string unit_word();

  void drug_line();

  void drug_checks();

  // ---- end of the invoice -------------------------------------------------------------------

  void drug_read_back();

  void medicine_line();

  void supply_line();

  void close_run();

  void negative_scan();

  // A check of the routine's own, or a called routine, that ends the call.
  struct Stop {
    std::string code;
    std::string message;
  };

  void run();
};

}  // namespace ips::routines::rips_service_files
