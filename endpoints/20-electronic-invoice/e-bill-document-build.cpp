// e-bill-document-build: the electronic-invoice document of one invoice, for
// the outside provider that signs and sends it to the tax authority.  It
// reads the work file that e-bill-data-prep prepared (item 6, posted back as
// that endpoint answered it) twice: a first pass checks the items and adds the
// document's totals, the second turns every item of positive value into an
// item line.  Around the items come the header (issuer, numbering range,
// dates, customer, totals, payment terms and the closing line with the
// range's technical key), the tax records, the health-sector record, the
// discount and the advances.  The answer is a list: its lines joined form one
// JSON array of one object whose values are "|"-separated texts with
// "[@@CRLF]" between records.  Nothing is written; nothing is signed or sent.
//
// Each text is built in the star line (frame/star_line.h); a piece that
// finds no room in its line is refused ("DOCUMENTO EXCEDE LA LINEA") rather
// than dropped.  The total payable is worked out once and printed in the
// header's first and closing lines.  An issuer or customer missing from the
// third parties gets the codes of a blank record (and a blank customer code),
// never those of the record read before; a gross total of zero gives a
// discount percentage of zero.  The work file is taken only under the name
// e-bill-data-prep gives it, in the temp folder, and is only read.
//
// Built as einvoice-document-build, the document of the items that
// einvoice-items-prepare gathered (ARCHIVO-TEMPORAL-FE-ITEMS, the records of
// the invoice only), in the later form of the layout: the texts cleaned to
// plain letters without KQ-LETTER ("*" as "x", quotes as blanks, "&" as
// "Y"), "000000" after the issuer's country, the customer's and patient's
// places with the company's as fallback, the total payable less the
// co-payments, the item lines of that form, one tax text, and the discharge
// day limited to its month without moving the month.  A header without
// discharge date is answered "KQ-2" with the invoice's key.  The identifier
// sent is still "e-bill-document-build".
//
// The document's steps are in e-bill-document.h; the two builds differ by
// the Build of their constant.
#include "endpoints/20-electronic-invoice/e-bill-document.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-prefijos.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-temporal-fe-items.h"
#include "records/archivo-temporal-fe.h"
#include "records/archivo-terceros.h"

namespace {
using namespace ips;
using namespace ips::e_bill_document;

// The document of e-bill-data-prep's work file.
const Build kPrepared{
    .work = {&rec::ARCHIVO_TEMPORAL_FE, rec::temporal_fe::CL,
             rec::temporal_fe::CANTIDAD, rec::temporal_fe::VALOR,
             rec::temporal_fe::COPAGO, rec::temporal_fe::TIPO_COPAGO,
             rec::temporal_fe::PORC_IVA, rec::temporal_fe::NRO_AUTOR},
    .header = &Document::prepared_header,
    .item_line = &Document::prepared_item_line,
    .health_sector = &Document::prepared_health_sector};
// The document of the items einvoice-items-prepare gathered.
const Build kItems{.work = {&rec::ARCHIVO_TEMPORAL_FE_ITEMS, rec::temporal_fe_items::CL,
                            rec::temporal_fe_items::CANTIDAD, rec::temporal_fe_items::VALOR,
                            rec::temporal_fe_items::COPAGO, rec::temporal_fe_items::TIPO_COPAGO,
                            rec::temporal_fe_items::PORC_IVA, rec::temporal_fe_items::NRO_AUTOR},
                   .invoice_records_only = true,
                   .detailed_item_error = false,
                   .closing_prefix_as_header = true,
                   .check_digit_as_held = true,
                   .one_tax_text = true,
                   .advances_combined = false,
                   .header = &Document::items_header,
                   .item_line = &Document::items_item_line,
                   .health_sector = &Document::items_health_sector};

// The work file's name as e-bill-data-prep gives it: the temp folder, the
// operator's four characters, six digits of the time and ".TEM" ("/" may
// stand for "\").  Any other name is refused: its open answers "35".
NameField work_file_name(std::string_view posted) {
  std::string folder = Request::temp_folder();
  std::string s(rtrim(posted));
  for (char& c : s)
    if (c == '/') c = '\\';
  NameField name(100, folder + "AAAAT1T1T1.TEM");
  bool shaped = s.size() == folder.size() + 14 && s.compare(0, folder.size(), folder) == 0 &&
                all_digits(s.substr(folder.size() + 4, 6)) && s.substr(folder.size() + 10) == ".TEM";
  if (!shaped || !name.fill_item("AAAA", s.substr(folder.size(), 4)) ||
      !name.fill("T1T1T1", s.substr(folder.size() + 4, 6)) || std::string(rtrim(name.field())) != s)
    name.refuse();
  return name;
}

void work(Request& req, const Build& build) {
  // The prefix record: the prefix entry of the invoice and the test numbering.
  Document d(req, build);
  {
    File prefijos(req, rec::ARCHIVO_PREFIJOS, req.company_name(rec::ARCHIVO_PREFIJOS.default_name));
    prefijos.open_input();
    prefijos.rec.clear();
    if (prefijos.next()) d.prefixes = prefijos.rec;
    else d.prefixes.clear();
    prefijos.close();
  }
  for (int i = 1; i <= kRanges; ++i) {
    if (d.prefixes.get(pf::LETRA(i))[0] != d.letter) continue;
    d.range = i;
    if (!is_blank(d.prefixes.get(pf::RESOLUCION_GRUPO(i)))) break;
  }
  d.test_numbering = d.prefixes.get(pf::MODO_PRUEBA) == "S";

  // The work file: only the name e-bill-data-prep gives, in the temp folder.
  std::string posted(req.item("work-file"));
  d.temp.name = work_file_name(posted);
  d.temp.error_text = posted;
  d.temp.open_input();
  d.especialidad.open_input();
  d.ciudad.open_input();
  d.terceros.open_input();
  bool professionals = d.profesionales.open_input_or_missing();

  d.first_pass();
  d.read_header();
  d.send("[{\"EKO\": {");
  (d.*build.header)();
  d.header_closing_line();
  d.items();
  d.taxes();
  (d.*build.health_sector)();
  d.discount_and_advances();

  d.send("}]");
  d.temp.close();
  d.especialidad.close();
  d.terceros.close();
  d.ciudad.close();
  if (professionals) d.profesionales.close();
  req.end_list();
}

const Endpoint kEBillDocumentBuild{"e-bill-document-build",
                                   {kSessionKey, kCompanyDir, kPathPiece, {"ignored", 4}, {"invoice", 7},
                                    {"work-file", 100}, {"date-switch", 1}, {"request-date", 8},
                                    {"item-date-switch", 1}},
                                   frames::current({.missing = missing::vali(), .company_record = true}),
                                   [](Request& req) { work(req, kPrepared); },
                                   {&rec::ARCHIVO_PREFIJOS, &rec::ARCHIVO_TEMPORAL_FE, &rec::ARCHIVO_ESPECIALIDAD,
                                    &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PROFESIONALES,
                                    &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_PACIENTES},
                                   {answers::kList},
                                   "Builds the electronic-invoice document of one prepared invoice"};
const Endpoint kEInvoiceDocumentBuild{"e-bill-document-build",
                                   {kSessionKey, kCompanyDir, kPathPiece, {"ignored", 4}, {"invoice", 7},
                                    {"work-file", 100}, {"date-switch", 1}, {"request-date", 8}},
                                   frames::kCompanyDescribed,
                                   [](Request& req) { work(req, kItems); },
                                   {&rec::ARCHIVO_PREFIJOS, &rec::ARCHIVO_TEMPORAL_FE_ITEMS, &rec::ARCHIVO_ESPECIALIDAD,
                                    &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PROFESIONALES,
                                    &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_PACIENTES},
                                   {answers::kList},
                                      "Builds the electronic-invoice document of one invoice in its later form"};
}  // namespace

#ifdef EINVOICE_DOCUMENT_BUILD
IPS_MODULE(kEInvoiceDocumentBuild)
#else
IPS_MODULE(kEBillDocumentBuild)
#endif
