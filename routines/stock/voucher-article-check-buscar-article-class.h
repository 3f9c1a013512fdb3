// voucher-article-check-BUSCAR: the class under which the article master
// keeps an article.  Given an article master key whose class is blank (kind,
// group and number as a voucher line carries them), it reads the company's
// article master from the first article of that kind, group and number on,
// and hands the key back with the last class that is not blank among the
// articles of that group and number (classes sort ascending, the blank class
// first: the highest one).  The key comes back as passed when there is no
// such article, or only its blank class.  It writes nothing.
//
// Five parameters by reference: server prefix (30), company directory (35,
// "\" and the directory; its first 30 characters are used and pass the
// checked name builder), return code (2: "00", or the status of a failing
// operation) and message (70: the article master's name after a failure),
// article code (18, in and out).
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct ArticleClassBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char article[18];

  ArticleClassBlock();  // blanks, code "00"
  void set_server(std::string_view s);
  void set_directory(std::string_view s);
  void set_article(std::string_view s);
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 70); }
  std::string article_code() const { return std::string(article, 18); }
};

void VOUCHER_ARTICLE_CHECK_BUSCAR(Request& req, ArticleClassBlock& block);

}  // namespace ips::routines
