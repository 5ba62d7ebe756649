// The tables of the designer's fields are the one source of the loader's rules, the JSON Schemas in
// content/schema/ and the reference in docs/content.md: the checked-in files must be what the tables give,
// every shipped file names its schema, and every broken file of broken/cases.json is refused by the
// loader with its message (check_schemas.py shows the schema refuses it too).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "content/ContentLoader.h"
#include "content/ContentSchema.h"
#include "content/TableReader.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The folder comes in as a macro from the build, so the tests find the content whatever directory
// they are started from.
const fs::path kSource = PARKLOOP_SOURCE_DIR;

// Reads in binary, so that the comparisons below see the bytes as they are on disk, line endings
// included. A file that cannot be opened gives an empty text instead of an error; the caller then
// fails in its comparison or in json::parse.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ContentSchema, CheckedInSchemasAndReferenceAreWhatTheTablesGive) {
    for (const content::FileKind& kind : content::FileKinds()) {
        const fs::path file = kSource / "content" / "schema" / (kind.kind + ".json");
        EXPECT_EQ(ReadText(file), content::JsonSchemaText(kind))
            << file << " is stale: run `parkloop content schema " << kind.kind << " > content/schema/"
            << kind.kind << ".json`";
        // Parsing the generated text throws, and so fails the test, if it is not valid JSON.
        const json schema = json::parse(content::JsonSchemaText(kind));
        EXPECT_EQ(schema["$schema"], "https://json-schema.org/draft/2020-12/schema");
    }
    EXPECT_EQ(ReadText(kSource / "docs" / "content.md"), content::ContentReference())
        << "docs/content.md is stale: run `parkloop content reference > docs/content.md`";
}

TEST(ContentSchema, EveryShippedFileNamesItsSchema) {
    for (const content::FileKind& kind : content::FileKinds()) {
        const json doc = json::parse(ReadText(kSource / "content" / kind.file));
        // A file without the key falls back to a text that cannot match, so a missing "$schema"
        // fails just as a wrong one does.
        EXPECT_EQ(doc.value("$schema", ""), "schema/" + kind.kind + ".json") << kind.file;
    }
}

// The empty object makes Int("count") fall back to the default, 1. A misspelt name or the getter
// of another type throws std::logic_error and adds nothing to the diagnostics.
TEST(ContentSchema, ReadingAFieldTheTableLacksOrWithAnotherTypeIsAMistakeOfTheCode) {
    const content::Table table{"record", "", {content::Int("count", 0, 10).Default(1)}};
    const json value = json::object();
    content::Diagnostics d;
    const content::TableReader r(content::Reader(value, "f.json", "", d), table);
    EXPECT_EQ(r.Int("count"), 1);
    EXPECT_THROW(r.Int("cuont"), std::logic_error);
    EXPECT_THROW(r.Number("count"), std::logic_error);
    EXPECT_TRUE(d.Ok());
}

// Gives each test an empty scratch folder. The process id in its name keeps test processes that
// run at the same time apart, and SetUp removes it first in case an earlier process with the same
// id left files behind.
class BrokenContent : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("parkloop-broken-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(BrokenContent, AValueOnABoundTheTablesNameIsAccepted) {
    // The schemas say "minimum": 0.1; the loader keeps floats, and 0.1 lies a little below 0.1f.
    for (const auto& e : fs::directory_iterator(kSource / "content")) {
        if (e.path().extension() == ".json")
            fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
    }
    json park = json::parse(ReadText(dir / "park.json"));
    // Widened to double, 0.1f is about 0.1000000015, so a plain comparison with it would refuse
    // the 0.1 written here.
    park["guest"]["speed"] = 0.1;
    park["guest"]["rayDistance"] = 0.01;
    park["parks"][0]["attractions"][0]["_waitTime"] = 0.1;
    park["parks"][0]["attractions"][0]["footprint"]["height"] = 0.05;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the loader opens it.
    std::ofstream(dir / "park.json") << park.dump(2);
    content::Diagnostics d;
    EXPECT_TRUE(content::LoadGameContent(dir, d)) << (d.Lines().empty() ? "" : d.Lines()[0]);
}

TEST_F(BrokenContent, EachBrokenFileIsRefusedWithItsMessage) {
    const json cases =
        json::parse(ReadText(kSource / "tests" / "content" / "broken" / "cases.json"))["cases"];
    // With no cases the loop would check nothing and still pass.
    ASSERT_FALSE(cases.empty());
    for (const json& c : cases) {
        // Overwriting every file undoes the change of the case before, so each case is loaded with
        // its own change alone.
        for (const auto& e : fs::directory_iterator(kSource / "content")) {
            if (e.path().extension() == ".json")
                fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
        }
        const std::string file = c["file"];
        json doc = json::parse(ReadText(dir / file));
        const json::json_pointer at(c["at"].get<std::string>());
        // A "remove" case must point at a member of an object, because erasing by key throws on an
        // array. Any other case must carry "set".
        if (c.value("remove", false))
            doc[at.parent_pointer()].erase(at.back());
        else
            doc[at] = c["set"];
        std::ofstream(dir / file) << doc.dump(2);

        content::Diagnostics d;
        EXPECT_FALSE(content::LoadGameContent(dir, d)) << file << " " << at;
        // The whole line must match, path included, but it may stand anywhere among the messages.
        const std::string expected = (dir / file).string() + ": " + c["message"].get<std::string>();
        const auto& lines = d.Lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
            << "expected: " << expected << "\ngot: " << (lines.empty() ? "(nothing)" : lines[0]);
    }
}

}  // namespace
