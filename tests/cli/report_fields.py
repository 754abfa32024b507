#!/usr/bin/env python3
"""Prints fields of a JSON report, one value a line: report_fields.py REPORT FIELD...

FIELD is a dotted path, "[]" after a name going through each item of a list: "failure.path",
"files[].path", "registry[].value". A text is printed as the hex of the bytes it stands for (its
NAME_bytes beside it where there is one, else its UTF-8); anything else as JSON. A missing field
prints "missing"."""
import json
import sys


MISSING = object()


def values(node, parts):
    """Each value the path reaches, with the hex of its bytes where the report gives them beside it."""
    name, rest = parts[0], parts[1:]
    each = name.endswith("[]")
    name = name[:-2] if each else name
    if not isinstance(node, dict) or name not in node:
        yield MISSING, None
        return
    found = node[name]
    known = node.get(name + "_bytes")
    if not each:
        found, known = [found], [known]
    for i, item in enumerate(found):
        if rest:
            yield from values(item, rest)
        else:
            yield item, known[i] if isinstance(known, list) and i < len(known) else None


with open(sys.argv[1], "rb") as f:
    report = json.loads(f.read().decode("utf-8"))
for field in sys.argv[2:]:
    for value, known in values(report, field.split(".")):
        if value is MISSING:
            print("missing")
        elif isinstance(value, str):
            print(known if known is not None else value.encode("utf-8").hex())
        else:
            print(json.dumps(value, ensure_ascii=True))
