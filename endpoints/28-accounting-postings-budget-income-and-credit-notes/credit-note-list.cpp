// credit-note-list: the notes of one class (the first character of the note
// key) in the debit-note or the credit-note file, in key order: key,
// invoice, third party (code and name), value, type text and glosa, one JSON
// object a line under "NOTA".  It only reads.
#include <string>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/work_names.h"
#include "records/archivo-terceros.h"
#include "records/nota-credito.h"

namespace {
using namespace ips;
namespace nc = rec::nota_credito;

constexpr const char* kIdentifier = "credit-note-list";

// The type text of a note type code, 17 characters.
std::string type_text(std::string_view code) {
  if (code == "1") return fit("DEVOLUCION", 17);
  if (code == "2") return fit("AJUSTE DE FACTURA", 17);
  if (code == "3") return fit("GLOSA", 17);
  return std::string(17, ' ');
}

// The third party's name for the list: quotes as blanks, the Latin-1 n with
// tilde in its code-page 850 form, the first 35 characters.
std::string list_name(std::string name) {
  replace_all(name, chars::kQuote, ' ');
  replace_all(name, '\xD1', chars::kCp850CapitalNTilde);
  replace_all(name, '\xF1', chars::kCp850SmallNTilde);
  return fit(name, 35);
}

struct Element {
  std::string key = std::string(7, ' '), invoice = std::string(7, ' '), nit = std::string(10, ' '),
              description = std::string(35, ' '), value = std::string(15, ' '), type = std::string(17, ' '),
              glosa = std::string(10, ' ');
};

// One note element, 207 characters: the object and its separator.
std::string element_text(const Element& e, char separator) {
  return JsonElement(Values::NulAsBlank)
      .pair("LLAVENOTA", e.key, 7)
      .pair("FACTURA", fit(e.invoice, 7), 13)
      .pair("NIT", e.nit, 10, {.after_colon = 16})
      .pair("DESCRIP", e.description, 35)
      .pair("VALOR", e.value, 15)
      .pair("TIPO", e.type, 17)
      .pair("GLOSA", e.glosa, 10)
      .text(separator);
}

void work(Request& req) {
  const int selector = digit_value(req.item("selector")[0]);
  const char note_class = req.item("note-class")[0];

  NameField note_name = req.company_root();
  if (selector == 1) {
    note_name.append(rec::kNotaDebitoFile);
  } else if (selector == 2) {
    note_name.append(rec::NOTA_CREDITO.default_name);
  } else {
    // No note file is named: the bare company root is answered as missing.
    note_name.refuse();
  }
  File notas(req, rec::NOTA_CREDITO, note_name);
  notas.error_detail = "NOTA CREDITO";
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  terceros.error_detail = "TERCEROS";
  notas.open_input();
  terceros.open_input();

  req.line("{\"NOTA\":[");
  while (notas.next()) {
    const Record& n = notas.rec;
    if (n.get(nc::LLAVE)[0] != note_class) continue;
    Element e;
    e.key = n.str(nc::LLAVE);
    e.invoice = n.str(nc::LLAVEFACT);
    e.nit = n.str(nc::NIT);
    e.description = terceros.read_by_key(unsigned_image(n.get(nc::NIT)))
                        ? list_name(terceros.rec.str(rec::terceros::NOMBRE))
                        : fit("NO EXISTE TERCERO", 35);
    e.value = edited_amount(n.num(nc::TOTALNETO), 12);
    e.type = type_text(n.get(nc::TIPO_NOTA));
    e.glosa = n.str(nc::GLOSA);
    req.line(element_text(e, ','));
  }
  req.line(element_text(Element{}, ' '));
  req.line("]}");
  notas.close();
  terceros.close();
  req.end_list();
}

const Endpoint kCreditNoteList{kIdentifier,
                               {kSessionKey, kCompanyDir, kPathPiece, {"selector", 1}, {"note-class", 1}},
                               frames::current({.create = ConfigCreate::WriteOnUpdate,
                                                .missing = missing::kq2_identified(),
                                                .company_record = true}),
                               work,
                               {&rec::NOTA_CREDITO, &rec::ARCHIVO_TERCEROS},
                               {answers::kList},
                               "Lists the credit and debit notes with their article lines"};
}  // namespace

IPS_MODULE(kCreditNoteList)
