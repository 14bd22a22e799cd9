"""The editors' description files of the build, held against the library's
own descriptions (read through its C API): one Kdenlive description per
operator, well-formed XML naming the operator's MLT service and exactly its
parameters with their choices, titles, ranges and defaults (seed only where
it draws random numbers, no progressive), one hidden description per frei0r
copy, and Shotcut's meta.qml and ui.qml per effect, of balanced structure,
naming its service and setting only its parameters (and passing Qt's
qmllint where it is installed).
Usage: editorFilesTest.py BUILD_DIR"""

import ctypes
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

build = os.path.abspath(sys.argv[1])
editors = os.path.join(build, "editors")
failures = []


def fail(where, message):
    failures.append(f"{where}: {message}")


class ParamInfo(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char_p), ("meaning", ctypes.c_char_p), ("kind", ctypes.c_int),
                ("minimum", ctypes.c_int), ("maximum", ctypes.c_int),
                ("defaultValue", ctypes.c_int), ("choiceCount", ctypes.c_int),
                ("choices", ctypes.POINTER(ctypes.c_char_p)), ("fileTypes", ctypes.c_char_p)]


class ParamTitles(ctypes.Structure):
    _fields_ = [("title", ctypes.c_char_p), ("choiceTitles", ctypes.POINTER(ctypes.c_char_p))]


class OperatorInfo(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char_p), ("kind", ctypes.c_int), ("inputs", ctypes.c_int),
                ("summary", ctypes.c_char_p), ("paramCount", ctypes.c_int),
                ("params", ctypes.POINTER(ParamInfo)), ("title", ctypes.c_char_p),
                ("paramTitles", ctypes.POINTER(ParamTitles)), ("drawsRandom", ctypes.c_int)]


CHOICE, MAP, TRANSITION = 0, 2, 0


def library_operators():
    """Each operator as a dict of plain values."""
    lib = ctypes.CDLL(os.path.join(build, "lib", "libvxfx.so.1"))
    lib.vxfx_operator.restype = ctypes.POINTER(OperatorInfo)
    operators = []
    for i in range(lib.vxfx_operator_count()):
        info = lib.vxfx_operator(i).contents
        params = []
        for p in range(info.paramCount):
            param, titles = info.params[p], info.paramTitles[p]
            choices = [param.choices[c].decode() for c in range(param.choiceCount)]
            is_map = param.kind == MAP
            params.append({
                # A map is MLT's `resource`, as for MLT's own wipes.
                "name": "resource" if is_map else param.name.decode(),
                "title": titles.title.decode(), "map": is_map,
                "fileTypes": param.fileTypes.decode().split() if is_map else [],
                "choice": param.kind == CHOICE, "choices": choices,
                "choiceTitles": [titles.choiceTitles[c].decode() for c in range(len(choices))],
                "minimum": param.minimum, "maximum": param.maximum,
                "default": choices[param.defaultValue] if choices else str(param.defaultValue)})
        operators.append({"name": info.name.decode(), "title": info.title.decode(),
                          "transition": info.kind == TRANSITION, "params": params,
                          "drawsRandom": bool(info.drawsRandom)})
    return operators


def check_parameter(where, element, param):
    expected = {"name": param["name"], "default": param["default"]}
    if param["map"]:
        # Kdenlive's own maps to pick from, or any file of the map types.
        patterns = " ".join("*" + ending for ending in param["fileTypes"])
        expected = {"name": param["name"], "type": "urllist", "paramlist": "%lumaPaths",
                    "optional": "1"}
        if patterns not in (element.get("filter") or ""):
            fail(where, f"filter {element.get('filter')!r} does not offer {patterns}")
    elif param["choice"]:
        expected.update(type="list", paramlist=";".join(param["choices"]))
        display = element.findtext("paramlistdisplay")
        if display != ",".join(param["choiceTitles"]):
            fail(where, f"paramlistdisplay {display!r}, expected the titles {param['choiceTitles']}")
    else:
        expected.update(type="constant", min=str(param["minimum"]), max=str(param["maximum"]))
    for attribute, value in expected.items():
        if element.get(attribute) != value:
            fail(where, f"{attribute}={element.get(attribute)!r}, expected {value!r}")
    if element.findtext("name") != param["title"]:
        fail(where, f"name {element.findtext('name')!r}, expected {param['title']!r}")


def check_kdenlive(op):
    kind = "transition" if op["transition"] else "effect"
    folder = os.path.join(editors, "kdenlive", "transitions" if op["transition"] else "effects")
    where = f"vxfx_{op['name']}.xml"
    root = ET.parse(os.path.join(folder, where)).getroot()
    service = "vxfx." + op["name"]
    if (root.tag, root.get("tag"), root.get("id")) != (kind, service, service):
        fail(where, f"<{root.tag} tag={root.get('tag')} id={root.get('id')}>, expected a {kind} "
                    f"of {service}")
    if root.findtext("name") != op["title"] + " (vxfx)" or not root.findtext("description"):
        fail(where, f"name {root.findtext('name')!r} or no description")
    found = {p.get("name"): p for p in root.findall("parameter")}
    expected = [p["name"] for p in op["params"]] + (["seed"] if op["drawsRandom"] else [])
    if list(found) != expected:
        fail(where, f"parameters {list(found)}, expected {expected}")
    for param in op["params"]:
        if param["name"] in found:
            check_parameter(f"{where} {param['name']}", found[param["name"]], param)

    hidden = f"frei0r_vxfx_{op['name']}.xml"
    root = ET.parse(os.path.join(folder, hidden)).getroot()
    copy = "frei0r.vxfx_" + op["name"]
    if (root.tag, root.get("tag"), root.get("id"), root.get("type")) != (kind, copy, copy, "hidden"):
        fail(hidden, f"does not hide the {kind} {copy}")
    return {where, hidden}


QML_TOKENS = re.compile(r'"(?:[^"\\]|\\.)*"|\'(?:[^\'\\]|\\.)*\'|//[^\n]*|[{}()\[\]]')


def qml_structure(where, text):
    """Checks that brackets pair up outside strings and comments; returns the
    import lines and the root object's type."""
    stack = []
    for token in QML_TOKENS.findall(text):
        if token in "{([":
            stack.append(token)
        elif token in "})]":
            if not stack or "{([".index(stack.pop()) != "})]".index(token):
                fail(where, f"unbalanced {token!r}")
                return [], None
    if stack:
        fail(where, f"{len(stack)} brackets left open")
    imports = re.findall(r"^import ([\w.]+) [\d.]+", text, re.M)
    root = re.search(r"^(\w[\w.]*) \{", text, re.M)
    return imports, root and root.group(1)


# Qt's own QML syntax check, where Qt's development tools are installed.
QMLLINT = shutil.which("qmllint", path="/usr/lib/qt5/bin") or shutil.which("qmllint")


def qml_syntax(path):
    if QMLLINT:
        result = subprocess.run([QMLLINT, path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if result.returncode != 0:
            fail(path, "qmllint: " + result.stdout.decode(errors="replace"))


def check_shotcut(op):
    folder = os.path.join(editors, "shotcut", "filters", "vxfx_" + op["name"])
    for name in ("meta.qml", "ui.qml"):
        qml_syntax(os.path.join(folder, name))
    meta = open(os.path.join(folder, "meta.qml")).read()
    imports, root = qml_structure("meta.qml", meta)
    if root != "Metadata" or "org.shotcut.qml" not in imports:
        fail(f"{op['name']} meta.qml", f"root {root}, imports {imports}")
    for line in (f'mlt_service: "vxfx.{op["name"]}"', "type: Metadata.Filter",
                 f'objectName: "vxfx_{op["name"]}"'):
        if line not in meta:
            fail(f"{op['name']} meta.qml", f"lacks {line!r}")
    ui = open(os.path.join(folder, "ui.qml")).read()
    imports, root = qml_structure("ui.qml", ui)
    if root != "Item" or "Shotcut.Controls" not in imports:
        fail(f"{op['name']} ui.qml", f"root {root}, imports {imports}")
    named = set(re.findall(r'filter\.(?:set|get|getDouble)\("([^"]+)"', ui))
    expected = {p["name"] for p in op["params"]} | ({"seed"} if op["drawsRandom"] else set())
    if named != expected:
        fail(f"{op['name']} ui.qml", f"properties {sorted(named)}, expected {sorted(expected)}")


operators = library_operators()
written = set()
for op in operators:
    written |= check_kdenlive(op)
    if not op["transition"]:
        check_shotcut(op)
for kind in ("transitions", "effects"):
    extra = set(os.listdir(os.path.join(editors, "kdenlive", kind))) - written
    if extra:
        fail(f"kdenlive/{kind}", f"files of no operator: {sorted(extra)}")
filters = sorted(os.listdir(os.path.join(editors, "shotcut", "filters")))
effects = sorted("vxfx_" + op["name"] for op in operators if not op["transition"])
if filters != effects:
    fail("shotcut/filters", f"{filters}, expected the effects {effects}")

if failures:
    sys.exit("\n".join(failures))
print(f"{len(operators)} operators: their Kdenlive and Shotcut files match the library"
      + ("" if QMLLINT else " (qmllint not installed: QML syntax checked by brackets only)"))
