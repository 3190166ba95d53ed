#pragma once
// In-place operations on a mesh's CPU arrays: per-vertex normals, spherical and cubic texture
// coordinates, a texture seam, and removal of unused vertices. Each reads the arrays with
// JexMesh_getCPUBuffers and hands new ones back with JexMesh_setCPUBuffers, which uploads the
// mesh again. None may run while another thread uses the same mesh. A NULL mesh, or one without
// vertices, is left alone.

#include "JexMesh.h"
#include "JexPoint3d.h"

extern "C" {

extern const char *JexMeshUtility__moduleDetails;

// The dominant axis of a direction with its sign: 0 +x, 1 +y, 2 +z, 3 −x, 4 −y, 5 −z. An axis
// wins only when strictly larger than both others, so ties go to z; zero counts as positive.
int JexMeshUtility_calculateBestPlane(JexPoint3d direction);
// The component-wise extent of the stored (untransformed) positions; false, with min and max
// untouched, for a mesh without vertices.
bool JexMeshUtility_bounds(const JexMesh mesh, JexPoint3d *min, JexPoint3d *max);

// Each vertex gets the mean of the unit face normals of the triangles that use it (not
// renormalised); a vertex no triangle uses gets (0, 0, 0). Individual triangles only.
void JexMeshUtility_calculateNormals(JexMesh mesh);
// Texture coordinates from each vertex's direction from the bounds' centre, rescaled to fill
// 0 to 1. Individual triangles get a seam first, so no triangle wraps around the texture.
void JexMeshUtility_calculateSphericalUVs(JexMesh mesh);
// Gives triangle edges that cross the half-plane behind the centre (x < 0, z changing sign) a
// vertex of their own at the z < 0 end. Colours are dropped.
void JexMeshUtility_insertSeam(JexMesh mesh);
// Drops the vertices below the largest element that no element names, and elements that name no
// vertex. Colours are dropped.
void JexMeshUtility_removeUnusedVertices(JexMesh mesh);
// Texture coordinates from the position within the bounds, projected along the axis that the
// vertex normal points along most; needs normals.
void JexMeshUtility_calculateCubicUVs(JexMesh mesh);
// The same with one axis per triangle, from the mean of its vertex normals; needs normals and
// elements. A vertex no triangle uses keeps its old coordinates, or gets (0, 0).
void JexMeshUtility_calculateCubicUVsPerTriangle(JexMesh mesh);
}
