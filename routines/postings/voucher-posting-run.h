// What the parts of voucher-journal-posting share: the posting of one
// service voucher (its files, names and working values) and the small
// rules of its settings.  The posting's steps live by concern: the set-up,
// the journal document and the road (voucher-posting-road.cpp), and the
// voucher's accounts, parties and journal lines (voucher-posting-lines.cpp).
#pragma once

#include <cstdio>
#include <cstring>
#include <optional>

#include <cstdio>
#include <cstring>
#include <optional>
#include "frame/maintain.h"
#include "frame/setting_lists.h"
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
#include "routines/call-block.h"
#include "routines/postings/posting-accounts.h"
#include "routines/postings/posting-rules.h"
#include "routines/postings/voucher-posting-rules.h"
#include "routines/postings/voucher-posting.h"

namespace ips::voucher_posting {

namespace fs = rec::factura_servicios;
namespace m = rec::movimiento_diario;
namespace t = rec::terceros;
namespace u = rec::usuarios;
namespace n = rec::numeracion;
namespace c = rec::cups;
namespace g = rec::gr_ser;
using posting::AccumulationEntry;
using posting::AccumulationTable;

inline std::string setting(const char* name) { return Request::setting(name, ""); }
inline bool listed(const std::string& list, const Decimal& number) { return listed_number(list, number); }
// The position (1 to `count`) of `number` in a setting that lists its
// entries by position; 0 when it is none of them.
inline int position_in(const std::string& list, const Decimal& number, int count) {
  for (int i = 1; i <= count; ++i)
    if (posting::listed_among(posting::list_entry(list, i), number)) return i;
  return 0;
}

// How a posting ended short of its lines.
enum class End { Posted, NotFound, NoAgreement };

// A voucher refused by a rule of its own: a company without an account
// plan, a voucher whose summary would need a 96th entry.
struct Refusal {
  std::string message;
};

// The names of one posting's files.
struct Names {
  NameField data_root, company_root;
  NameField journal, control;
  NameField company(std::string_view relative) const {
    NameField f = company_root;
    f.append(relative);
    return f;
  }
  NameField data(std::string_view relative) const {
    NameField f = data_root;
    f.append(relative);
    return f;
  }
};

inline NameField period_file(const NameField& company_root, std::string_view path, std::string_view file) {
  NameField f = company_root;
  f.append_path_item(rtrim(path));
  f.append(file);
  return f;
}

class VoucherPosting {
 public:
  VoucherPosting(Request& r, Build b)
      : req(r),
        build(b),
        company(rec::ARCHIVO_USUARIOS),
        control(rec::REGCONT),
        voucher(rec::FACTURA_SERVICIOS),
        header(rec::ARCHIVO_NUMERACION),
        terceros(r, rec::ARCHIVO_TERCEROS),
        maesart(r, rec::MAESTRO_ARTICULOS),
        tablas(r, rec::ARCHIVO_TABLAS),
        tarifas(r, rec::ARCHIVO_TARIFAS),
        cups(r, rec::ARCHIVO_CUPS),
        grser(r, rec::ARCHIVO_GR_SER),
        especialidad(r, rec::ARCHIVO_ESPECIALIDAD),
        pacientes(r, rec::ARCHIVO_PACIENTES),
        numeracion(r, rec::ARCHIVO_NUMERACION),
        profesionales(r, rec::ARCHIVO_PROFESIONALES),
        summary({95, b == Build::Routine, false}) {
    header.initialize();
  }

  Request& req;
  Build build;
  Names names;
  Record company, control, voucher, header;
  std::string voucher_key;
  std::string document;  // the journal document, once built

  // Endpoint and older forms: the names of the request's roots; the
  // routine: of its parameters.
  void name_from_request(std::string_view path);
  void name_from_block(const routines::VoucherPostingBlock& b);
  // The older build's company settings, from its request.
  void company_from_request();

  End run();

 private:
  bool routine() const { return build == Build::Routine; }
  bool older() const { return build == Build::Older; }
  char plan() const { return company.get(u::TIPO_EMPRESA)[0]; }
  Decimal company_nit() const { return company.num(u::NIT); }
  char prefix() const { return voucher.get(fs::PREFIJO)[0]; }
  int voucher_class() const { return static_cast<int>(voucher.whole(fs::CL)); }
  std::string date8() const { return voucher.str(fs::FECHA); }
  bool cash_or_credit() const { return prefix() == 'E' || prefix() == 'C'; }
  Record& line() { return journal->line; }

  void prepare(File& f) { f.routine = routine(); }
  void read_company_and_control();
  void open_posting_files();
  void close_posting_files();
  bool read_voucher();
  bool not_posted() const;

  // The voucher's accounts and parties.
  void choose_accounts();
  void professional_party_read();
  void invoice_header_read();
  void payer_and_receivable();
  void line_total_sum();
  bool agreement_read();

  // The journal document, the removal and the heading.
  void journal_document();
  void remove_earlier_entries();
  void entry_heading();

  // The roads.
  void copayment_only();
  void posting_reference_mark();
  void post_lines();
  void service_line(int n);
  void line_account_lookup(int n);
  void line_share_lookup(int n);
  void surgery_account(int n);
  void share_split(int n);
  void article_line(int n);
  void summary_add(const Decimal& amount, int posting_class, const Decimal& party);
  void summary_flush(const AccumulationEntry& e);
  void vat_lines();
  void cree_lines();
  void receivable_line();
  void register_account(std::string_view account, std::string_view name);

  // The journal line writer.
  void line_post(const AccumulationEntry* entry);
  void line_write() { journal->write_coded(); }
  void payable_line_post(const AccumulationEntry& e);
  Decimal fee_cost_and_withholding(const AccumulationEntry& e);
  bool full_value_period() const;

  File terceros, maesart, tablas, tarifas, cups, grser, especialidad, pacientes, numeracion, profesionales;
  NameField voucher_name, maestros_name;
  std::optional<posting::JournalWriter> journal;

  // Working fields of the posting.
  PlanAccounts accounts;
  std::string cash;
  std::string agreement_key;
  std::string professional_name, professional_auxiliary;
  std::string payer_name, payer_full_name;
  int payer_group = 0;
  BaseAndSub receivable;
  Decimal line_total;
  std::string tariff_prefix = "   ";
  AccumulationTable summary;
  // The line being posted and what its lookups leave.
  std::string line_account = std::string(11, ' ');
  int clinic_share = 0, saved_share = 0;
  Decimal third_share;           // INGR_TERC, one decimal
  std::string third_account;     // COD_CONTAB
  Decimal procedure_party;       // NIT_OTR
  char med_100 = ' ';
  char tariff_name_first = ' ';
};

}  // namespace ips::voucher_posting
