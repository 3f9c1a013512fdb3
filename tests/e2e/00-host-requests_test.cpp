// ips-host over HTTP: which requests reach a module and what reaches it.
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/e2e/host_fixture.h"

namespace ips::test {
namespace {

using namespace std::string_literals;

class HostRequests : public HostTest {};

TEST_F(HostRequests, FixedPageByNameAndDll) {
  for (const char* target : {"/fixed-page", "/fixed-page.dll", "/fixed-page.DLL"}) {
    Response r = host().request("POST", target, "datosh=x", {{"Content-Type", "application/x-www-form-urlencoded"}});
    EXPECT_EQ(r.status, 200) << target << " " << r.error;
    EXPECT_EQ(r.body, "00|FIXED") << target;
    EXPECT_EQ(r.header("content-type"), "text/html; charset=ISO-8859-1") << target;
  }
  Response g = get("fixed-page", "datosh=1");
  EXPECT_EQ(g.status, 200);
  EXPECT_EQ(g.body, "00|FIXED");
}

TEST_F(HostRequests, UnknownAndBadNamesAre404) {
  for (const char* target : {"/no-such-module", "/no-such-module.dll", "/../x", "/A", "/Fixed-Page",
                             "/fixed_page", "/fixed-page/", "/fixed-page.so", "/", "//fixed-page",
                             "/fixed-page.dll.dll", "/..%2Ffixed-page", "/%2e%2e/fixed-page",
                             "/fixed%2Dpage%00", "/.dll"}) {
    Response r = host().request("POST", target, "datosh=x", {{"Content-Type", "application/x-www-form-urlencoded"}});
    EXPECT_EQ(r.status, 404) << target << " " << r.error;
    EXPECT_EQ(r.body.find("FIXED"), std::string::npos) << target;
  }
  // A name that is too long is not looked up either.
  EXPECT_EQ(host().request("GET", "/" + std::string(300, 'a')).status, 404);
}

TEST_F(HostRequests, OtherMethodsAreRefused) {
  for (const char* method : {"PUT", "DELETE", "PATCH"}) {
    Response r = host().request(method, "/fixed-page", "x");
    EXPECT_EQ(r.status, 405) << method;
  }
}

TEST_F(HostRequests, UrlEncodedFieldsReachTheModule) {
  Response r = post("form-echo", {{"fields", "datosh,otro,vacio,nada"},
                                  {"datosh", "123456789012345|EMPRESA01|x y+z&=%"},
                                  {"otro", "\xc1rbol \xf1"},
                                  {"vacio", ""}});
  ASSERT_EQ(r.status, 200) << r.error;
  EXPECT_EQ(r.body, "datosh=123456789012345|EMPRESA01|x y+z&=%\notro=\xc1rbol \xf1\nvacio=\nnada=");
}

TEST_F(HostRequests, MultipartFieldsReachTheModule) {
  Response r = post_multipart("form-echo", {{"fields", "datosh,bin"},
                                            {"datosh", "a|b|c"},
                                            {"bin", "x\0y\r\nz"s}});
  ASSERT_EQ(r.status, 200) << r.error;
  EXPECT_EQ(r.body, "datosh=a|b|c\nbin=x\0y\r\nz"s);
}

TEST_F(HostRequests, QueryStringReachesTheModule) {
  Response r = get("form-echo", "fields=datosh%2Cq&datosh=1%7C2&q=a+b");
  ASSERT_EQ(r.status, 200) << r.error;
  EXPECT_EQ(r.body, "datosh=1|2\nq=a b");
  // A POST carries both; the posted field comes first.
  Response both = host().request("POST", "/form-echo?fields=datosh,q&datosh=from-query&q=1", "datosh=from-body",
                                 {{"Content-Type", "application/x-www-form-urlencoded"}});
  EXPECT_EQ(both.body, "datosh=from-body\nq=1");
}

TEST_F(HostRequests, ChunkedBodyIsRead) {
  std::string body = "fields=datosh&datosh=chunked";
  char size_hex[16];
  std::snprintf(size_hex, sizeof size_hex, "%zx", body.size() - 5);
  std::string chunked = "5\r\n" + body.substr(0, 5) + "\r\n" + size_hex + "\r\n" + body.substr(5) + "\r\n0\r\n\r\n";
  Response r = host().request("POST", "/form-echo", chunked,
                              {{"Content-Type", "application/x-www-form-urlencoded"}, {"Transfer-Encoding", "chunked"}});
  ASSERT_EQ(r.status, 200) << r.error;
  EXPECT_EQ(r.body, "datosh=chunked");
}

TEST_F(HostRequests, OtherTemplates) {
  Response fw = post("form-echo", {{"fields", "a"}, {"a", "1"}, {"template", "..\\..\\FRAMEWORKS\\PAGINAS\\RECIBIDOS.ASPX"}});
  EXPECT_EQ(fw.status, 200);
  EXPECT_EQ(fw.body, "a=1");
  Response plano = post("form-echo", {{"fields", "a"}, {"a", "1"}, {"template", "..\\PAGINAS\\RECIBIDOSPLANO.ASPX"}});
  EXPECT_EQ(plano.status, 200);
  EXPECT_EQ(plano.body, "{\"statuscode\":\"00\",\"datosrecibidos\":\"a=1\",\"programa-id\":\"form-echo\"}");
}

TEST_F(HostRequests, NoAnswerIs500) {
  // The module ends without sending anything (as after a failed web call).
  Response silent = post("form-echo", {{"silent", "1"}});
  EXPECT_EQ(silent.status, 500);
  EXPECT_NE(silent.body.find("runtime error"), std::string::npos) << silent.body;
  // A template that does not exist: COBW3_PUT_HTML fails, nothing is sent.
  Response missing = post("form-echo", {{"template", "..\\PAGINAS\\NOEXISTE.ASPX"}});
  EXPECT_EQ(missing.status, 500);
  // And the module goes on answering.
  EXPECT_EQ(post("form-echo", {{"fields", "a"}, {"a", "1"}}).body, "a=1");
}

TEST_F(HostRequests, KeepAliveConnection) {
  HttpConnection c(host().port());
  for (int i = 0; i < 50; ++i) {
    std::string body = "fields=n&n=" + std::to_string(i);
    Response r = c.request("POST", "/form-echo", body, {{"Content-Type", "application/x-www-form-urlencoded"}});
    ASSERT_EQ(r.status, 200) << r.error;
    ASSERT_EQ(r.body, "n=" + std::to_string(i));
  }
}

TEST_F(HostRequests, AccessLogNamesModuleAndStatusOnly) {
  std::string secret = "SESSIONKEY9876543210";
  ASSERT_EQ(post("fixed-page", {{"datosh", secret + "|EMPRESA"}}).status, 200);
  ASSERT_EQ(get("fixed-page", "datosh=" + secret).status, 200);
  ASSERT_EQ(host().request("GET", "/nope?datosh=" + secret).status, 404);
  // The log line is written when the answer has gone out, by the thread
  // that answered: wait for all three.
  for (const char* line : {" 404 ", " POST fixed-page 200 ", " GET fixed-page 200 "}) host().wait_for_log(line);
  const std::string log = host().log();
  EXPECT_NE(log.find(" POST fixed-page 200 "), std::string::npos) << log;
  EXPECT_NE(log.find(" GET fixed-page 200 "), std::string::npos) << log;
  EXPECT_NE(log.find(" ms\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("9876543210"), std::string::npos) << log;
  EXPECT_EQ(log.find("EMPRESA"), std::string::npos) << log;
}

// The tests' gather (test-gather, X-Ips-Gather "NAME COUNT"): a request
// waits in the host for the others of its gather, its worker thread free
// (the host here has one), and none is answered before the last has come;
// a header that names no gather is no gather; at the stop a request still
// waiting is answered 503.
TEST(HostGather, ARequestWaitsForTheOthersOfItsGatherWithItsThreadFree) {
  Host host({.settings = {{"threads", "1"}, {"stop-wait-ms", "300"}}});
  ASSERT_TRUE(host.gathers());
  const Headers form = {{"Content-Type", "application/x-www-form-urlencoded"}};
  auto gathered = [&](const std::string& header) {
    Headers h = form;
    h.push_back({"X-Ips-Gather", header});
    return h;
  };
  std::atomic<bool> first_answered{false};
  Response first;
  std::thread one([&] {
    HttpConnection c(host.port());
    first = c.request("POST", "/form-echo", "fields=n&n=1", gathered("pair 2"));
    first_answered = true;
  });
  auto waiting = [&](const std::string& line) { return host.wait_for_log(line); };
  ASSERT_TRUE(waiting("ips-host: gather pair: 1 of 2 come, waiting\n")) << host.log();
  // Other requests are served meanwhile on the one thread, among them
  // those whose header names no gather.
  for (const char* header : {"", "pair", "pair 1", "pair x", "pair 99"}) {
    HttpConnection c(host.port());
    Response r = c.request("POST", "/form-echo", "fields=n&n=0", *header ? gathered(header) : form);
    EXPECT_EQ(r.status, 200) << header;
    EXPECT_EQ(r.body, "n=0") << header;
  }
  EXPECT_FALSE(first_answered.load()) << "answered before the second of its gather came";
  HttpConnection c(host.port());
  Response second = c.request("POST", "/form-echo", "fields=n&n=2", gathered("pair 2"));
  one.join();
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(first.body, "n=1");
  EXPECT_EQ(second.status, 200);
  EXPECT_EQ(second.body, "n=2");

  // Alone in its gather at the stop.
  Response alone;
  std::thread lone([&] {
    HttpConnection l(host.port());
    alone = l.request("POST", "/form-echo", "fields=n&n=3", gathered("three 3"));
  });
  ASSERT_TRUE(waiting("ips-host: gather three: 1 of 3 come, waiting\n")) << host.log();
  EXPECT_EQ(host.stop(), 1) << host.log();
  lone.join();
  EXPECT_NE(alone.status, 200) << alone.body;
  EXPECT_EQ(alone.body.find("n=3"), std::string::npos);
}

}  // namespace
}  // namespace ips::test
