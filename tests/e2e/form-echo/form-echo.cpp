// form-echo: a module for the host's end-to-end tests.  The posted field
// "fields" names other fields, separated by ","; the answer lists each as
// "name=value" (the value area without its trailing blanks), one line each,
// through RECIBIDOSLISTADO.ASPX.  It shows what reaches a module through
// COBW3_GET_VALUE, byte for byte.  Further fields steer it:
//   template  another template name than "..\PAGINAS\RECIBIDOSLISTADO.ASPX"
//   silent    non-blank: end the request without sending anything
//   sleep-ms  wait that long before answering
//   hold      a Windows file name: take the same-work hold of that file first
//             (as an import of it does) and keep it to the end; sleeping, it
//             tells when another request first waits for it
//   flush-ms  the answer waits on a flush to disk that takes that long
//   times     the list of the named fields that many times over (a large
//             answer from a small request; default once)
//   until     a local path: the sleep and the flush end as soon as a file
//             stands there (the test lets them go when it has seen what it
//             needs), sleep-ms and flush-ms being the most they last
//   short-until  a local path: run short (on the web server's thread), it
//             says so and stays there until a file stands there, then is
//             moved; run again on a worker, it says so and goes straight on
// GetExtensionVersion and TerminateExtension say on stderr that they ran.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

#include "platform/files/file_hold.h"
#include "platform/files/journal_flush.h"
#include "platform/files/short_run.h"
#include "platform/web/cobw3.h"

namespace {

using namespace ips::web;

// The file `path` stands (never for an empty path).
bool released(const std::string& path) { return !path.empty() && ::access(path.c_str(), F_OK) == 0; }

void put(char* area, size_t width, std::string_view text) {
  size_t n = std::min(width, text.size());
  std::memcpy(area, text.data(), n);
  std::memset(area + n, ' ', width - n);
}

std::string_view without_blanks(const char* area, size_t width) {
  size_t n = width;
  while (n > 0 && area[n - 1] == ' ') --n;
  return std::string_view(area, n);
}

// The value of a field, without trailing blanks.
bool value_of(WebBlock* block, const char* name, std::string* value) {
  put(block->field_name, sizeof block->field_name, name);
  if (COBW3_GET_VALUE(block) != 0) return false;
  *value = std::string(without_blanks(block->value, sizeof block->value));
  return true;
}

bool failed(int rc, const char* call) {
  if (rc == 0) return false;
  std::fprintf(stderr, "form-echo: %s failed (status %d)\n", call, rc);
  return true;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int GetExtensionVersion(HSE_VERSION_INFO*) {
  std::fprintf(stderr, "form-echo: GetExtensionVersion\n");
  return 1;
}

__attribute__((visibility("default"))) int TerminateExtension(uint32_t flags) {
  std::fprintf(stderr, "form-echo: TerminateExtension %u\n", static_cast<unsigned>(flags));
  return 1;
}

__attribute__((visibility("default"))) int HttpExtensionProc(IPS_ECB* ecb) {
  WebBlock block;
  std::memset(&block, 0, sizeof block);
  block.ecb = ecb;
  if (failed(COBW3_INIT(&block), "COBW3_INIT")) return 1;

  std::string names, template_name, silent, sleep_ms, hold_name, flush_ms, until, times, short_until;
  if (!value_of(&block, "fields", &names) || !value_of(&block, "template", &template_name) ||
      !value_of(&block, "silent", &silent) || !value_of(&block, "sleep-ms", &sleep_ms) ||
      !value_of(&block, "hold", &hold_name) || !value_of(&block, "flush-ms", &flush_ms) ||
      !value_of(&block, "until", &until) || !value_of(&block, "times", &times) ||
      !value_of(&block, "short-until", &short_until)) {
    std::fprintf(stderr, "form-echo: COBW3_GET_VALUE failed\n");
    return 1;
  }
  // A short run the test keeps where it runs for as long as it needs, then
  // moves as one past its time would.
  if (!short_until.empty() && ips::files::runs_short()) {
    std::fprintf(stderr, "form-echo: running short\n");  // tests wait for this line
    while (!released(short_until)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ips::files::moves_before_lasting_change();
    COBW3_FREE(&block);
    return 1;
  }
  if (!short_until.empty()) std::fprintf(stderr, "form-echo: begun again on a worker\n");  // tests wait for this line
  // A hold and a sleep are waits, which a module on the web server's thread
  // never makes: it is moved first, and runs again on a worker, as a frame
  // module is (platform/files/short_run.h).
  if ((!hold_name.empty() || !sleep_ms.empty()) && ips::files::moves_before_lasting_change()) {
    COBW3_FREE(&block);
    return 1;
  }
  ips::files::FileHold hold;
  if (!hold_name.empty()) {
    std::fprintf(stderr, "form-echo: waiting for the hold\n");  // tests wait for this line
    if (hold.take(hold_name, {}, 60000) != ips::files::status::kOk) std::fprintf(stderr, "form-echo: no hold\n");
    else std::fprintf(stderr, "form-echo: holding\n");
  }
  if (!flush_ms.empty()) {
    // A change of its own "written", whose flush takes flush-ms.
    const long ms = std::atol(flush_ms.c_str());
    auto file = std::make_shared<ips::files::JournalFlush>("form-echo", [ms, until] {
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
      while (std::chrono::steady_clock::now() < end && !released(until))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return 0;
    });
    ips::files::note_unflushed(file, file->note_commit());
    std::fprintf(stderr, "form-echo: its answer waits for a flush\n");  // tests wait for this line
  }
  if (!sleep_ms.empty()) {
    std::fprintf(stderr, "form-echo: sleeping\n");  // tests wait for this line
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atol(sleep_ms.c_str()));
    // Holding, it tells when another request first waits for its hold.
    bool told = !hold.held();
    while (std::chrono::steady_clock::now() < end && !released(until)) {
      if (!told && hold.waited_for()) {
        std::fprintf(stderr, "form-echo: the hold is waited for\n");  // tests wait for this line
        told = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(told ? 20 : 2));
    }
  }
  if (!silent.empty()) {
    COBW3_FREE(&block);
    return 1;
  }
  if (template_name.empty()) template_name = "..\\PAGINAS\\RECIBIDOSLISTADO.ASPX";

  const long rounds = times.empty() ? 1 : std::atol(times.c_str());
  for (long round = 0; round < rounds; ++round) {
    for (size_t pos = 0; !names.empty() && pos <= names.size();) {
      size_t comma = names.find(',', pos);
      if (comma == std::string::npos) comma = names.size();
      std::string name = names.substr(pos, comma - pos);
      pos = comma + 1;
      put(block.field_name, sizeof block.field_name, name);
      if (failed(COBW3_GET_VALUE(&block), "COBW3_GET_VALUE")) return 1;
      std::string line = name + "=" + std::string(without_blanks(block.value, sizeof block.value));
      put(block.cnv_name, sizeof block.cnv_name, "datosrecibidos");
      put(block.cnv_value, sizeof block.cnv_value, line);
      if (failed(COBW3_SET_REPEAT(&block), "COBW3_SET_REPEAT")) return 1;
    }
  }
  put(block.cnv_name, sizeof block.cnv_name, "statuscode");
  put(block.cnv_value, sizeof block.cnv_value, "00");
  if (failed(COBW3_SET_CNV(&block), "COBW3_SET_CNV")) return 1;
  put(block.cnv_name, sizeof block.cnv_name, "programa-id");
  put(block.cnv_value, sizeof block.cnv_value, "form-echo");
  if (failed(COBW3_SET_CNV(&block), "COBW3_SET_CNV")) return 1;

  block.info_code = '4';
  if (failed(COBW3_GET_REQUEST_INFO(&block), "COBW3_GET_REQUEST_INFO")) return 1;
  std::string path(block.result, static_cast<size_t>(std::clamp<int32_t>(block.result_length, 0, 256)));
  path += "\\" + template_name;
  put(block.template_path, sizeof block.template_path, path);
  if (failed(COBW3_PUT_HTML(&block), "COBW3_PUT_HTML")) return 1;

  failed(COBW3_FREE(&block), "COBW3_FREE");
  return 1;
}

}  // extern "C"
