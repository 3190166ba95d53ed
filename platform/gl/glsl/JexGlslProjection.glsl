// Camera space to clip space. The renderers set projectionMatrix, and, for fisheye cameras,
// useFisheyeProjection with the camera's field of view and vertical offset.
uniform mat4 projectionMatrix;
uniform mat4 cameraMatrixInverse;
uniform bool useFisheyeProjection;
uniform float fisheyeFieldOfView;
uniform float fisheyeVerticalOffset;
uniform float fisheyeAspectRatio; // height over width of the viewport

vec4 JexGlsl_projectPosition(vec4 position)
{
	if (!useFisheyeProjection)
		return projectionMatrix * position;

	// Equidistant fisheye: the angle from the view axis maps linearly to the distance from the centre.
	float distance = length(position.xyz);
	vec3 direction = position.xyz / max(distance, 1e-6);
	float angle = acos(clamp(-direction.z, -1., 1.));
	float radius = angle / max(radians(fisheyeFieldOfView) * .5, 1e-6);
	vec2 planar = direction.xy;
	float planarLength = length(planar);
	vec2 projected = planarLength > 1e-6 ? planar / planarLength * radius : vec2(0.);
	projected.y = projected.y * max(fisheyeAspectRatio, 1e-6) + fisheyeVerticalOffset;
	return vec4(projected, distance / 1000. * sign(-position.z + 1e-6), 1.);
}

vec4 JexGlsl_projectPosition(vec3 position)
{
	return JexGlsl_projectPosition(vec4(position, 1.));
}
