#include "JexUrlParser.h"

extern "C" {
const char *JexUrlParser__moduleDetails = "{ \"title\" : \"JexUrlParser\", \"dependencies\" : [ \"http_parser\" ] }";
}
