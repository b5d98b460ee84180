#!/usr/bin/env python3
"""Plants each way of writing a JSON parse in a small source tree and expects
check_json_gate.py to refuse it; the tree without the plant, and the real
source tree given as the argument, pass."""

import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import check_json_gate  # noqa: E402

BASE = {
    "foundation/peer_json.cpp": "template <typename Json> Json Parse(const std::string& s) {\n"
                                "  return Json::parse(s, nullptr, false);\n}\n",
    "foundation/peer_json.h": "#pragma once\n",
    "foundation/option_file.cpp": "auto v = nlohmann::ordered_json::parse(text);\n",
    "foundation/legacy_option.cpp": "ordered_json value = ordered_json::parse(text.begin(), text.end());\n",
    # Look-alikes that are no parse.
    "app/fine.cpp": "// json::parse(x) in a comment\n"
                    "/* QJsonDocument::fromJson(b) */\n"
                    "const char* s = \"json::parse(\";\n"
                    "connect(ok, &QPushButton::clicked, this, &QDialog::accept);\n"
                    "doc.load_buffer(p, n, pugi::parse_default);\n"
                    "int shifted = value >> 4;\n"
                    "std::cout << reply.dump();\n",
}

PLANTS = {
    "stream into a value": ("app/a.cpp", "#include <nlohmann/json.hpp>\n"
                                         "void Read(std::istream& in) {\n  nlohmann::json j;\n  in >> j;\n}\n"),
    "stream into an alias": ("app/a.cpp", "using Reply = nlohmann::ordered_json;\n"
                                          "void Read(std::istream& in, Reply& reply) { in >> reply; }\n"),
    "alias from a header": ("app/a.cpp", "#include \"reply.h\"\nvoid Read(std::istream& in) {\n  Reply r;\n  in >> r;\n}\n"),
    "split after ::": ("app/a.cpp", "auto v = nlohmann::json::\n    parse(text);\n"),
    "split before (": ("app/a.cpp", "auto v = nlohmann::json::parse\n  (text);\n"),
    "address taken": ("app/a.cpp", "auto* read = &nlohmann::json::parse<const std::string&>;\n"),
    "address, no call": ("app/a.cpp", "std::function<json(const std::string&)> f = &json::parse;\n"),
    "json literal": ("app/a.cpp", "using namespace nlohmann::literals;\nauto v = R\"({\"a\":1})\"_json;\n"),
    "literal operator": ("app/a.cpp", "auto v = nlohmann::operator \"\" _json(text, n);\n"),
    "macro over lines": ("app/a.cpp", "#define READ_JSON(t) nlohmann::json::\\\nparse(t)\nauto v = READ_JSON(x);\n"),
    "macro naming the parser": ("app/a.cpp", "#define READER parse\nauto v = nlohmann::json::READER(x);\n"),
    "pasting macro": ("app/a.cpp", "#include <nlohmann/json.hpp>\n#define CALL(a, b) a##b\n"
                                   "auto v = CALL(nlohmann::json::pa, rse)(x);\n"),
    "included .inc file": ("app/readers.inc", "auto v = nlohmann::json::parse(t);\n"),
    "included odd suffix": ("app/a.cpp", "#include \"readers.part\"\n"),
    "CBOR": ("app/a.cpp", "const QCborValue v = QCborValue::fromCbor(bytes);\n"),
    "Qt JSON": ("app/a.cpp", "const auto doc = QJsonDocument::fromJson(bytes);\n"),
    "after a // string": ("app/a.cpp", "const char* s = \" //\"; auto v = nlohmann::json::parse(t);\n"),
    "after a /* string": ("app/a.cpp", "const char* s = \"/*\"; auto v = json::parse(t); // */\n"),
    "through a value": ("app/a.cpp", "nlohmann::json j;\nauto v = j.parse(t);\n"),
    "sax reader": ("app/a.cpp", "json::sax_parse(text, &handler);\n"),
    "accept": ("app/a.cpp", "const bool ok = nlohmann::json::accept(text);\n"),
}
EXTRA = {
    "included odd suffix": {"app/readers.part": "auto v = nlohmann::json::parse(t);\n"},
    "alias from a header": {"app/reply.h": "#pragma once\nusing Reply = nlohmann::ordered_json;\n"},
}


def run(root):
    """The check's verdict on root: 0 when it passes, and what it reports."""
    stray, problems = check_json_gate.check(root)
    output = "\n".join(problems)
    if stray:
        output += "\nJSON parsed outside the gate:\n" + "\n".join(stray)
    return (1 if stray or problems else 0), output


def plant(folder, files):
    for rel, text in files.items():
        path = Path(folder) / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


def main(argv):
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        plant(folder, BASE)
        code, output = run(folder)
        if code != 0:
            failures.append("the planted tree without a stray parse is refused:\n" + output)
    for name, (rel, text) in PLANTS.items():
        with tempfile.TemporaryDirectory() as folder:
            plant(folder, BASE)
            plant(folder, {rel: text, **EXTRA.get(name, {})})
            code, output = run(folder)
            if code == 0:
                failures.append(f"{name}: not seen")
            elif "outside the gate" not in output or "app/" not in output:
                failures.append(f"{name}: refused for another reason:\n{output}")
    if len(argv) > 1:
        code, output = run(argv[1])
        if code != 0:
            failures.append("the real tree is refused:\n" + output)
    for failure in failures:
        print(failure, file=sys.stderr)
    if failures:
        return 1
    print(f"{len(PLANTS)} planted forms refused; the clean trees pass.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
