// The two lookups of the voucher article repairs through their parameter
// blocks, on real files of a temp root: the lot of an article in the lot
// warehouse's balances (BUSCAR-LOTE) and the class under which the article
// master keeps an article (voucher-article-check-BUSCAR).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/endpoint.h"
#include "records/archivo-saldos.h"
#include "records/maestro-articulos.h"
#include "routines/stock/buscar-lote-lot-lookup.h"
#include "routines/stock/voucher-article-check-buscar-article-class.h"
#include "tests/unit/record_files_util.h"

namespace ips {
namespace {

using test::put_records;
namespace sa = rec::saldos;
namespace ma = rec::maesart;

const Endpoint kCaller{"voucher-article-routines-test", {}, frames::current(), nullptr};
const std::string kControl = "\\\\SERVER\\SHARE\\EMPRESA1\\CONTROL\\";

Record balance(std::string_view warehouse, std::string_view article, long long lot) {
  Record r(rec::ARCHIVO_SALDOS);
  r.initialize();
  r.put(sa::ALMACEN, warehouse);
  r.put(at(5, 18), article);
  r.set(sa::LOTE, lot);
  return r;
}

Record article(std::string_view code, std::string_view name) {
  Record r(rec::MAESTRO_ARTICULOS);
  r.initialize();
  r.put(ma::ART_CODIGO, code);
  r.put(ma::ART_DESCRIPCION, name);
  return r;
}

class VoucherArticleRoutines : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "voucher-article-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    files::RuntimeConfig c;
    c.root = root_;
    files::configure(c);
  }
  void TearDown() override {
    files::configure(files::RuntimeConfig{});
    std::filesystem::remove_all(root_);
  }

  static routines::BuscarLoteBlock lot_of(std::string_view code, std::string_view piece = "\\CONTROL\\") {
    routines::BuscarLoteBlock b;
    b.set_server("\\\\SERVER\\SHARE\\");
    b.set_directory("EMPRESA1");
    b.set_piece(piece);
    b.set_article(code);
    b.set_lot("777777777");  // what the caller passed: kept when no positive lot is found
    Request req(nullptr, kCaller);
    routines::BUSCAR_LOTE(req, b);
    return b;
  }
  static routines::ArticleClassBlock class_of(std::string_view code) {
    routines::ArticleClassBlock b;
    b.set_server("\\\\SERVER\\SHARE\\");
    b.set_directory("\\EMPRESA1");
    b.set_article(code);
    Request req(nullptr, kCaller);
    routines::VOUCHER_ARTICLE_CHECK_BUSCAR(req, b);
    return b;
  }

  std::string root_;
};

TEST_F(VoucherArticleRoutines, TheFirstPositiveLotOfTheWarehouse) {
  const std::string a = "0MQAAA          01", b = "0MQBBB          01", c = "0MQCCC          01";
  put_records(kControl + "KQ-SALDO.DAT", rec::ARCHIVO_SALDOS,
              {balance("DR001", a, 0), balance("DR001", a, 4711), balance("DR001", a, 1234), balance("DR002", a, 5),
               balance("DR001", b, 0), balance("DR002", c, 9), balance("DR001", "0MQCCD          01", 8)});
  struct Case {
    std::string code, lot;
  } cases[] = {
      {a, "000001234"},  // the smallest positive lot, in key order
      {b, "777777777"},  // lots of zero only: kept as passed
      {c, "777777777"},  // only in another warehouse: the next record is another article's
  };
  for (const Case& k : cases) {
    routines::BuscarLoteBlock r = lot_of(k.code);
    EXPECT_EQ(r.return_code(), "00") << k.code;
    EXPECT_EQ(r.lot_code(), k.lot) << k.code;
  }
  // Nothing at or after the key: nine zeros.
  put_records(kControl + "KQ-SALDO.DAT", rec::ARCHIVO_SALDOS, {balance("DR000", a, 3), balance("DR001", a, 0)});
  EXPECT_EQ(lot_of("0ZZZ              ").lot_code(), "000000000");
  EXPECT_EQ(lot_of(a).lot_code(), "777777777");
  // A folder that leaves the company is refused, and answered as missing.
  routines::BuscarLoteBlock refused = lot_of(a, "\\..\\");
  EXPECT_EQ(refused.return_code(), "35");
  EXPECT_EQ(refused.lot_code(), "777777777");
  files::remove_file(kControl + "KQ-SALDO.DAT");
  routines::BuscarLoteBlock missing = lot_of(a);
  EXPECT_EQ(missing.return_code(), "35");
  EXPECT_EQ(missing.file_message().substr(0, 40), "\\\\SERVER\\SHARE\\EMPRESA1\\CONTROL\\KQ-SALDO");
}

TEST_F(VoucherArticleRoutines, TheHighestClassOfTheArticle) {
  put_records(kControl + "KQ-MAESART.DAT", rec::MAESTRO_ARTICULOS,
              {article("0MQAAA           ", "A BLANK"), article("0MQAAA          A1", "A ONE"),
               article("0MQAAA          B2", "A TWO"), article("0MQBBB           ", "B BLANK"),
               article("0MQCCC          C1", "C ONE"), article("1MQCCC          D9", "C OTHER KIND")});
  struct Case {
    std::string code, after;
  } cases[] = {
      {"0MQAAA           ", "0MQAAA          B2"},  // the last class that is not blank
      {"0MQBBB           ", "0MQBBB           "},  // only the blank class
      {"0MQDDD           ", "0MQDDD           "},  // no such article
      {"0MQCCC           ", "0MQCCC          D9"},  // another kind right after it counts too
  };
  for (const Case& k : cases) {
    routines::ArticleClassBlock r = class_of(k.code);
    EXPECT_EQ(r.return_code(), "00") << k.code;
    EXPECT_EQ(r.article_code(), fit(k.after, 18)) << k.code;
  }
  files::remove_file(kControl + "KQ-MAESART.DAT");
  routines::ArticleClassBlock missing = class_of("0MQAAA           ");
  EXPECT_EQ(missing.return_code(), "35");
  EXPECT_EQ(missing.article_code(), fit("0MQAAA", 18));
}

}  // namespace
}  // namespace ips
