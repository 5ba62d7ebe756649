#pragma once
// The part of a round unit mesh that can face the camera. The back of a solid is culled, but a software
// rasterizer still shades its vertices and sets up and rejects its triangles on the drawing thread, and
// a round shape turns about half its triangles away. A round mesh of n sides is the same surface turned
// by any multiple of 1/n of a turn about its axis, so a shape is drawn turned by the step that brings
// the camera into a fixed sector in front of it, and then only the triangles that can face a camera in
// that sector, in its band of height above or below the shape, need be drawn: a part per band, built
// once. What is left out faces away from every such camera, so the picture is the same.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "frontend/PrimitiveMesh.h"
#include "platform/render/MeshKind.h"

namespace frontend {

/// How many steps of a turn about the axis take the unit mesh of `kind` (of `segments` sides when
/// round) onto itself: a box's four, a round mesh's sides; 0 for a plane, which is seen from both sides
/// and has no back to leave out.
int TurnSteps(platform::MeshKind kind, int segments);

/// Bands of the angle between a shape's axis and the direction to the camera, each the same angle.
inline constexpr int kFacingBands = 6;

/// How a round shape is drawn for the camera where it is: which band's part, turned by which step.
struct FacingView {
    /// 0..kFacingBands - 1, or -1 to draw the whole mesh (the camera inside the shape, a mirrored or
    /// flattened shape).
    int Band = -1;
    /// The turn about the shape's own axis, applied to the unit mesh before its model matrix.
    float Cos = 1.0f, Sin = 0.0f;
};

/// The triangles of `mesh` (the unit mesh of `kind` as BuildPrimitiveMesh made it, `segments` its
/// TurnSteps) that can face a camera in band `band` and in the sector of one step of the sides that
/// FacingViewFor turns every camera into, with only the vertices they use.
MeshData FacingPart(const MeshData& mesh, platform::MeshKind kind, int segments, int band);

/// Where `eye` lies in the space in which a round mesh's faces keep their directions however it is
/// drawn: the unit mesh's space, with a capsule's height divided by its diameter over height
/// (`capsuleRatio`, as the shader takes it) so that its caps are round. `model` takes the unit mesh to
/// the world. Not finite for a flattened model.
glm::vec3 EyeInMeshSpace(const glm::mat4& model, glm::vec3 eye, platform::MeshKind kind, float capsuleRatio);

/// The band and turn for a camera at `eye` (from EyeInMeshSpace) of a mesh of `segments` TurnSteps;
/// `mirrored` (a model matrix of negative determinant, whose faces the screen sees wound the other
/// way) draws the whole mesh.
FacingView FacingViewFor(glm::vec3 eye, int segments, bool mirrored);

}  // namespace frontend
