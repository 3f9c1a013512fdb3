// procedure-catalogue-list: the procedure catalogue (ARCHIVO-CUPS) as the
// JSON list "LISTADO": every procedure, or those of one service group, in
// code order, optionally only those whose ledger account matches an account
// or an account prefix.  Each group met is introduced by a group line with
// the group's name and percentage (ARCHIVO-GR-SER).  The company type of the
// company record picks which of a procedure's three accounts is its account.
// The list ends with a blank element.
#include "frame/endpoint.h"
#include "frame/json_shape.h"
#include "frame/list.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-maestros.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace c = rec::cups;
namespace g = rec::gr_ser;

// One list element: 288 characters, eleven pairs at fixed widths.
const std::vector<JsonShape::Slot> kPairs = {{"COD_L", 2},  {"COD_SER_L", 12}, {"DESCRIPCION_L", 84}, {"TIPO_L", 18},
                                             {"CTA_L", 11}, {"ABREV_L", 5},    {"DURACION_L", 3},     {"DIV1_L", 2},
                                             {"DIV2_L", 2}, {"NOPOS_L", 1},    {"CIS_L", 1}};

// The element laid out once; each element line fills the slots of a copy.
const JsonShape& element_shape() {
  static const JsonShape shape(Values::Json, kPairs, ',');
  return shape;
}

// The element of no procedure that closes the list, followed by a blank.
const std::string& blank_element() {
  static const JsonShape closing(Values::Json, kPairs, ' ');
  return closing.blank();
}

std::string type_text(long long type) {
  switch (type) {
    case 1: return "CIRUG";
    case 2: return "LABOR";
    case 3: return "R X";
    case 4: return "OTROS";
    case 5: return "CONSU";
    case 6: return "PATOL";
    case 7: return "P Y P";
    default: return "";  // an unknown type shows no text
  }
}

// The account entry the company type picks; a type that picks none reads as
// a blank account.
std::string account_of(const Record& p, std::string_view company_type) {
  if (company_type == "1" || company_type == "3") return p.str(c::CTA_CONTAB_1);
  if (company_type == "2") return p.str(c::CTA_CONTAB_2);
  if (company_type == "4" || company_type == "6") return p.str(c::CTA_CONTAB_3);
  return fit("", c::CTA_CONTAB_1.width);
}

// The account filter: how many leading characters of the account the item
// names (0: no filter), and the account-master key that it names.
struct Filter {
  size_t compared = 0;
  std::string account;
  std::string master_key;
};

Filter account_filter(std::string_view item) {
  Filter f;
  f.account = fit(item, 11);
  if (f.account.compare(0, 4, "****") == 0) return f;
  if (f.account.compare(4, 2, "**") == 0) {
    f.compared = 4;
    f.master_key = f.account.substr(0, 4) + "0000000" + "2";
  } else if (f.account[6] == '*') {
    f.compared = 6;
    f.master_key = f.account.substr(0, 6) + "00000" + "3";
  } else {
    f.compared = 11;
    f.master_key = f.account + "4";
  }
  return f;
}

void work(Request& req) {
  std::string company_type = req.company().str(rec::usuarios::TIPO_EMPRESA);

  File grupos(req, rec::ARCHIVO_GR_SER, req.company_name(rec::ARCHIVO_GR_SER.default_name));
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  // The control record file is named by the request's path piece ("\CONTROL\").
  NameField regcont_name = req.company_root();
  regcont_name.append_path_item(rtrim(req.item("path-piece")));
  regcont_name.append("KQ-REGCONT.DAT");
  File regcont(req, rec::REGCONT, regcont_name);

  grupos.open_input();
  cups.open_input();
  regcont.open_input();
  regcont.next();  // an empty file is no error; nothing of the record is used
  regcont.close();

  JsonList list(req, "LISTADO", {.close_on_same_line = true});

  std::string group(req.item("group"));
  bool one_group = group != "**";
  if (one_group) {
    grupos.rec.clear();
    grupos.rec.put(g::CODIGO, group);
    if (!grupos.read()) req.fail("KQ-2", "NO EXISTE GRUPO SERVICIO", req.identifier());
  }

  Filter filter = account_filter(req.item("account"));
  if (filter.compared > 0) {
    File maestros(req, rec::ARCHIVO_MAESTROS, req.company_name(rec::ARCHIVO_MAESTROS.default_name));
    maestros.open_input();
    maestros.rec.put(rec::maestros::LLAVE, filter.master_key);
    maestros.read();  // an account missing from the chart is no error
    maestros.close();
  }

  if (one_group) {
    cups.rec.clear();
    cups.rec.put(c::GRUPO, group);
    if (!cups.start(0, Relation::Equal, 2)) req.fail("KQ-2", "08", req.identifier());
  }

  // Each element line is made in one line kept from element to element.
  const JsonShape& shape = element_shape();
  std::string line;
  std::string remembered(2, ' ');  // the group of the last group line, blank at the start
  while (cups.next()) {
    const Record& p = cups.rec;
    const std::string_view code_group = p.get(c::GRUPO);
    if (one_group && code_group != group) break;
    std::string account = account_of(p, company_type);
    if (filter.compared > 0 && account.compare(0, filter.compared, filter.account, 0, filter.compared) != 0)
      continue;
    std::string type = type_text(p.whole(c::TIPO_CUPS));

    if (code_group != remembered) {
      std::string description;
      grupos.rec.clear();
      grupos.rec.put(g::CODIGO, code_group);
      if (grupos.read()) {
        description = fit(grupos.rec.get(g::DESCRIPCION), 81) + edit(grupos.rec.num(g::PORCENTAJE), "ZZZ");
      } else {
        description = std::string(30, '*');  // no group record: no percentage either
      }
      const std::string_view head[] = {code_group, {}, description, type};
      shape.fill(line, head, std::size(head));
      list.send(line);
      remembered = code_group;
    }

    const std::string duration = edit(p.num(c::DURACION), "ZZZ");
    const std::string_view element[] = {code_group,    p.get(c::CODIGO), p.get(c::DESCRIP), type,
                                        account,       p.get(c::ABREVE), duration,          p.get(c::DIV1),
                                        p.get(c::DIV2), p.get(c::NOPOS), p.get(c::CIS)};
    shape.fill(line, element, std::size(element));
    list.send(line);
  }

  list.close_line(blank_element());
  grupos.close();
  cups.close();
  req.end_list();
}

const Endpoint kProcedureCatalogueList{"procedure-catalogue-list",
                                       {kSessionKey, kCompanyDir, kPathPiece, {"group", 2}, {"account", 11}},
                                       frames::current({.buffer = 100,
                                                        .create = ConfigCreate::WriteOnOutput,
                                                        .missing = missing::vali(missing::kUser, missing::kUsers),
                                                        .all_slashes = true,
                                                        .company_record = true}),
                                       work,
                                       {&rec::ARCHIVO_GR_SER, &rec::ARCHIVO_CUPS, &rec::REGCONT, &rec::ARCHIVO_MAESTROS},
                                       {answers::kList},
                                       "Lists the procedure catalogue"};
}  // namespace

IPS_MODULE(kProcedureCatalogueList)
