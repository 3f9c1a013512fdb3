// json_text, star_text and star_quotes live in frame/json.h (one rule for
// every list: a stored quote goes out as a blank, a backslash as "/", control
// bytes as blanks, so a value keeps its width and the line stays JSON).
#pragma once
#include "frame/json.h"
