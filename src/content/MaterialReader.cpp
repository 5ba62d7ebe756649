#include "content/MaterialReader.h"

namespace content {

platform::Material ReadMaterial(const Reader& r) {
    r.AllowOnly({"name", "color", "unlit", "transparent", "emissive", "emission"});
    platform::Material m;
    m.Name = r.String("name", std::string(), true);
    m.Color = r.Color("color", glm::vec4(1.0f));
    m.Unlit = r.Bool("unlit", false);
    m.Transparent = r.Bool("transparent", false);
    m.Emissive = r.Bool("emissive", false);
    m.Emission = r.Float("emission", 1.0f, 0.0f, 100.0f);
    return m;
}

}  // namespace content
