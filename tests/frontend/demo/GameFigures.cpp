/*
 * Reads the game's content once and returns a function that dresses one demo guest per call.
 * Parts, hat and animator all come from the loaded guest design, and the index varies hat and walk
 * phase.
 */
#include "GameFigures.h"

#include <map>
#include <memory>

#include "content/ContentLoader.h"
#include "content/PartBuilder.h"
#include "platform/anim/Animator.h"

namespace frontend::demo {

FigureBuilder GameFigureBuilder(std::string& error) {
    content::Diagnostics diagnostics;
    std::optional<content::GameContent> loaded =
        content::LoadGameContent(content::DefaultContentDirectory(), diagnostics);
    if (!loaded) {
        error = "the game's content could not be read";
        return {};
    }
    // The returned function outlives the loaded content, so it shares ownership of its own copy of
    // the design.
    auto design = std::make_shared<content::GuestDesign>(loaded->park.guest);
    return [design](platform::World& world, platform::SceneObject& guest, int index) {
        // As the game's template: the parts under a view, one worn hat on the mount, the walk clip
        // playing, posed only while in the camera's view.
        platform::SceneObject& view = world.CreateObject("View", &guest);
        std::map<std::string, platform::SceneObject*> named;
        content::BuildParts(world, view, design->figure.parts, nullptr, {nullptr, &named});
        // A missing mount or an empty hat list leaves the guest bareheaded, and also avoids a
        // modulo by zero.
        auto mount = named.find(design->figure.hatMount);
        if (mount != named.end() && !design->hats.empty())
            content::BuildPart(world, *mount->second,
                               design->hats[static_cast<std::size_t>(index) % design->hats.size()]);
        if (design->animator) {
            auto& animator = guest.AddComponent<platform::Animator>(design->animator);
            animator.SetCulling(&view, 2.5f);
            // Staggers the walk: guest 13 starts at 0.3.
            animator.Play("Walk", 0, static_cast<float>(index % 10) / 10.0f);
        }
    };
}

}  // namespace frontend::demo
