#pragma once
// The URL splitter that JexUrl_getParts uses. On this system it is http-parser's
// http_parser_parse_url, from the Debian library that the types link; this module carries the
// splitter's module details, which the URL type names among its dependencies.

#ifdef __cplusplus
extern "C" {
#endif

extern const char *JexUrlParser__moduleDetails;

#ifdef __cplusplus
}
#endif
