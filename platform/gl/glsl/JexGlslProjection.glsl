// Scene space to clip space. The renderers set cameraMatrixInverse and projectionMatrix, and,
// for fisheye cameras, useFisheyeProjection: the fisheye projection matrix then carries the
// field of view in its x scale (1 / (fieldOfView / 180)), the aspect ratio in its y scale, and
// the depth range orthographically.
uniform mat4 projectionMatrix;
uniform mat4 cameraMatrixInverse;
uniform bool useFisheyeProjection;

// The position is the object's (the modelview places it in the scene); the camera's inverse
// brings it to the camera's own space before the projection.
vec4 JexGlsl_projectPosition(vec4 scenePosition)
{
	vec4 position = cameraMatrixInverse * scenePosition;
	if (!useFisheyeProjection)
		return projectionMatrix * position;

	// Equidistant fisheye: the angle from the view axis maps linearly to the distance from the
	// centre; half the field of view reaches the edge of the view.
	float distance = length(position.xyz);
	vec3 direction = position.xyz / max(distance, 1e-6);
	float angle = acos(clamp(-direction.z, -1., 1.));
	float radius = angle * projectionMatrix[0][0] / 1.5707963;
	vec2 planar = direction.xy;
	float planarLength = length(planar);
	vec2 projected = planarLength > 1e-6 ? planar / planarLength * radius : vec2(0.);
	projected.y *= projectionMatrix[1][1] / max(projectionMatrix[0][0], 1e-6);
	float depth = projectionMatrix[2][2] * -distance + projectionMatrix[3][2];
	return vec4(projected, depth, 1.);
}

vec4 JexGlsl_projectPosition(vec3 position)
{
	return JexGlsl_projectPosition(vec4(position, 1.));
}
