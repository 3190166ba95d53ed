#pragma once
// The published-outputs node class of the composition. The composition reports its ports
// itself and never calls the class.

#include "JexImage.h"

extern "C" {

extern const char *jex_out_1_outputImage_JexImage__moduleDetails;

void jex_out_1_outputImage_JexImage__nodeEvent(JexImage outputImage, bool outputImageEvent, bool gatherEvent);
}
