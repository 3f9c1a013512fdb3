// rips-selection-services: the second step of the RIPS export by invoice
// selection.  It walks the service vouchers of a date range (all payers, or
// one payer's) in the eight class files, checks each voucher, its patient and
// its diagnoses, identifies every line, and writes the AC, AP, AU, AM and AT
// files of the selection, the work files the users and control steps read
// (patients, stays, findings, private-patient invoices, the marks and
// concept totals of the transactions work file) and, on request, the file of
// foreign patients.  Answers the names of the five files ("RUTAS").
//
// Where the system left a value of an earlier voucher or line in place, the
// step starts from blank: a missing invoice header is a blank header with its
// key, a voucher's first findings carry a blank line code, a drug line of an
// option without a code reports none, an article class outside "0" to "3"
// has no VAT.  A class-1 "99"/"XX" voucher reports its total; the private
// invoices add every qualifying line; a failed write of a work file or of
// the extra file is answered.  Negative AT and AP values are written
// without their sign.  The step holds the selection's export locks.
#include "endpoints/48-rips-export-by-invoice-selection/rips-selection-services/run.h"

#include "frame/endpoint.h"
#include "records/archivo-equiv-pos.h"
#include "vouchers/voucher_file.h"

namespace ips::selection_services {

Run::Run(Request& r)
    : req(r),
      start(r.item("start-date")),
      end(r.item("final-date")),
      op(r.item("operator")),
      selection(selection::selection_number(end)),
      rips_number(selection::rips_file_number(end, r.item("country-prefix-1"), r.item("country-prefix-2"))),
      class_7_only(r.item("class-7") == "S"),
      branch_suffix(r.item("branch-suffix") == "S"),
      substitute(r.item("substitute-invoice") == "S"),
      foreign_only(r.item("country-prefix-1") == "S"),
      extra_file(r.item("country-prefix-2") == "S"),
      zero_lines(r.item("zero-value-lines") == "S"),
      balance_filter(r.item("balance-filter") == "S"),
      prior_invoices(r.item("prior-invoices") == "S"),
      group_filter(r.item("group-filter")),
      user_type(r.item("user-type")),
      branch_filter(r.item("branch-filter")),
      prefix_filter(r.item("prefix-filter")),
      payer(text_to_unsigned_whole(r.item("payer"))),
      drug_option(digit_value(r.item("drug-option")[0])),
      company_nit(r.company().num(rec::usuarios::NIT)),
      special_1(listed_number(Request::setting("special-provider-nit-1", ""), company_nit)),
      special_2(listed_number(Request::setting("special-provider-nit-2", ""), company_nit)),
      special_3(listed_number(Request::setting("special-provider-nit-3", ""), company_nit)),
      special_4(listed_number(Request::setting("special-provider-nit-4", ""), company_nit)),
      purpose_01(listed_number(Request::setting("purpose-01-companies", ""), company_nit)),
      cause_unchanged(listed_number(Request::setting("cause-unchanged-companies", ""), company_nit)),
      letter_rule(selection::letter_company(r)),
      provider(selection::provider_code(r, r.item("branch-suffix"))),
      lock(r, selection, rips_number),
      consul(r, rec::ARCHIVO_PLANO_CONSUL, selection::rips_file("AC", rips_number)),
      proced(r, rec::ARCHIVO_PLANO_PROCED, selection::rips_file("AP", rips_number)),
      urgen(r, rec::ARCHIVO_PLANO_URGEN, selection::rips_file("AU", rips_number)),
      medic(r, rec::ARCHIVO_PLANO_MEDIC, selection::rips_file("AM", rips_number)),
      servic(r, rec::ARCHIVO_PLANO_SERVIC, selection::rips_file("AT", rips_number)),
      hospitaliz(r, rec::SELECTION_HOSPITALIZ, selection::operator_work_file(op, "AH", selection)),
      usuarios(r, rec::SELECTION_PACIENTE_TEMPORAL, selection::operator_work_file(op, "US", selection)),
      incons(r, rec::SELECTION_INCONS, selection::operator_work_file(op, "IN", selection)),
      drogas(r, rec::SELECTION_DROGA_RIPS, selection::operator_work_file(op, "AM", selection)),
      particular(r, rec::ARCHIVO_PARTICULAR_TEMP, selection::work_file("PA", selection)),
      trans(r, rec::SELECTION_TRANS_TEMP, selection::work_file("AF", selection)),
      extra(r, rec::ARCHIVO_PLANO_RIP_EXTRA,
            joined_work_file_name(Request::temp_folder(), {"RIP165RIPS", selection, "NI", provider}, ".DAT", 50)),
      numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
      pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
      articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
      cups(r, rec::ARCHIVO_CUPS, r.data_name(rec::ARCHIVO_CUPS.default_name)),
      tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)),
      pos(r, rec::ARCHIVO_POS, r.data_name(rec::ARCHIVO_POS.default_name)),
      nacimientos(r, rec::ARCHIVO_NACIMIENTOS, r.company_name(rec::ARCHIVO_NACIMIENTOS.default_name)),
      ciudad(r, rec::ARCHIVO_CIUDAD, r.data_name(rec::ARCHIVO_CIUDAD.default_name)),
      enfermedad(r, rec::ARCHIVO_ENFERMEDAD, r.data_name(rec::ARCHIVO_ENFERMEDAD.default_name)),
      atc(r, rec::ARCHIVO_ATC, r.data_name(rec::ARCHIVO_ATC.default_name)),
      lotes(r, rec::ARCHIVO_LOTE_FARM, r.company_name(rec::ARCHIVO_LOTE_FARM.default_name)),
      control(rec::REGCONT) {
  const std::pair<File*, const char*> details[] = {
      {&consul, "rips-selection-servicesCONSU"}, {&proced, "rips-selection-servicesPROC"},
      {&urgen, "rips-selection-servicesURG"},    {&medic, "rips-selection-servicesMED"},
      {&servic, "rips-selection-servicesSERV"},  {&hospitaliz, "rips-selection-servicesHOSP"},
      {&usuarios, "rips-selection-servicesTEMP"}, {&numeracion, "NUMER"},
      {&pacientes, "PACIENTE"},                  {&articulos, "ARTICULOS"},
      {&cups, "CUPS"}};
  for (const auto& [f, detail] : details) f->error_detail = detail;
  control.clear();
}

void Run::open_files() {
  File* rips_files[] = {&consul, &proced, &urgen, &medic, &servic};
  File* work_files[] = {&hospitaliz, &usuarios, &incons, &drogas, &particular};
  for (File* f : rips_files) f->open_output();
  for (File* f : work_files) f->open_output();
  extra.open_output();
  for (File* f : rips_files) f->close();
  for (File* f : work_files) f->close();
  for (File* f : rips_files) f->open_extend();
  for (File* f : work_files) f->open_io();
  trans_open = trans.try_open(OpenMode::InputOutput).str()[0] == '0';
  {
    File regcont(req, rec::REGCONT, req.company_name(rec::REGCONT.default_name));
    if (regcont.try_open(OpenMode::Input).str()[0] == '0') {
      if (regcont.next()) control = regcont.rec;
      regcont.close();
    }
  }
  pacientes.open_input();
  articulos.open_input();
  cups.open_input();
  for (QuietFile* q : {&tablas, &pos, &nacimientos, &ciudad, &enfermedad, &atc, &lotes}) q->open_input();
}

void Run::run() {
  open_files();
  bool positioned = false;
  for (char digit = '0'; digit <= '7'; ++digit) pass(digit, positioned);
  returned_drug_pass();
  for (File* f : {&consul, &proced, &urgen, &medic, &servic, &hospitaliz, &usuarios, &incons, &particular, &extra})
    f->close();
  if (trans_open) trans.close();
  pacientes.close();
  articulos.close();
  cups.close();
  auto name = [&](const char* code) { return "\"" + selection::short_name(code, rips_number) + "\""; };
  req.line("{\"RUTAS\":[" + name("AC") + "," + name("AP") + "," + name("AU") + "," + name("AM") + "," + name("AT") +
           "]}");
  req.end_list();
}

// One voucher pass: the class file positioned on the date (every payer) or
// on the payer, read to the pass's end.
void Run::pass(char digit, bool& positioned) {
  File facturas(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, digit));
  facturas.error_detail = "FACTURA";
  facturas.open_input();
  Record& r = facturas.rec;
  r.clear();
  const bool every_payer = payer == Decimal::whole(99);
  bool found;
  if (every_payer) {
    r.put(fs::FECHA, start);
    found = facturas.start(2, Relation::GreaterEqual);
  } else {
    r.set(fs::NIT, payer);
    found = facturas.start(4, Relation::Equal);
  }
  if (!found) {
    if (!positioned && digit == '7') req.fail("KQ-2", "08", kIdentifier);
    return;
  }
  positioned = true;
  vp = &r;
  numeracion.open_input();
  numeracion.close();
  while (facturas.next()) {
    line_mark = '0';
    numeracion.open_input();
    if (!numeracion.read_by_key(r.get(fs::FACTURA))) {
      h().initialize();
      h().put(nu::LLAVE_NUM, r.get(fs::FACTURA));
    }
    numeracion.close();
    if (balance_filter) {
      Decimal first, second;
      for (int i = 1; i <= nu::kMonths; ++i) first = kept_in(first + h().num(nu::VLR_FACT(i)), 11, 0);
      for (int i = 1; i <= 36; ++i) second = kept_in(second + h().num(nu::VLR_ABON(i)), 11, 0);
      if (first + second - h().num(nu::COPAGOS_NUM) < Decimal::whole(1)) continue;
    }
    // The line invoice key, then the pass-end tests.
    const std::string own = r.str(fs::FACTURA);
    line_key = (own[0] != 'E' && own[0] != 'C' && h().num(nu::FACTCAPIT_NRO) > Decimal() && substitute)
                   ? h().str(nu::FACTCAPIT_NUM)
                   : own;
    if (every_payer ? r.get(fs::FECHA) > std::string_view(end) : !(r.num(fs::NIT) == payer)) return;
    voucher_stage();
  }
}

void Run::voucher_stage() {
  Record& r = v();
  if (r.get(fs::FECHA) < std::string_view(start) || r.get(fs::FECHA) > std::string_view(end)) return;
  if (r.get(fs::FINALID_ESTAD) == "11") r.put(fs::FINALID_ESTAD, "10");
  if (class_7_only && voucher_class() != 7) return;
  if (!pacientes.read_by_key(r.get(fs::ID_HISTORIA))) {
    p().initialize();
    p().put(pa::COD, r.get(fs::ID_HISTORIA));
  }
  if (user_type != "*" && user_type != p().get(pa::TIPO)) return;
  if (foreign_only && !selection::foreign_patient(p().get(pa::TIPO_ID), p().get(pa::PAIS_ORIG))) return;
  if (branch_filter != "**" && branch_filter != r.get(fs::LLAVE).substr(0, 2)) return;
  if (group_filter != "**" && group_filter != r.get(fs::UNSERV)) return;
  if (prefix_filter != "*" && prefix_filter != r.get(fs::PREFIJO)) return;
  cups.rec.clear();  // a voucher's first findings carry no line code of another voucher
  if (prior_invoices && !prior_invoice_step()) return;
  diagnosis_lookup();
  age_check();
  voucher_total = Decimal(0, 2);
  for (int n = 1; n <= fs::kItemLines; ++n) voucher_total = kept_in(voucher_total + value(n), 14, 2);
  if (voucher_total.is_zero()) return;
  const char type = r.get(fs::TIP_DIAG_ESTAD)[0];
  if (type == 'I') r.put(fs::TIP_DIAG_ESTAD, "1");
  if (type == 'N') r.put(fs::TIP_DIAG_ESTAD, "2");
  if (type == 'R') r.put(fs::TIP_DIAG_ESTAD, "3");
  const std::string_view seen = r.get(fs::FECHA_ING_ESTAD);
  if (seen.find_first_of("/?") != std::string_view::npos) r.put(fs::FECHA_ING_ESTAD, r.get(fs::FECHA));
  if (read_unsigned(r.get(fs::FECHA_ING_ESTAD).data() + 4, 2, 0).is_zero())
    r.put(fs::FECHA_ING_ESTAD, r.get(fs::FECHA));
  attention = r.str(fs::FECHA_ING_ESTAD);
  if (read_unsigned(r.get(fs::FECHA_SAL_ESTAD).data() + 4, 2, 0).is_zero())
    r.put(fs::FECHA_SAL_ESTAD, r.get(fs::PREFIJO) == "P" ? h().get(nu::FECHA_RET) : "00000000");
  exit_date = r.str(fs::FECHA_SAL_ESTAD);
  std::string bytes(r.bytes());
  for (char& c : bytes)
    if (c == ',') c = ' ';
  r.assign(bytes);
  exit_status = r.get(fs::ESTAD_SAL_ESTAD) == "2" ? "2" : "1";
  patient_checks();
  users_record();
  if (voucher_class() == 1) {
    line = 1;
    procedure_identification();
    const std::string first = group(1);
    if (first == "99" || first == "XX") {
      service_concept = 9;
      other_service_line();
    } else {
      service_concept = 4;
      procedure_line();
      stay_update();
    }
    routed = true;
    line_mark = '1';
    transactions_update(true);
    return;
  }
  for (line = 1; line <= fs::kItemLines; ++line) classify();
}

namespace {

void work(Request& req) {
  Run run(req);
  run.run();
}

const Endpoint kRipsSelectionServices{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"start-date", 8, true}, {"final-date", 8}, {"class-7", 1},
     {"group-filter", 2}, {"branch-suffix", 1}, {"payer", 10, true}, {"operator", 4}, {"user-type", 1},
     {"branch-filter", 2}, {"substitute-invoice", 1}, {"country-prefix-1", 1}, {"country-prefix-2", 1},
     {"drug-option", 1, true}, {"zero-value-lines", 1}, {"prefix-filter", 1}, {"balance-filter", 1},
     {"prior-invoices", 1}},
    frames::current({.missing = missing::kq2_identified(missing::kUsers),
                     .company_record = true,
                     .company_detail = "rips-selection-services-USU"}),
    work,
    {&rec::ARCHIVO_PLANO_CONSUL, &rec::ARCHIVO_PLANO_PROCED, &rec::ARCHIVO_PLANO_URGEN, &rec::ARCHIVO_PLANO_MEDIC,
     &rec::ARCHIVO_PLANO_SERVIC, &rec::SELECTION_HOSPITALIZ, &rec::SELECTION_PACIENTE_TEMPORAL,
     &rec::SELECTION_INCONS, &rec::SELECTION_DROGA_RIPS, &rec::ARCHIVO_PARTICULAR_TEMP, &rec::SELECTION_TRANS_TEMP,
     &rec::ARCHIVO_PLANO_RIP_EXTRA, &rec::REGCONT, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_NUMERACION,
     &rec::ARCHIVO_PACIENTES, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_POS,
     &rec::ARCHIVO_NACIMIENTOS, &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_ENFERMEDAD, &rec::ARCHIVO_ATC,
     &rec::ARCHIVO_LOTE_FARM, &rec::ARCHIVO_USUARIOS, &rec::ARCHIVO_EQUIV_POS},
    {answers::kList},
    "Writes the RIPS service files of an invoice selection, with their checks"};

}  // namespace
}  // namespace ips::selection_services

IPS_MODULE(ips::selection_services::kRipsSelectionServices)
