// The park file: the guest, its figure, hats, emoji, trail, animator and seated rider.
#include "content/ParkFileReader.h"

namespace content::parkfile {

// Reads a figure's parts first, then checks that the skin and hat mount name parts among them,
// nested ones included. Empty names pass here; ReadGuest decides when they are needed.
FigureDesign ParkFileReader::ReadFigure(const TableReader& r) {
    FigureDesign f;
    f.parts = ReadParts(r, "parts", false);
    f.skin = r.Text("skin");
    f.hatMount = r.Text("hatMount");
    if (!f.skin.empty()) {
        // Points into f.parts, so it is good only while that list stays unchanged.
        const PartDesign* skin = FindPart(f.parts, f.skin);
        if (!skin)
            r.Fail("skin", "names no part called " + Quoted(f.skin) + " of this figure");
        else if (!skin->mesh)
            r.Fail("skin", "the part " + Quoted(f.skin) + " has no mesh to wear the level material");
    }
    if (!f.hatMount.empty() && !FindPart(f.parts, f.hatMount))
        r.Fail("hatMount", "names no part called " + Quoted(f.hatMount) + " of this figure");
    return f;
}

// Fills the guest in the output directly. `guestLayer` is empty when the layer was missing or
// unknown; the guest then gets layer 0, and the check that the rays include its layer is skipped,
// since there is no real layer to test.
void ParkFileReader::ReadGuest(const TableReader& r, std::optional<int> guestLayer) {
    GuestDesign& g = _out.guest;
    g.layer = guestLayer.value_or(0);
    g.speed = r.Number("speed");
    g.stoppingDistance = r.Number("stoppingDistance");
    g.angularSpeed = r.Number("angularSpeed");
    g.rayDistance = r.Number("rayDistance");
    g.rayPoint = r.Vec3("rayPoint");
    // Cleared first because the loop adds one layer at a time with a bitwise or; naming a layer
    // twice changes nothing.
    g.rayLayers = 0;
    for (const Reader& l : r.Elements("rayLayers")) {
        if (!l.Value().is_string()) {
            l.Fail("must be the name of a layer");
            continue;
        }
        const std::string name = l.Value().get<std::string>();
        if (auto layer = FindLayer(name))
            g.rayLayers |= platform::LayerBit(*layer);
        else
            l.Fail("names no layer called " + Quoted(name) + " in layers");
    }
    // The queue forms only if the rays see the guests' own colliders.
    if (guestLayer && !(g.rayLayers & platform::LayerBit(*guestLayer)))
        r.Fail("rayLayers", "must include the guest layer, or guests never queue behind each other");
    const TableReader collider = r.Record("collider");
    g.colliderRadius = collider.Number("radius");
    g.colliderHeight = collider.Number("height");
    g.moneyPoint = r.Vec3("moneyPoint");
    g.figure = ReadFigure(r.Record("figure"));
    // ReadFigure keeps a wrong skin name, so only an empty one is reported here. The object test
    // avoids blaming the skin when the whole figure is absent.
    if (g.figure.skin.empty() && r.At().Member("figure").IsObject())
        r.At().Member("figure").Fail("skin", "is missing");
    g.hats = ReadParts(r, "hats", false);
    // A mount is demanded only when there are hats to wear.
    if (!g.hats.empty() && g.figure.hatMount.empty())
        r.Fail("figure.hatMount", "is needed to put the hats on");
    g.usePlayerColorForHat = r.Bool("usePlayerColorForHat");
    for (const TableReader& e : r.List("happyEmoji")) g.happyEmoji.push_back(ReadParticle(e));
    // The happy routine picks one at random after every ride, without looking whether there is any.
    if (r.Has("happyEmoji"))
        r.CheckCount("happyEmoji", g.happyEmoji.size());
    for (const TableReader& e : r.List("sadEmoji")) g.sadEmoji.push_back(ReadParticle(e));
    g.delayBetweenPlaySadEmoji = r.Number("delayBetweenPlaySadEmoji");
    g.trail = ReadTrail(r.Record("trail"));

    std::set<std::string> names;
    // Must follow ReadFigure: the animator's tracks are checked against the names of this figure's
    // parts, nested and repeated ones included.
    CollectNames(g.figure.parts, names);
    g.animator = ReadAnimator(r, "animator", names);
    for (const char* trigger : {"Walk", "Idle"}) {
        // A negative index means the trigger was not found. Without a graph there is nothing to
        // search, and the loop reports nothing.
        if (g.animator && g.animator->FindTrigger(trigger) < 0)
            r.Fail("animator", "a trigger named " + Quoted(trigger) + " is needed");
    }
    // The seated rider is a separate figure under the same rules, so it needs its own skin and, if
    // there are hats, its own mount.
    g.rider = ReadFigure(r.Record("rider"));
    if (g.rider.skin.empty() && r.At().Member("rider").IsObject())
        r.At().Member("rider").Fail("skin", "is missing");
    if (!g.hats.empty() && g.rider.hatMount.empty() && r.At().Member("rider").IsObject())
        r.Fail("rider.hatMount", "is needed to put the hats on");
}

}  // namespace content::parkfile
