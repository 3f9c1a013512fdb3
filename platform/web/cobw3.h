// The web interface library: seven calls on a web interface block of the
// program's own.  A call returns 0 when done and non-zero when it failed; it
// also leaves the outcome in the block's status.
#pragma once

#include <cstdint>

#include "platform/web/ips_ecb.h"

namespace ips::web {

// The web interface block.  Text areas are fixed width, left-aligned and
// padded with blanks; the library reads names without their trailing blanks.
struct WebBlock {
  int32_t status;               // 0: the last call succeeded
  char field_name[1024];        // COBW3_GET_VALUE: the form field asked for
  char value[1024];             //   its value, blank padded (all blanks when absent)
  char found;                   //   "1" when the request carries the field, "0" when not
  char template_path[256];      // COBW3_PUT_HTML: the page template to fill
  char cnv_name[30];            // COBW3_SET_CNV / COBW3_SET_REPEAT: conversion name
  char cnv_value[1024];         //   and value
  IPS_ECB* ecb;                 // the request, stored before COBW3_INIT
  char info_code;               // COBW3_GET_REQUEST_INFO: "4" asks for the module folder
  int32_t result_length;        //   number of significant characters of result
  char result[256];             //   the answer, left-aligned, blank padded
};

int COBW3_INIT(WebBlock* block);
int COBW3_GET_VALUE(WebBlock* block);
int COBW3_GET_REQUEST_INFO(WebBlock* block);
int COBW3_SET_CNV(WebBlock* block);
int COBW3_SET_REPEAT(WebBlock* block);
int COBW3_PUT_HTML(WebBlock* block);
int COBW3_FREE(WebBlock* block);

// Status codes of a failed call.
inline constexpr int kNotBound = 1;        // no block, no request, or COBW3_INIT not called
inline constexpr int kBadArgument = 2;     // empty conversion name, unknown request-information code
inline constexpr int kNoTemplate = 3;      // the page template does not exist or cannot be read
inline constexpr int kCannotSend = 4;      // the request offers no way to answer
inline constexpr int kNoMemory = 5;        // an allocation failed
inline constexpr int kFailed = 6;          // anything else went wrong inside the call
inline constexpr int kAnswerRefused = 7;   // the answer passes the host's limits: refused, and the host answers so

// Why the last call of this thread failed, in words ("" after a call that
// was done): what the runtime's error report names beside the statement.
const char* last_failure_reason();

}  // namespace ips::web
