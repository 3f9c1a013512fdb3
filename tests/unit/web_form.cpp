// The posted form as the web interface library reads it.
#include <gtest/gtest.h>

#include <string>

#include "platform/web/web_state.h"

namespace ips::web {
namespace {

using namespace std::string_literals;

TEST(WebForm, UrlEncodedDecoding) {
  struct Case {
    std::string text;
    FormFields want;
  } cases[] = {
      {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
      {"datosh=1%7C2+3", {{"datosh", "1|2 3"}}},
      {"a+b=c%2Bd", {{"a b", "c+d"}}},
      {"x=%e1%C9", {{"x", "\xe1\xc9"}}},                   // Latin-1 bytes stay bytes
      {"x=a%00b", {{"x", "a\0b"s}}},                        // so does NUL
      {"x=100%", {{"x", "100%"}}},                          // malformed escapes stay as written
      {"x=%zz%4", {{"x", "%zz%4"}}},
      {"x=ab%41", {{"x", "abA"}}},                          // an escape that ends the value
      {"x=%4", {{"x", "%4"}}},
      {"x=%%41+", {{"x", "%A "}}},                          // a "%" before an escape stays
      {"long=abcdefghijklmnopqrstuvwxyz%7C0123456789+end", {{"long", "abcdefghijklmnopqrstuvwxyz|0123456789 end"}}},
      {"flag&y=", {{"flag", ""}, {"y", ""}}},               // no "=" or empty value
      {"&&a=1&", {{"a", "1"}}},                             // empty pieces are skipped
      {"a=x=y", {{"a", "x=y"}}},                            // the first "=" splits
      {"", {}},
  };
  for (const auto& c : cases) {
    FormFields got;
    parse_urlencoded(c.text, &got);
    EXPECT_EQ(got, c.want) << c.text;
  }
}

TEST(WebForm, MultipartParts) {
  std::string type = "multipart/form-data; boundary=XyZ";
  std::string body =
      "--XyZ\r\n"
      "Content-Disposition: form-data; name=\"datosh\"\r\n"
      "\r\n"
      "123|ABC\r\n"
      "--XyZ\r\n"
      "content-disposition: form-data; name=\"empty\"\r\n"
      "\r\n"
      "\r\n"
      "--XyZ\r\n"
      "Content-Disposition: form-data; name=\"file\"; filename=\"a.txt\"\r\n"
      "Content-Type: application/octet-stream\r\n"
      "\r\n"
      "line1\r\nline2\0\xff\r\n--XyZ-not-yet\r\n"
      "--XyZ--\r\n"s;
  FormFields got;
  ASSERT_TRUE(parse_multipart(type, body, &got));
  FormFields want = {{"datosh", "123|ABC"}, {"empty", ""}, {"file", "line1\r\nline2\0\xff\r\n--XyZ-not-yet"s}};
  EXPECT_EQ(got, want);
}

TEST(WebForm, MultipartBoundaryForms) {
  // A quoted boundary with other parameters, a preamble, bare line feeds.
  std::string type = "Multipart/Form-Data; charset=utf-8; boundary=\"a b\"";
  std::string body =
      "preamble\r\n"
      "--a b\n"
      "Content-Disposition: form-data; name=\"x\"\n"
      "\n"
      "1\n"
      "--a b--";
  FormFields got;
  ASSERT_TRUE(parse_multipart(type, body, &got));
  EXPECT_EQ(got, (FormFields{{"x", "1"}}));
}

TEST(WebForm, MultipartFaults) {
  FormFields got;
  EXPECT_FALSE(parse_multipart("multipart/form-data", "--x\r\n\r\n", &got));  // no boundary
  EXPECT_FALSE(parse_multipart("multipart/form-data; boundary=q", "no delimiter here", &got));

  // A body cut off after the first part keeps that part.
  std::string cut =
      "--q\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
      "--q\r\nContent-Disposition: form-data; name=\"b\"\r\n\r\n2";
  got.clear();
  EXPECT_FALSE(parse_multipart("multipart/form-data; boundary=q", cut, &got));
  EXPECT_EQ(got, (FormFields{{"a", "1"}}));
}

TEST(WebForm, RequestTakesBodyThenQuery) {
  std::string body = "datosh=from-body&b=2";
  IPS_ECB ecb{};
  ecb.lpszMethod = "POST";
  ecb.lpszQueryString = "datosh=from-query&q=1";
  ecb.lpszContentType = "application/x-www-form-urlencoded; charset=ISO-8859-1";
  ecb.lpbData = reinterpret_cast<const unsigned char*>(body.data());
  ecb.cbTotalBytes = body.size();
  FormFields want = {{"datosh", "from-body"}, {"b", "2"}, {"datosh", "from-query"}, {"q", "1"}};
  EXPECT_EQ(parse_request(ecb), want);

  // A body of another kind carries no fields; the query still does.
  ecb.lpszContentType = "application/json";
  EXPECT_EQ(parse_request(ecb), (FormFields{{"datosh", "from-query"}, {"q", "1"}}));

  // A GET's body is not a form.
  ecb.lpszMethod = "GET";
  ecb.lpszContentType = "application/x-www-form-urlencoded";
  EXPECT_EQ(parse_request(ecb), (FormFields{{"datosh", "from-query"}, {"q", "1"}}));

  // No content type: read as url-encoded.
  ecb.lpszMethod = "POST";
  ecb.lpszContentType = "";
  ecb.lpszQueryString = "";
  EXPECT_EQ(parse_request(ecb), (FormFields{{"datosh", "from-body"}, {"b", "2"}}));
}

}  // namespace
}  // namespace ips::web
