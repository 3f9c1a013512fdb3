// The seven web interface calls.  Each returns 0 and clears the block's
// status when done; on failure both carry the same non-zero code.  Nothing
// here throws: a failure is reported to the caller.
#include "platform/web/cobw3.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/web/web_state.h"

namespace ips::web {
namespace {

// Why the last call of the thread failed.
thread_local std::string t_reason;

const char* reason_of(int code) {
  switch (code) {
    case kNotBound: return "the block is bound to no request";
    case kBadArgument: return "bad argument";
    case kNoTemplate: return "the page template cannot be read";
    case kCannotSend: return "the request offers no way to answer";
    case kNoMemory: return "no memory";
    case kAnswerRefused: return "the answer was refused";
    default: return "failed";
  }
}

constexpr const char* kContentType = "text/html; charset=ISO-8859-1";

bool takes_refusals(const IPS_ECB* ecb) {
  return ecb->cbSize >= offsetof(IPS_ECB, RefuseAnswer) + sizeof(ecb->RefuseAnswer) && ecb->RefuseAnswer != nullptr;
}

// A fixed-width area without its trailing blanks (and NUL bytes, which a
// block cleared to zeros leaves after a name that was not padded).
// The areas are wide (1,024 bytes) and mostly blank: the blanks at the end
// are passed over eight at a time.
std::string_view significant(const char* area, size_t width) {
  constexpr uint64_t kBlanks = 0x2020202020202020ull;
  size_t n = width;
  while (n > 0) {
    if (n >= 8) {
      uint64_t w;
      std::memcpy(&w, area + n - 8, 8);
      if (w == kBlanks || w == 0) {
        n -= 8;
        continue;
      }
    }
    if (area[n - 1] != ' ' && area[n - 1] != '\0') break;
    --n;
  }
  return std::string_view(area, n);
}

void put_padded(char* area, size_t width, std::string_view s) {
  size_t n = std::min(width, s.size());
  if (n > 0) std::memcpy(area, s.data(), n);
  std::memset(area + n, ' ', width - n);
}

int done(WebBlock* b) {
  b->status = 0;
  t_reason.clear();
  return 0;
}

int failed(WebBlock* b, int code, const char* reason = nullptr) {
  if (b) b->status = code;
  try {
    t_reason = reason ? reason : reason_of(code);
  } catch (...) {
    t_reason.clear();
  }
  return code;
}

// A call that met an exception: an allocation that failed is "no memory",
// any other keeps its own reason.
int failed_on_exception(WebBlock* b) {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return failed(b, kNoMemory);
  } catch (const std::exception& e) {
    return failed(b, kFailed, e.what());
  } catch (...) {
    return failed(b, kFailed, "an exception that is no std::exception");
  }
}

// Where each template path named by a program lies, so that the folders are
// searched once and not on every request.
struct ResolvedNames {
  std::shared_mutex mutex;
  std::map<std::string, std::string, std::less<>> local;
};

ResolvedNames& resolved_names() {
  static ResolvedNames r;
  return r;
}

constexpr size_t kMaxResolvedNames = 4096;

bool resolve_shared(const std::string& pages_dir, const std::string& folder, std::string_view path,
                    bool refresh, std::string* local) {
  std::string key = pages_dir;
  key += '\0';
  key += folder;
  key += '\0';
  for (char c : path) key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : (c == '/' ? '\\' : c);
  ResolvedNames& names = resolved_names();
  if (!refresh) {
    std::shared_lock lock(names.mutex);
    auto it = names.local.find(key);
    if (it != names.local.end()) {
      *local = it->second;
      return true;
    }
  }
  if (!resolve_template(pages_dir, folder, path, local)) return false;
  std::unique_lock lock(names.mutex);
  if (names.local.size() >= kMaxResolvedNames) names.local.clear();
  names.local[key] = *local;
  return true;
}

// In front of the shared names, each thread's own: a name it resolved
// before is used without a lock (a refresh goes to the shared names).
bool resolve_cached(const std::string& pages_dir, const std::string& folder, std::string_view path,
                    bool refresh, std::string* local) {
  struct Known {
    std::string pages_dir, folder, local;
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  thread_local std::unordered_map<std::string, Known, Hash, std::equal_to<>> known;
  if (!refresh) {
    auto it = known.find(path);
    if (it != known.end() && it->second.pages_dir == pages_dir && it->second.folder == folder) {
      *local = it->second.local;
      return true;
    }
  }
  if (!resolve_shared(pages_dir, folder, path, refresh, local)) return false;
  if (known.size() >= kMaxResolvedNames) known.clear();
  known.insert_or_assign(std::string(path), Known{pages_dir, folder, *local});
  return true;
}

}  // namespace

RequestState* state_of(const IPS_ECB* ecb) {
  return ecb ? static_cast<RequestState*>(ecb->lpWebState) : nullptr;
}

void release_state(IPS_ECB* ecb) {
  if (!ecb || !ecb->lpWebState) return;
  delete static_cast<RequestState*>(ecb->lpWebState);
  ecb->lpWebState = nullptr;
}

void tell_refusal(IPS_ECB* ecb, RequestState::Refusal& r) {
  if (r.told || !ecb) return;
  r.told = true;
  if (takes_refusals(ecb)) {
    ecb->RefuseAnswer(ecb, r.http_status, r.message.c_str(), r.why.c_str());
  } else if (ecb->SendResponse) {
    const std::string text = r.message + "\n";
    ecb->SendResponse(ecb, r.http_status, "text/plain; charset=ISO-8859-1", text.data(), text.size());
  }
}

int COBW3_INIT(WebBlock* block) {
  if (!block || !block->ecb) return failed(block, kNotBound);
  try {
    auto* state = new RequestState(parse_request(*block->ecb));
    release_state(block->ecb);
    block->ecb->lpWebState = state;
    return done(block);
  } catch (...) {
    return failed_on_exception(block);
  }
}

int COBW3_GET_VALUE(WebBlock* block) {
  if (!block) return kNotBound;
  const RequestState* state = state_of(block->ecb);
  if (!state) return failed(block, kNotBound);
  std::string_view name = significant(block->field_name, sizeof block->field_name);
  const std::string* value = state->field(name);
  put_padded(block->value, sizeof block->value, value ? std::string_view(*value) : std::string_view());
  block->found = value ? '1' : '0';
  return done(block);
}

int COBW3_GET_REQUEST_INFO(WebBlock* block) {
  if (!block) return kNotBound;
  if (block->info_code != '4') return failed(block, kBadArgument);
  try {
    std::string folder = module_folder();
    size_t n = std::min(folder.size(), sizeof block->result);
    put_padded(block->result, sizeof block->result, std::string_view(folder).substr(0, n));
    block->result_length = static_cast<int32_t>(n);
    return done(block);
  } catch (...) {
    return failed_on_exception(block);
  }
}

namespace {

// A refused answer: the call fails with the refusal's words.
int refused(WebBlock* b, RequestState::Refusal& r) {
  tell_refusal(b->ecb, r);
  return failed(b, kAnswerRefused, r.message.c_str());
}

// A conversion or a repeat: a named value for the template, the name given.
int set_named_value(WebBlock* block, void (RequestState::*set)(std::string_view, std::string_view)) {
  if (!block) return kNotBound;
  RequestState* state = state_of(block->ecb);
  if (!state) return failed(block, kNotBound);
  std::string_view name = significant(block->cnv_name, sizeof block->cnv_name);
  if (name.empty()) return failed(block, kBadArgument);
  try {
    (state->*set)(name, significant(block->cnv_value, sizeof block->cnv_value));
    return done(block);
  } catch (const RequestState::AnswerRefused&) {
    return refused(block, *state->refusal());
  } catch (...) {
    return failed_on_exception(block);
  }
}

}  // namespace

int COBW3_SET_CNV(WebBlock* block) { return set_named_value(block, &RequestState::set_conversion); }

int COBW3_SET_REPEAT(WebBlock* block) { return set_named_value(block, &RequestState::add_repeat); }

namespace {

// Answers from this size on go out as they are made, when the host takes
// them so: the host then holds about one answer, not three.
constexpr uint64_t kStreamFrom = 1 << 20;

bool takes_sources(const IPS_ECB* ecb) {
  return ecb->cbSize >= offsetof(IPS_ECB, SendResponseSource) + sizeof(ecb->SendResponseSource) &&
         ecb->SendResponseSource != nullptr;
}

size_t next_piece(void* source, uint64_t at, char* out, size_t room) {
  return static_cast<RequestState::Source*>(source)->next(at, out, room);
}

void release_source(void* source) { delete static_cast<RequestState::Source*>(source); }

}  // namespace

int COBW3_PUT_HTML(WebBlock* block) {
  if (!block) return kNotBound;
  IPS_ECB* ecb = block->ecb;
  RequestState* state = state_of(ecb);
  if (!state) return failed(block, kNotBound);
  if (RequestState::Refusal* r = state->refusal()) return refused(block, *r);
  if (!ecb->SendResponse) return failed(block, kCannotSend);
  if (!ecb->lpszPagesDir || !*ecb->lpszPagesDir) return failed(block, kNoTemplate);
  try {
    std::string_view path = significant(block->template_path, sizeof block->template_path);
    std::string pages_dir = ecb->lpszPagesDir;
    std::string folder = module_folder();
    std::string local;
    if (!resolve_cached(pages_dir, folder, path, false, &local)) return failed(block, kNoTemplate);
    std::shared_ptr<const PageTemplate> page = load_template(local);
    if (!page) {
      // The page may have been moved or renamed since it was first found.
      if (!resolve_cached(pages_dir, folder, path, true, &local)) return failed(block, kNoTemplate);
      page = load_template(local);
      if (!page) return failed(block, kNoTemplate);
    }
    const uint64_t length = state->fill_length(*page);
    if (length >= kStreamFrom && takes_sources(ecb)) {
      RequestState::Source* source = state->take_answer(*page).release();
      ecb->SendResponseSource(ecb, 200, kContentType, length, source, next_piece, release_source);
      return done(block);
    }
    std::string body = state->fill(*page);
    ecb->SendResponse(ecb, 200, kContentType, body.data(), body.size());
    return done(block);
  } catch (...) {
    return failed_on_exception(block);
  }
}

int COBW3_FREE(WebBlock* block) {
  if (!block) return kNotBound;
  if (!state_of(block->ecb)) return failed(block, kNotBound);
  release_state(block->ecb);
  return done(block);
}

const char* last_failure_reason() { return t_reason.c_str(); }

}  // namespace ips::web
