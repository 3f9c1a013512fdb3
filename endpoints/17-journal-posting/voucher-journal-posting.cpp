// voucher-journal-posting: posts one billed service voucher to the journal
// of a period folder and answers "Proceso terminado" (routines/postings/voucher-posting.h
// tells the road).
//
// "datosh": session key, company directory, path piece (the folder of the
// journal and its control record below the company directory) and voucher
// key.  A voucher not on file is answered "KQ-2" / "01"; a missing tariff
// agreement "KQ-1" / "NO EXISTE CONVENIO", with nothing removed.
//
// Built with IPS_OLDER it is bill-ledger-posting-old, the older build on the
// older page set (web folder "D:\prognoval\DATOS\", failures on the message
// page MENSAJE.HTML): its company settings come in its request, after the
// voucher key (the company's tax number, the cash prefix flag, the account
// plan, the company code, the default voucher-type character, the prefix
// stop, the withholding and self-withholding switches and the professional
// share switch, among items it does not read); it reads no control record,
// keeps its vouchers in "\CONTROL\KQ-FACSA.DAT" and answers "00|" ("01|"
// for a voucher not on file).
#include "frame/endpoint.h"
#include "routines/postings/voucher-posting.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"

namespace {
using namespace ips;

// The build option is tested in the source: the frame's headers are precompiled without it.
#ifdef IPS_OLDER
constexpr bool kOlder = true;
#else
constexpr bool kOlder = false;
#endif

std::vector<Item> items() {
  if (!kOlder) return {kSessionKey, kCompanyDir, kPathPiece, {"voucher-key", 9}};
  return {kSessionKey,
          kCompanyDir,
          {"older-2", 2},
          {"older-4", 4},
          {"voucher-key", 9},
          {"older-6", 6},
          {"company-nit", 10},
          {"older-number", 9},
          {"cash-prefix-flag", 1},
          {"account-plan", 1},
          {"company-code", 2},
          {"voucher-type", 1},
          {"prefix-stop", 1},
          {"withholding", 1},
          {"self-withholding-may", 1},
          {"self-withholding", 1},
          {"older-7", 7},
          {"professional-share", 1}};
}

constexpr FrameBuild kFrame = [] {
  constexpr FrameOptions o{.create = ConfigCreate::WriteOnOutput, .missing = missing::vali(missing::kUsers)};
  if (!kOlder) return frames::current(o);
  FrameBuild b = frames::older_page_set(o);
  b.folder = WebFolder::Oldest;
  b.message_page = "..\\PAGINAS\\MENSAJE.HTML";
  return b;
}();

#if defined(IPS_OLDER)
constexpr std::string_view kBuildSummary = "Posts one invoice to the ledger (older build)";
#else
constexpr std::string_view kBuildSummary = "Posts one billed service voucher to a period's journal";
#endif
const Endpoint kVoucherJournalPosting{kOlder ? "bill-ledger-posting-old" : "voucher-journal-posting", items(),
                                      kFrame,
                                      kOlder ? voucher_posting::bill_ledger_posting_old_endpoint
                                             : voucher_posting::voucher_journal_posting_endpoint,
                                      {&rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_TARIFAS,
                                       &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_GR_SER, &rec::ARCHIVO_CUPS,
                                       &rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_NUMERACION,
                                       &rec::FACTURA_SERVICIOS, &rec::MOVIMIENTO_DIARIO, &rec::ARCHIVO_MAESTROS,
                                       &rec::ARCHIVO_USUARIOS, &rec::REGCONT, &rec::ARCHIVO_PROFESIONALES},
                                      {answers::kRecord, answers::record_on(frame_pages::kErrorPage)},
                                      kBuildSummary};
}  // namespace

IPS_MODULE(kVoucherJournalPosting)
