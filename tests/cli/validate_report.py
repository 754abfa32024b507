#!/usr/bin/env python3
"""Validates JSON reports against the report schema: validate_report.py SCHEMA REPORT...

Each report must be exactly one document that Python's strict UTF-8 and JSON readers and jq all take,
and that the schema allows. Exit status 0 when every report is valid, 1 when one is not (the reasons on
stderr), 77 when the jsonschema module or jq is missing (the test is then skipped, never passed)."""
import json
import shutil
import subprocess
import sys

try:
    import jsonschema
except ImportError:
    print("the Python module jsonschema is not installed (Debian: python3-jsonschema)", file=sys.stderr)
    sys.exit(77)

if not shutil.which("jq"):
    print("jq is not installed (Debian: jq)", file=sys.stderr)
    sys.exit(77)

with open(sys.argv[1], encoding="utf-8") as f:
    schema = json.load(f)
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
bad = 0
for path in sys.argv[2:]:
    with open(path, "rb") as f:
        raw = f.read()
    try:
        report = json.loads(raw.decode("utf-8"))
    except (UnicodeDecodeError, json.JSONDecodeError) as e:
        print(f"{path}: not one JSON document in UTF-8: {e}", file=sys.stderr)
        bad += 1
        continue
    # jq reads a stream: one document, and no second one after it.
    jq = subprocess.run(["jq", "-s", "length"], input=raw, capture_output=True)
    if jq.returncode != 0 or jq.stdout.strip() != b"1":
        print(f"{path}: jq does not read one document: {jq.stderr.decode(errors='replace')}", file=sys.stderr)
        bad += 1
    for error in validator.iter_errors(report):
        print(f"{path}: {'/'.join(map(str, error.absolute_path))}: {error.message}", file=sys.stderr)
        bad += 1
sys.exit(1 if bad else 0)
