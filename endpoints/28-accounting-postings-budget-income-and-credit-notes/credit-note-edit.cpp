// credit-note-edit: the screen of the credit and debit notes for article
// sales.  One operation per request, by its code: "1" an article group's
// name, "2" an article's class, "3" an article's data for a note line (VAT
// code, value, description), "4" the save of a note with up to five article
// lines and its totals, "5" the read of a note with its lines.  The amounts
// are stored as the screen sends them: nothing is computed here.
#include <optional>
#include <string>

#include "frame/amount_text.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-grupos.h"
#include "records/maestro-articulos.h"
#include "records/nota-credito.h"

namespace {
using namespace ips;
namespace nc = rec::nota_credito;
namespace ma = rec::maesart;

constexpr const char* kIdentifier = "credit-note-edit";

// Twelve whole positions (leading zeros blank), the point and two decimals,
// no sign; zero is 15 blanks.
std::string amount_edit(const Decimal& v) { return edited_amount(v, 12); }

// The note file of the request's selector: 1 the debit notes, any other
// digit the credit notes.
NameField note_file_name(Request& req) {
  return req.company_name(req.item_number("selector") % 10 == 1 ? rec::kNotaDebitoFile
                                                                 : rec::NOTA_CREDITO.default_name.c_str());
}

// An amount of the screen, stored with two decimals; one that is no amount
// is refused (nothing is saved).
Decimal screen_amount(Request& req, std::string_view text, std::string_view what) {
  std::optional<Decimal> v = money_text(text, 2);
  if (!v) req.fail("KQ-1", "VALOR NO VALIDO " + std::string(what) + ": " + std::string(rtrim(text)), kIdentifier);
  return *v;
}

// ---- operations 1 to 3: the article lookups ----

void group_name(Request& req) {
  File grupos(req, rec::ARCHIVO_GRUPOS, req.company_name(rec::ARCHIVO_GRUPOS.default_name));
  grupos.open_input();
  if (!grupos.read_by_key("0" + std::string(req.item("group")))) req.fail_kq1("01");
  req.line("\"" + grupos.rec.str(rec::grupos::DESCRIP) + "\"");
  grupos.close();
  req.end_list();
}

void article_class(Request& req) {
  File articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  articulos.open_input();
  // The class takes no part in the positioning: the next article in key
  // order answers when the requested one does not exist.
  articulos.rec.put(ma::ART_CODIGO, "0" + std::string(req.item("group")) + std::string(req.item("article")));
  if (!articulos.start(0, Relation::GreaterEqual) || !articulos.next()) req.fail_kq1("01");
  req.line("\"" + articulos.rec.str(ma::ART_CLASE) + "\"");
  articulos.close();
  req.end_list();
}

void article_data(Request& req) {
  File articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  articulos.open_input();
  const std::string key =
      "0" + std::string(req.item("group")) + std::string(req.item("article")) + std::string(req.item("class"));
  if (!articulos.read_by_key(key)) req.fail_kq1("01");
  const Record& a = articulos.rec;
  if (a.get(ma::ART_DESCRIPCION)[0] == '*') req.fail_kq1("13");
  req.line(JsonElement(Values::AsStored)
               .pair("IVA", a, ma::ART_IVA)
               .pair("VALOR", amount_edit(a.num(ma::ART_PRECIO_VENTA(1))) + " ")
               .pair("DESCRIPCION", a, ma::ART_DESCRIPCION)
               .closed());
  articulos.close();
  req.end_list();
}

// ---- operation 4: the save ----

// The note the request describes: every field from the request, the rest
// blank.
Record built_note(Request& req) {
  Record note(rec::NOTA_CREDITO);
  note.clear();
  note.put(nc::LLAVE, req.item("note-key"));
  note.put(nc::LLAVEFACT, req.item("invoice"));
  note.put(nc::FECHA, req.item("note-date"));
  note.set(nc::NIT, req.item("nit"));
  const Field totals[] = {nc::TOTALBRUTO,   nc::TOTALIVA, nc::TOTALNETO, nc::TOTALRETEFUENT,
                          nc::TOTALRETEICA, nc::TOTALOTR, nc::TOTALFINAL};
  const char* items[] = {"total-bruto", "total-iva", "total-neto", "total-retefuente",
                         "total-reteica", "total-otros", "total-final"};
  for (int i = 0; i < 7; ++i) note.set(totals[i], screen_amount(req, req.item(items[i]), totals[i].name));
  note.put(nc::OBSERVACIONES, req.item("remarks"));
  note.set(nc::TIPORET, req.item("withholding-type"));
  note.put(nc::CUFE, req.item("cufe"));
  note.put(nc::OPERCREA, req.item("created-by"));
  note.put(nc::FECHACREA, req.item("created-on"));
  note.put(nc::OPERMOD, req.item("modified-by"));
  note.put(nc::FECHAMOD, req.item("modified-on"));

  // The article lines, "LIN-001" to "LIN-005", up to the first one not posted.
  for (int n = 1; n <= nc::kLines; ++n) {
    std::optional<std::string> posted = req.field_if("LIN-" + digits(n, 3), 1000);
    if (!posted) break;
    std::vector<std::string_view> p = split_pieces(*posted, 5);
    p.resize(5);
    note.put(nc::ARTICULO_LLAVE(n), fit(p[0], 18));
    const Field amounts[] = {nc::CANTIDAD(n), nc::VLRUNIT(n), nc::IVA(n), nc::VLRTOTIVA(n)};
    for (int i = 0; i < 4; ++i) note.set(amounts[i], screen_amount(req, fit(p[i + 1], 15), amounts[i].name));
  }
  return note;
}

void save_note(Request& req) {
  Record note = built_note(req);
  const bool create = req.item("action")[0] == '7';

  // A missing note file is made empty, once: the hold keeps another
  // request's first save from making it again under this one's records.
  File notas(req, rec::NOTA_CREDITO, note_file_name(req));
  notas.hold();
  notas.open_input_creating();
  notas.close();
  notas.release_hold();
  notas.open_io();

  if (!create) {
    if (!notas.read_by_key(note.get(nc::LLAVE))) req.fail_kq1("01");
    // The glosa and the note type belong to the glosa postings: kept.
    note.put(nc::GLOSA, notas.rec.get(nc::GLOSA));
    note.put(nc::TIPO_NOTA, notas.rec.get(nc::TIPO_NOTA));
    notas.rec.assign(note.bytes());
    notas.rewrite_must();
  } else {
    // A creation over a taken key takes the class's next free number (one
    // round of the six digits at most); another request's write of the
    // same number meanwhile moves it on too.
    long long number = note.whole(nc::NUMERO);
    bool saved = false;
    for (long long tries = 0; tries < 1000000 && !saved; ++tries) {
      if (!notas.read_by_key(note.get(nc::LLAVE))) {
        notas.rec.assign(note.bytes());
        saved = notas.write();
      }
      if (!saved) {
        number = (number + 1) % 1000000;
        note.put(nc::NUMERO, digits(number, 6));
      }
    }
    if (!saved) {
      // Every number of the class is taken: the file's "22".
      notas.rec.assign(note.bytes());
      notas.write_must();
    }
  }
  req.line("\"" + note.str(nc::NUMERO) + "\"");
  notas.close();
  req.end_list();
}

// ---- operation 5: the read ----

std::string header_line(const Record& n) {
  JsonElement e(Values::AsStored);
  e.pair("LLAVE", n, nc::LLAVE).pair("LLAVEFACT", n, nc::LLAVEFACT).pair("FECHA", n, nc::FECHA).pair("NIT", n, nc::NIT);
  e.pair("TOTALBRUTO", amount_edit(n.num(nc::TOTALBRUTO)))
      .pair("TOTALIVA", amount_edit(n.num(nc::TOTALIVA)))
      .pair("TOTALNETO", amount_edit(n.num(nc::TOTALNETO)))
      .pair("TOTALRETEFUENT", amount_edit(n.num(nc::TOTALRETEFUENT)))
      .pair("TOTALRETEICA", amount_edit(n.num(nc::TOTALRETEICA)))
      .pair("TOTALOTR", amount_edit(n.num(nc::TOTALOTR)))
      .pair("TOTALFINAL", amount_edit(n.num(nc::TOTALFINAL)));
  e.pair("OBSERVACIONES", n, nc::OBSERVACIONES)
      .pair("TIPORET", n, nc::TIPORET)
      .pair("CUFE", n, nc::CUFE)
      .pair("OPERCREA", n, nc::OPERCREA)
      .pair("FECHACREA", n, nc::FECHACREA)
      .pair("OPERMOD", n, nc::OPERMOD)
      .pair("FECHAMOD", n, nc::FECHAMOD)
      .literal(",\"TABLA\":[");
  return e.pairs();
}

struct ArticleLine {
  std::string group = std::string(2, ' '), article = std::string(13, ' '), klass = std::string(2, ' '),
              description = std::string(50, ' '), quantity = std::string(15, ' '), unit = std::string(15, ' '),
              total = std::string(15, ' '), vat = std::string(15, ' ');
};

std::string article_line_text(const ArticleLine& l, char separator) {
  JsonElement e(Values::NulAsBlank);
  e.pair("GRUPO", l.group)
      .pair("ARTICULO", l.article)
      .pair("CL", l.klass)
      .pair("DESCRIPCION", l.description, 50)
      .pair("CANTIDAD", l.quantity)
      .pair("VLRUNIT", l.unit)
      .pair("VLRTOTIVA", l.total)
      .pair("IVA", l.vat);
  return e.closed() + std::string(18, ' ') + separator;
}

void read_note(Request& req) {
  File notas(req, rec::NOTA_CREDITO, note_file_name(req));
  File articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  notas.open_input();
  articulos.open_input();
  if (!notas.read_by_key(req.item("note-key"))) req.fail_kq1("01");
  const Record& n = notas.rec;
  req.line(header_line(n));
  for (int e = 1; e <= nc::kLines; ++e) {
    ArticleLine l;
    l.group = n.str(nc::ARTICULO_GRUPO(e));
    l.article = n.str(nc::ARTICULO_NUMERO(e));
    l.klass = n.str(nc::ARTICULO_CLASE(e));
    if (articulos.read_by_key(n.get(nc::ARTICULO_LLAVE(e)))) l.description = articulos.rec.str(ma::ART_DESCRIPCION);
    l.quantity = amount_edit(n.num(nc::CANTIDAD(e)));
    l.unit = amount_edit(n.num(nc::VLRUNIT(e)));
    l.total = amount_edit(n.num(nc::VLRTOTIVA(e)));
    l.vat = amount_edit(n.num(nc::IVA(e)));
    req.line(article_line_text(l, ','));
  }
  req.line(article_line_text(ArticleLine{}, ' '));
  req.line("]}");
  notas.close();
  articulos.close();
  req.end_list();
}

void work(Request& req) {
  switch (req.item("operation")[0]) {
    case '2': article_class(req); return;
    case '3': article_data(req); return;
    case '4': save_note(req); return;
    case '5': read_note(req); return;
    default: group_name(req); return;
  }
}

const Endpoint kCreditNoteEdit{kIdentifier,
                               {kSessionKey, kCompanyDir, kPathPiece, {"operation", 1}, {"group", 2},
                                {"article", 13}, {"class", 2}, {"note-key", 7}, {"invoice", 7}, {"note-date", 8},
                                {"nit", 10, true}, {"total-bruto", 15}, {"total-iva", 15}, {"total-neto", 15},
                                {"total-retefuente", 15}, {"total-reteica", 15}, {"total-otros", 15},
                                {"total-final", 15}, {"remarks", 50}, {"withholding-type", 1, true}, {"cufe", 127},
                                {"created-by", 4}, {"created-on", 8}, {"modified-by", 4}, {"modified-on", 8},
                                {"action", 1}, {"selector", 1, true}},
                               frames::kCompanyDescribed,
                               work,
                               {&rec::ARCHIVO_GRUPOS, &rec::MAESTRO_ARTICULOS, &rec::NOTA_CREDITO},
                               {answers::kList},
                               "Creates, changes or deletes a credit or debit note with its article lines"};
}  // namespace

IPS_MODULE(kCreditNoteEdit)
