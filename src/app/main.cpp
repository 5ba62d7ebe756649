// parkloop: the game's executable. Parses the command line, loads and validates the content, and runs
// the game in a window or headless.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/HeadlessLoop.h"
#include "app/NormalizeCommand.h"
#include "app/Options.h"
#include "app/SavePath.h"
#include "app/SchemaCommand.h"
#include "content/ContentLoader.h"

// Exit code 2 means a bad command line and 1 means bad content, a bad input script or no usable
// default save; otherwise the code comes from the command or game that ran. Help and the content
// commands return before any content is loaded, so they work even when the content files are
// broken.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "parkloop: " << parsed.error << "\n";
        return 2;
    }
    const app::Options& options = parsed.options;
    if (options.help) {
        std::cout << app::UsageText();
        return 0;
    }
    if (options.normalizeFile)
        return app::RunNormalize(*options.normalizeFile);
    if (options.schemaKind)
        return app::RunContentSchema(*options.schemaKind);
    if (options.contentReference)
        return app::RunContentReference();

    content::Diagnostics diagnostics;
    auto content =
        content::LoadGameContent(options.content.value_or(content::DefaultContentDirectory()), diagnostics);
    std::optional<app::InputScript> script;
    if (options.input)
        script = app::InputScript::Load(*options.input, diagnostics);
    // Content and input script share one list, so the mistakes of both show in a single run. This
    // check also guards the dereference of the content below: LoadGameContent gives nullopt only
    // when the diagnostics are not Ok.
    if (!diagnostics.Ok()) {
        for (const std::string& line : diagnostics.Lines()) std::cerr << "parkloop: " << line << "\n";
        return 1;
    }

    std::optional<std::filesystem::path> save = options.save ? options.save : app::DefaultSavePath();
    if (!save) {
        std::cerr << "parkloop: no place for the save: set HOME or XDG_DATA_HOME, or pass --save PATH\n";
        return 1;
    }

    // A folder, device or pipe named by mistake is refused before anything touches it.
    if (const std::string problem = app::SavePathProblem(*save); !problem.empty()) {
        std::cerr << "parkloop: " << (options.save ? "--save " : "save ") << problem << "\n";
        // A path the player typed is a command-line mistake, hence 2; one derived from the
        // environment gives 1.
        return options.save ? 2 : 1;
    }

    app::GameSession session(options, std::move(*content), std::move(script), *save);
    return app::RunGame(session, options);
}
