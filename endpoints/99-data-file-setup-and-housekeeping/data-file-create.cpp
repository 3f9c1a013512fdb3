// data-file-create: makes a company's missing data file, empty, with its
// record length and keys, on the front end's selector: "1" the invoice
// headers, "2" the eight service-voucher class files, "3" the patient file,
// "4" the delivery documents, "5" the electronic-invoice dispatches, "6"
// the care packages, "7" the credit notes.  The six single files are opened
// first, in that order; a missing one ("35") stays unopened, and the
// selected one is made when it is missing.  The six are then closed in the
// same order: one still missing and not made answers its "42".  A file that
// another request made meanwhile is left as it is, never emptied.  Any other
// selector makes nothing.  The answer is the one line "PROCESO TERMINADO"
// between double quotes, whether a file was made or not.
#include <array>

#include "frame/endpoint.h"
#include "records/archivo-elecenvios.h"
#include "records/archivo-entregas.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-paquete-integ.h"
#include "records/factura-servicios.h"
#include "records/nota-credito.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;

// The selector of each single file, in the order of the opens.
constexpr std::array<char, 6> kSelectors = {'1', '3', '4', '5', '6', '7'};

void work(Request& req) {
  const char selector = req.item("file-selector")[0];

  File numer(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  // Without "KQ-ARCHTER.DAT" in the company record the patient file has no
  // name of its own: it is taken as missing, and never made under another.
  if (pacientes.name.name().find("KQ-PACIE.DAT") == std::string::npos) pacientes.name.refuse();
  File entregas(req, rec::ARCHIVO_ENTREGAS, req.company_name(rec::ARCHIVO_ENTREGAS.default_name));
  NameField dispatch = req.server_name();
  dispatch.put_at_first_blank('\\');
  dispatch.append_item(req.company_dir());
  dispatch.append(rec::ARCHIVO_ELECENVIOS.default_name);
  File elecenvios(req, rec::ARCHIVO_ELECENVIOS, dispatch);
  File paquetes(req, rec::ARCHIVO_PAQUETE_INTEG, req.company_name(rec::ARCHIVO_PAQUETE_INTEG.default_name));
  File notas(req, rec::NOTA_CREDITO, req.company_name(rec::NOTA_CREDITO.default_name));
  std::array<File*, 6> files = {&numer, &pacientes, &entregas, &elecenvios, &paquetes, &notas};

  // Opened in one step; a missing file goes on unopened.
  std::array<bool, 6> present{};
  for (size_t i = 0; i < files.size(); ++i) present[i] = files[i]->open_input_or_missing();

  for (size_t i = 0; i < files.size(); ++i)
    if (kSelectors[i] == selector && !present[i]) files[i]->open_input_creating();
  if (selector == '2') {
    for (char digit = '0'; digit <= '7'; ++digit) {
      File facturas(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, digit));
      facturas.open_input_creating();
      facturas.close();
    }
  }

  for (File* f : files) f->close();  // a file still missing answers "42"
  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

const Endpoint kDataFileCreate{
    "data-file-create",
    {kSessionKey, kCompanyDir, kPathPiece, {"file-selector", 1}},
    frames::current({.company_record = true, .company_record_quiet = true, .description_names = true}),
    work,
    {&rec::ARCHIVO_NUMERACION, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_ENTREGAS,
     &rec::ARCHIVO_ELECENVIOS, &rec::ARCHIVO_PAQUETE_INTEG, &rec::NOTA_CREDITO},
    {answers::kList},
    "Creates a company data file that is missing from the data store"};

}  // namespace

IPS_MODULE(kDataFileCreate)
