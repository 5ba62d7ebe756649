#pragma once
// The designer's park (content/park.json) as plain values: the parks of the level templates with their
// attractions, seats, points and vehicles, the guest figure, and the shared models of toilets,
// parachutes and balloons. Everything is read and checked before a scene object is built from it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/anim/AnimatorGraph.h"
#include "platform/nav/NavGeometry.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Material.h"
#include "platform/render/MeshKind.h"
#include "platform/render/ParticleEmission.h"

namespace content {

/// A place relative to the object it belongs to. [Units: m, local]
struct PointDesign {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// A solid that guests walk around, sized in its object's space (see platform::NavObstacle).
struct ObstacleDesign {
    platform::NavObstacleShape shape = platform::NavObstacleShape::Box;
    /// [Units: m]
    glm::vec3 center{0.0f};
    /// Box: full size. [Units: m] [Limit: each > 0]
    glm::vec3 size{1.0f};
    /// Cylinder. [Units: m] [Limit: > 0]
    float radius = 0.5f;
    float height = 2.0f;
};

/// One node of a model: an optional primitive in one material, placed under its parent, with children.
struct PartDesign {
    std::string name;
    std::optional<platform::MeshKind> mesh;
    /// Primitive extent before scale (see platform::MeshRenderer::Size). [Units: m]
    glm::vec3 size{1.0f};
    /// Where the primitive's centre sits in the part's space. [Units: m]
    glm::vec3 offset{0.0f};
    platform::Material material;
    /// A material slot ("@body") filled by each seat level; empty when `material` is used as is.
    std::string materialSlot;
    bool castsShadow = true;
    PointDesign place;
    glm::vec3 scale{1.0f};
    bool active = true;
    /// Guests walk around it (a fence, a tree, a booth).
    std::optional<ObstacleDesign> obstacle;
    std::vector<PartDesign> children;
};

/// A particle effect on a child node (emoji over a guest, the burst of a new seat).
struct ParticleDesign {
    std::string name;
    /// [Units: m, local]
    glm::vec3 position{0.0f};
    platform::ParticleEmission emission;
};

struct TrailDesign {
    /// Life of a trail point. [Units: s of game time] [Limit: > 0]
    float time = 0.4f;
    /// [Units: m] [Limit: >= 0]
    float width = 0.25f;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 0.6f};
    /// Where the ribbon is laid, relative to its owner. [Units: m, local]
    glm::vec3 position{0.0f};
};

/// A figure made of parts: the walking guest or the seated rider of a seat.
struct FigureDesign {
    std::vector<PartDesign> parts;
    /// Name of the part whose renderer wears the level material.
    std::string skin;
    /// Name of the part the hats are put on.
    std::string hatMount;
};

/// The guest template: every guest of every level is a copy of it.
struct GuestDesign {
    /// Walking speed. [Units: m/s] [Limit: > 0]
    float speed = 2.0f;
    /// [Units: m] [Limit: >= 0]
    float stoppingDistance = 0.3f;
    /// [Units: degrees/s] [Limit: >= 0]
    float angularSpeed = 540.0f;
    /// Length of the queue rays. [Units: m] [Limit: > 0]
    float rayDistance = 0.5f;
    /// Origin of the queue rays; they point along the guest's forward. [Units: m, local]
    glm::vec3 rayPoint{0.0f, 0.9f, 0.25f};
    /// Layer of the guest's collider. [Limit: 0..31]
    int layer = 0;
    /// Layers the queue rays see.
    platform::LayerMask rayLayers = 0;
    /// Capsule collider. [Units: m] [Limit: > 0]
    float colliderRadius = 0.25f;
    float colliderHeight = 1.6f;
    /// Where the pay-out popup rises. [Units: m, local]
    glm::vec3 moneyPoint{0.0f, 2.0f, 0.0f};
    FigureDesign figure;
    /// Hats, all hidden on the template; the guest and its seated figure share the indices.
    std::vector<PartDesign> hats;
    bool usePlayerColorForHat = false;
    std::vector<ParticleDesign> happyEmoji;
    std::vector<ParticleDesign> sadEmoji;
    /// [Units: s of game time] [Limit: >= 0]
    float delayBetweenPlaySadEmoji = 1.5f;
    TrailDesign trail;
    /// Reacts to the triggers "Walk" and "Idle".
    std::shared_ptr<const platform::AnimatorGraph> animator;
    /// The seated figure a seat shows while a guest rides.
    FigureDesign rider;
};

/// The door through which guests enter at an attraction; shared by every attraction's toilet.
struct ToiletModel {
    std::vector<PartDesign> parts;
    /// [Units: m, local]
    glm::vec3 spawnPoint{0.0f};
    /// Plays "Open", whose clip ends with the event "Closed".
    std::shared_ptr<const platform::AnimatorGraph> animator;
};

/// A single-guest vehicle (parachute, balloon): its look, where the guest is placed, the node that
/// carries it, and the "Fly" clip that brings it down (events "ShowGuest", and for the balloon "Show"
/// and "Hide").
struct ArrivalModel {
    std::vector<PartDesign> parts;
    /// [Units: m, local]
    glm::vec3 spawnPoint{0.0f};
    /// The carrying node's place, local to the part named `carrier` (to the vehicle when empty), so the
    /// guest rides along with whatever the clip moves.
    glm::vec3 guestParent{0.0f};
    std::string carrier;
    std::shared_ptr<const platform::AnimatorGraph> animator;
};

struct SeatLevelDesign {
    /// Material of each slot of the seat model ("body" for "@body").
    std::vector<std::pair<std::string, platform::Material>> slots;
    /// Parts added at this level only (a crown, a flag).
    std::vector<PartDesign> extra;
};

/// What every seat of an attraction looks like: the parts shown whatever its level, the model drawn in
/// each level's materials, and where the rider sits.
struct SeatModel {
    std::vector<PartDesign> fixed;
    std::vector<PartDesign> model;
    /// One view per seat level, level 0 first.
    std::vector<SeatLevelDesign> levels;
    /// The seated figure's place on the seat. [Units: m, local to the seat]
    PointDesign rider;
    float riderScale = 1.0f;
    bool isTrain = false;
    bool isShip = false;
    /// Speed trail of each seat, shown while the game runs faster than normal.
    std::optional<TrailDesign> trail;
};

struct AttractionDesign {
    std::string name;
    /// "carousel", "ferrisWheel", "coaster", "swingShip" or "dropTower".
    std::string kind;
    /// Identity in the seat keys. [Limit: >= 0, unique in a park]
    int index = 0;
    /// [Units: s of game time] [Limit: > 0]
    float waitTime = 1.0f;
    int maxCellLevel = 0;
    /// Where the attraction stands in the park. [Units: m, park space]
    PointDesign place;
    ObstacleDesign footprint;
    std::vector<PartDesign> parts;
    /// Moves the ride (a looping clip); optional.
    std::shared_ptr<const platform::AnimatorGraph> animator;
    /// Name of the part the seats hang under (so they ride along); empty for the attraction itself.
    std::string seatParent;
    SeatModel seat;
    /// Seat places, local to the seat parent; a seat's position here is its position in the seat keys.
    std::vector<PointDesign> seats;
    // Points, local to the attraction.
    glm::vec3 entrance{0.0f};
    PointDesign exitPoint;
    PointDesign cameraPoint;
    glm::vec3 exit{0.0f};
    PointDesign toilet;
    PointDesign parachute;
    PointDesign balloon;
};

/// The arrival bus: its look, where it parks, where guests get on, and its "Start" and "Finish" clips.
struct BusDesign {
    PointDesign place;
    /// [Units: m, local to the bus]
    glm::vec3 spawnPoint{0.0f};
    /// [Units: s of game time] [Limit: >= 0]
    float delayBetweenShowNewGuest = 0.5f;
    std::vector<PartDesign> parts;
    std::shared_ptr<const platform::AnimatorGraph> animator;
};

struct CameraDesign {
    /// Vertical field of view. [Units: degrees] [Limit: 1..179]
    float fieldOfView = 50.0f;
    /// [Units: m] [Limit: 0 < near < far]
    float nearClip = 0.3f;
    float farClip = 300.0f;
    /// The merge show's points, local to the camera.
    PointDesign forMergePoint;
    PointDesign startMergePoint;
    /// Where the three (or more) participants of a merge gather, local to the merge object, which
    /// starts each show on the start point. [Units: m]
    std::vector<glm::vec3> mergePoints;
    /// The burst at a merge's result; optional. [Units: m, local to the merge object]
    std::optional<ParticleDesign> mergeBurst;
};

struct ParkDesign {
    std::string name;
    /// The walkable ground: a rectangle centred on `groundCenter`. [Units: m]
    glm::vec2 groundSize{100.0f, 40.0f};
    glm::vec3 groundCenter{0.0f};
    platform::Material groundMaterial;
    std::vector<PartDesign> decor;
    CameraDesign camera;
    BusDesign bus;
    /// The HUD stops offering the purchase once OpenAttractionIndex reaches it. [Limit: 0..count - 1]
    int MaxAttractionCount = 0;
    /// Most guests the park holds; a save with more loads this many. [Limit: 1..100000]
    int MaxGuests = 5000;
    std::vector<AttractionDesign> attractions;
};

/// Everything content/park.json holds.
struct ParkContent {
    /// Collider layers by name. [Limit: 0..31]
    std::vector<std::pair<std::string, int>> layers;
    /// Layer of the attractions' colliders.
    int rideLayer = 0;
    GuestDesign guest;
    ToiletModel toilet;
    ArrivalModel parachute;
    ArrivalModel balloon;
    /// Played when a seat is bought and when a merged seat comes back; optional.
    std::optional<ParticleDesign> seatBurst;
    std::vector<ParkDesign> parks;
};

}  // namespace content
