// Pseudo-random values in 0 to 1 from a 2D coordinate (a hash, no state).
vec3 JexGlsl_random2D3D(vec2 coordinate)
{
	vec3 p = fract(vec3(coordinate.xyx) * vec3(443.897, 441.423, 437.195));
	p += dot(p, p.yzx + 19.19);
	return fract((p.xxy + p.yzz) * p.zyx);
}

vec2 JexGlsl_random2D2D(vec2 coordinate)
{
	return JexGlsl_random2D3D(coordinate).xy;
}
