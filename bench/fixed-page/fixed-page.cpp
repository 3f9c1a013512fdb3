// fixed-page: the smallest module there is.  It answers every request with
// the same plain page ("00|FIXED" through RECIBIDOS.ASPX), straight on the web
// interface calls, so that it measures the host and the web interface alone.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/web/cobw3.h"

namespace {

using namespace ips::web;

void put(char* area, size_t width, const char* text) {
  size_t n = std::strlen(text);
  if (n > width) n = width;
  std::memcpy(area, text, n);
  std::memset(area + n, ' ', width - n);
}

// A failed web call ends the request without an answer; the host reports it.
bool failed(int rc, const char* call) {
  if (rc == 0) return false;
  std::fprintf(stderr, "fixed-page: %s failed (status %d)\n", call, rc);
  return true;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int GetExtensionVersion(HSE_VERSION_INFO*) { return 1; }

__attribute__((visibility("default"))) int TerminateExtension(uint32_t) { return 1; }

__attribute__((visibility("default"))) int HttpExtensionProc(IPS_ECB* ecb) {
  WebBlock block;
  std::memset(&block, 0, sizeof block);
  block.ecb = ecb;
  if (failed(COBW3_INIT(&block), "COBW3_INIT")) return 1;

  put(block.cnv_name, sizeof block.cnv_name, "datosrecibidos");
  put(block.cnv_value, sizeof block.cnv_value, "00|FIXED");
  if (failed(COBW3_SET_CNV(&block), "COBW3_SET_CNV")) return 1;

  block.info_code = '4';
  if (failed(COBW3_GET_REQUEST_INFO(&block), "COBW3_GET_REQUEST_INFO")) return 1;
  static const char kTemplate[] = "\\..\\PAGINAS\\RECIBIDOS.ASPX";
  std::memset(block.template_path, ' ', sizeof block.template_path);
  size_t n = block.result_length > 0 ? static_cast<size_t>(block.result_length) : 0;
  if (n > sizeof block.template_path) n = sizeof block.template_path;
  std::memcpy(block.template_path, block.result, n);
  size_t room = sizeof block.template_path - n;
  std::memcpy(block.template_path + n, kTemplate, std::min(room, sizeof kTemplate - 1));
  if (failed(COBW3_PUT_HTML(&block), "COBW3_PUT_HTML")) return 1;

  failed(COBW3_FREE(&block), "COBW3_FREE");
  return 1;
}

}  // extern "C"
