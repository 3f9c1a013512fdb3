// invoice-service-detail: what one invoice billed, line by line: for each of
// its vouchers in the company's voucher file ("\CONTROL\KQ-FACSA.DAT") one
// line per concept (drugs, laboratory, imaging, pathology, the surgery of
// the first line) or per valued line of the other classes, with the patient,
// the voucher's clinical codes and, with the stamps switch "S", its
// creation, change and RIPS stamps and detail text; the values are zero with
// the values switch "N".  The list {"TEMP":[ ... ]} comes by patient name,
// voucher date, voucher and line; every line carries the scan's state
// ("00" end of file, "01" a voucher of another invoice ended it, "08" no
// voucher) and the number of the last voucher of the invoice read.
//
// A line's description is the tariff-table entry of its code under the
// voucher's tariff table, or, for a voucher without one, under the table of
// its class in the agreement of the invoice header ("SO" when the invoice
// has no header).  The lines gather in a work file of the request's own,
// removed at its end.  The error details are those the front end knows the
// listing by ("invoice-lines-check", "QMT508", "QMT508-SALUD", ...).
#include <optional>
#include <string>

#include "endpoints/73-invoice-listings/listing-kit.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/work_names.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-temporal-servicios.h"
#include "records/factura-servicios.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
using listings::whole_sum;
namespace fs = rec::factura_servicios;
namespace p = rec::pacientes;
namespace w = rec::temporal_servicios;

constexpr const char* kIdentifier = "invoice-service-detail";
constexpr int kInvoiceKey = 3;

// A number right-aligned in `width` positions, leading zeros blank, all
// blanks for zero.
std::string edited_number(const Decimal& v, size_t width) { return edit(v, std::string(width, 'Z')); }
// A stored code as a two-character code.
std::string two_character_code(std::string_view field) {
  return edited_number(read_unsigned(field.data(), field.size(), 0), 2);
}
// A text field read by the text-to-number conversion into `width` digits
// and edited.
std::string edited_field(std::string_view field, size_t width) {
  return edited_number(kept_in(text_to_unsigned_whole(field), width, 0), width);
}
// The stored characters of a signed whole number of `width` digits.
std::string signed_text(const Decimal& v, size_t width) {
  std::string s(width, '0');
  move_signed(s.data(), width, 0, v);
  return s;
}

struct Detail {
  Request& req;
  File facturas, grupos, tablas, tarifas, pacientes, numeracion, temporal;
  std::string scan_status = "00";
  std::string listed_number = std::string(6, ' ');
  long long selected_class = 0;
  std::string table_code = "  ";
  std::string invoice;
  bool agreement = false;  // the invoice's agreement was found

  explicit Detail(Request& r)
      : req(r),
        facturas(r, rec::FACTURA_SERVICIOS, single_voucher_file_name(r)),
        grupos(r, rec::ARCHIVO_GR_SER, r.company_name(rec::ARCHIVO_GR_SER.default_name)),
        tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)),
        tarifas(r, rec::ARCHIVO_TARIFAS, r.company_name(rec::ARCHIVO_TARIFAS.default_name)),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        temporal(r, rec::ARCHIVO_TEMPORAL_SERVICIOS, numbered_name(r)),
        invoice(r.item("invoice")) {
    facturas.error_detail = "QMT508-SALUD";
    grupos.error_detail = "QMT508-GRSER";
    tablas.error_detail = "QMT508-TAB";
    tarifas.error_detail = "QMT508-TAR";
    pacientes.error_detail = "QMT508-PACI";
    numeracion.error_detail = "QMT508-NUM";
    temporal.error_detail = "QMT508-TEMP";
    temporal.remove_at_end = true;
  }

  // "AAAA" the operator, "T1T1T1" the request's six-digit number, and the
  // request's own suffix.
  static NameField numbered_name(Request& r) {
    const std::string number = digits(r.item_number("number") % 1000000, 6);
    NameField name = numbered_work_file_name(Request::temp_folder(), "AAAAnnnnnn", r.item("operator-code"), number);
    if (!name.refused()) name.append(unique_name_part() + ".TMP");
    return name;
  }

  // The agreement of the invoice header ("SO" without a header), whose class
  // table gives the tariff table of a voucher that names none.
  void read_agreement() {
    std::string code = "SO";
    if (numeracion.read_by_key(invoice)) code = numeracion.rec.str(rec::numeracion::CONVENIO_NUM);
    tarifas.rec.initialize();
    agreement = tarifas.read_by_key(code);
  }

  void select_class(const Record& v) {
    selected_class = v.whole(fs::CL);
    if (selected_class <= 0) return;
    const int index = selected_class == 7 ? 5 : static_cast<int>(selected_class);
    if (!is_blank(v.get(fs::TARIF)))
      table_code = v.str(fs::TARIF);
    else
      table_code = agreement ? tarifas.rec.str(rec::tarifas::CLASS_CODE(index)) : "  ";
  }

  // The work record of a selected voucher: its patient and its codes.
  void prepare(const Record& v) {
    Record& r = temporal.rec;
    r.initialize();
    Record& pa = pacientes.rec;
    if (!pacientes.read_by_key(v.get(fs::ID_HISTORIA))) {
      pa.put(p::NRO_AFIL, "");
      pa.put(p::SEXO, " ");
      pa.put(p::CIUDAD, "00000");
      pa.put(p::NOMBRE, v.get(fs::DETALLE).substr(0, 54));
    }
    r.put(w::NOMBRE, pa.get(p::NOMBRE).substr(0, 42));
    r.put(w::FECHA, v.get(fs::FECHA));
    r.put(w::COMPROBANTE, v.get(fs::LLAVE));
    r.put(w::LINEA, "00");
    r.put(w::ID_PACIENTE, pa.get(p::COD));
    r.put(w::AFILIACION, pa.get(p::NRO_AFIL));
    r.put(w::CIUDAD, pa.get(p::CIUDAD));
    r.put(w::EDAD, v.get(fs::EDAD_ELAB));
    r.put(w::SEXO, pa.get(p::SEXO));
    r.put(w::ESPECIALIDAD, v.get(fs::ESPEC_ELAB));
    r.put(w::CONDICION, two_character_code(v.get(fs::EMBAR_ESTAD)));
    r.put(w::TIPO_DIAG, v.get(fs::TIP_DIAG_ESTAD));
    r.put(w::DIAGNOSTICO, v.get(fs::TABLA_DIAG_ESTAD).substr(0, 4));
    r.put(w::CAUSA_EXT, two_character_code(v.get(fs::CAUSA_ESTAD)));
    r.put(w::PERSONAL, two_character_code(v.get(fs::PERSONAL_ELAB)));
    r.put(w::TIPO_PROC, two_character_code(v.get(fs::TIPO_PROC_ESTAD)));
    r.put(w::CLASE_PROC, two_character_code(v.get(fs::CLASE_PROC_ESTAD)));
    r.put(w::FINALIDAD, two_character_code(v.get(fs::FINALID_ESTAD)));
    r.put(w::CLASE, two_character_code(v.get(fs::CL)));
    if (req.item("stamps") == "S") {
      r.put(w::ELABORADO, v.bytes(13417, 12));
      r.put(w::MODIFICADO, v.bytes(13437, 12));
      r.put(w::RIPS, v.bytes(14664, 12));
      r.put(w::DETALLE, v.get(fs::DETALLE));
    }
  }

  // The description of line slot i: its tariff-table entry, blank when none.
  void describe(const Record& v, int i) {
    Record& r = temporal.rec;
    const std::string code(v.get(fs::ART(i)).substr(0, 12));
    std::string concept_name(30, ' ');
    if (tablas.read_by_key(table_code + digits(selected_class, 1) + code))
      concept_name = tablas.rec.str(rec::tablas::DESCRIPTAB);
    r.put(w::CONCEPTO, concept_name);
    r.put(w::CODIGO, code);
    r.set(w::LINEA, i);
  }

  void write() {
    if (temporal.rec.num(w::VALOR).is_zero()) return;
    temporal.write_must();
  }

  // The voucher's lines: its totals, then one record by its class.
  void lines(const Record& v) {
    Record& r = temporal.rec;
    Decimal value, quantity;
    for (int i = 1; i <= fs::kItemLines; ++i) {
      value = whole_sum(value, v.num(fs::VLR(i)), 11);
      quantity = whole_sum(quantity, v.num(fs::CANT(i)), 5);
    }
    value = whole_sum(value, -v.num(fs::VALOR_DES_CON_SIGNO), 11);
    const std::string group = v.str(fs::ART(1)).substr(0, 2) + std::string(10, ' ');
    auto concept_line = [&](std::string_view code, std::string_view concept_name, const Decimal& q) {
      r.put(w::LINEA, "01");
      r.put(w::CODIGO, code);
      r.put(w::CONCEPTO, concept_name);
      r.set(w::CANTIDAD, q);
      r.set(w::VALOR, value);
      write();
    };
    switch (v.whole(fs::CL)) {
      case 0: return concept_line("", value.negative() ? "MENOS DEVOLUCION DROGA" : "DROGAS", Decimal());
      case 1:
        describe(v, 1);
        r.put(w::LINEA, "01");
        r.set(w::CANTIDAD, quantity);
        r.set(w::VALOR, value);
        return write();
      case 2: return concept_line(group, "EXAMENES DE LABORATORIO", quantity);
      case 3: return concept_line(group, "RADIOLOGIA E IMAGENOLOGIA", quantity);
      case 6: return concept_line(group, "PATOLOGIAS Y CITOLOGIAS", quantity);
      default:
        for (int i = 1; i <= fs::kItemLines; ++i) {
          if (v.num(fs::VLR(i)).is_zero()) continue;
          describe(v, i);
          r.set(w::CANTIDAD, kept_in(v.num(fs::CANT(i)), 5, 0));
          r.set(w::VALOR, kept_in(v.num(fs::VLR(i)), 11, 0));
          write();
        }
    }
  }

  // The scan of the invoice's vouchers: false when none carries its key.
  bool scan() {
    Record& v = facturas.rec;
    v.initialize();
    v.put(fs::FACTURA, invoice);
    if (!facturas.start(kInvoiceKey, Relation::Equal)) {
      scan_status = "08";
      return false;
    }
    while (facturas.next()) {
      if (v.get(fs::FACTURA) != std::string_view(invoice)) {
        scan_status = "01";
        break;
      }
      listed_number = unsigned_image(v.get(fs::NRO));
      bool selected = false;
      for (int i = 1; i <= 3 && !selected; ++i)
        selected = !v.num(fs::CANT(i)).is_zero() || !v.num(fs::VLR(i)).is_zero();
      if (!selected) continue;
      select_class(v);
      prepare(v);
      lines(v);
    }
    return true;
  }
};

// ---- the answer -------------------------------------------------------------------

struct ListLine {
  std::string text;
  explicit ListLine(const std::string& status, const std::string& number) { text = piece("{*ESTADO*:*", status, 2);
    add("*,*NRO_FACT*:  *", number, 6); }
  // A value by the JSON value rule of star-quote lines: its own "*" stays.
  static std::string piece(std::string_view before, std::string_view value, size_t width) {
    return std::string(before) + fit(star_text(value), width);
  }
  void add(std::string_view before, std::string_view value, size_t width) { text += piece(before, value, width); }
};

std::string list_line(const Detail& d, const Record* r, const std::string& total, bool values_zero, char separator) {
  ListLine l(d.scan_status, d.listed_number);
  auto f = [&](const Field& field) { return r ? r->str(field) : std::string(); };
  const std::string key = f(w::COMPROBANTE);
  l.add("*,*COMP*:      *", r ? unsigned_image(fit(key, 9).substr(3, 6)) : "", 6);
  l.add("*,*FECHA*:     *", f(w::FECHA), 8);
  l.add("*,*NOM_PACI*:   *", f(w::NOMBRE), 42);
  l.add("*,*ID*:       *", f(w::ID_PACIENTE), 15);
  l.add("*,*AFILIACION*: *", f(w::AFILIACION) + (r ? " " : ""), 16);
  l.add("*,*EDAD*:     *", f(w::EDAD), 4);
  l.add("*,*ESTADO_CONTAB*:*", f(w::SEXO) + (r ? " " : ""), 2);
  l.add("*,*CONCEPTO*: *", f(w::CONCEPTO), 30);
  l.add("*,*CODIGO*:   *", f(w::CODIGO), 12);
  l.add("*,*CANT*:     *", r ? std::string(r->get(w::CANTIDAD)) : "", 5);
  l.add("*,*VALOR*:    *", r ? (values_zero ? signed_text(Decimal(), 11) : std::string(r->get(w::VALOR))) : "", 11);
  l.add("*,*VALOR_TOT*:*", total, 9);
  l.add("*,*ESPEC*:    *", r ? edited_field(r->get(w::ESPECIALIDAD), 3) : "", 3);
  l.add("*,*COND*:     *", r ? edited_field(r->get(w::CONDICION), 2) : "", 2);
  l.add("*,*TIPO_DIAG*:*", f(w::TIPO_DIAG) + (r ? " " : ""), 2);
  l.add("*,*COD_DIAG*: *", r ? edited_field(r->get(w::DIAGNOSTICO), 4) : "", 4);
  l.add("*,*CAUSA_EXT*:*", r ? edited_field(r->get(w::CAUSA_EXT), 2) : "", 2);
  l.add("*,*PERSONA*:  *", r ? edited_field(r->get(w::PERSONAL), 2) : "", 2);
  l.add("*,*TIPO_PROC*:*", r ? edited_field(r->get(w::TIPO_PROC), 2) : "", 2);
  l.add("*,*CLASE_PROC*:  *", r ? edited_field(r->get(w::CLASE_PROC), 2) : "", 2);
  l.add("*,*FINALID*:  *", r ? edited_field(r->get(w::FINALIDAD), 2) : "", 2);
  l.add("*,*CL_FACT*:  *",
        r ? std::string(1, static_cast<char>('0' + text_to_unsigned_whole(r->get(w::CLASE)).to_int() % 10)) : "", 1);
  const std::string created = f(w::ELABORADO), changed = f(w::MODIFICADO), rips = f(w::RIPS);
  l.add("*,*OPER_ELAB*:*", fit(created, 12).substr(0, 4), 4);
  l.add("*,*FECHA_ELAB*:  *", fit(created, 12).substr(4, 6), 6);
  l.add("*,*OPER_MOD*: *", fit(changed, 12).substr(0, 4), 4);
  l.add("*,*FECHA_MOD*:*", fit(changed, 12).substr(4, 6), 6);
  l.add("*,*OPER_RIPS*:*", fit(rips, 12).substr(0, 4), 4);
  l.add("*,*FECHA_RIPS*:   *", fit(rips, 12).substr(4, 6), 6);
  l.add("*,*DETALLE*:  *", fit(f(w::DETALLE), 30), 30);
  l.text += "*}";
  l.text += separator;
  star_quotes(l.text);
  return l.text;
}

void answer(Detail& d, bool found) {
  Request& req = d.req;
  File& t = d.temporal;
  t.close();
  bool any = false;
  if (found) {
    t.open_input();
    const bool values_zero = req.item("values") == "N";
    Decimal total;
    std::optional<std::string> held;
    while (t.next()) {
      total = values_zero ? Decimal() : whole_sum(total, t.rec.num(w::VALOR));
      if (held) req.line(*held + ",");
      std::string line = list_line(d, &t.rec, signed_text(total, 9), values_zero, ' ');
      line.pop_back();
      held = line;
      any = true;
    }
    if (held) req.line(*held + " ");
    t.close();
  }
  if (!any) req.line(list_line(d, nullptr, "", false, ' '));
  req.line("]}");
  for (File* f : {&d.facturas, &d.grupos, &d.tarifas, &d.tablas, &d.pacientes, &d.numeracion}) f->close();
  req.end_list();
}

void work(Request& req) {
  Detail d(req);
  req.line("{\"TEMP\":[");
  for (File* f : {&d.facturas, &d.grupos, &d.tablas, &d.tarifas, &d.pacientes, &d.numeracion}) f->open_input();
  d.read_agreement();
  d.temporal.open_output();
  answer(d, d.scan());
}

const Endpoint kDetail{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece, {"invoice", 7}, {"unused", 6}, {"stamps", 1},
                        {"values", 1}, {"number", 6, true}, {"operator-code", 4}, {"unused", 4}},
                       frames::current({.session_equal = true,
                                        .create = ConfigCreate::WriteOnUpdate,
                                        .create_sets_dot = true,
                                        .missing = missing::vali(),
                                        .company_record = true,
                                        .description_names = true,
                                        .frame_detail = "invoice-lines-check",
                                        .company_detail = "QMT508"}),
                       work,
                       {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_GR_SER, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_TARIFAS,
                        &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TEMPORAL_SERVICIOS},
                       {answers::kList},
                       "Lists what one invoice billed, voucher by voucher"};

}  // namespace

IPS_MODULE(kDetail)
