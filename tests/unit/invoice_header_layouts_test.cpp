// The invoice header record and the records its screens read: each field at
// its offset and width, the keys, and the initialised record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vouchers/numbering.h"
#include "records/archivo-furips.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-prefijos.h"
#include "records/archivo-triage.h"
#include "records/archivo-uso.h"
#include "records/temporal-droga.h"

namespace ips {
namespace {

namespace n = rec::numeracion;

// What the layout must say of one field: its offset from the start of the record, counted from
// zero, its width in bytes and its kind.
struct At {
  Field field;
  uint32_t offset, width;
  Kind kind;
};

// Stored records are read by position, so a field that moves or changes width would misread the
// headers already on file. The offsets are therefore written out as numbers and not derived from
// the layout under test.
TEST(InvoiceHeaderRecord, EveryFieldAtItsPlace) {
  // Fields may overlap: NUMERO is the last six characters of LLAVE_NUM. For the tables, the first
  // and last entries fix the step between entries: VLR_FACT goes from 1914 to 2294 over 19 steps
  // of 20 bytes, and VLR_ABON from 2327 to 3944 over 49 steps of 33.
  const At fields[] = {
      {n::LLAVE_NUM, 0, 7, Kind::Text},          {n::NUMERO, 1, 6, Kind::Unsigned},
      {n::SUCUR_NUM, 16, 2, Kind::Text},         {n::CONVENIO_NUM, 18, 2, Kind::Text},
      {n::ESTADO_NUM, 20, 1, Kind::Text},        {n::NIT_NUM, 21, 10, Kind::Unsigned},
      {n::DESCRIP_NUM, 31, 40, Kind::Text},      {n::PACIENTE_NUM, 71, 40, Kind::Text},
      {n::IDPAC_NUM, 111, 15, Kind::Text},       {n::HAB_NUM, 126, 4, Kind::Text},
      {n::CLASIF_NUM, 130, 1, Kind::Unsigned},   {n::FECHA_ING, 131, 8, Kind::Unsigned},
      {n::FECHA_RET, 139, 8, Kind::Unsigned},    {n::FECHA_PRE, 147, 8, Kind::Unsigned},
      {n::OBSERV_NUM, 155, 240, Kind::Text},     {n::COSTO_NUM, 598, 4, Kind::Text},
      {n::SERVIC_NUM, 602, 2, Kind::Text},       {n::DIVISION_NUM, 604, 2, Kind::Text},
      {n::HORAING_NUM, 606, 4, Kind::Text},      {n::DIASEST_NUM, 610, 3, Kind::Unsigned},
      {n::HORARET_NUM, 661, 4, Kind::Text},      {n::CTLNROPACI_NUM, 665, 1, Kind::Text},
      {n::NIVELCUPS_NUM, 666, 1, Kind::Text},    {n::CTAPIC_NUM, 671, 5, Kind::Unsigned},
      {n::DIVNUM_NUM, 676, 2, Kind::Text},       {n::FORMACOPAG_NUM, 678, 1, Kind::Unsigned},
      {n::REDEXTER_NUM, 679, 1, Kind::Text},     {n::TIPOEVENT_NUM, 680, 2, Kind::Unsigned},
      {n::TIPOPACI_NUM, 714, 1, Kind::Text},     {n::CONTROLCAP_NUM, 724, 4, Kind::Unsigned},
      {n::FACTCAPIT_NUM, 728, 7, Kind::Text},    {n::ENTRAREMIT_NUM, 776, 1, Kind::Text},
      {n::ORIGREMIT_NUM, 777, 12, Kind::Text},   {n::TIPOFAC_NUM, 789, 1, Kind::Unsigned},
      {n::UNSERV, 792, 2, Kind::Text},           {n::PORCRETENC_NUM, 794, 2, Kind::Unsigned},
      {n::ENVIO_NUM, 796, 6, Kind::Unsigned},    {n::SEGRIPS_NUM, 802, 1, Kind::Text},
      {n::TEXTO_853, 853, 50, Kind::Text},       {n::NUMERO_903, 903, 9, Kind::Unsigned},
      {n::PORCENTCOP_NUM, 912, 4, Kind::Unsigned}, {n::COPAGOS_NUM, 916, 9, Kind::Signed},
      {n::CONTRATO_NUM, 939, 20, Kind::Text},    {n::CIS_NUM, 959, 1, Kind::Text},
      {n::NROAUTORI_NUM, 960, 15, Kind::Text},   {n::MYT_NUM, 983, 1, Kind::Text},
      {n::CIUDAD_NUM, 984, 5, Kind::Unsigned},   {n::CTRLSERV_NUM, 1012, 1, Kind::Text},
      {n::CTRLCLO_NUM, 1013, 1, Kind::Text},     {n::CTRLCL_NUM(1), 1014, 1, Kind::Text},
      {n::CTRLCL_NUM(7), 1020, 1, Kind::Text},   {n::ARTIVA_NUM, 1021, 1, Kind::Text},
      {n::LLAVESALID_NUM, 1022, 10, Kind::Text}, {n::CTRLXDIAG_NUM, 1092, 1, Kind::Text},
      {n::FECHAINGAUT_NUM, 1093, 8, Kind::Text}, {n::HORAAINGAUT_NUM, 1101, 4, Kind::Text},
      {n::FECHARETAUT_NUM, 1105, 8, Kind::Text}, {n::HORARETAUT_NUM, 1113, 4, Kind::Text},
      {n::NROPOL_NUM, 1356, 30, Kind::Text},     {n::CONVID19, 1413, 1, Kind::Text},
      {n::NOPBS, 1414, 1, Kind::Text},           {n::MARCA, 1422, 1, Kind::Text},
      {n::OPERMOD_NUM, 1840, 4, Kind::Text},     {n::FUNCAUTO_NUM, 1844, 10, Kind::Unsigned},
      {n::OBSERVCRE_NUM, 1854, 50, Kind::Text},  {n::ANO_FACT(1), 1908, 4, Kind::Unsigned},
      {n::VLR_FACT(1), 1914, 14, Kind::Signed},  {n::VLR_FACT(20), 2294, 14, Kind::Signed},
      {n::FECHA_ABON(1), 2308, 8, Kind::Unsigned}, {n::SECU_ABON(1), 2316, 11, Kind::Text},
      {n::VLR_ABON(1), 2327, 14, Kind::Signed},  {n::VLR_ABON(50), 3944, 14, Kind::Signed},
      {n::OPER_NUM, 3958, 4, Kind::Text},        {n::FECHACRE_NUM, 3962, 8, Kind::Unsigned},
      {n::FECHAMOD_NUM, 3970, 8, Kind::Unsigned}, {n::OPERBLOQ_NUM, 3978, 4, Kind::Text}};
  for (const At& a : fields) {
    SCOPED_TRACE(a.field.name);
    EXPECT_EQ(a.field.offset, a.offset);
    EXPECT_EQ(a.field.width, a.width);
    EXPECT_EQ(a.field.kind, a.kind);
  }
  // The decimals are implied by the layout and take no byte of their own, so the offsets and
  // widths above would not show a wrong scale.
  EXPECT_EQ(n::VLR_FACT(1).decimals, 2);
  EXPECT_EQ(n::PORCENTCOP_NUM.decimals, 2);
  // The names the patient tools and the voucher entry use are the same fields.
  EXPECT_EQ(&n::LLAVE, &n::LLAVE_NUM);
  // Addresses are compared, so a second definition with the same offset and width would fail here
  // too.
  EXPECT_EQ(&n::NOMBRE_PACIENTE, &n::PACIENTE_NUM);
  EXPECT_EQ(&n::ID_PACIENTE, &n::IDPAC_NUM);
}

TEST(InvoiceHeaderRecord, KeysAndInitialisedRecord) {
  const Layout& l = rec::ARCHIVO_NUMERACION;
  EXPECT_EQ(l.length, 20232u);
  const std::vector<std::pair<uint32_t, uint32_t>> keys{{0, 7},   {7, 9},    {16, 2},  {21, 10}, {31, 40},
                                                        {71, 40}, {126, 4},  {131, 8}, {139, 8}};
  ASSERT_EQ(l.keys.size(), keys.size());
  // Only the first key, the invoice number with its prefix character, must be unique; the other
  // eight allow duplicates.
  for (size_t k = 0; k < keys.size(); ++k) {
    EXPECT_EQ(l.keys[k].offset, keys[k].first) << k;
    EXPECT_EQ(l.keys[k].length, keys[k].second) << k;
    EXPECT_EQ(l.keys[k].duplicates, k > 0) << k;
  }
  Record h(l);
  h.initialize();
  // The key is text, but its last six characters are also the number, so initialising leaves one
  // blank and six zeros.
  EXPECT_EQ(h.str(n::LLAVE_NUM), " 000000");
  EXPECT_EQ(h.str(n::NIT_NUM), "0000000000");
  // A signed field carries its sign in the last character, and a zero there is written "@": nine
  // positions give eight zeros and "@".
  EXPECT_EQ(h.str(n::COPAGOS_NUM), "00000000@");
  EXPECT_EQ(h.str(n::NUMERO_903), "000000000");
  // Six date characters and a 14-character amount, read from the last entry to show that
  // initialising reaches the end of the table.
  EXPECT_EQ(h.str(n::FECHA_FACT(20)) + h.str(n::VLR_FACT(20)), "0000000000000000000@");
  // The 11 characters in the middle are a text field laid over smaller parts, so they come out as
  // a mix of blanks and zeros instead of all blank.
  EXPECT_EQ(h.str(n::FECHA_ABON(50)) + h.str(n::SECU_ABON(50)) + h.str(n::VLR_ABON(50)),
            "00000000" "  " " " "0000" "0" "   " "0000000000000@");
  EXPECT_TRUE(is_blank(h.get(n::OBSERV_NUM)));
  EXPECT_TRUE(is_blank(h.bytes(3982, 20232 - 3982)));  // the bytes of the other programs
  // The stretch right after the 240 characters of OBSERV_NUM, which end at 395, is blank up to
  // 591.
  EXPECT_TRUE(is_blank(h.bytes(395, 591 - 395)));
  EXPECT_EQ(h.str(n::RADIC_NUM), "00000");
  EXPECT_EQ(h.str(n::GLOSADISC_NUM), "00000000@");
  EXPECT_EQ(h.str(n::VLRLEV_NUM) + h.str(n::FECHALEV_NUM) + h.str(n::FECHALEV_FIN), "0000000000000@" "000000" "  ");
}

// The search tries the starting number first, then goes upward, and after 999999 continues at 0.
// From 999998 with 999998, 999999, 0 and 1 taken, it gives 2.
TEST(InvoiceHeaderRecord, TheFreeNumberSearch) {
  struct Search {
    long long from;
    std::vector<long long> taken;
    long long want;  // -1: the prefix is full
  };
  const Search cases[] = {{41, {41, 42}, 43}, {41, {}, 41}, {999999, {999999}, 0},
                          {999998, {999998, 999999, 0, 1}, 2}, {5, {}, 5}};
  for (const Search& s : cases) {
    // The callback answers true to accept a number and false to have the next one tried.
    auto free = take_next_free(s.from, 6, [&](long long c) {
      for (long long t : s.taken)
        if (t == c) return false;
      return true;
    });
    ASSERT_TRUE(free.has_value()) << s.from;
    EXPECT_EQ(*free, s.want) << s.from;
  }
  long long asked = 0;
  // The callback counts each call and refuses every number. The search must give up after 1000000
  // tries, one for each six-digit number, and not go round again.
  EXPECT_FALSE(take_next_free(500, 6, [&](long long) { return ++asked, false; }).has_value());
  EXPECT_EQ(asked, 1000000);
}

TEST(InvoiceHeaderScreensRecords, PrefixTableUseCodesWorkFileClaimAndTriage) {
  namespace p = rec::prefijos;
  EXPECT_EQ(rec::ARCHIVO_PREFIJOS.length, 31419u);
  EXPECT_EQ(p::PREFIJO(1).offset, 2u);
  // The 99 entries of 265 bytes start at offset 2, so the last one ends at 2 + 99 * 265 = 26237.
  EXPECT_EQ(p::PREFIJO(99).offset + p::kEntrySize, 26237u);
  // Entries count from 1: the second starts 265 bytes after the first, and its resolution 19 bytes
  // into it.
  EXPECT_EQ(p::RESOLUCION(2).offset, 2u + 265u + 19u);
  EXPECT_EQ(p::NUMERO_FINAL(1).offset, 2u + 59u);
  EXPECT_EQ(p::CLAVE_TECNICA(1).offset, 2u + 87u);
  EXPECT_EQ(p::MODO_PRUEBA.offset, 26398u);
  EXPECT_EQ(rec::ARCHIVO_USO.length, 523u);
  EXPECT_EQ(rec::ARCHIVO_USO.keys[0].length, 3u);
  EXPECT_EQ(rec::uso::DESCRIPCION.offset, 3u);
  namespace t = rec::temporal_droga;
  EXPECT_EQ(rec::TEMPORAL_DROGA.length, 124u);
  EXPECT_EQ(rec::TEMPORAL_DROGA.keys[0].length, 21u);
  EXPECT_EQ(t::CANTIDAD.offset, 81u);
  EXPECT_EQ(t::VALOR.offset, 95u);
  // The bar code must end exactly at the record length, with no bytes after it.
  EXPECT_EQ(t::COD_BARRAS.offset + t::COD_BARRAS.width, 124u);
  EXPECT_EQ(rec::ARCHIVO_FURIPS.length, 3345u);
  EXPECT_EQ(rec::furips::POLIZA_FUR.offset, 715u);
  EXPECT_EQ(rec::furips::POLIZA2_VEH.offset, 861u);
  EXPECT_EQ(rec::ARCHIVO_TRIAGE.length, 18102u);
  // Keys are indexed from zero here, so this is the third key.
  EXPECT_EQ(rec::ARCHIVO_TRIAGE.keys[2].offset, 10391u);
  Record tr(rec::ARCHIVO_TRIAGE);
  tr.initialize();
  EXPECT_EQ(tr.str(rec::triage::ACCOUNT_KEY), " 000000");  // a new record's account: unlinked
}

}  // namespace
}  // namespace ips
