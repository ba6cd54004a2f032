#pragma once
// Meshes built in code: boxes, spheres, planes, cylinders and a rounded "car body", for levels
// made in code and for tests. Each call makes a new mesh (its own identity number) with
// positions, normals, uvs, one sub-mesh, and its bounds computed. Triangles wind
// counter-clockwise seen from outside, so Mesh::RecalculateNormals keeps the normals pointing
// out. Units are world units (metres); every shape is centred on its local origin
// (the car body's lower body is; its cabin stands above). Any thread
// (a Mesh is plain data until handed to the scene).
//
// The uvs are laid out to be painted: they lie in the 0..1 square and no two triangles share a
// point of it, so a texel belongs to one point of the surface. Boxes (plain, rounded and the car
// body) unfold into a cross of their six faces with lengths in proportion; the shapes are cut
// into cells small enough to dent.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>

#include "engine/mesh/mesh.h"

namespace engine::primitives {

/// A box of full edge lengths `size` with flat face normals, each face a grid of cells of about
/// a quarter of a unit (1 to 32 per edge): a 4.2 x 1.4 x 1.8 box has about 700 vertices.
std::shared_ptr<Mesh> MakeBox(const glm::vec3& size = glm::vec3(1.0f));
/// The same with `segments` cells along x, y and z (each at least 1): {1, 1, 1} gives 24
/// vertices.
std::shared_ptr<Mesh> MakeBox(const glm::vec3& size, const glm::ivec3& segments);

/// A latitude-longitude ellipsoid with semi-axes `radii`, smooth normals. `segments` around y
/// (at least 3), `rings` from pole to pole (at least 2).
std::shared_ptr<Mesh> MakeEllipsoid(const glm::vec3& radii, int segments = 24, int rings = 16);

/// MakeEllipsoid with three equal radii.
std::shared_ptr<Mesh> MakeSphere(float radius = 0.5f, int segments = 24, int rings = 16);

/// A flat rectangle in the xz plane facing +y, `size` along x and z, cut into
/// `subdivisions` x `subdivisions` quads (at least 1).
std::shared_ptr<Mesh> MakePlane(const glm::vec2& size, int subdivisions = 1);

/// A closed cylinder along y, `height` end to end, flat caps, smooth sides (at least 3 segments
/// around, `heightSegments` rings of quads along y, at least 1). The side takes the lower half of
/// the uv square, each cap a disc in the upper half.
std::shared_ptr<Mesh> MakeCylinder(float radius, float height, int segments = 24,
                                   int heightSegments = 1);

/// A box of `size` whose edges and corners are rounded with `radius` (clamped to half the
/// smallest side), as one smooth surface: neighbouring faces share their vertices where the
/// uv net folds (the top with its four sides), and along the uv seams (the four upright edges
/// and the bottom's rim) the copies of a vertex share its place and normal, so a dent across any
/// edge leaves no crack. `segments` counts the grid cells along x, y and z (each at least 1);
/// the surface has 2(ab + bc + ca) + 2 points and 2(ab + bc + ca) + 2 + 2a + 4b + 2c vertices for
/// segments (a, b, c).
std::shared_ptr<Mesh> MakeRoundedBox(const glm::vec3& size, float radius,
                                     const glm::ivec3& segments);

/// The shape of a car body, one welded surface like MakeRoundedBox: a rounded lower body of
/// `size` (width x, height y, length z, front towards +z) with a narrower cabin raised on its
/// upper half, slightly behind the middle. Sub-mesh 0 is the painted body, sub-mesh 1 the
/// cabin's glass (its steep upper faces), so that a renderer can colour them apart.
struct CarBodyShape {
    glm::vec3 size{1.8f, 0.9f, 4.2f};
    float cornerRadius = 0.3f;
    float cabinHeight = 0.6f;    ///< added on top of the body at the cabin's centre
    float cabinLength = 1.9f;    ///< flat top of the cabin, along z
    float cabinRamp = 0.8f;      ///< length of the windscreen and rear window slopes, along z
    float cabinOffset = -0.25f;  ///< of the cabin's centre from the body's, along z
    float cabinTaper = 0.18f;    ///< share of the width the cabin loses at its top
    glm::ivec3 segments{18, 14, 42};
};
std::shared_ptr<Mesh> MakeCarBody(const CarBodyShape& shape = {});

}  // namespace engine::primitives
