#!/usr/bin/env python3
"""Writes the game's JSON data files in the house layout, so that a designer's diff shows
what changed: two-space indent, and arrays of plain values (vectors, colours, short lists
of names) on one line when they fit.

  tools/format_data/format_data.py assets            rewrite every .json file under assets/
  tools/format_data/format_data.py --check assets    list files not in the layout; exit 1 if any

Numbers keep their exact text (1.0 stays 1.0), keys keep their order, and a file whose
content would change in meaning is never written: the result is parsed back and compared.
"""
import argparse
import json
import sys
from pathlib import Path

LINE_LIMIT = 140  # a one-line array or object longer than this is split, one value a line
SMALL_OBJECT = 5  # objects with more members than this get a line per member


class Number:
    """A JSON number kept as the text it was written with."""

    def __init__(self, text):
        self.text = text

    def __eq__(self, other):
        return isinstance(other, Number) and self.text == other.text

    def __repr__(self):
        return self.text


class Object(list):
    """A JSON object as its (key, value) pairs, in file order."""


def parse(text):
    return json.loads(text, object_pairs_hook=Object, parse_float=Number, parse_int=Number,
                      parse_constant=Number)


def is_object(value):
    return isinstance(value, Object)


def is_scalar(value):
    return not isinstance(value, list)


def is_flat(value):
    """A value that reads well on one line: a scalar or an array of scalars."""
    return is_scalar(value) or (not is_object(value) and all(is_scalar(v) for v in value))


def is_small(value):
    """An object that may share a line: a few members, each flat or a few flat members itself
    (a placed template: its template, name and {"position": [...], "rotation": [...]})."""
    if not is_object(value) or len(value) > SMALL_OBJECT:
        return False
    return all(is_flat(v) or (is_object(v) and len(v) <= SMALL_OBJECT and all(is_flat(x) for _, x in v))
               for _, v in value)


def one_line(value):
    if is_object(value):
        inner = ", ".join(f"{json.dumps(k, ensure_ascii=False)}: {one_line(v)}" for k, v in value)
        return "{" + inner + "}"
    if isinstance(value, list):
        return "[" + ", ".join(one_line(v) for v in value) + "]"
    return scalar(value)


def scalar(value):
    if isinstance(value, Number):
        return value.text
    return json.dumps(value, ensure_ascii=False)


def emit_number_rows(numbers, indent, out):
    """A long list of numbers (a height grid) as rows filled up to the line limit."""
    pad = "  " * (indent + 1)
    rows, row = [], ""
    for number in numbers:
        piece = number.text
        if row and len(pad) + len(row) + len(piece) + 2 > LINE_LIMIT:
            rows.append(row + ",")
            row = ""
        row = f"{row}, {piece}" if row else piece
    rows.append(row)
    out.append("[\n" + "".join(pad + r + "\n" for r in rows) + "  " * indent + "]")


def emit(value, indent, out, column):
    pad = "  " * indent
    if is_object(value):
        # Small objects of flat values ({"type": "Collider", "shape": "mesh"}) stay on one line;
        # a file's own top object never does.
        if indent > 0 and is_small(value):
            line = one_line(value)
            if column + len(line) <= LINE_LIMIT:
                out.append(line)
                return
        if not value:
            out.append("{}")
            return
        out.append("{\n")
        for i, (key, item) in enumerate(value):
            head = f"{pad}  {json.dumps(key, ensure_ascii=False)}: "
            out.append(head)
            emit(item, indent + 1, out, len(head))
            out.append(",\n" if i + 1 < len(value) else "\n")
        out.append(pad + "}")
        return
    if isinstance(value, list):
        if not value:
            out.append("[]")
            return
        if all(is_scalar(v) for v in value):
            line = one_line(value)
            if column + len(line) <= LINE_LIMIT:
                out.append(line)
                return
            if all(isinstance(v, Number) for v in value):
                emit_number_rows(value, indent, out)
                return
        out.append("[\n")
        for i, item in enumerate(value):
            out.append(pad + "  ")
            emit(item, indent + 1, out, len(pad) + 2)
            out.append(",\n" if i + 1 < len(value) else "\n")
        out.append(pad + "]")
        return
    out.append(scalar(value))


def same(a, b):
    """Equal as data: an empty object is not an empty array, 1 is not 1.0."""
    if type(a) is not type(b):
        return False
    if isinstance(a, list):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    if isinstance(a, tuple):
        return a[0] == b[0] and same(a[1], b[1])
    return a == b


def formatted(text):
    value = parse(text)
    out = []
    emit(value, 0, out, 0)
    result = "".join(out) + "\n"
    if not same(parse(result), value):
        raise ValueError("formatting would change the data")
    return result


def files_under(paths):
    for path in paths:
        p = Path(path)
        if p.is_dir():
            yield from sorted(p.rglob("*.json"))
        else:
            yield p


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only list files not in the layout")
    parser.add_argument("paths", nargs="+", help="files or folders")
    args = parser.parse_args()
    unformatted = []
    for path in files_under(args.paths):
        text = path.read_text(encoding="utf-8")
        try:
            result = formatted(text)
        except (ValueError, json.JSONDecodeError) as error:
            print(f"{path}: {error}", file=sys.stderr)
            return 2
        if result == text:
            continue
        unformatted.append(path)
        if not args.check:
            path.write_text(result, encoding="utf-8")
    for path in unformatted:
        print(f"{path}: {'not in the data layout' if args.check else 'formatted'}")
    return 1 if args.check and unformatted else 0


if __name__ == "__main__":
    sys.exit(main())
