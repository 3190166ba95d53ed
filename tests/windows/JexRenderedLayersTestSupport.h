#pragma once
// What the layer-geometry and hit-test suites share: holding a rendered-layers value for a
// test's length, and 2D point checks.

#include "JexRenderedLayers.h"

#include <gtest/gtest.h>

namespace JexRenderedLayersTest {

class HeldLayers {
public:
	explicit HeldLayers(JexRenderedLayers value) : value(value) { JexRenderedLayers_retain(value); }
	~HeldLayers() { JexRenderedLayers_release(value); }
	HeldLayers(const HeldLayers &) = delete;
	HeldLayers &operator=(const HeldLayers &) = delete;
	operator JexRenderedLayers() const { return value; }

private:
	JexRenderedLayers value;
};

inline void expect2d(JexPoint2d point, float x, float y)
{
	EXPECT_NEAR(point.x, x, 1e-5);
	EXPECT_NEAR(point.y, y, 1e-5);
}

} // namespace JexRenderedLayersTest
