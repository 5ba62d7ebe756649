/*
 * Prints the schema of one content kind or the whole content reference to standard output. An
 * unknown kind goes to standard error with exit code 2; output that cannot be written gives 1.
 */
#include "app/SchemaCommand.h"

#include <iostream>

#include "content/ContentSchema.h"
#include "content/Diagnostics.h"

namespace app {

int RunContentSchema(const std::string& kind) {
    const content::FileKind* found = content::FindFileKind(kind);
    if (!found) {
        std::string kinds;
        // Gives "game, levels, hud, park".
        for (const content::FileKind& k : content::FileKinds()) kinds += (kinds.empty() ? "" : ", ") + k.kind;
        std::cerr << "parkloop: content schema: " << content::Quoted(kind) << " is no kind of content file ("
                  << kinds << ")\n";
        return 2;
    }
    std::cout << content::JsonSchemaText(*found);
    return std::cout.good() ? 0 : 1;
}

int RunContentReference() {
    std::cout << content::ContentReference();
    return std::cout.good() ? 0 : 1;
}

}  // namespace app
