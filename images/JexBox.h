#pragma once
// An axis-aligned box: its centre and its size along each axis. Passed by value.

#include "JexPoint3d.h"

struct JexBox {
	JexPoint3d center;
	JexPoint3d size;
};
