/*
 * Turns the root of the park file into a ParkContent, reporting mistakes through the reader and
 * carrying on with the remaining members. ReadParkFile hands the output to a ParkFileReader, whose
 * Read walks the root. Layers and materials come first because later steps look names up in them:
 * FindLayer searches the layer list, and ReadMaterialRef searches the palette. Reading either one
 * later would make good names look unknown.
 */
#include "content/ParkFileReader.h"

namespace content {

int HighestMergeLevel(int seats) {
    // The division rounds down: 3 or 4 seats give level 1, and 5 give level 2.
    return seats < 1 ? 0 : (seats - 1) / 2;
}

void ReadParkFile(const Reader& root, ParkContent& out) {
    parkfile::ParkFileReader(out).Read(root);
}

namespace parkfile {

void ParkFileReader::Read(const Reader& reader) {
    const TableReader root(reader, ParkFileTable());
    root.Text("$schema");  // for editors; only its type is checked
    ReadLayers(root.Member("layers"));
    ReadMaterials(root.Member("materials"));
    // Stays optional so that ReadGuest can tell a missing layer from layer 0; the ride layer
    // simply falls back to 0.
    const std::optional<int> guestLayer = LayerByName(root.At(), "guestLayer");
    _out.rideLayer = LayerByName(root.At(), "rideLayer").value_or(0);
    ReadGuest(root.Record("guest"), guestLayer);
    ReadToilet(root.Record("toilet"));
    _out.parachute = ReadArrival(root.Record("parachute"), {"ShowGuest"});
    _out.balloon = ReadArrival(root.Record("balloon"), {"ShowGuest", "Show", "Hide"});
    if (root.Has("seatBurst"))
        _out.seatBurst = ReadParticle(root.Record("seatBurst"));

    std::set<std::string> names;
    for (const TableReader& r : root.List("parks")) {
        ParkDesign park = ReadPark(r);
        // Nameless parks are not compared with each other. A park with a repeated name is reported
        // but still added.
        if (!park.name.empty() && !names.insert(park.name).second)
            r.Fail("name", Quoted(park.name) + " is used by two parks");
        _out.parks.push_back(std::move(park));
    }
    if (root.Has("parks"))
        root.CheckCount("parks", _out.parks.size());
}

void ParkFileReader::ReadLayers(const Reader& r) {
    if (!r.IsObject())
        return;
    for (auto it = r.Value().begin(); it != r.Value().end(); ++it) {
        // The member names are free, so the allowed range comes from the table's entry for the
        // whole "layers" object.
        const Field& layers = ParkFileTable().Find("layers");
        int layer = r.Int(it.key(), std::nullopt, static_cast<int>(layers.min), static_cast<int>(layers.max));
        _out.layers.emplace_back(it.key(), layer);
    }
}

std::optional<int> ParkFileReader::FindLayer(const std::string& name) const {
    for (const auto& [n, layer] : _out.layers) {
        if (n == name)
            return layer;
    }
    return std::nullopt;
}

/// The layer a member names; none (reported) for a name not in layers.
std::optional<int> ParkFileReader::LayerByName(const Reader& r, const std::string& key) {
    std::string name = r.String(key);
    // An empty name gives none without a report from here.
    if (name.empty())
        return std::nullopt;
    if (auto layer = FindLayer(name))
        return layer;
    r.Fail(key, "names no layer called " + Quoted(name) + " in layers");
    return std::nullopt;
}

void ParkFileReader::ReadMaterials(const Reader& r) {
    if (!r.IsObject())
        return;
    for (auto it = r.Value().begin(); it != r.Value().end(); ++it) {
        platform::Material m = ReadMaterial(r.Member(it.key()));
        if (m.Name.empty())
            m.Name = it.key();
        // Stored under the member's key, even if the material carries a different name, so
        // references must use the key.
        _palette[it.key()] = m;
    }
}

/// A material as a palette name, an inline material, or (in a seat model) a slot "@name" that each
/// seat level fills.
void ParkFileReader::ReadMaterialRef(const Reader& r, const std::string& key, platform::Material& material,
                                     std::string* slot) {
    // Leaves `material` and `slot` as the caller set them.
    if (!r.Has(key))
        return;
    const json& v = r.Value()[key];
    if (v.is_object()) {
        material = ReadMaterial(r.Member(key));
        return;
    }
    if (!v.is_string()) {
        r.Fail(key, "must be the name of a material or a material");
        return;
    }
    const std::string name = v.get<std::string>();
    // Tested before the palette, so "@body" always means the slot "body". A lone "@" fails even in
    // a seat model.
    if (!name.empty() && name[0] == '@') {
        if (slot && name.size() > 1)
            *slot = name.substr(1);
        else
            r.Fail(key, "a slot like \"@body\" is only known in a seat model");
        return;
    }
    auto it = _palette.find(name);
    if (it == _palette.end()) {
        r.Fail(key, "names no material called " + Quoted(name) + " in materials");
        return;
    }
    material = it->second;
}

}  // namespace parkfile

}  // namespace content
