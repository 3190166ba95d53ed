/*
 * Its node event does nothing and its module details are empty.
 */
#include "jex.out.1.outputImage.JexImage.h"

extern "C" {

const char *jex_out_1_outputImage_JexImage__moduleDetails = "{}";

void jex_out_1_outputImage_JexImage__nodeEvent(JexImage, bool, bool) {}
}
