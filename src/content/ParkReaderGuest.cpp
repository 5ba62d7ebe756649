// The park file: the guest, its figure, hats, emoji, trail, animator and seated rider.
#include "content/ParkFileReader.h"

namespace content::parkfile {

FigureDesign ParkFileReader::ReadFigure(const Reader& r) {
    r.AllowOnly({"parts", "skin", "hatMount"});
    FigureDesign f;
    f.parts = ReadParts(r, "parts", false, true);
    f.skin = r.String("skin");
    f.hatMount = r.String("hatMount");
    if (!f.skin.empty()) {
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

void ParkFileReader::ReadGuest(const Reader& r, std::optional<int> guestLayer) {
    r.AllowOnly({"speed", "stoppingDistance", "angularSpeed", "rayDistance", "rayPoint", "rayLayers",
                 "collider", "moneyPoint", "figure", "hats", "usePlayerColorForHat", "happyEmoji", "sadEmoji",
                 "delayBetweenPlaySadEmoji", "trail", "animator", "rider"});
    GuestDesign& g = _out.guest;
    g.layer = guestLayer.value_or(0);
    g.speed = r.Float("speed", std::nullopt, 0.1f, 50.0f);
    g.stoppingDistance = r.Float("stoppingDistance", std::nullopt, 0.0f, 10.0f);
    g.angularSpeed = r.Float("angularSpeed", 540.0f, 0.0f, 100000.0f);
    g.rayDistance = r.Float("rayDistance", std::nullopt, 0.01f, 20.0f);
    g.rayPoint = r.Vec3("rayPoint");
    g.rayLayers = 0;
    for (const Reader& l : r.Array("rayLayers")) {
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
    Reader collider = r.Member("collider");
    collider.AllowOnly({"radius", "height"});
    g.colliderRadius = collider.Float("radius", std::nullopt, 0.01f, 10.0f);
    g.colliderHeight = collider.Float("height", std::nullopt, 0.01f, 20.0f);
    g.moneyPoint = r.Vec3("moneyPoint");
    g.figure = ReadFigure(r.Member("figure"));
    if (g.figure.skin.empty() && r.Member("figure").IsObject())
        r.Member("figure").Fail("skin", "is missing");
    g.hats = ReadParts(r, "hats", false);
    if (!g.hats.empty() && g.figure.hatMount.empty())
        r.Fail("figure.hatMount", "is needed to put the hats on");
    g.usePlayerColorForHat = r.Bool("usePlayerColorForHat", false);
    for (const Reader& e : r.Array("happyEmoji")) g.happyEmoji.push_back(ReadParticle(e));
    // The happy routine picks one at random after every ride, without looking whether there is any.
    if (g.happyEmoji.empty() && r.Has("happyEmoji"))
        r.Fail("happyEmoji", "at least 1 effect is needed");
    for (const Reader& e : r.Array("sadEmoji", false)) g.sadEmoji.push_back(ReadParticle(e));
    g.delayBetweenPlaySadEmoji = r.Float("delayBetweenPlaySadEmoji", std::nullopt, 0.0f, 3600.0f);
    g.trail = ReadTrail(r.Member("trail"));

    std::set<std::string> names;
    CollectNames(g.figure.parts, names);
    g.animator = ReadAnimator(r, "animator", true, names);
    for (const char* trigger : {"Walk", "Idle"}) {
        if (g.animator && g.animator->FindTrigger(trigger) < 0)
            r.Fail("animator", "a trigger named " + Quoted(trigger) + " is needed");
    }
    g.rider = ReadFigure(r.Member("rider"));
    if (g.rider.skin.empty() && r.Member("rider").IsObject())
        r.Member("rider").Fail("skin", "is missing");
    if (!g.hats.empty() && g.rider.hatMount.empty() && r.Member("rider").IsObject())
        r.Fail("rider.hatMount", "is needed to put the hats on");
}

}  // namespace content::parkfile
