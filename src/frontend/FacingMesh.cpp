#include "frontend/FacingMesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace frontend {

using platform::MeshKind;

namespace {

/// A face's outward direction where it keeps its direction however the shape is drawn: a capsule's
/// caps are pulled apart (by any length: the side band then has area, the caps only move).
glm::vec3 FaceDirection(const MeshData& mesh, MeshKind kind, std::size_t t) {
    glm::vec3 p[3];
    for (int i = 0; i < 3; ++i) {
        const MeshVertex& v = mesh.Vertices[mesh.Indices[t + i]];
        p[i] = v.Position;
        if (kind == MeshKind::Capsule)
            p[i].y += 0.5f * v.Cap;
    }
    return glm::cross(p[1] - p[0], p[2] - p[0]);
}

/// Where around the axis the sector a camera is turned into is centred, in steps of the sides. The
/// side faces' normals point between the vertices, so with 4, 8, 12 or 16 sides faces are seen exactly
/// edge-on from the directions between two vertices and from the vertices' own with 6: a sector bounded
/// there would hold faces that only touch it edge-on. Centred on a face (half a step) or on a vertex as
/// the count needs, no face is edge-on at its bounds.
float SectorCentre(int segments) {
    return segments % 4 == 0 ? 0.5f : 0.0f;
}

/// The largest cosine between `n` (unit) and a direction of view in the band and sector, exactly: a
/// direction at angle `polar` from the axis and `around` it gives n.y cos(polar) + sin(polar) h(around),
/// with h the cosine of n's way across the axis, largest where around is nearest it; and then a
/// sinusoid in polar.
float MostFacing(glm::vec3 n, int segments, int band) {
    const float step = glm::two_pi<float>() / static_cast<float>(segments);
    const float from = (SectorCentre(segments) - 0.5f) * step, to = from + step;
    const float across = std::sqrt(n.x * n.x + n.z * n.z);
    float h = 0.0f;
    if (across > 0.0f) {
        // n's way across the axis, brought to the sector's side of the circle.
        float way = std::atan2(n.z, n.x);
        while (way < from) way += glm::two_pi<float>();
        while (way > from + glm::two_pi<float>()) way -= glm::two_pi<float>();
        h = across * (way <= to ? 1.0f : std::max(std::cos(way - from), std::cos(way - to)));
    }
    const float bandAngle = glm::pi<float>() / static_cast<float>(kFacingBands);
    const float low = bandAngle * static_cast<float>(band), high = low + bandAngle;
    const float peak = std::atan2(h, n.y);  // 0..pi, where the sinusoid is largest
    if (peak >= low && peak <= high)
        return std::sqrt(n.y * n.y + h * h);
    return std::max(n.y * std::cos(low) + h * std::sin(low), n.y * std::cos(high) + h * std::sin(high));
}

}  // namespace

int TurnSteps(MeshKind kind, int segments) {
    switch (kind) {
        case MeshKind::Box:
            return 4;
        case MeshKind::Cylinder:
        case MeshKind::Cone:
        case MeshKind::Sphere:
        case MeshKind::Capsule:
            return segments;
        default:
            return 0;
    }
}

MeshData FacingPart(const MeshData& mesh, MeshKind kind, int segments, int band) {
    // A solid holding its centre sees a camera in direction u on a face only if the face's outward
    // direction n has n . u > 0 (a near camera sees less of it, never more): exactly n . u > d / t for a
    // face at distance d from the centre and a camera t away. A face that the band and sector see at
    // best edge-on, to within rounding, is so seen from no camera nearer than 10^4 times its distance:
    // left out.
    constexpr float kEdgeOn = 1e-5f;
    std::vector<int> remap(mesh.Vertices.size(), -1);
    MeshData part;
    for (std::size_t t = 0; t + 2 < mesh.Indices.size(); t += 3) {
        const glm::vec3 face = FaceDirection(mesh, kind, t);
        const float length = glm::length(face);
        if (length > 0.0f && MostFacing(face / length, segments, band) <= kEdgeOn)
            continue;
        for (int i = 0; i < 3; ++i) {
            const std::uint16_t v = mesh.Indices[t + i];
            if (remap[v] < 0) {
                remap[v] = static_cast<int>(part.Vertices.size());
                part.Vertices.push_back(mesh.Vertices[v]);
            }
            part.Indices.push_back(static_cast<std::uint16_t>(remap[v]));
        }
    }
    return part;
}

glm::vec3 EyeInMeshSpace(const glm::mat4& model, glm::vec3 eye, MeshKind kind, float capsuleRatio) {
    const glm::mat3 linear(model);
    glm::vec3 local = glm::inverse(linear) * (eye - glm::vec3(model[3]));
    if (kind == MeshKind::Capsule)
        local.y /= std::clamp(capsuleRatio, 0.001f, 1.0f);
    return local;
}

FacingView FacingViewFor(glm::vec3 eye, int segments, bool mirrored) {
    const float distance = glm::length(eye);
    if (mirrored || !std::isfinite(distance) || distance < 1e-6f)
        return {};
    const float polar = std::acos(std::clamp(eye.y / distance, -1.0f, 1.0f));
    const int band = std::min(kFacingBands - 1, static_cast<int>(polar / (glm::pi<float>() / kFacingBands)));
    // The step of the mesh's symmetry that brings the camera's direction around the axis nearest the
    // sector's centre.
    const float step = glm::two_pi<float>() / static_cast<float>(segments);
    const float turn = std::round(std::atan2(eye.z, eye.x) / step - SectorCentre(segments)) * step;
    return {band, std::cos(turn), std::sin(turn)};
}

}  // namespace frontend
