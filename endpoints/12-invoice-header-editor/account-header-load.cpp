// account-header-load: loads one account (invoice header) into the account
// screen: the 64 fields of the answer record, the header's own fields with
// what their codes name (the payer's zone, the agreement, the patient and
// the patient's birth date, the account recorded on the patient's triage,
// the referring provider, the city and the official in charge) and the
// account's balance.  A key not on file answers "01" with every other field
// blank.  A code that its master does not hold shows the code itself.
//
// The balance is the invoiced values of the ten entries of TABLA_FACT less
// the copayment amount, its whole part (the cents dropped) in eleven signed
// digits.
//
// Its file errors carry the detail "account-prefix-lookup".  The triage file
// has no error procedure: a triage that cannot be read leaves the account of
// position 21 blank.  The hospital service, cost centre and division files
// are opened and closed, never read.
#include "frame/endpoint.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cod-ips.h"
#include "records/archivo-costo.h"
#include "records/archivo-division.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-serv-hosp.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-triage.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;

constexpr const char* kIdentifier = "account-header-load";
constexpr const char* kErrorDetail = "account-prefix-lookup";

// A field copied as stored, or as unsigned digits (its sign dropped).
std::string as_stored(const Record& h, const Field& f) { return h.str(f); }
std::string as_digits(const Record& h, const Field& f) { return unsigned_image(h.get(f)); }

// The name a master file gives a code: its text when the code is on file,
// else the code padded to the text's width.
std::string name_of(File& f, std::string_view code, const Field& name) {
  if (f.read_by_key(code)) return f.rec.str(name);
  return fit(code, name.width);
}

// The copayment percentage in five characters: two whole digits with their
// leading zeros blank, the point and two decimals; blanks when zero.
std::string copayment_percentage(const Record& h) {
  Decimal p = h.num(n::PORCENTCOP_NUM).abs();
  return p.is_zero() ? fit("", 5) : edit(p, "ZZ.99");
}

// The account recorded on the first triage of the patient (in the order of
// the patient key); blank when there is none or the triage file cannot be
// read.
std::string triage_account(File& triage, std::string_view patient) {
  triage.routine = true;
  try {
    triage.open_input();
  } catch (const RoutineFailure&) {
    return fit("", 7);
  }
  std::string account = fit("", 7);
  try {
    triage.rec.clear();
    triage.rec.put(rec::triage::PATIENT_IDENTIFIER, patient);
    if (triage.start(1, Relation::Equal) && triage.next() && triage.rec.get(rec::triage::PATIENT_IDENTIFIER) == patient)
      account = triage.rec.str(rec::triage::ACCOUNT_KEY);
    triage.close();
  } catch (const RoutineFailure&) {
    account = fit("", 7);
  }
  return account;
}

// The balance: the ten invoiced values less the copayment, in an
// accumulator of 16 digits and 2 decimals; its whole part, cut to 11
// digits, as signed zoned digits (zero positive).
std::string balance(const Record& h) {
  Decimal total(0, 2);
  for (int e = 1; e <= n::kMonths; ++e) total = total + h.num(n::VLR_FACT(e));
  total = total - h.num(n::COPAGOS_NUM);
  std::string accumulator(16, '0');
  move_signed(accumulator.data(), accumulator.size(), 2, total);
  std::string out(11, '0');
  move_signed(out.data(), out.size(), 0, read_signed(accumulator.data(), accumulator.size(), 2));
  return out;
}

void work(Request& req) {
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File tarifas(req, rec::ARCHIVO_TARIFAS, req.company_name(rec::ARCHIVO_TARIFAS.default_name));
  File serv_hosp(req, rec::ARCHIVO_SERV_HOSP, req.data_name(rec::ARCHIVO_SERV_HOSP.default_name));
  File costo(req, rec::ARCHIVO_COSTO, req.company_name(rec::ARCHIVO_COSTO.default_name));
  File division(req, rec::ARCHIVO_DIVISION, req.company_name(rec::ARCHIVO_DIVISION.default_name));
  File cod_ips(req, rec::ARCHIVO_COD_IPS, req.data_name(rec::ARCHIVO_COD_IPS.default_name));
  File ciudad(req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File triage(req, rec::ARCHIVO_TRIAGE, req.data_name(rec::ARCHIVO_TRIAGE.default_name));
  File* checked[] = {&numeracion, &tarifas, &serv_hosp, &costo, &division, &cod_ips, &ciudad, &terceros, &pacientes};
  for (File* f : checked) {
    f->error_detail = kErrorDetail;
    f->open_input();
  }
  const Record& h = numeracion.rec;
  const bool found = numeracion.read_by_key(req.item("account-key"));

  std::vector<std::string> a;
  if (found) {
    // Lookups 1 and 7 share the third-party file: the payer's zone first.
    std::string zone = terceros.read_by_key(as_digits(h, n::NIT_NUM)) ? terceros.rec.str(rec::terceros::ZONA)
                                                                       : as_stored(h, n::NIT_NUM).substr(0, 2);
    std::string patient = fit(h.get(n::PACIENTE_NUM), 54);
    std::string birth = "00000000";
    const std::string id = h.str(n::IDPAC_NUM);
    if (id.compare("000000000000001") > 0) {
      if (pacientes.read_by_key(id)) {
        patient = pacientes.rec.str(rec::pacientes::NOMBRE);
        birth = pacientes.rec.str(rec::pacientes::NACIM);
      } else {
        patient = fit(id, 54);
        birth = id.substr(0, 8);
      }
    }
    a = {"00",
         as_stored(h, n::LLAVE_NUM),
         as_digits(h, n::NIT_NUM),
         as_stored(h, n::DESCRIP_NUM),
         as_stored(h, n::CONVENIO_NUM),
         name_of(tarifas, h.get(n::CONVENIO_NUM), rec::tarifas::DESCRIP),
         as_stored(h, n::ESTADO_NUM),
         as_digits(h, n::PORCRETENC_NUM),
         as_stored(h, n::SEGRIPS_NUM),
         as_digits(h, n::CTAPIC_NUM),
         id,
         patient,
         as_digits(h, n::TIPOFAC_NUM),
         as_stored(h, n::HAB_NUM),
         copayment_percentage(h),
         as_stored(h, n::FECHA_ING),
         as_stored(h, n::FECHA_RET),
         as_stored(h, n::HORAING_NUM),
         as_stored(h, n::HORARET_NUM),
         as_stored(h, n::SERVIC_NUM),
         triage_account(triage, id),
         as_stored(h, n::REDEXTER_NUM),
         as_stored(h, n::CONTRATO_NUM),
         as_stored(h, n::DIVISION_NUM),
         as_stored(h, n::FACTCAPIT_NUM),
         as_digits(h, n::FORMACOPAG_NUM),
         as_stored(h, n::COSTO_NUM),
         as_digits(h, n::ENVIO_NUM),
         as_digits(h, n::CONTROLCAP_NUM),
         as_stored(h, n::OBSERV_NUM),
         as_stored(h, n::TIPOPACI_NUM),
         as_stored(h, n::TEXTO_853),
         as_stored(h, n::CTLNROPACI_NUM),
         as_stored(h, n::CIS_NUM),
         as_stored(h, n::MYT_NUM),
         as_stored(h, n::CTRLSERV_NUM),
         as_stored(h, n::CTRLCLO_NUM)};
    for (int i = 1; i <= 7; ++i) a.push_back(as_stored(h, n::CTRLCL_NUM(i)));
    for (std::string v :
         {as_stored(h, n::ARTIVA_NUM), as_stored(h, n::NROPOL_NUM), as_stored(h, n::DIVNUM_NUM),
          as_digits(h, n::DIASEST_NUM), as_digits(h, n::CLASIF_NUM), as_stored(h, n::ENTRAREMIT_NUM),
          as_stored(h, n::ORIGREMIT_NUM), name_of(cod_ips, h.get(n::ORIGREMIT_NUM), rec::cod_ips::DESCRIP),
          as_digits(h, n::TIPOEVENT_NUM), as_digits(h, n::CIUDAD_NUM),
          name_of(ciudad, h.get(n::CIUDAD_NUM), rec::ciudad::NOMBRE), as_digits(h, n::FUNCAUTO_NUM),
          name_of(terceros, as_digits(h, n::FUNCAUTO_NUM), rec::terceros::NOMBRE), as_stored(h, n::NROAUTORI_NUM),
          as_stored(h, n::OBSERVCRE_NUM),
          h.str(n::OPER_NUM) + h.str(n::FECHACRE_NUM) + h.str(n::FECHAMOD_NUM) + h.str(n::OPERBLOQ_NUM), zone,
          as_stored(h, n::OPERMOD_NUM), birth, balance(h)})
      a.push_back(v);
  }
  for (File* f : checked) f->close();

  static constexpr size_t kWidths[] = {2,  7,  10, 40, 2, 25, 1, 2,  1,  5,  15, 54, 1,  4,  5,  8,  8, 4,  4,  2, 7,  1,
                                       20, 2,  7,  1,  4, 6,  4, 240, 1, 50, 1,  1,  1,  1,  1,  1,  1, 1,  1,  1, 1,  1, 1,
                                       30, 2,  3,  1,  1, 12, 80, 2,  5, 20, 10, 50, 15, 50, 24, 2,  4, 8,  11};
  static_assert(std::size(kWidths) == 64, "the 64 fields of the answer record");
  std::string record;
  for (size_t i = 0; i < std::size(kWidths); ++i) {
    if (i) record += '|';
    record += fit(found ? std::string_view(a[i]) : std::string_view(i == 0 ? "01" : ""), kWidths[i]);
  }
  req.answer(record);
}

const Endpoint kAccountHeaderLoad{kIdentifier,
                                  {kSessionKey, kCompanyDir, kPathPiece, {"account-key", 7}, {"unused", 4}},
                                  frames::current({.session_equal = true,
                                                   .create = ConfigCreate::WriteOnOutput,
                                                   .missing = missing::vali(missing::kUsers),
                                                   .all_slashes = true,
                                                   .company_record = true,
                                                   .frame_detail = kErrorDetail,
                                                   .company_detail = kErrorDetail}),
                                  work,
                                  {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_SERV_HOSP,
                                   &rec::ARCHIVO_COSTO, &rec::ARCHIVO_DIVISION, &rec::ARCHIVO_COD_IPS,
                                   &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PACIENTES,
                                   &rec::ARCHIVO_TRIAGE},
                                  {answers::kRecord},
                                  "Loads one account (invoice header) into the account editor: its 64 fields and balance"};

}  // namespace

IPS_MODULE(kAccountHeaderLoad)
