/*
 * Turns scene geometry into the input for a tiled navigation surface: upward-facing triangles,
 * obstacles flattened to convex outlines with a height range, and per tile a list of both. The
 * constructor does the work that is independent of tiles and hashes the settings, each triangle
 * and each obstacle. TileRange then derives the grid from the ground bounds, Distribute fills one
 * share per tile of the range it is given, and Share looks a tile up, so Distribute must run
 * before Share has anything to find. The item hashes add up to a fingerprint per tile, by which
 * two inputs can be compared tile by tile.
 */
#include "platform/nav/NavBuildInput.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

std::uint64_t Mix(std::uint64_t x) {
    // splitmix64 finaliser: spreads every input bit over the whole word.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Hashes the exact bits, so 0.0 and -0.0 differ, and each value is chained onto the hash so far,
// so order counts. Passing an earlier result as the seed extends that hash.
std::uint64_t HashFloats(const float* values, std::size_t count, std::uint64_t seed) {
    std::uint64_t h = seed;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &values[i], sizeof bits);
        h = Mix(h ^ bits);
    }
    return h;
}

// Twice the signed area of triangle o, a, b: positive when the path turns counter-clockwise, zero
// when the points lie on one line.
float Cross2(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

/// Convex hull of points in the x-z plane (Andrew's monotone chain).
std::vector<glm::vec2> ConvexHull(std::vector<glm::vec2> points) {
    std::sort(points.begin(), points.end(),
              [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3) {
        return points;
    }
    // The two chains together can briefly hold more entries than there are points, hence the
    // double room.
    std::vector<glm::vec2> hull(points.size() * 2);
    std::size_t k = 0;
    for (const auto& p : points) {
        // Popping on zero as well as on a right turn drops duplicates and points in the middle of
        // an edge. Points all on one line therefore end as two, which AddObstacle rejects.
        while (k >= 2 && Cross2(hull[k - 2], hull[k - 1], p) <= 0.0f) {
            --k;
        }
        hull[k++] = p;
    }
    // The way back starts at the second to last point, since the last is already on the hull.
    // `lower` stops this pass from popping corners of the finished first chain.
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross2(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) {
            --k;
        }
        hull[k++] = points[i];
    }
    // The second chain ends on the starting point again, so that repeated corner is cut off.
    hull.resize(k - 1);
    return hull;
}

constexpr int kCylinderSides = 16;

}  // namespace

NavBuildInput::NavBuildInput(const NavGeometry& geometry, const NavSurfaceSettings& settings) {
    const float settingValues[] = {settings.CellSize,
                                   settings.CellHeight,
                                   settings.AgentHeight,
                                   settings.AgentRadius,
                                   settings.AgentMaxClimb,
                                   settings.AgentMaxSlope,
                                   static_cast<float>(settings.TileSize),
                                   settings.EdgeMaxLength,
                                   settings.EdgeMaxError,
                                   static_cast<float>(settings.RegionMinSize),
                                   settings.DetailSampleDistance,
                                   settings.DetailSampleMaxError};
    // Every setting in the list takes part, so changing any one of them gives each tile that holds
    // ground another fingerprint.
    _settingsFingerprint = HashFloats(settingValues, std::size(settingValues), 0x6e6176ull);

    _vertices.reserve(geometry.Vertices.size() * 3);
    for (const auto& v : geometry.Vertices) {
        _vertices.insert(_vertices.end(), {v.x, v.y, v.z});
    }
    const std::size_t vertexCount = geometry.Vertices.size();
    glm::vec3 lo{INFINITY};
    glm::vec3 hi{-INFINITY};
    // One or two indices left over at the end are ignored.
    for (std::size_t t = 0; t + 2 < geometry.Indices.size(); t += 3) {
        std::array<std::uint32_t, 3> idx{geometry.Indices[t], geometry.Indices[t + 1],
                                         geometry.Indices[t + 2]};
        if (idx[0] >= vertexCount || idx[1] >= vertexCount || idx[2] >= vertexCount) {
            continue;  // A broken index list must not read past the vertices.
        }
        const glm::vec3& a = geometry.Vertices[idx[0]];
        glm::vec3 b = geometry.Vertices[idx[1]];
        glm::vec3 c = geometry.Vertices[idx[2]];
        // Recast judges walkability by the face normal, so every triangle is turned to face up.
        if (glm::cross(b - a, c - a).y < 0.0f) {
            // The indices and the local corners are swapped together, so the fingerprint below
            // describes the triangle as stored.
            std::swap(idx[1], idx[2]);
            std::swap(b, c);
        }
        _triangles.insert(_triangles.end(),
                          {static_cast<int>(idx[0]), static_cast<int>(idx[1]), static_cast<int>(idx[2])});
        const glm::vec3 tlo = glm::min(a, glm::min(b, c));
        const glm::vec3 thi = glm::max(a, glm::max(b, c));
        _triangleBoundsXZ.emplace_back(tlo.x, tlo.z, thi.x, thi.z);
        const float corners[] = {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
        // Hashes positions rather than indices: renumbering the vertices leaves a triangle's
        // fingerprint as it was.
        _triangleFingerprints.push_back(HashFloats(corners, 9, 0x747269ull));
        lo = glm::min(lo, tlo);
        hi = glm::max(hi, thi);
        ++_triangleCount;
    }
    // Without ground there is nothing for obstacles to block, so they are not even read.
    if (_triangleCount == 0) {
        return;
    }
    _groundBounds = {lo, hi};
    // One vertical range for every tile, so neighbouring tiles quantise heights alike.
    // Recast rounds span tops up to the next cell, so a field starting just under one cell below the
    // ground puts the walkable surface of flat ground at its true height rather than a cell above it.
    _fieldMinY = lo.y - settings.CellHeight * 0.99f;
    _fieldMaxY = hi.y + settings.AgentHeight;

    for (const auto& obstacle : geometry.Obstacles) {
        AddObstacle(obstacle);
    }
}

void NavBuildInput::AddObstacle(const NavObstacleVolume& obstacle) {
    std::vector<glm::vec3> local;
    // A negative half extent, as from mirrored scaling, counts by its size.
    const glm::vec3 h = glm::abs(obstacle.HalfExtents);
    if (obstacle.Shape == NavObstacleShape::Box) {
        for (int i = 0; i < 8; ++i) {
            local.emplace_back((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        }
    } else {
        // For a cylinder h.x is the radius and h.y the half height; h.z is not used. With 16 sides
        // a radius of 1 puts the corners at about 1.02, and the middle of each side just touches
        // the circle.
        for (int i = 0; i < kCylinderSides; ++i) {
            // The outline polygon must contain the circle, so its corners sit on the circumscribed
            // polygon rather than on the circle itself.
            const float angle = (static_cast<float>(i) + 0.5f) * 6.2831853f / kCylinderSides;
            const float r = h.x / std::cos(3.14159265f / kCylinderSides);
            local.emplace_back(r * std::cos(angle), -h.y, r * std::sin(angle));
            local.emplace_back(r * std::cos(angle), h.y, r * std::sin(angle));
        }
    }
    Obstacle out;
    std::vector<glm::vec2> flat;
    out.MinY = INFINITY;
    out.MaxY = -INFINITY;
    for (const auto& p : local) {
        // The obstacle becomes an upright prism: a tilted box blocks its whole shadow seen from
        // above, over its full height range.
        const glm::vec3 w{obstacle.WorldFromLocal * glm::vec4{p, 1.0f}};
        flat.emplace_back(w.x, w.z);
        out.MinY = std::min(out.MinY, w.y);
        out.MaxY = std::max(out.MaxY, w.y);
    }
    const std::vector<glm::vec2> hull = ConvexHull(std::move(flat));
    if (hull.size() < 3) {
        return;  // A shape with no area seen from above blocks nothing.
    }
    glm::vec2 lo{INFINITY};
    glm::vec2 hi{-INFINITY};
    for (const auto& p : hull) {
        // Stored as x, y, z triples with y left at 0; the heights are kept in MinY and MaxY.
        out.Outline.insert(out.Outline.end(), {p.x, 0.0f, p.y});
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    out.BoundsXZ = {lo.x, lo.y, hi.x, hi.y};
    out.Fingerprint = HashFloats(out.Outline.data(), out.Outline.size(), 0x6f6273ull);
    const float heights[] = {out.MinY, out.MaxY};
    out.Fingerprint = HashFloats(heights, 2, out.Fingerprint);
    _obstacles.push_back(std::move(out));
}

void NavBuildInput::TileRange(const glm::vec2& origin, float tileWidth, NavTileCoord& first,
                              NavTileCoord& last) const {
    // With tiles 10 wide from origin 0, ground from 0 to 20 gives tiles 0 to 1. The max below
    // keeps one tile when the ground has no width along an axis.
    first = {static_cast<int>(std::floor((_groundBounds.Min.x - origin.x) / tileWidth)),
             static_cast<int>(std::floor((_groundBounds.Min.z - origin.y) / tileWidth))};
    // Ground ending exactly on a tile edge must not open a tile beyond it that would hold nothing.
    last = {std::max(first.X, static_cast<int>(std::ceil((_groundBounds.Max.x - origin.x) / tileWidth)) - 1),
            std::max(first.Y, static_cast<int>(std::ceil((_groundBounds.Max.z - origin.y) / tileWidth)) - 1)};
}

void NavBuildInput::Distribute(const glm::vec2& origin, float tileWidth, float border, NavTileCoord first,
                               NavTileCoord last) {
    _first = first;
    _last = last;
    const int width = last.X - first.X + 1;
    const int height = last.Y - first.Y + 1;
    _shares.assign(static_cast<std::size_t>(std::max(0, width * height)), TileShare{});
    if (_shares.empty()) {
        return;
    }
    // Visits each tile whose area, widened by the border, the box reaches. With tiles 10 wide and
    // a border of 1, a box from x 10.5 to 12 goes to tile 1 and also to tile 0. A box outside the
    // range gives an empty loop.
    auto forEachTile = [&](const glm::vec4& boundsXZ, auto&& visit) {
        const int x0 =
            std::max(first.X, static_cast<int>(std::floor((boundsXZ.x - border - origin.x) / tileWidth)));
        const int y0 =
            std::max(first.Y, static_cast<int>(std::floor((boundsXZ.y - border - origin.y) / tileWidth)));
        const int x1 =
            std::min(last.X, static_cast<int>(std::floor((boundsXZ.z + border - origin.x) / tileWidth)));
        const int y1 =
            std::min(last.Y, static_cast<int>(std::floor((boundsXZ.w + border - origin.y) / tileWidth)));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                visit(_shares[static_cast<std::size_t>((y - first.Y) * width + (x - first.X))]);
            }
        }
    };
    for (int t = 0; t < _triangleCount; ++t) {
        forEachTile(_triangleBoundsXZ[static_cast<std::size_t>(t)], [&](TileShare& share) {
            share.Triangles.push_back(t);
            // The sum may wrap around harmlessly. Unlike with XOR, two identical triangles do not
            // cancel out.
            share.Fingerprint += Mix(_triangleFingerprints[static_cast<std::size_t>(t)]);
        });
    }
    for (std::size_t o = 0; o < _obstacles.size(); ++o) {
        forEachTile(_obstacles[o].BoundsXZ, [&](TileShare& share) {
            share.Obstacles.push_back(static_cast<int>(o));
            // The constant keeps an obstacle from adding the same amount as a triangle with an
            // equal fingerprint.
            share.Fingerprint += Mix(_obstacles[o].Fingerprint ^ 0x5bd1e995ull);
        });
    }
    // Sums of mixed item fingerprints do not depend on the order the scene listed its items in.
    const float field[] = {_fieldMinY, _fieldMaxY};
    // The height range is common to all tiles, so a new lowest or highest ground point changes the
    // fingerprint of every tile with triangles, even far away.
    const std::uint64_t seed = HashFloats(field, 2, _settingsFingerprint);
    for (auto& share : _shares) {
        if (!share.Triangles.empty()) {
            // Setting the lowest bit keeps the fingerprint of a tile with ground from ever being
            // 0.
            share.Fingerprint = Mix(share.Fingerprint ^ seed) | 1ull;
        }
    }
}

// Tiles outside the distributed range get the shared empty entry instead of an error. The
// reference is into the grid, which the next Distribute refills.
const NavBuildInput::TileShare& NavBuildInput::Share(NavTileCoord tile) const {
    if (tile.X < _first.X || tile.X > _last.X || tile.Y < _first.Y || tile.Y > _last.Y) {
        return _emptyShare;
    }
    const int width = _last.X - _first.X + 1;
    return _shares[static_cast<std::size_t>((tile.Y - _first.Y) * width + (tile.X - _first.X))];
}

}  // namespace platform
