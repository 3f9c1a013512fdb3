// voucher-article-check-BUSCAR: the highest class the article master keeps for an article.

#include "routines/stock/voucher-article-check-buscar-article-class.h"

#include "records/maestro-articulos.h"
#include "routines/call-block.h"

namespace ips::routines {

namespace ma = rec::maesart;

// Looks up an article's class by a keyed walk over the article master. The caller fills the
// block's fixed-width fields through the setters, and the routine overwrites only the last two
// characters of the article code. The return code starts at "00" and changes only when a file
// operation throws, which also fills the message.
ArticleClassBlock::ArticleClassBlock() { blank_block(*this); }
void ArticleClassBlock::set_server(std::string_view s) { move_text(server, sizeof server, s); }
void ArticleClassBlock::set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
void ArticleClassBlock::set_article(std::string_view s) { move_text(article, sizeof article, s); }

void VOUCHER_ARTICLE_CHECK_BUSCAR(Request& req, ArticleClassBlock& b) {
  std::memcpy(b.code, "00", 2);
  NameField name(100, std::string_view(b.server, 30));
  name.append_path_item(rtrim(std::string_view(b.directory, 30)));
  name.append("\\CONTROL\\KQ-MAESART.DAT");
  try {
    File maestro(req, rec::MAESTRO_ARTICULOS, name);
    maestro.routine = true;
    maestro.open_input();
    const std::string wanted(b.article, sizeof b.article);
    maestro.rec.clear();
    maestro.rec.put(ma::ART_CODIGO, wanted);
    // Positions on 16 characters, one of kind, two of group and thirteen of number, so the class
    // stays out of the match.
    if (maestro.start(0, Relation::Equal, 16)) {
      while (maestro.next()) {
        if (maestro.rec.get(ma::ART_GRUPO) != std::string_view(wanted).substr(1, 2) ||
            maestro.rec.get(ma::ART_NUMERO) != std::string_view(wanted).substr(3, 13))
          break;
        // Each hit overwrites the one before; the loop compares against the copy in `wanted`,
        // which this write does not touch.
        if (!is_blank(maestro.rec.get(ma::ART_CLASE))) std::memcpy(b.article + 16, maestro.rec.get(ma::ART_CLASE).data(), 2);
      }
    }
    maestro.close();
  } catch (const RoutineFailure& f) {
    std::memcpy(b.code, std::string(f.status.str()).data(), 2);
    move_text(b.message, sizeof b.message, f.name);
  }
}

}  // namespace ips::routines
