// account-header-save: stores one account (invoice header) from the values
// the account screen posts: an action code, the account key and 68 header
// fields.  "7" (and any code other than "8" and "9") creates the account
// under the first free number at or after the posted one, "8" puts the 68
// posted fields onto the stored account, "9" deletes it.  The answer record
// (status, message, the six-digit number) goes back through the error page
// under the identifier "account-header-store"; a modify or delete of a key
// not on file is answered "99" / "ERROR".  Nothing is checked against a
// master file: the screen is responsible for the values.
//
// The company record is not read: nothing of it is used, and a failure on
// it has never stopped the request.
#include "endpoints/12-invoice-header-editor/account-header.h"
#include "frame/endpoint.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
namespace ah = ips::account_header;
namespace n = rec::numeracion;

constexpr const char* kIdentifier = "account-header-save";
constexpr const char* kStoreIdentifier = "account-header-store";
constexpr size_t kFirstField = 4;  // item 5, the key, after the session key, company, path piece and action

const FieldMap kPosted = ah::header_fields();

// Items 5 to 73: the account key, then the posted fields.
FieldMap request_fields() {
  FieldMap m{copy(n::LLAVE_NUM)};
  m.insert(m.end(), kPosted.begin(), kPosted.end());
  return m;
}
const FieldMap kRequest = request_fields();

// The answer record: status, message (30) and the account number (6), each
// followed by "|".
void answer(Request& req, std::string_view status, std::string_view message, std::string_view number) {
  req.set_cnv("statuscode", "00");
  req.set_cnv("datosrecibidos", std::string(status) + "|" + fit(message, 30) + "|" + fit(number, 6) + "|");
  req.set_cnv("programa-id", kStoreIdentifier);
  req.send("..\\PAGINAS\\RECIBIDOSPLANO.ASPX");
}

void work(Request& req) {
  const Record image = ah::header_image(req, kFirstField, kRequest);
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  ah::SaveOutcome saved = ah::save_header(numeracion, image, req.item("action"), kPosted);
  const std::string number = saved.key.substr(std::min<size_t>(1, saved.key.size()));
  switch (saved.saved) {
    case ah::Saved::Created: return answer(req, "00", "CORRECTO", number);
    case ah::Saved::Modified: return answer(req, "00", "REGISTRO MODIFICADO", number);
    case ah::Saved::Deleted: return answer(req, "00", "REGISTRO BORRADO", number);
    case ah::Saved::Missing: return answer(req, "99", "ERROR", "");
    case ah::Saved::PrefixFull: req.fail_kq1(ah::kPrefixFull);
  }
}

const Endpoint kAccountHeaderSave{
    kIdentifier, map_items({kSessionKey, kCompanyDir, kPathPiece, {"action", 1}}, kRequest),
    frames::current({.session_equal = true, .create = ConfigCreate::WriteOnOutput, .missing = missing::vali()}),
    work,
    {&rec::ARCHIVO_NUMERACION},
    {answers::record_on(frame_pages::kErrorPage)},
    "Stores one patient account (invoice header) of the numbering file"};

}  // namespace

IPS_MODULE(kAccountHeaderSave)
