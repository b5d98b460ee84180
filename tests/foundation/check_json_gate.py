#!/usr/bin/env python3
"""Fails when source under SOURCE_DIR parses JSON (or CBOR) anywhere but in the
one gate for outside input (foundation/peer_json.*): a reply or a file a peer
wrote has to be decoded and depth-bounded before any parser sees it.

Usage: check_json_gate.py SOURCE_DIR

The text is read as the compiler reads it: comments go (a "//" inside a string
is no comment), string contents are blanked, continued lines are joined and a
call may be spread over lines."""

import re
import sys
from pathlib import Path

GATE = {"foundation/peer_json.cpp", "foundation/peer_json.h"}

# Files that may parse on their own, each with the reason.
ALLOWED = {
    # The program's own settings files in the user's settings folder (and its
    # built-in defaults); no peer writes them.
    "foundation/option_file.cpp",
    "foundation/legacy_option.cpp",
}

# Anything the compiler may read: headers and sources of every spelling, and
# fragments included by name.
SOURCE_SUFFIXES = {".c", ".cc", ".cpp", ".cxx", ".c++", ".h", ".hh", ".hpp", ".hxx", ".h++",
                   ".inc", ".inl", ".ipp", ".tcc", ".tpp", ".ixx", ".cppm", ".def"}

ENTRY = r"(?:parse|sax_parse|from_cbor|from_msgpack|from_bson|from_ubjson|from_bjdata|fromJson|fromCbor)"
JSON_TYPE = r"(?:(?:nlohmann\s*::\s*)?(?:ordered_json|json|basic_json\s*<[^;{}()]*>)|QJsonDocument|QCborValue)"

# Each rule: a name and a pattern over the cleaned text (whitespace may be
# newlines).
RULES = [
    # A parser named by scope, called, instantiated or taken as a value:
    # json::parse(...), json::parse<...>, &json::parse, QJsonDocument::fromJson.
    ("parser entry", re.compile(r"::\s*" + ENTRY + r"\b")),
    # Qt's CBOR and JSON readers however reached.
    ("Qt reader", re.compile(r"\b(?:fromJson|fromCbor|QCborStreamReader|QJsonParseError)\b")),
    # The _json literal and its operator.
    ("json literal", re.compile(r"\"\s*_json(?:_pointer)?\b|operator\s*\"\"\s*_json|\bjson_literals\b|\bnlohmann\s*::\s*literals\b")),
    # A stream operator of nlohmann's written by name.
    ("stream operator", re.compile(r"\boperator\s*(?:>>|<<)\s*\(?[^;{}]*\b(?:json|basic_json)\b")),
    # A macro whose body names a parser: #define PARSE parse, then json::PARSE(t).
    ("parser macro", re.compile(r"#\s*define\s+\w+(?:\([^)\n]*\))?[^\n]*\b" + ENTRY + r"\b")),
]


MAY_PARSE = re.compile(r"parse|from_|fromJson|fromCbor|Cbor|json|Json|##|accept")


def clean(text):
    """The text with comments removed and string and character literal contents
    blanked (quotes kept, so "..."_json stays visible); newlines are kept so
    offsets map to lines. Continued lines are joined first."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if c == "/" and i + 1 < n and text[i + 1] == "/":
            # To the end of the line, but a backslash before the newline continues it.
            j = i
            while j < n and text[j] != "\n":
                if text[j] == "\\" and j + 1 < n and text[j + 1] == "\n":
                    out.append("\n")
                    j += 2
                    continue
                j += 1
            i = j
            continue
        if c == "/" and i + 1 < n and text[i + 1] == "*":
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(" " + "\n" * text.count("\n", i, j))
            i = j
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^()\\ \t\n]{0,16})\(', text[i:i + 40])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = text.find(")" + raw.group(1) + '"', i + raw.end())
            end = n if end < 0 else end + len(raw.group(1)) + 2
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
            continue
        if c in "\"'":
            # A ' after a digit or a name is a digit separator (1'000), unless
            # the name is a character literal's prefix (u'x', L'x').
            if c == "'" and i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_") and \
                    not re.search(r"(?:^|\W)(?:u8|u|U|L)$", text[max(0, i - 3):i]):
                out.append(c)
                i += 1
                continue
            j = i + 1
            newlines = 0
            while j < n and text[j] != c:
                if text[j] == "\\" and j + 1 < n:
                    if text[j + 1] == "\n":
                        newlines += 1
                    j += 2
                    continue
                if text[j] == "\n":
                    break  # an unclosed literal ends at the line
                j += 1
            out.append(c + c + "\n" * newlines)
            i = j + 1 if j < n and text[j] == c else j
            continue
        out.append(c)
        i += 1
    cleaned = "".join(out)
    # A backslash at a line's end joins the next line (a macro spread over lines).
    return re.sub(r"\\[ \t]*\n", " \x00", cleaned)


def aliases(code):
    """The names code gives a JSON type (using X = json; typedef json X;)."""
    found = {m.group(1) for m in re.finditer(r"\busing\s+(\w+)\s*=\s*" + JSON_TYPE, code)}
    found |= {m.group(1) for m in re.finditer(r"\btypedef\s+" + JSON_TYPE + r"\s+(\w+)", code)}
    return found


def json_types(code, shared=frozenset()):
    """The JSON types as the file may spell them: aliases of its own and those
    any file of the tree declares."""
    types = {JSON_TYPE} | {re.escape(name) for name in aliases(code) | set(shared)}
    return "(?:" + "|".join(sorted(types)) + ")"


def json_names(code, shared=frozenset()):
    """Names declared in the file with a JSON type (or an alias of one)."""
    type_pattern = json_types(code, shared)
    names = set()
    for m in re.finditer(r"\b" + type_pattern + r"\s*[&*]?\s*(?:const\s+)?[&*]?\s*(\w+)\s*[;=({,)\[]", code):
        names.add(m.group(1))
    for m in re.finditer(r"\bauto\s*[&*]?\s*(\w+)\s*[={(]\s*" + type_pattern, code):
        names.add(m.group(1))
    names.discard("const")
    return names


def stray_lines(code, shared=frozenset()):
    """(offset, rule) for every parse the text holds."""
    hits = []
    for name, pattern in RULES:
        for m in pattern.finditer(code):
            hits.append((m.start(), name))
    # A macro that pastes names together may spell a parser no rule sees.
    if re.search(r"nlohmann|QJson|QCbor|\bjson\b", code):
        for m in re.finditer(r"#\s*define\b[^\n]*##", code):
            hits.append((m.start(), "pasting macro"))
    # accept is a common name; only a JSON type's is a parser.
    for m in re.finditer(r"\b" + json_types(code, shared) + r"\s*::\s*accept\b", code):
        hits.append((m.start(), "parser entry"))
    names = json_names(code, shared)
    if names:
        ident = "(?:" + "|".join(re.escape(n) for n in sorted(names)) + ")"
        # Reading a stream into a JSON value: in >> j.
        for m in re.finditer(r">>\s*\(?\s*\*?\s*" + ident + r"\b(?!\s*(?:\(|::))", code):
            hits.append((m.start(), "stream into json"))
        # The static parser reached through a value: j.parse(...).
        for m in re.finditer(r"\b" + ident + r"\s*(?:\.|->)\s*" + ENTRY + r"\b", code):
            hits.append((m.start(), "parser entry"))
    return hits


def sources(root):
    found = {p for p in root.rglob("*") if p.is_file() and p.suffix.lower() in SOURCE_SUFFIXES}
    # A file included by name is read whatever its suffix.
    pending = list(found)
    while pending:
        path = pending.pop()
        try:
            text = path.read_text(encoding="utf-8", errors="replace")
        except OSError:
            continue
        for m in re.finditer(r'#\s*include\s*"([^"]+)"', text):
            for base in (path.parent, root):
                candidate = (base / m.group(1)).resolve()
                if candidate.is_file() and root.resolve() in candidate.parents and candidate not in found:
                    found.add(candidate)
                    pending.append(candidate)
    return sorted(found)


def check(root):
    """The stray parses under root as text lines, and the problems of the check itself."""
    root = Path(root).resolve()
    stray = []
    gate_hits = 0
    allowed_hit = set()
    files = sources(root)
    # An alias declared in one header is used in other files.
    shared = set()
    for path in files:
        text = path.read_text(encoding="utf-8", errors="replace")
        if "json" in text:
            shared |= aliases(text)
    may_parse = re.compile(MAY_PARSE.pattern + "".join("|\\b" + re.escape(name) + "\\b" for name in sorted(shared)))
    for path in files:
        rel = path.relative_to(root).as_posix()
        original = path.read_text(encoding="utf-8", errors="replace")
        # Every rule needs one of these words; a file without any is skipped unread.
        if not may_parse.search(original):
            continue
        code = clean(original)
        hits = stray_lines(code, shared)
        if not hits:
            continue
        if rel in GATE:
            gate_hits += len(hits)
            continue
        if rel in ALLOWED:
            allowed_hit.add(rel)
            continue
        lines = original.split("\n")
        for offset, rule in sorted(set(hits)):
            number = code.count("\n", 0, offset) + code.count("\x00", 0, offset) + 1
            shown = lines[number - 1].strip() if number - 1 < len(lines) else ""
            stray.append(f"  {rel}:{number}: {rule}: {shown}")
    problems = []
    if gate_hits == 0:
        problems.append("The scan found no parse in the gate itself: the patterns no longer match the calls.")
    for rel in sorted(ALLOWED - allowed_hit):
        problems.append(f"{rel} is allowed to parse JSON on its own but no longer does: take it off the list.")
    return stray, problems


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    stray, problems = check(argv[1])
    for problem in problems:
        print(problem, file=sys.stderr)
    if stray:
        print("JSON parsed outside the gate (use ParsePeerJson of foundation/peer_json.h, or allow the file in "
              "tests/foundation/check_json_gate.py with the reason no peer can write its text):", file=sys.stderr)
        print("\n".join(stray), file=sys.stderr)
    if problems or stray:
        return 1
    print("Every JSON parse goes through the gate.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
