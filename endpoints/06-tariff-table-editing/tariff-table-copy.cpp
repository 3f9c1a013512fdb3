// tariff-table-copy: copies every entry of one tariff of ARCHIVO-TABLAS to
// another tariff code, in two passes through the transfer file KQ-TABLA.DAT
// of the export folder (ARCHIVO-SALIDA), one file of the machine for every
// company.  The first pass empties it and writes one transfer record for each
// source entry: the entry's first 341 bytes under the target code, stamped
// with the copy's operator and date (YYMMDD).  The second pass reads it back:
// an entry the target tariff lacks is created from the transfer record
// (blanks from byte 341 on); one it has takes the transfer record's fields
// and keeps its key and its bytes that carry no field.  Nothing is deleted.
//
// The transfer file is locked from its emptying to the end of the second
// pass, so two copies (of one company or two) never mix their entries: the
// second one waits for the first.
#include "frame/endpoint.h"
#include "frame/shared_lock.h"
#include "records/archivo-tablas.h"

namespace {
using namespace ips;
namespace t = rec::tablas;

// The fields an entry that exists takes from the transfer record: as they
// stand, or as a number (every byte copied, the last one a plain digit).
const Field kCopied[] = {t::DESCRIPTAB, t::CTATAB, t::CODPAQINT, t::CODRIPSTAB, t::MARCATAB, t::DIVTAB, t::CONC_EXT};
const Field kAsNumber[] = {t::FORMA_LIQ, t::MONTO,     t::NUMTAB,    t::INCREM,   t::CIFRA1TAB,
                           t::CIFRA2TAB, t::CIFRA3TAB, t::CIFRA4TAB, t::CIFRA5TAB};

void work(Request& req) {
  const std::string_view source = req.item("source-tariff");
  const std::string_view target = req.item("target-tariff");
  const std::string date6 = req.date().substr(2, 6);

  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  File salida(req, rec::ARCHIVO_SALIDA, NameField(70, Request::export_folder() + "KQ-TABLA.DAT"));

  // First pass: the source tariff into the emptied transfer file.  The lock
  // comes first, so that a copy that waited for another reads the tariff
  // table as that one left it.
  SharedFileLock lock(salida);
  tablas.open_input();
  salida.open_output();
  salida.close();
  salida.open_io();

  tablas.rec.clear();
  tablas.rec.put(t::CODTAB, source);
  if (!tablas.start(0, Relation::Equal, 2)) {
    // A source without entries leaves the transfer file empty, the answer
    // says so: its emptying is not taken back with the refusal.
    req.commit_writes();
    req.fail("KQ-2", "08", "tariff-table-copy");
  }
  while (tablas.next() && tablas.rec.get(t::CODTAB) == source) {
    salida.rec.assign(tablas.rec.bytes().substr(0, rec::ARCHIVO_SALIDA.length));
    salida.rec.put(rec::salida::CODTAB, target);
    salida.rec.put(rec::salida::OPERTAB, req.item("operator"));
    salida.rec.put(rec::salida::FECHA, date6);
    if (!salida.write()) salida.check(files::status::kDuplicate);
  }
  tablas.close();
  salida.close();

  // Second pass: every transfer record into the target tariff.
  salida.open_input();
  tablas.open_io();
  Record image(rec::ARCHIVO_TABLAS);
  while (salida.next()) {
    image.clear();
    image.put(0, rec::ARCHIVO_SALIDA.length, salida.rec.bytes());
    tablas.rec.clear();
    tablas.rec.put(t::LLAVE, image.get(t::LLAVE));
    if (!tablas.read()) {
      tablas.rec.assign(image.bytes());
      if (!tablas.write()) tablas.check(files::status::kDuplicate);
      continue;
    }
    Record& stored = tablas.rec;
    for (const Field& f : kCopied) stored.put(f, image.get(f));
    for (const Field& f : kAsNumber) stored.put(f, unsigned_image(image.get(f)));
    stored.put(t::OPERTAB, image.get(t::OPERTAB));
    stored.put(t::FECHATAB, image.get(t::FECHATAB));  // the copy date and two blanks
    tablas.rewrite_must();
  }
  tablas.close();
  salida.close();
  lock.release();

  req.set_cnv("statuscode", "00");
  req.set_cnv("datosrecibidos", "PROCESO TERMINADO");
  req.set_cnv("programa-id", "tariff-copy");
  req.send("..\\PAGINAS\\RECIBIDOSPLANO.ASPX");
}

const Endpoint kTariffTableCopy{
    "legacy-copy-form",
    {kSessionKey, kCompanyDir, kPathPiece, {"source-tariff", 2}, {"target-tariff", 2}, {"operator", 4}},
    frames::current({.session_equal = true,
                     .create = ConfigCreate::WriteOnUpdate,
                     .create_sets_dot = true,
                     .missing = missing::vali()}),
    work,
    {&rec::ARCHIVO_TABLAS, &rec::ARCHIVO_SALIDA},
    {answers::record_on(frame_pages::kErrorPage)},
    "Copies every entry of one tariff into another tariff code"};
}  // namespace

IPS_MODULE(kTariffTableCopy)
