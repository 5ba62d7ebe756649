// Fuzzes the input-script reader, then plays the parsed events into a bare world.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/InputScript.h"
#include "platform/core/World.h"

// Four frames at most bound the run, since an event may lie at a time the world never reaches;
// Done ends it sooner once every event has been handed out.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    content::Diagnostics diagnostics;
    auto script = app::InputScript::Parse(std::string(reinterpret_cast<const char*>(data), size), "in.txt",
                                          diagnostics);
    // Parse must give a script or at least one message, never both and never neither.
    if (script.has_value() == !diagnostics.Ok())
        std::abort();
    // The extra one leaves room for the line that counts the messages beyond the limit.
    if (diagnostics.Lines().size() > content::Diagnostics::MaxLinesPerFile + 1)
        std::abort();
    if (script) {
        platform::World world;
        for (int frame = 0; frame < 4 && !script->Done(); ++frame) {
            script->Deliver(world, world.GetTime().GameTime());
            world.Step(0.5);
        }
    }
    return 0;
}
