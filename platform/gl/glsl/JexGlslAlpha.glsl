// Image sampling and the discard of fully transparent fragments.
vec4 JexGlsl_sample(sampler2D image, vec2 normalizedCoordinate)
{
	return texture2D(image, normalizedCoordinate);
}

vec4 JexGlsl_sampleRect(sampler2DRect image, vec2 pixelCoordinate)
{
	return texture2DRect(image, pixelCoordinate);
}

void JexGlsl_discardInvisible(float alpha)
{
	if (alpha <= 0.)
		discard;
}
