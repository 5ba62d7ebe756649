/*
 * Declares a material's fields, with their ranges and defaults, in one static table and copies the
 * values read through it into a platform::Material. The Reader overload only opens the table and
 * passes the result to the TableReader overload, so both ways in give the same material.
 */
#include "content/MaterialReader.h"

#include "content/TableReader.h"

namespace content {

const Table& MaterialTable() {
    static const Table t{
        "material",
        "A render material: a colour and a few switches.",
        {
            Text("name").Default("").MayBeEmpty().Means("Designer name, for messages; drawing ignores it."),
            Color("color").Default({1, 1, 1, 1}).Means("Base colour in sRGB and opacity."),
            Bool("unlit").Default(false).Means("Drawn in its flat colour: no light, no shade."),
            Bool("transparent")
                .Default(false)
                .Means("Blended by the colour's alpha, drawn after the opaque scene."),
            Bool("emissive").Default(false).Means("Glows in its colour on top of the light it receives."),
            Number("emission", 0, 100)
                .Default(1.0)
                .Means("Strength of the glow of an emissive material (1 = as bright as full light)."),
        }};
    return t;
}

platform::Material ReadMaterial(const Reader& reader) {
    return ReadMaterial(TableReader(reader, MaterialTable()));
}

// The names and types asked for here must match MaterialTable, so a field added there needs a line
// here to reach the renderer.
platform::Material ReadMaterial(const TableReader& r) {
    platform::Material m;
    m.Name = r.Text("name");
    m.Color = r.Color("color");
    m.Unlit = r.Bool("unlit");
    m.Transparent = r.Bool("transparent");
    m.Emissive = r.Bool("emissive");
    m.Emission = r.Number("emission");
    return m;
}

}  // namespace content
