// Conversions between RGB and HSL, all components in 0 to 1.
vec3 JexGlsl_rgbToHsl(vec3 rgb)
{
	float maximum = max(max(rgb.r, rgb.g), rgb.b);
	float minimum = min(min(rgb.r, rgb.g), rgb.b);
	float lightness = (maximum + minimum) * .5;
	float delta = maximum - minimum;
	if (delta <= 0.)
		return vec3(0., 0., lightness);
	float saturation = lightness < .5 ? delta / (maximum + minimum) : delta / (2. - maximum - minimum);
	float hue;
	if (maximum == rgb.r)
		hue = (rgb.g - rgb.b) / delta + (rgb.g < rgb.b ? 6. : 0.);
	else if (maximum == rgb.g)
		hue = (rgb.b - rgb.r) / delta + 2.;
	else
		hue = (rgb.r - rgb.g) / delta + 4.;
	return vec3(hue / 6., saturation, lightness);
}

float JexGlsl_hueToRgb(float p, float q, float t)
{
	t = fract(t);
	if (t < 1. / 6.)
		return p + (q - p) * 6. * t;
	if (t < .5)
		return q;
	if (t < 2. / 3.)
		return p + (q - p) * (2. / 3. - t) * 6.;
	return p;
}

vec3 JexGlsl_hslToRgb(vec3 hsl)
{
	if (hsl.y <= 0.)
		return vec3(hsl.z);
	float q = hsl.z < .5 ? hsl.z * (1. + hsl.y) : hsl.z + hsl.y - hsl.z * hsl.y;
	float p = 2. * hsl.z - q;
	return vec3(JexGlsl_hueToRgb(p, q, hsl.x + 1. / 3.), JexGlsl_hueToRgb(p, q, hsl.x),
	            JexGlsl_hueToRgb(p, q, hsl.x - 1. / 3.));
}
