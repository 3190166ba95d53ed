// Lighting from the scene renderer's lights, under the names the renderer sends them. Positions
// are the scene's own: the renderer places objects with their world matrix, so the fragment's
// position and normal are in the same space as the lights and the camera. Colours arrive
// gamma-decoded and premultiplied by their alpha, brightnesses gamma-decoded; the renderer names
// at most 20 lights of each kind, though its counts may say more.
#define JEX_MAX_LIGHTS 20
struct JexPointLight {
	vec4 color;
	float brightness;
	vec3 position;
	float range;
	float sharpness;
};
struct JexSpotLight {
	vec4 color;
	float brightness;
	vec3 position;
	vec3 direction;
	float cone;
	float range;
	float sharpness;
};
uniform int pointLightCount;
uniform JexPointLight pointLights[JEX_MAX_LIGHTS];
uniform int spotLightCount;
uniform JexSpotLight spotLights[JEX_MAX_LIGHTS];
uniform vec4 ambientColor;
uniform float ambientBrightness;
uniform vec3 cameraPosition;

varying vec3 fragmentPosition;
varying vec3 fragmentNormal;

// How much of a light reaches the fragment over its range: all of it at the light, none beyond
// the range; the sharper the light, the later it fades. Without a range it reaches everywhere.
float JexLighting_reach(float distance, float range, float sharpness)
{
	if (!(range > 0.))
		return 1.;
	return smoothstep(0., max(1. - clamp(sharpness, 0., 1.), 1e-4), 1. - distance / range);
}

// Adds one light of the colour arriving along toLight (unit length) with the given strength.
void JexLighting_add(vec3 color, vec3 toLight, float strength, float specularPower, vec3 n, vec3 toEye,
                     inout vec3 diffuseContribution, inout vec3 specularContribution)
{
	float diffuse = max(dot(n, toLight), 0.);
	diffuseContribution += color * diffuse * strength;
	if (diffuse > 0.) {
		vec3 halfway = normalize(toLight + toEye);
		specularContribution += color * pow(max(dot(n, halfway), 0.), specularPower) * strength;
	}
}

void calculateLighting(float specularPower, vec3 normal, inout vec3 ambientContribution, inout vec3 diffuseContribution,
                       inout vec3 specularContribution)
{
	ambientContribution += ambientColor.rgb * ambientBrightness;
	vec3 n = normalize(normal);
	vec3 toEye = normalize(cameraPosition - fragmentPosition);
	for (int i = 0; i < JEX_MAX_LIGHTS; ++i) {
		if (i >= pointLightCount)
			break;
		vec3 toLight = pointLights[i].position - fragmentPosition;
		float distance = length(toLight);
		float strength =
		    pointLights[i].brightness * JexLighting_reach(distance, pointLights[i].range, pointLights[i].sharpness);
		JexLighting_add(pointLights[i].color.rgb, toLight / max(distance, 1e-6), strength, specularPower, n, toEye,
		                diffuseContribution, specularContribution);
	}
	for (int i = 0; i < JEX_MAX_LIGHTS; ++i) {
		if (i >= spotLightCount)
			break;
		vec3 toLight = spotLights[i].position - fragmentPosition;
		float distance = length(toLight);
		toLight /= max(distance, 1e-6);
		// Inside the cone (its full angle) around the light's direction, with an edge as soft as
		// the light is blunt.
		float edge = cos(spotLights[i].cone * .5);
		float soft = max((1. - clamp(spotLights[i].sharpness, 0., 1.)) * (1. - edge), 1e-4);
		float inCone = smoothstep(edge - soft, edge + soft, dot(-toLight, normalize(spotLights[i].direction)));
		float strength = spotLights[i].brightness * inCone *
		                 JexLighting_reach(distance, spotLights[i].range, spotLights[i].sharpness);
		JexLighting_add(spotLights[i].color.rgb, toLight, strength, specularPower, n, toEye, diffuseContribution,
		                specularContribution);
	}
}
