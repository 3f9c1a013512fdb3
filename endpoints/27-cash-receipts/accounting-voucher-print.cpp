// accounting-voucher-print: the print data of one accounting voucher, chosen
// by lot and number in the journal of the request's folder: every journal
// line with its account name, its third party, the patient behind the
// receivable document it concerns (through the service voucher or the
// invoice header), the running debit, credit and cash totals and the
// company's city, one JSON object a line under "IMPRESION".  It only reads.
#include <string>

#include "frame/endpoint.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"

namespace {
using namespace ips;
namespace mv = rec::movimiento_diario;
namespace te = rec::terceros;

constexpr const char* kIdentifier = "accounting-voucher-print";

// ---- edits ----

// Twelve whole positions (leading zeros blank, the units digit too), the
// point and two decimals, no sign; zero is 15 blanks.
std::string amount_edit(const Decimal& v) { return edited_amount(v, 12); }
// The same and "-" for a negative amount, a blank otherwise.
std::string signed_amount_edit(const Decimal& v) { return amount_edit(v) + (v.negative() ? "-" : " "); }
// A running total keeps 12 whole digits and 2 decimals.
Decimal add(const Decimal& total, const Decimal& amount) { return kept_in(total + amount, 14, 2); }

// ---- the answer line ----

// The values of one answer line, each at its width.
struct PrintLine {
  std::string nit_ter, fecha, refer, otro, tipo_comp, id_pac, descrip_ter, direcc, tel_ter, detalle, oper,
      nombre_paci, apellido_paci, telefono_paci, neto, nombre_mae, docum, cuenta, total_db, total_cr, nombre_ciu;
};

// The line in the form of the print page: every "*" a double quote, every
// NUL a blank; `end` is "," for a journal line and a blank for the closing
// object.
std::string print_text(const PrintLine& p, char end) {
  std::string t;
  auto value = [&](std::string_view key, std::string_view v, size_t width, bool space = false) {
    t += t.empty() ? "{*" : "*,*";
    t += std::string(key) + (space ? "*: *" : "*:*") + fit(v, width);
  };
  value("NIT_TER", p.nit_ter, 10);
  value("FECHA_MOV", p.fecha, 6);
  value("REFER_MOV", p.refer, 6);
  value("OTRO_MOV", p.otro, 20);
  value("TIPO_COMP", p.tipo_comp, 17);
  value("ID_PAC", p.id_pac, 10);
  value("DESCRIP_TER", p.descrip_ter, 50, true);
  value("DIRECC_PACI", p.direcc, 30, true);
  value("TEL_TER", p.tel_ter, 12);
  value("DETALLE_MOV", p.detalle, 50);
  value("OPER_MOV", p.oper, 4);
  value("NOMBRE_PACI", p.nombre_paci, 24);
  value("APELLIDO_PACI", p.apellido_paci, 30);
  value("TELEFONO_PACI", p.telefono_paci, 12);
  value("NETO", p.neto, 15);
  value("NOMBRE_MAE", p.nombre_mae, 30);
  value("DOCUM_MOV", p.docum, 7);
  value("CUENTA_MOV", p.cuenta, 11);
  value("TOTAL_DB", p.total_db, 16);
  value("TOTAL_CR", p.total_cr, 16);
  value("NOMBRE_CIU", p.nombre_ciu, 20);
  t += "*}";
  t += end;
  replace_all(t, '\0', ' ');
  return t;
}

// ---- receivable lines ----

// The three account prefixes of the receivable lines by company class; the
// classes outside the table take the request's three.  A blank prefix marks
// no line.
struct Prefixes {
  std::string p[3];
  bool match(std::string_view account) const {
    for (const std::string& x : p)
      if (!is_blank(x) && account.substr(0, 4) == x) return true;
    return false;
  }
};

std::string request_prefix(const Request& req, const char* name) {
  std::string v(req.item(name));
  for (char c : v)
    if (c != ' ' && c != '\0') return v;
  return "    ";
}

Prefixes receivable_prefixes(const Request& req, char company_class) {
  const std::string own = request_prefix(req, "prefix-3");
  switch (company_class) {
    case '1':
    case '3': return {{"1305", "1306", "2815"}};
    case '2': return {{"1615", "2815", own}};
    case '4': return {{"1409", "2905", own}};
    case '5': return {{"1301", "1301", "2815"}};
    case '6': return {{"1319", "2407", own}};
    default: return {{request_prefix(req, "prefix-1"), request_prefix(req, "prefix-2"), own}};
  }
}

// The print label of a voucher class; none for classes 6, 8 and 9.
const char* class_label(char digit) {
  switch (digit) {
    case '0': return "COMP FARMACIA";
    case '1': return "COMP CIRUGIA";
    case '2': return "COMP LABORATORIO";
    case '3': return "COMP IMAGENOLOGIA";
    case '4': return "COMP OTROS SERVIC";
    case '5': return "COMP CONSULTA";
    case '7': return "COMP P Y P";
    default: return nullptr;
  }
}

// The patient shown on the lines: the one of the latest receivable line.
struct Patient {
  std::string id = std::string(15, ' ');
  std::string names = std::string(54, ' ');  // surnames (30) and given names (24)
  std::string telephone = std::string(10, ' ');
  bool voucher_missing = false;  // the names hold the document of a missing voucher
};

// The files the lines are looked up in.
struct Lookups {
  File terceros, maestros, numeracion, pacientes;
  explicit Lookups(Request& req, NameField chart)
      : terceros(req, rec::ARCHIVO_TERCEROS, req.company_name(rec::ARCHIVO_TERCEROS.default_name)),
        maestros(req, rec::ARCHIVO_MAESTROS, chart),
        numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        pacientes(req, rec::ARCHIVO_PACIENTES, req.company_name(rec::ARCHIVO_PACIENTES.default_name)) {}
};

// The patient step: the patient of `p.id` read into `p`; a blank
// identification (no receivable line yet) shows the third party's name.
void patient_step(Lookups& f, Patient& p, std::string_view third_party_name) {
  if (p.id == std::string(15, '0')) {
    if (!p.voucher_missing) p.names = std::string(54, ' ');
    p.telephone = std::string(10, ' ');
  } else if (f.pacientes.read_by_key(p.id)) {
    p.names = f.pacientes.rec.str(rec::pacientes::NOMBRE);
    p.telephone = f.pacientes.rec.str(rec::pacientes::TELEFONO);
  } else {
    p.names = fit(p.id, 54);
    p.telephone = std::string(10, ' ');
  }
  if (is_blank(p.id)) p.names = fit(third_party_name, 50) + "    ";
}

// OTRO_MOV: the line's other data with the posting date, the four
// characters after it, the document prefix, the three characters at 192 and
// the branch each put in place of the first run of blanks as wide as it.
std::string other_data(const Record& m) {
  NameField other(20, m.get(mv::OTROS));
  for (const Field& piece : {mv::FECHA_2201, mv::TEXTO_2207, mv::PREFIJO_DOC, mv::TEXTO_192_3, mv::SUCURSAL})
    other.append(m.get(piece));
  return other.field();
}

bool all_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

void work(Request& req) {
  Decimal debit = Decimal::whole(0), credit = Decimal::whole(0), cash = Decimal::whole(0);
  const Record& company = req.company();
  const char company_class = company.get(rec::usuarios::TIPO_EMPRESA)[0];
  std::string branch = company.str(rec::usuarios::SUCURSAL);
  if (is_blank(branch)) branch = "00";

  // The company's city.
  std::string city(20, ' ');
  {
    File ciudades(req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name));
    ciudades.open_input();
    if (ciudades.read_by_key(company.get(rec::usuarios::ITEM_111))) city = ciudades.rec.str(rec::ciudad::NOMBRE);
    ciudades.close();
  }

  // The voucher's first journal line.
  NameField journal_name = req.company_root();
  journal_name.append_path_item(rtrim(req.item("path-piece")));
  journal_name.append("KQ-ARCHMOV.DAT");
  File journal(req, rec::MOVIMIENTO_DIARIO, journal_name);
  journal.open_input();
  const std::string voucher = std::string(req.item("lot")) + std::string(req.item("voucher-number"));
  Record& m = journal.rec;
  m.put(mv::COMPROBANTE, voucher);
  if (!journal.start(1, Relation::Equal, 8)) {
    journal.close();
    req.fail("KQ-1", "No existe el movimiento", kIdentifier);
  }

  req.line("{\"IMPRESION\":[");
  const Prefixes prefixes = receivable_prefixes(req, company_class);
  // The chart of accounts lies where the company record says, below the share.
  std::string chart_location = company.str(rec::usuarios::ARCHIVO_MAESTROS);
  replace_all(chart_location, '/', '\\');
  NameField chart = req.server_name();
  chart.append_path_item(rtrim(chart_location));
  Lookups f(req, chart);
  for (File* x : {&f.terceros, &f.maestros, &f.numeracion, &f.pacientes}) x->open_input();

  Patient patient;
  std::string label(17, ' ');
  while (journal.next() && m.str(mv::LOTE) + m.str(mv::NRO_COMP) == voucher) {
    PrintLine p;
    const std::string account = m.str(mv::CUENTA);
    const std::string document = m.str(mv::DOCUMENTO);
    const Decimal amount = m.num(mv::VALOR);

    // Third party: a missing one shows blanks.
    std::string name(50, ' '), address(30, ' '), telephone(12, ' ');
    bool other_nit = false;
    if (f.terceros.read_by_key(m.get(mv::NIT))) {
      name = f.terceros.rec.str(te::NOMBRE);
      address = fit(f.terceros.rec.get(te::DIRECCION), 30);
      telephone = f.terceros.rec.str(te::TELEFONO);
      other_nit = f.terceros.rec.whole(te::NIT_FACTURA) != 0;
    }
    p.nit_ter = other_nit ? f.terceros.rec.str(te::NIT_FACTURA) : m.str(mv::NIT);

    p.fecha = m.str(mv::FECHA);
    p.refer = m.str(mv::TIPO_DOC);
    p.otro = other_data(m);

    // The patient: through the service voucher or the invoice header of a
    // receivable line, else the latest receivable line's.
    if (prefixes.match(account)) {
      if (m.get(mv::PREFIJO_DOC) == "C" || m.get(mv::PREFIJO_DOC) == "D") {
        const std::string line_branch = m.str(mv::SUCURSAL);
        const bool own_branch = all_digits(m.get(mv::TEXTO_2207)) && !is_blank(line_branch);
        // The class is the document prefix when that is a digit, else 5:
        // on this road always 5.
        const char prefix = document[0];
        const char klass = prefix >= '0' && prefix <= '9' ? prefix : '5';
        const std::string key = (own_branch ? line_branch : branch) + klass + m.str(mv::NRO_DOC);
        File facturas(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, klass));
        facturas.open_input();
        if (facturas.read_by_key(key)) {
          patient.id = facturas.rec.str(rec::factura_servicios::ID_HISTORIA);
          patient.voucher_missing = false;
        } else {
          patient.id = std::string(15, '0');
          patient.names = fit(document, 54);
          patient.voucher_missing = true;
        }
        facturas.close();
        if (const char* l = class_label(klass)) label = l;
      } else {
        f.numeracion.rec.put(rec::numeracion::LLAVE, document);
        f.numeracion.read_must();  // a missing header is the file's "23"
        patient.id = f.numeracion.rec.str(rec::numeracion::IDPAC_NUM);
        patient.voucher_missing = false;
      }
    }
    patient_step(f, patient, name);
    p.tipo_comp = label;
    p.nombre_paci = patient.names.substr(30, 24);
    p.apellido_paci = patient.names.substr(0, 30);
    p.telefono_paci = patient.telephone + "  ";

    p.id_pac = m.str(mv::NIT);
    p.descrip_ter = name;
    replace_all(p.descrip_ter, '*', ' ');
    p.direcc = address;
    p.tel_ter = telephone;
    p.detalle = m.str(mv::DETALLE);
    p.oper = m.str(mv::OPERADOR);

    if (account.substr(0, 4) < "1200" && amount > Decimal::whole(0)) cash = add(cash, amount);
    p.neto = amount_edit(cash);

    p.cuenta = account;
    p.nombre_mae = f.maestros.read_by_key(rec::maestros::auxiliary_key(account))
                       ? f.maestros.rec.str(rec::maestros::NOMBRE)
                       : std::string(30, ' ');
    p.docum = m.get(mv::NRO_DOC) == "000000" ? std::string(7, ' ') : document;

    if (amount > Decimal::whole(0)) {
      debit = add(debit, amount);
    } else {
      credit = add(credit, amount);
    }
    p.total_db = signed_amount_edit(debit);
    p.total_cr = signed_amount_edit(credit);
    p.nombre_ciu = city;
    req.star_line(print_text(p, ','));
  }

  req.star_line(print_text(PrintLine{}, ' '));
  req.line("]}");
  for (File* x : {&f.maestros, &f.pacientes, &f.terceros, &f.numeracion, &journal}) x->close();
  req.end_list();
}

const Endpoint kAccountingVoucherPrint{kIdentifier,
                                       {kSessionKey, kCompanyDir, kPathPiece, {"lot", 2},
                                        {"voucher-number", 6, true}, {"prefix-1", 4}, {"prefix-2", 4},
                                        {"prefix-3", 4}},
                                       frames::kCompanyDescribedAllSlashes,
                                       work,
                                       {&rec::ARCHIVO_CIUDAD, &rec::MOVIMIENTO_DIARIO, &rec::ARCHIVO_TERCEROS,
                                        &rec::ARCHIVO_MAESTROS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_PACIENTES,
                                        &rec::FACTURA_SERVICIOS},
                                       {answers::kList},
                                       "Answers everything needed to print one accounting voucher: its journal lines and running totals"};
}  // namespace

IPS_MODULE(kAccountingVoucherPrint)
