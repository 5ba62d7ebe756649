#pragma once
// The JSON Schemas (draft 2020-12) of the designer's files and the reference of their fields
// (docs/content.md), both made from the loader's tables of fields (FieldTable.h), so that what an editor
// completes and checks, what the reference says and what the loader accepts cannot drift apart.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/FieldTable.h"

namespace content {

/// One kind of designer file: "game" for content/game.json.
struct FileKind {
    std::string kind;
    std::string file;
    const Table* root;
};

/// Every kind of designer file whose fields are tables, in the order the loader reads them.
const std::vector<FileKind>& FileKinds();
/// The kind named "game" or "game.json"; null for none.
const FileKind* FindFileKind(const std::string& name);

/// The JSON Schema of a file kind.
nlohmann::ordered_json JsonSchema(const FileKind& kind);
/// The same as the text checked in at content/schema/<kind>.json.
std::string JsonSchemaText(const FileKind& kind);
/// The Markdown reference of every field of every file kind (docs/content.md).
std::string ContentReference();

}  // namespace content
