#pragma once
// The park file's reader, one member function per record, defined in one file per section of the file:
// ParkReader.cpp (the root, layers and the material palette), ParkReaderPlaces.cpp (places, points and
// repeats), ParkReaderModels.cpp (parts, obstacles, particles, trails and animators),
// ParkReaderGuest.cpp, ParkReaderShared.cpp (toilet, parachute and balloon), ParkReaderPark.cpp (a park,
// its camera and bus, and the points guests must reach) and ParkReaderAttraction.cpp. Only the park
// reader's files include this header.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "content/MaterialReader.h"
#include "content/ParkReader.h"
#include "content/TableReader.h"
#include "platform/anim/AnimatorJson.h"

namespace content::parkfile {

using nlohmann::json;

// The tables of the park file's records (ParkFileTable.cpp).
const Table& PlaceTable();
const Table& RepeatTable();
const Table& PartTable();
const Table& ObstacleTable();
const Table& ParticleTable();
const Table& TrailTable();
const Table& FigureTable();
const Table& ColliderTable();
const Table& GuestTable();
const Table& ToiletTable();
const Table& ArrivalTable();
const Table& GroundTable();
const Table& MergeTable();
const Table& CameraTable();
const Table& BusTable();
const Table& SeatLevelTable();
const Table& SeatModelTable();
const Table& SeatPlaceTable();
const Table& AttractionTable();
const Table& ParkTable();
const std::vector<std::string>& AttractionKinds();

/// Copies of a part or seat: in a row, each `step` further on (a fence, a train of cars), or on a ring:
/// `count` places on a circle of `radius` around `axis`, over `arc` degrees from `startAngle`, each
/// turned with the ring when `turn` (a carousel's horses) or kept upright (a wheel's gondolas).
struct Repeat {
    int count = 1;
    std::optional<glm::vec3> step;
    float radius = 0.0f;
    char axis = 'y';
    float arc = 360.0f;
    float startAngle = 0.0f;
    bool turn = true;
};

/// The places of `repeat` copies of `base`.
std::vector<PointDesign> Expand(const PointDesign& base, const Repeat& repeat);
/// Names of the parts of a model, at any depth, for the rules that refer to parts by name.
void CollectNames(const std::vector<PartDesign>& parts, std::set<std::string>& names);
const PartDesign* FindPart(const std::vector<PartDesign>& parts, const std::string& name);
void CollectSlots(const std::vector<PartDesign>& parts, std::set<std::string>& slots);

class ParkFileReader {
public:
    explicit ParkFileReader(ParkContent& out) : _out(out) {}

    void Read(const Reader& reader);

private:
    // --- names: layers and the material palette ---
    void ReadLayers(const Reader& r);
    std::optional<int> FindLayer(const std::string& name) const;
    /// The layer a member names; none (reported) for a name not in layers.
    std::optional<int> LayerByName(const Reader& r, const std::string& key);
    void ReadMaterials(const Reader& r);
    /// A material as a palette name, an inline material, or (in a seat model) a slot "@name" that each
    /// seat level fills.
    void ReadMaterialRef(const Reader& r, const std::string& key, platform::Material& material,
                         std::string* slot);

    // --- places ---
    /// "position", "rotation" (Euler angles in degrees) or "lookAt" (a point to face) of this object.
    PointDesign ReadPlace(const TableReader& r);
    /// A point member: [x, y, z], or an object with position and rotation or lookAt.
    PointDesign ReadPoint(const TableReader& parent, const std::string& key);
    std::optional<Repeat> ReadRepeat(const TableReader& parent);

    // --- models ---
    /// The parts of the list `key`; whether the list is required is the table's word.
    std::vector<PartDesign> ReadParts(const TableReader& parent, const std::string& key, bool slots);
    void ReadPart(const Reader& r, bool slots, std::vector<PartDesign>& out);
    ObstacleDesign ReadObstacle(const TableReader& r);
    ParticleDesign ReadParticle(const TableReader& r);
    TrailDesign ReadTrail(const TableReader& r);

    // --- animators ---
    /// Reports a mistake of the animator reader or compiler ("clips[0].events[1].time: must be a
    /// number") below `key`.
    static void FailInside(const Reader& parent, const std::string& key, const std::string& error);
    /// The controller under `key`, compiled; every track must animate a part of `names`.
    std::shared_ptr<const platform::AnimatorGraph> ReadAnimator(const TableReader& parent,
                                                                const std::string& key,
                                                                const std::set<std::string>& names);
    /// The game waits for `event` at the end of state `state`: without it a bus would never let its
    /// guests off, a toilet never let the next one out.
    static void RequireEvent(const Reader& parent, const std::string& key,
                             const platform::AnimatorGraph* graph, const std::string& state,
                             const std::string& event);

    // --- the guest ---
    FigureDesign ReadFigure(const TableReader& r);
    void ReadGuest(const TableReader& r, std::optional<int> guestLayer);

    // --- shared models ---
    void ReadToilet(const TableReader& r);
    /// A parachute or balloon: its "Fly" clip must carry each of `events`, or the merged guest never
    /// comes down (and the merge never ends).
    ArrivalModel ReadArrival(const TableReader& r, const std::vector<std::string>& events);

    // --- a park ---
    ParkDesign ReadPark(const TableReader& r);
    CameraDesign ReadCamera(const TableReader& r);
    BusDesign ReadBus(const TableReader& r);

    // --- an attraction ---
    SeatModel ReadSeatModel(const TableReader& r, const std::string& kind);
    AttractionDesign ReadAttraction(const TableReader& r);

    // --- places guests must reach ---
    static glm::vec3 InPark(const PointDesign& owner, glm::vec3 local);
    static bool Inside(const AttractionDesign& a, glm::vec3 world);
    /// Every point a guest walks to or starts from must lie on the ground and outside every attraction,
    /// or the guest stands still forever.
    void CheckReachable(const TableReader& r, const ParkDesign& park);

    ParkContent& _out;
    std::map<std::string, platform::Material> _palette;
};

}  // namespace content::parkfile
