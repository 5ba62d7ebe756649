// The park file: places, points and repeated copies.
#include "content/ParkFileReader.h"

namespace content::parkfile {

// Turns one base place into repeat.count places, as a straight row if a step is set and otherwise
// as a ring or arc. The row starts at the base itself: count 3 with step (2, 0, 0) gives offsets
// 0, 2 and 4 along x.
std::vector<PointDesign> Expand(const PointDesign& base, const Repeat& repeat) {
    std::vector<PointDesign> out;
    if (repeat.step) {
        for (int i = 0; i < repeat.count; ++i)
            out.push_back({base.position + *repeat.step * static_cast<float>(i), base.rotation});
        return out;
    }
    // A full circle divides by count so that the last copy does not land on the first: 4 copies
    // over 360 degrees stand at 0, 90, 180 and 270. An open arc fills both ends, so 4 copies over
    // 90 degrees stand at 0, 30, 60 and 90. A single copy on an open arc gets step 0, which avoids
    // dividing by zero.
    const float step = repeat.arc >= 360.0f ? repeat.arc / static_cast<float>(repeat.count)
                       : repeat.count > 1   ? repeat.arc / static_cast<float>(repeat.count - 1)
                                            : 0.0f;
    const glm::vec3 axis = repeat.axis == 'x'   ? glm::vec3(1, 0, 0)
                           : repeat.axis == 'z' ? glm::vec3(0, 0, 1)
                                                : glm::vec3(0, 1, 0);
    // Angle 0 lies ahead (+z) on a ring about y, on top (+y) on rings about x and z.
    const glm::vec3 zero = repeat.axis == 'y' ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    for (int i = 0; i < repeat.count; ++i) {
        const float angle = glm::radians(repeat.startAngle + step * static_cast<float>(i));
        const glm::quat turn = glm::angleAxis(angle, axis);
        PointDesign p;
        // The ring is centred on the base position and is not tilted by the base rotation. About y
        // with radius 5, angle 90 puts the copy at (5, 0, 0) from the centre.
        p.position = base.position + turn * (zero * repeat.radius);
        // With turn set, the base's facing is carried round the ring; otherwise all copies face
        // the same way.
        p.rotation = repeat.turn ? turn * base.rotation : base.rotation;
        out.push_back(p);
    }
    return out;
}

/// "position", "rotation" (Euler angles in degrees) or "lookAt" (a point to face) of this object.
PointDesign ParkFileReader::ReadPlace(const TableReader& r) {
    PointDesign p;
    p.position = r.Vec3("position");
    if (r.Has("rotation") && r.Has("lookAt"))
        r.Fail("lookAt", "give either rotation or lookAt, not both");
    if (r.Has("lookAt")) {
        glm::vec3 target = r.Vec3("lookAt");
        glm::vec3 dir = target - p.position;
        // The squared length is tested, so targets nearer than 0.0001 are refused. Normalizing a
        // zero vector would yield NaN; here the rotation keeps its default instead.
        if (glm::dot(dir, dir) < 1e-8f) {
            r.Fail("lookAt", "must differ from position");
        } else {
            dir = glm::normalize(dir);
            glm::vec3 up(0.0f, 1.0f, 0.0f);
            // Within about 0.8 degrees of vertical, the usual up vector is nearly parallel to dir
            // and their cross product collapses, so +z serves as up.
            if (std::abs(glm::dot(dir, up)) > 0.9999f)
                up = glm::vec3(0.0f, 0.0f, 1.0f);
            // The left-handed form makes the object's local +z point along dir.
            p.rotation = glm::quatLookAtLH(dir, up);
        }
    } else {
        // glm takes Euler angles in radians and applies x first, then y, then z.
        p.rotation = glm::quat(glm::radians(r.Vec3("rotation")));
    }
    return p;
}

/// A point member: [x, y, z], or an object with position and rotation or lookAt.
PointDesign ParkFileReader::ReadPoint(const TableReader& parent, const std::string& key) {
    // This test must come before the lookup below: operator[] on a const json object has undefined
    // behaviour for a missing key.
    if (!parent.Has(key)) {
        parent.Fail(key, "is missing");
        return {};
    }
    const json& v = parent.At().Value()[key];
    if (v.is_array())
        return {parent.At().Vec3(key), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
    if (!v.is_object()) {
        parent.Fail(key, "must be a point [x, y, z] or an object with position and rotation");
        return {};
    }
    return ReadPlace(parent.Record(key));
}

std::optional<Repeat> ParkFileReader::ReadRepeat(const TableReader& parent) {
    if (!parent.Has("repeat"))
        return std::nullopt;
    const TableReader r = parent.Record("repeat");
    Repeat rep;
    rep.count = r.Int("count");
    if (r.Has("step")) {
        rep.step = r.Vec3("step");
        // Ring settings are reported one by one rather than ignored, because Expand never looks at
        // them once a step is set.
        for (const char* ring : {"radius", "axis", "arc", "startAngle", "turn"}) {
            if (r.Has(ring))
                r.Fail(ring, "belongs to a ring; a row repeated by step has none");
        }
        return rep;
    }
    rep.radius = r.Number("radius");
    const std::string axis = r.Text("axis");
    // The first letter alone is kept. An empty text leaves the default axis of Repeat in place.
    if (!axis.empty())
        rep.axis = axis[0];
    rep.arc = r.Number("arc");
    rep.startAngle = r.Number("startAngle");
    rep.turn = r.Bool("turn");
    return rep;
}

}  // namespace content::parkfile
