/* The extension control block that ips-host hands to an endpoint module, and
 * the three entry points every module exports.  Plain C so that a module and
 * the host agree on it whatever compiler built them. */
#ifndef IPS_ECB_H
#define IPS_ECB_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct IPS_ECB IPS_ECB;

struct IPS_ECB {
  uint32_t cbSize;                 /* sizeof(IPS_ECB) */
  void* ConnID;                    /* the host's request */
  const char* lpszMethod;          /* "GET" or "POST" */
  const char* lpszModule;          /* the deliverable's name, e.g. "city-code-lookup" */
  const char* lpszQueryString;     /* after "?", without it; "" when none */
  const char* lpszContentType;     /* of the body; "" when none */
  const unsigned char* lpbData;    /* the whole request body */
  size_t cbTotalBytes;             /* its length */
  const char* lpszPagesDir;        /* local folder that holds the page templates */
  /* Sends the answer: an HTTP status, a content type and the body. */
  int (*SendResponse)(IPS_ECB* ecb, int http_status, const char* content_type,
                      const void* body, size_t length);
  int dwHttpStatusCode;            /* set by SendResponse */
  void* lpWebState;                /* the web interface library's state of this request */
  /* Sends a large answer as it is made, in place of SendResponse: `length`
   * bytes in all, which the host asks `source` for piece by piece once the
   * module has returned (`next` fills up to `room` bytes at `out` with the
   * answer's bytes from `at` on and returns how many), then hands it to
   * `release`.  The source is the host's from the call on, also when the call
   * fails (non-zero).  NULL: the host takes whole answers only. */
  int (*SendResponseSource)(IPS_ECB* ecb, int http_status, const char* content_type, uint64_t length,
                            void* source, size_t (*next)(void* source, uint64_t at, char* out, size_t room),
                            void (*release)(void* source));
  /* Refuses the request's answer (one past the host's limits, made by the
   * web interface library as the module fills it): the host answers
   * `http_status` and the line `message` in place of anything the module
   * sends after, and logs `why`.  NULL: the refusal goes out through
   * SendResponse as plain text. */
  int (*RefuseAnswer)(IPS_ECB* ecb, int http_status, const char* message, const char* why);
};

typedef struct HSE_VERSION_INFO {
  uint32_t dwExtensionVersion;
  char lpszExtensionDesc[256];
} HSE_VERSION_INFO;

typedef int (*PFN_GETEXTENSIONVERSION)(HSE_VERSION_INFO*);
typedef int (*PFN_HTTPEXTENSIONPROC)(IPS_ECB*);
typedef int (*PFN_TERMINATEEXTENSION)(uint32_t);

#ifdef __cplusplus
}
#endif

#endif
