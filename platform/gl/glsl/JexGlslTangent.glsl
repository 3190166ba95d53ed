// Per-triangle tangent and bitangent from positions and texture coordinates.
struct JexGlslTangent_In {
	vec3 position[3];
	vec3 normal[3];
	vec2 textureCoordinate[3];
};

struct JexGlslTangent_Out {
	vec3 tangent[3];
	vec3 bitangent[3];
};

void JexGlsl_calculateTangent(in JexGlslTangent_In inputs, out JexGlslTangent_Out outputs)
{
	vec3 edge1 = inputs.position[1] - inputs.position[0];
	vec3 edge2 = inputs.position[2] - inputs.position[0];
	vec2 delta1 = inputs.textureCoordinate[1] - inputs.textureCoordinate[0];
	vec2 delta2 = inputs.textureCoordinate[2] - inputs.textureCoordinate[0];
	float determinant = delta1.x * delta2.y - delta2.x * delta1.y;
	float r = abs(determinant) > 1e-12 ? 1. / determinant : 1.;
	vec3 tangent = (edge1 * delta2.y - edge2 * delta1.y) * r;
	vec3 bitangent = (edge2 * delta1.x - edge1 * delta2.x) * r;
	for (int i = 0; i < 3; ++i) {
		// Gram-Schmidt against each vertex's normal, keeping the handedness.
		vec3 n = inputs.normal[i];
		vec3 t = tangent - n * dot(n, tangent);
		t = length(t) > 1e-12 ? normalize(t) : vec3(1., 0., 0.);
		vec3 b = cross(n, t);
		if (dot(b, bitangent) < 0.)
			b = -b;
		outputs.tangent[i] = t;
		outputs.bitangent[i] = b;
	}
}
