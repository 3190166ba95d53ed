// Geometry stage: each line becomes a band of two triangles, primitiveHalfSize wide either side
// of it in clip units before the perspective divide. The vertex stage's values pass on to the
// fragment stage.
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
	vec2 start = gl_in[0].gl_Position.xy / gl_in[0].gl_Position.w;
	vec2 end = gl_in[1].gl_Position.xy / gl_in[1].gl_Position.w;
	vec2 direction = end - start;
	vec2 across = length(direction) > 1e-6 ? normalize(vec2(-direction.y, direction.x)) : vec2(0., 1.);
	float halfSize = primitiveHalfSize > 0. ? primitiveHalfSize : .01;
	for (int corner = 0; corner < 4; ++corner) {
		int which = corner / 2;
		float side = corner == 0 || corner == 2 ? -1. : 1.;
		vec4 position = gl_in[which].gl_Position;
		gl_Position = position + vec4(across * side * halfSize * position.w, 0., 0.);
		fragmentPosition = geometryPosition[which];
		fragmentNormal = geometryNormal[which];
		fragmentTextureCoordinate = vec2(geometryTextureCoordinate[which].x, side * .5 + .5);
		fragmentVertexColor = geometryVertexColor[which];
		EmitVertex();
	}
	EndPrimitive();
}
