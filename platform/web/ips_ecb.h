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
