// glosa-credit-note-edit: the credit or debit note of an answered glosa's
// accepted value.

#include "routines/postings/glosa-credit-note-edit.h"

#include <cstring>

#include "routines/call-block.h"
#include "routines/postings/last-voucher-number.h"
#include "records/archivo-glosas.h"
#include "records/archivo-usuarios.h"
#include "records/maestro-articulos.h"
#include "records/nota-credito.h"

namespace ips::routines {

namespace {
namespace g = rec::glosas;
namespace nc = rec::nota_credito;

constexpr const char* kObservation = "NOTA CREDITO CREADA POR UNA GLOSA, NO CONTABILIZA ";
constexpr Field kGlosaState = text(689, 1, "ESTADO-GLOSA");  // the note's copy of the glosa state
// The numbering of the notes keeps its lots in the data root's shared lots
// file, and names a failing file in its message.
constexpr Block8Form kSharedLots{.company_lots = false, .tag_messages = false};

void set_return(GlosaCreditNoteBlock& b, std::string_view code, std::string_view message) {
  move_text(b.code, 2, code);
  move_text(b.message, 100, message);
}

// Blank or zero bytes throughout: the note has no electronic document code.
bool no_document_code(std::string_view code) {
  return code.find_first_not_of(' ') == std::string_view::npos ||
         code.find_first_not_of('\0') == std::string_view::npos;
}

struct Note {
  Request& req;
  GlosaCreditNoteBlock& b;

  NameField name(std::string_view relative) const {
    NameField n(100, std::string_view(b.server, 30));
    n.append_path_item(std::string_view(b.company, 35));
    n.append(relative);
    return n;
  }

  // A file whose failures come back as the return code.
  void routine(File& f) const { f.routine = true; }

  void run() {
    File usuarios(req, rec::ARCHIVO_USUARIOS, name(rec::ARCHIVO_USUARIOS.default_name));
    routine(usuarios);
    usuarios.open_input();
    usuarios.next();
    usuarios.close();

    File glosas(req, rec::ARCHIVO_GLOSAS, name(rec::ARCHIVO_GLOSAS.default_name));
    routine(glosas);
    glosas.open_input();
    if (!glosas.read_by_key(std::string_view(b.glosa_key, 10))) return set_return(b, "01", "NO EXISTE GLOSA");
    const Record& o = glosas.rec;

    // The note image.
    const Decimal accepted = o.num(g::TOTACEPT(2));
    const bool credit = accepted > Decimal();
    const std::string prefix = o.str(g::CTA_PREFIJO);
    Record image(rec::NOTA_CREDITO);
    image.initialize();
    image.put(nc::LLAVEFACT, o.get(g::CTA));
    image.put(nc::FECHA, o.get(g::FECHARECEP));
    image.put(nc::NIT, o.get(g::NIT));
    image.put(nc::GLOSA, o.get(g::LLAVE));
    image.put(nc::TIPO_NOTA, "3");
    image.put(kGlosaState, o.get(g::ESTADO));
    image.put(nc::OPERCREA, o.get(g::OPERCRE));
    image.put(nc::FECHACREA, o.get(g::FECHARECEP));
    image.set(nc::TOTALBRUTO, accepted);

    // The settlement article, made while missing.
    const std::string article = std::string("099") + (credit ? "00001" : "00002") + std::string(10, ' ');
    File articulos(req, rec::MAESTRO_ARTICULOS, name(rec::MAESTRO_ARTICULOS.default_name));
    routine(articulos);
    articulos.hold();  // the article made while missing, under the name's hold
    articulos.open_io();
    if (!articulos.read_by_key(article)) {
      articulos.rec.initialize();
      articulos.rec.put(rec::maesart::ART_CODIGO, article);
      articulos.write();  // made here or by another request meanwhile
    }
    articulos.close();
    articulos.release_hold();

    File notes(req, rec::NOTA_CREDITO,
               name(credit ? "\\CONTROL\\KQ-NOTACREDITO.DAT" : "\\CONTROL\\KQ-NOTADEBITO.DAT"));
    routine(notes);
    notes.hold();  // made empty while missing, under the name's hold
    notes.open_input_creating();
    notes.release_hold();

    articulos.open_input();
    if (!articulos.read_by_key(article)) return set_return(b, "01", "NO EXISTE ART");
    articulos.close();

    image.put(nc::ARTICULO_LLAVE(1), article);
    image.set(nc::CANTIDAD(1), Decimal(100, 2));
    image.set(nc::VLRUNIT(1), accepted);
    image.set(nc::IVA(1), Decimal());
    image.set(nc::VLRTOTIVA(1), accepted);
    image.set(nc::TOTALNETO, accepted);
    image.put(nc::OBSERVACIONES, kObservation);

    // A note of this glosa and state without an electronic code is replaced.
    std::string replaced;
    notes.rec.put(nc::LLAVEFACT, image.get(nc::LLAVEFACT));
    if (notes.start(1, Relation::Equal)) {
      while (notes.next() && notes.rec.get(nc::LLAVEFACT) == image.get(nc::LLAVEFACT)) {
        const bool same = notes.rec.get(nc::GLOSA) == image.get(nc::GLOSA) &&
                          notes.rec.get(kGlosaState) == image.get(kGlosaState);
        if (!same) break;
        if (no_document_code(notes.rec.get(nc::CUFE))) {
          replaced = notes.rec.str(nc::LLAVE);
          break;
        }
      }
    }
    notes.close();
    notes.open_io();
    if (!replaced.empty()) {
      if (!notes.read_by_key(replaced)) {
        notes.close();
        return set_return(b, "01", "credit-note-edit");
      }
      image.put(nc::LLAVE, replaced);
      notes.rec.assign(image.bytes());
      notes.rewrite_must();
      notes.close();
      return set_return(b, "00", "");
    }
    // A new note: the lot's next number, reserved, or the next one free.
    VoucherNumberBlock8 numbering;
    numbering.set_server(std::string_view(b.server, 30));
    numbering.set_directory(std::string_view(b.company, 35));
    numbering.set_period(std::string_view(b.journal_folder, 9));
    numbering.set_lot(prefix + (credit ? "X" : "x"));
    LAST_VOUCHER_NUMBER(req, numbering, kSharedLots);
    if (numbering.return_code() != "00") return set_return(b, numbering.return_code(), numbering.file_message());
    long long number = std::stoll(std::string(numbering.number + 3, 6));

    for (;;) {
      image.put(nc::LLAVE, prefix + digits(number, 6));
      notes.rec.assign(image.bytes());
      if (notes.write()) break;
      number = (number + 1) % 1000000;
    }
    notes.close();
    VoucherNumberBlock8 record;
    record.set_server(std::string_view(b.server, 30));
    record.set_directory(std::string_view(b.company, 35));
    record.set_period(std::string_view(b.journal_folder, 9));
    record.set_lot(prefix + (credit ? "X" : "x"));
    move_text(record.number, 9, "000" + digits(number, 6));
    move_text(record.date, 6, req.date().substr(2, 6));
    LAST_VOUCHER_NUMBER_LOTS(req, record, kSharedLots);
    if (record.return_code() != "00") return set_return(b, record.return_code(), record.file_message());
    set_return(b, "00", "");
  }
};
}  // namespace

GlosaCreditNoteBlock::GlosaCreditNoteBlock() { blank_block(*this); }

void GLOSA_CREDIT_NOTE_EDIT(Request& req, GlosaCreditNoteBlock& b) {
  try {
    Note{req, b}.run();
  } catch (const RoutineFailure& f) {
    set_return(b, f.status.str(), f.name);
  }
}

}  // namespace ips::routines
