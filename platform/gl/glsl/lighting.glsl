// Lighting from the scene renderer's lights, in camera space. Each light: colour (rgb, brightness
// in a), position, direction, cone angle, range and sharpness; type 0 ambient, 1 point, 2 spot.
#define JEX_MAX_LIGHTS 16
uniform int lightCount;
uniform int lightTypes[JEX_MAX_LIGHTS];
uniform vec4 lightColors[JEX_MAX_LIGHTS];
uniform vec3 lightPositions[JEX_MAX_LIGHTS];
uniform vec3 lightDirections[JEX_MAX_LIGHTS];
uniform float lightConeAngles[JEX_MAX_LIGHTS];
uniform float lightRanges[JEX_MAX_LIGHTS];
uniform float lightSharpnesses[JEX_MAX_LIGHTS];
uniform vec4 ambientColor;
uniform float ambientBrightness;

varying vec3 fragmentPosition;
varying vec3 fragmentNormal;

void calculateLighting(float specularPower, vec3 normal, inout vec3 ambientContribution,
                       inout vec3 diffuseContribution, inout vec3 specularContribution)
{
	ambientContribution += ambientColor.rgb * ambientColor.a * ambientBrightness;
	vec3 n = normalize(normal);
	vec3 toEye = normalize(-fragmentPosition);
	for (int i = 0; i < JEX_MAX_LIGHTS; ++i) {
		if (i >= lightCount)
			break;
		vec3 color = lightColors[i].rgb * lightColors[i].a;
		if (lightTypes[i] == 0) {
			ambientContribution += color;
			continue;
		}
		vec3 toLight = lightPositions[i] - fragmentPosition;
		float distance = length(toLight);
		toLight /= max(distance, 1e-6);
		float attenuation = lightRanges[i] > 0. ? clamp(1. - distance / lightRanges[i], 0., 1.) : 1.;
		if (lightTypes[i] == 2) {
			float cosine = dot(-toLight, normalize(lightDirections[i]));
			float edge = cos(lightConeAngles[i] * .5);
			float soft = max((1. - lightSharpnesses[i]) * (1. - edge), 1e-4);
			attenuation *= smoothstep(edge - soft, edge + soft, cosine);
		}
		float diffuse = max(dot(n, toLight), 0.);
		diffuseContribution += color * diffuse * attenuation;
		if (diffuse > 0.) {
			vec3 halfway = normalize(toLight + toEye);
			specularContribution += color * pow(max(dot(n, halfway), 0.), specularPower) * attenuation;
		}
	}
}
