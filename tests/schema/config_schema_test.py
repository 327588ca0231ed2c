#!/usr/bin/env python3
"""The configuration's JSON Schema against the program's own judgement.

Checks schema/siteshell-config.schema.json (draft 2020-12) with the documents of the shared table
tests/fixtures/config-documents.json, whose "refused" column the C++ tests check against the
program's reader and mapper: the schema refuses every refused document unless the row names a rule
that a schema cannot express (then it must not refuse it, so that the list stays true), and accepts
every other. It also tries each colour text of the table under every colour key, checks that the
schema names exactly the keys the reader reads, each with a one-line description, and validates the
example documents, which name the schema with "$schema".

Usage: config_schema_test.py SOURCE_DIR   (needs python3-jsonschema, 4.10 or later)
"""

import json
import pathlib
import sys

try:
    from jsonschema import Draft202012Validator
except ImportError:
    print("FAIL: the Python module jsonschema is missing (Debian: python3-jsonschema; scripts/setup installs it)")
    sys.exit(1)

SCHEMA_PATH = "schema/siteshell-config.schema.json"
FIXTURE_PATH = "tests/fixtures/config-documents.json"
# The configuration documents meant as examples; each names the schema by its path from the document.
EXAMPLES = ("config/site.json", "examples/full-site.json")
# The keys of the table's row "every colour", which the mapper turns into colours (mappr_test checks the row).
EVERY_COLOUR_ROW = "every colour"
EVERY_KEY_ROW = "every key the reader reads"


class Failures:
    def __init__(self):
        self.lines = []
        self.checks = 0

    def check(self, condition, message):
        self.checks += 1
        if not condition:
            self.lines.append(message)


def refuse_constant(name):
    raise ValueError("not JSON: " + name)


def parse_document(text):
    """Reads JSON as strictly as the standard: NaN and Infinity are no numbers (Qt refuses them too)."""
    return json.loads(text, parse_constant=refuse_constant)


def errors_of(validator, instance):
    return sorted(error.message for error in validator.iter_errors(instance))


def property_tree(schema, root):
    """The keys the schema names, as a nested dict; lists stand for their elements."""
    if "$ref" in schema:
        target = root
        for part in schema["$ref"].removeprefix("#/").split("/"):
            target = target[part]
        merged = dict(target)
        merged.update({key: value for key, value in schema.items() if key != "$ref"})
        schema = merged
    if "items" in schema:
        return [property_tree(schema["items"], root)]
    return {key: property_tree(value, root) for key, value in schema.get("properties", {}).items()}


def key_tree(document):
    if isinstance(document, dict):
        return {key: key_tree(value) for key, value in document.items()}
    if isinstance(document, list):
        return [key_tree(document[0])] if document else []
    return {}


def described_properties(schema, path, found):
    """Every property of the schema with its description (its own, not a referenced definition's)."""
    if isinstance(schema, dict):
        for key, value in schema.get("properties", {}).items():
            found.append((path + key, value.get("description")))
        for key, value in schema.items():
            if key in ("properties", "$defs"):
                for name, child in value.items():
                    described_properties(child, path + (name + "." if key == "properties" else "$defs." + name + "."), found)
            elif isinstance(value, dict):
                described_properties(value, path, found)
    return found


def referenced_beside_descriptions(schema, path, found):
    """(path, definition) for every subschema that has a description and a $ref to a definition."""
    if isinstance(schema, dict):
        if "description" in schema and schema.get("$ref", "").startswith("#/$defs/"):
            found.append((path or "(root)", schema["$ref"].removeprefix("#/$defs/")))
        for key, value in schema.items():
            referenced_beside_descriptions(value, path + "/" + key, found)
    return found


def colour_keys(schema):
    """(section, key) for every property that refers to the colour definition."""
    keys = set()
    for section, section_schema in schema["properties"].items():
        for key, value in section_schema.get("properties", {}).items():
            if value.get("$ref") == "#/$defs/colour":
                keys.add((section, key))
    return keys


def main():
    source = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[3])
    failures = Failures()

    schema = json.loads((source / SCHEMA_PATH).read_text(encoding="utf-8"))
    Draft202012Validator.check_schema(schema)
    validator = Draft202012Validator(schema)
    fixture = json.loads((source / FIXTURE_PATH).read_text(encoding="utf-8"))
    rows = fixture["documents"]
    failures.check(len(rows) > 0 and len(fixture["colours"]) > 0, "the table has no rows")

    # The rules a schema cannot express are listed, each with its reason; rows name them by id.
    rules = {rule["id"]: rule for rule in fixture["rules_the_schema_cannot_express"]}
    for rule in rules.values():
        failures.check(rule.get("rule") and rule.get("reason"), f"rule {rule['id']}: needs a rule and a reason")

    # Every property has a one-line description, its own: editors (VS Code's JSON language service)
    # show a referenced definition's description instead, so definitions that properties refer to
    # beside a description of their own carry none.
    for path, description in described_properties(schema, "", []):
        failures.check(isinstance(description, str) and description and "\n" not in description,
                       f"{path}: needs a one-line description")
    for path, definition in referenced_beside_descriptions(schema, "", []):
        failures.check("description" not in schema["$defs"][definition],
                       f"{path}: editors would show $defs.{definition}'s description instead of its own")

    # The documents of the table.
    by_name = {}
    for row in rows:
        name, refused, cannot = row["name"], row["refused"], row.get("schema_cannot")
        by_name[name] = row
        text = row["document"].replace("'", '"')
        if cannot is not None:
            failures.check(cannot in rules, f"{name}: schema_cannot names no listed rule: {cannot}")
            failures.check(refused, f"{name}: schema_cannot on a document the program accepts")
        try:
            document = parse_document(text)
        except ValueError as error:
            # Not JSON: the editor's parser refuses it before any schema applies, as the reader's does.
            failures.check(refused and cannot == "json-syntax",
                           f"{name}: not JSON ({error}); that needs refused and schema_cannot json-syntax")
            continue
        errors = errors_of(validator, document)
        if refused and cannot is None:
            failures.check(errors, f"{name}: the program refuses it, the schema accepts it")
        elif refused:
            failures.check(not errors, f"{name}: listed as beyond the schema ({cannot}), but the schema refuses it "
                                       f"now; drop schema_cannot: {errors}")
        else:
            failures.check(not errors, f"{name}: the program accepts it, the schema refuses it: {errors}")

    # The schema names exactly the keys the reader reads (the row sets every one of them).
    every_key = parse_document(by_name[EVERY_KEY_ROW]["document"].replace("'", '"'))
    failures.check(property_tree(schema, schema) == key_tree(every_key),
                   f"the schema's keys differ from the keys the reader reads (row '{EVERY_KEY_ROW}'):\n"
                   f"  schema:   {json.dumps(property_tree(schema, schema), sort_keys=True)}\n"
                   f"  document: {json.dumps(key_tree(every_key), sort_keys=True)}")

    # Each colour text under every colour key of the mapper.
    every_colour = parse_document(by_name[EVERY_COLOUR_ROW]["document"].replace("'", '"'))
    mapper_keys = {(section, key) for section, keys in every_colour.items() for key in keys}
    failures.check(colour_keys(schema) == mapper_keys,
                   f"the schema's colour keys {sorted(colour_keys(schema))} are not the mapper's {sorted(mapper_keys)}")
    for row in fixture["colours"]:
        for section, key in sorted(mapper_keys):
            errors = errors_of(validator, {section: {key: row["text"]}})
            if row["refused"]:
                failures.check(errors, f"colour {row['name']} ({row['text']!r}) in {section}.{key}: "
                                       f"the converter refuses it, the schema accepts it")
            else:
                failures.check(not errors, f"colour {row['name']} ({row['text']!r}) in {section}.{key}: "
                                           f"the converter accepts it, the schema refuses it: {errors}")

    # The examples name the schema by its path from the document, and are valid.
    for example in EXAMPLES:
        path = source / example
        document = parse_document(path.read_text(encoding="utf-8"))
        expected = pathlib.PurePosixPath(*[".."] * (len(pathlib.PurePosixPath(example).parts) - 1), SCHEMA_PATH)
        failures.check(document.get("$schema") == str(expected),
                       f"{example}: \"$schema\" is {document.get('$schema')!r}, expected {str(expected)!r}")
        errors = errors_of(validator, document)
        failures.check(not errors, f"{example}: {errors}")

    for line in failures.lines:
        print("FAIL: " + line)
    print(f"{failures.checks - len(failures.lines)} passed, {len(failures.lines)} failed")
    return 1 if failures.lines else 0


if __name__ == "__main__":
    sys.exit(main())
