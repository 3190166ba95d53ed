// Geometry stage: each point becomes a square of two triangles, primitiveHalfSize wide either side
// in clip units before the perspective divide. The vertex stage's values pass on to the fragment stage.
uniform float primitiveHalfSize;

in vec3 geometryPosition[];
in vec3 geometryNormal[];
in vec2 geometryTextureCoordinate[];
in vec4 geometryVertexColor[];

out vec3 fragmentPosition;
out vec3 fragmentNormal;
out vec2 fragmentTextureCoordinate;
out vec4 fragmentVertexColor;

void main()
{
	vec4 center = gl_in[0].gl_Position;
	float halfSize = (primitiveHalfSize > 0. ? primitiveHalfSize : .01) * center.w;
	for (int corner = 0; corner < 4; ++corner) {
		vec2 unit = vec2(corner == 1 || corner == 3 ? 1. : 0., corner >= 2 ? 1. : 0.);
		gl_Position = center + vec4((unit * 2. - 1.) * halfSize, 0., 0.);
		fragmentPosition = geometryPosition[0];
		fragmentNormal = geometryNormal[0];
		fragmentTextureCoordinate = unit;
		fragmentVertexColor = geometryVertexColor[0];
		EmitVertex();
	}
	EndPrimitive();
}
