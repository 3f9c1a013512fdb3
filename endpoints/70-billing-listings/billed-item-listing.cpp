// billed-item-listing: one patient's service vouchers, voucher by voucher,
// each an object with the patient, the payer, the dates, the invoice and
// voucher keys, the cost centre, the value and quantity, the copayment, the
// author and the payment reference, and its billed concepts in the nested
// list "TABLA_FACT": each line described (detail mode, "S", every class but
// surgery), or a group concept of the voucher (total mode).
//
// The vouchers come from the first of three company directories (items 8 to
// 10) whose voucher file opens, "KQ-FACSA.DAT" or, with item 6 at 2,
// "KQ-FACEX.DAT"; a directory that holds "\", "/", ":" or ".." names no file
// and is passed over.  Another request kind only checks that the file of
// the directory of item 7 opens ("PROCESO TERMINADO").  The list always
// opens, and a voucher always carries its own totals; the quantity total
// shows in a 10-character form of the amount format (6 whole digits).  A
// missing agreement leaves the table code blank.  The company whose classes
// 2, 4 and 5 are described line by line is the setting
// billed-item-line-description-company (empty: none).
#include <string>

#include "endpoints/shared/billing-report-kit.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "billed-item-listing";

// The 16-character amount: twelve whole positions, the point, two decimals
// and the sign; zero is blank.  The quantity's 10-character form has six
// whole positions.
std::string amount16(const Decimal& v) { return edit(v, "Z(12).ZZ-"); }
std::string amount10(const Decimal& v) { return edit(v, "Z(6).ZZ-"); }

// The voucher file of a company directory, or a refused name.
NameField voucher_file(const Request& req, std::string_view directory, bool external) {
  NameField n(100, req.data_root().name());
  n.append_item(rtrim(directory));
  n.append(external ? "\\CONTROL\\KQ-FACEX.DAT" : "\\CONTROL\\KQ-FACSA.DAT");
  return n;
}

struct Concept {
  std::string text;
  Decimal value, quantity;
};

struct Files {
  File tablas, tarifas, terceros, pacientes, numeracion, articulos;
  explicit Files(Request& r)
      : tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)),
        tarifas(r, rec::ARCHIVO_TARIFAS, r.company_name(rec::ARCHIVO_TARIFAS.default_name)),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)) {}
};

JsonElement voucher_line(const Record* v, std::string_view name, std::string_view payer, std::string_view value,
                         std::string_view quantity) {
  auto field = [&](const Field& f) { return v ? std::string(v->get(f)) : std::string(); };
  JsonElement e;
  e.pair("ID", field(fs::ID_HISTORIA), 15)
      .pair("NOMBRE", name, 54)
      .pair("EMPRESA", payer, 30)
      .pair("FECHA", field(fs::FECHA), 8)
      .pair("CTA", field(fs::FACTURA), 7)
      .pair("LLAVE", field(fs::LLAVE), 14)
      .pair("COSTO", field(fs::COSTO), 4)
      .pair("VALOR", value, 16)
      .pair("CANT", quantity, 10)
      .pair("COPAGO", field(fs::COPAGO_ESTIM), 14)
      .pair("OPER", field(fs::OPER_ELAB), 4)
      .pair("FECHASER", field(fs::FECHA_ING_ESTAD), 8)
      .pair("ABONO", v ? field(fs::LOTE_ABON_SALUD(1)) + field(fs::COMP_ABON_SALUD(1)).substr(0, 5) : "", 7);
  return e;
}

std::string concept_line(const Concept* c, char separator) {
  JsonElement e;
  e.pair("CONCEPTO", c ? "  " + c->text : "", 32)
      .pair("VLR_FACT", c ? digits(c->value.abs().to_int(), 16) : std::string(16, '0'), 16)
      .pair("VLR_CANT", c ? amount16(c->quantity) : "", 16);
  return e.text(separator);
}

struct Listing {
  Request& req;
  Files& f;
  JsonList& list;
  const std::string patient;
  const bool detail_flag, all_concepts;
  const std::string first_date, last_date;
  const bool company_described;
  std::string table_code = "  ";

  // Describes line n: the article's or the tariff entry's description, and
  // in detail mode the line's value and quantity.
  void describe(const Record& v, char cl, int n, bool with_values, Concept& c) {
    const std::string_view art = v.get(fs::ART(n));
    if (is_blank(art)) return;
    if (cl == '0') {
      c.text = fit(f.articulos.read_by_key("0" + std::string(art)) ? f.articulos.rec.get(rec::maesart::ART_DESCRIPCION)
                                                                   : "DROGA",
                   30);
    } else {
      const std::string key = table_code + cl + std::string(art.substr(0, 12));
      c.text = f.tablas.read_by_key(key) ? f.tablas.rec.str(rec::tablas::DESCRIPTAB) : fit(key, 30);
    }
    if (with_values) {
      c.value = kept_in(v.num(fs::VLR(n)).rescaled(0), 10, 0);
      c.quantity = kept_in(v.num(fs::CANT(n)), 6, 2);
    }
  }

  void voucher(Record& v) {
    std::string area(v.bytes(13054, 399));
    replace_all(area, '{', ' ');
    replace_all(area, '}', ' ');
    v.put(13054, 399, area);
    const char cl = v.get(fs::CL)[0];
    const int c = cl - '0';
    if (is_blank(v.get(fs::TARIF))) {
      const std::string agreement =
          f.numeracion.read_by_key(v.get(fs::FACTURA)) ? f.numeracion.rec.str(rec::numeracion::CONVENIO_NUM) : "SO";
      const bool found = f.tarifas.read_by_key(agreement);
      v.put(fs::TARIF, found && c >= 1 && c <= 9 ? f.tarifas.rec.get(rec::tarifas::CODTABTAR(c)) : "  ");
    }
    if (c > 0) table_code = std::string(v.get(fs::TARIF));

    const std::string name = f.pacientes.read_by_key(v.get(fs::ID_HISTORIA))
                                 ? std::string(f.pacientes.rec.bytes(18, 54))
                                 : std::string();
    const std::string nit = unsigned_image(v.get(fs::NIT));
    const std::string payer = f.terceros.read_by_key(nit) ? f.terceros.rec.str(rec::terceros::NOMBRE) : nit;

    Decimal total = -v.num(fs::VALOR_DES_CON_SIGNO), quantity;
    for (int n = 1; n <= fs::kItemLines; ++n) {
      total = kept_in(total + v.num(fs::VLR(n)), 14, 2);
      quantity = kept_in(quantity + v.num(fs::CANT(n)), 14, 2);
    }
    Concept concepts[fs::kItemLines];
    const bool detail = detail_flag && cl != '1';
    auto each_line = [&](bool values) {
      for (int n = 1; n <= fs::kItemLines; ++n) describe(v, cl, n, values, concepts[n - 1]);
    };
    if (detail) {
      each_line(true);
    } else {
      auto group = [&](std::string_view text) { concepts[0].text = fit(text, 30); };
      switch (cl) {
        case '0': group(total.negative() ? "MENOS DEVOLUCION DROGA" : "DROGAS"); break;
        case '2':
          if (v.get(fs::ESPEC_ELAB) == "530") group("PATOLOGIA - CITOLOGIA");
          else if (company_described) each_line(false);
          else group("LABORATORIO CLINICO");
          break;
        case '3': group("IMAGENOLOGIA"); break;
        case '6': group("PATOLOGIA - CITOLOGIA"); break;
        case '4':
        case '5':
          if (company_described) each_line(false);
          else describe(v, cl, 1, false, concepts[0]);
          break;
        default: describe(v, cl, 1, false, concepts[0]);
      }
      if (detail_flag) {
        concepts[0].value = kept_in(total.rescaled(0), 10, 0);
        concepts[0].quantity = kept_in(quantity, 6, 2);
      }
    }
    list.send(voucher_line(&v, name, fit(payer, 30), amount16(total), amount10(quantity)).pairs() + " ");
    list.send(",\"TABLA_FACT\":[");
    for (const Concept& k : concepts) {
      const bool listed = all_concepts ? !is_blank(k.text) : k.value > Decimal();
      if (listed) list.send(concept_line(&k, ','));
    }
    list.send(concept_line(nullptr, ' '));
    list.send("]},");
  }

  // The vouchers of the patient in the file from its first one on.
  void scan(File& facturas) {
    const bool ranged = first_date.substr(0, 4).find_first_not_of("0 ") != std::string::npos;
    while (facturas.next()) {
      Record& v = facturas.rec;
      if (v.get(fs::ID_HISTORIA) != patient) break;
      if (ranged && (v.get(fs::FECHA) < std::string_view(first_date) || v.get(fs::FECHA) > std::string_view(last_date)))
        continue;
      voucher(v);
    }
  }
};

void file_check(Request& req, bool external) {
  File facturas(req, rec::FACTURA_SERVICIOS, voucher_file(req, req.item("check-directory"), external));
  facturas.open_input();
  req.line("\"PROCESO TERMINADO\"");
  facturas.close();
  req.end_list();
}

void work(Request& req) {
  const bool external = req.item_number("voucher-file-choice") == 2;
  if (req.item("request-kind") != "2") return file_check(req, external);

  Files f(req);
  for (File* x : {&f.tablas, &f.tarifas, &f.terceros, &f.pacientes, &f.numeracion, &f.articulos}) x->open_input();
  JsonList list = JsonList::opened_with(req, "{\"LISTADO\":[");
  const std::string configured = Request::setting("billed-item-line-description-company", "");
  const bool described = !configured.empty() &&
                         text_to_unsigned_whole(configured) == req.company().num(rec::usuarios::NIT);
  Listing l{req, f, list, std::string(req.item("patient")), req.item("detail-flag") == "S",
            req.item("all-concepts-flag") == "S", std::string(req.item("first-date")),
            std::string(req.item("last-date")), described, "  "};
  for (const char* slot : {"directory-1", "directory-2", "directory-3"}) {
    if (is_blank(req.item(slot))) continue;
    File facturas(req, rec::FACTURA_SERVICIOS, voucher_file(req, req.item(slot), external));
    if (!facturas.try_open(OpenMode::Input).successful()) continue;
    facturas.rec.initialize();
    facturas.rec.put(fs::ID_HISTORIA, l.patient);
    if (!facturas.start(5, Relation::Equal)) req.fail("KQ-1", "08", kIdentifier);
    l.scan(facturas);
    facturas.close();
    break;
  }
  list.send(voucher_line(nullptr, "", "", "", "").pairs() + " ");
  list.send("}]}");
  for (File* x : {&f.tablas, &f.tarifas, &f.terceros, &f.pacientes, &f.numeracion, &f.articulos}) x->close();
  req.end_list();
}

const Endpoint kListing{kIdentifier,
                        {kSessionKey,
                         kCompanyDir,
                         kPathPiece,
                         {"request-kind", 1},
                         {"unused", 1, true},
                         {"voucher-file-choice", 1, true},
                         {"check-directory", 20},
                         {"directory-1", 20},
                         {"directory-2", 20},
                         {"directory-3", 20},
                         {"patient", 15},
                         {"detail-flag", 1},
                         {"first-date", 8},
                         {"last-date", 8},
                         {"unused", 4},
                         {"all-concepts-flag", 1}},
                        frames::kSessionEqualCompanyCreatedVali,
                        work,
                        {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_TERCEROS,
                         &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_NUMERACION, &rec::MAESTRO_ARTICULOS},
                        {answers::kList},
                        "Lists one patient's vouchers, each with the items billed on it"};

}  // namespace

IPS_MODULE(kListing)
