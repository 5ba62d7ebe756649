#!/usr/bin/env python3
"""Checks the designer's files against their JSON Schemas (content/schema/KIND.json) with a well-kept
validator, jsonschema's Draft 2020-12 (Debian's python3-jsonschema, installed by scripts/setup.sh):
every shipped file must pass, and every broken file of tests/content/broken/cases.json must fail, as it
fails in the loader (tests/content/SchemaTest.cpp)."""
import copy
import json
import pathlib
import sys

try:
    import jsonschema
except ImportError:
    sys.exit("check_schemas: the jsonschema module is missing; run scripts/setup.sh (python3-jsonschema)")


def pointer_parts(pointer):
    return [p.replace("~1", "/").replace("~0", "~") for p in pointer.split("/")[1:]]


def apply(doc, case):
    parts = pointer_parts(case["at"])
    parent = doc
    for p in parts[:-1]:
        parent = parent[int(p)] if isinstance(parent, list) else parent[p]
    last = parts[-1]
    if isinstance(parent, list):
        last = int(last)
    if case.get("remove"):
        del parent[last]
    else:
        parent[last] = case["set"]


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    content = root / "content"
    validators = {}
    for schema_path in sorted((content / "schema").glob("*.json")):
        schema = json.loads(schema_path.read_text())
        jsonschema.Draft202012Validator.check_schema(schema)
        validators[schema_path.stem + ".json"] = jsonschema.Draft202012Validator(schema)

    failures = []
    for name, validator in validators.items():
        doc = json.loads((content / name).read_text())
        if doc.get("$schema") != "schema/" + name:
            failures.append(f"content/{name}: \"$schema\" must be \"schema/{name}\"")
        for error in validator.iter_errors(doc):
            where = "/".join(str(p) for p in error.absolute_path)
            failures.append(f"content/{name}: {where}: {error.message}")

    cases = json.loads((root / "tests" / "content" / "broken" / "cases.json").read_text())["cases"]
    checked = 0
    for case in cases:
        validator = validators.get(case["file"])
        if validator is None:
            continue  # a file kind without a schema yet
        doc = copy.deepcopy(json.loads((content / case["file"]).read_text()))
        apply(doc, case)
        if validator.is_valid(doc):
            failures.append(f"{case['file']} {case['at']}: the schema accepts what the loader refuses "
                            f"({case['message']})")
        checked += 1

    for line in failures:
        print(line)
    print(f"check_schemas: {len(validators)} files against their schemas, {checked} broken files refused")
    return 1 if failures or not validators else 0


if __name__ == "__main__":
    sys.exit(main())
