#!/usr/bin/env python3
"""Reads .glb files without Blender and checks what the game relies on: the container and its
chunks, accessors inside their buffers, skins (joints, inverse bind matrices, joint indices in
range, weights that add up to 1, at most four per vertex), every garment and hair skinned to the
doll's joints in the doll's order, slot 0 named as the game addresses it, the clips the scene
data asks for, each ending where it starts.

    python3 tools/art/glbcheck.py [--list | --markdown | --readme] [content/models]

Exit status 1 and one line per fault (file: what is wrong) when anything is off; --list prints
each file's joints, clips and material slots; --markdown the table of tools/art/README.md, and
--readme writes it there."""

import json
import os
import struct
import sys

COMPONENTS = {5120: ("b", 1), 5121: ("B", 1), 5122: ("h", 2), 5123: ("H", 2), 5125: ("I", 4), 5126: ("f", 4)}
WIDTH = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}
# The clip names the scene data plays on the runner and the finish models.
CLIPS = ["Run", "Idle", "Stumble", "Cheer"] + [f"Walkf{i}{c}" for i in range(1, 6) for c in ("prencess", "streeth")]


class Glb:
    def __init__(self, path):
        self.path = path
        with open(path, "rb") as f:
            data = f.read()
        if len(data) < 20:
            raise ValueError("shorter than a GLB header")
        magic, version, length = struct.unpack_from("<III", data, 0)
        if magic != 0x46546C67 or version != 2:
            raise ValueError("not a glTF 2.0 binary (magic or version)")
        if length != len(data):
            raise ValueError(f"header says {length} bytes, file has {len(data)}")
        jlen, jtype = struct.unpack_from("<II", data, 12)
        if jtype != 0x4E4F534A or 20 + jlen > len(data):
            raise ValueError("first chunk is not a whole JSON chunk")
        self.json = json.loads(data[20:20 + jlen])
        self.bin = b""
        at = 20 + jlen
        if at < len(data):
            blen, btype = struct.unpack_from("<II", data, at)
            if btype != 0x004E4942 or at + 8 + blen > len(data):
                raise ValueError("second chunk is not a whole BIN chunk")
            self.bin = data[at + 8:at + 8 + blen]

    def bounds_faults(self):
        """Every accessor inside its buffer view, every view inside the binary chunk."""
        out = []
        for i, view in enumerate(self.json.get("bufferViews", [])):
            if view.get("byteOffset", 0) + view["byteLength"] > len(self.bin):
                out.append(f"buffer view {i} runs past the binary chunk")
        for i, acc in enumerate(self.json.get("accessors", [])):
            view = self.json["bufferViews"][acc["bufferView"]]
            _, size = COMPONENTS[acc["componentType"]]
            n = WIDTH[acc["type"]]
            stride = view.get("byteStride", size * n)
            end = acc.get("byteOffset", 0) + stride * (acc["count"] - 1) + size * n
            if end > view["byteLength"]:
                out.append(f"accessor {i} runs past its buffer view")
        return out

    def accessor(self, index):
        """The accessor's values as a list of tuples, after checking it lies inside its buffer."""
        acc = self.json["accessors"][index]
        view = self.json["bufferViews"][acc["bufferView"]]
        fmt, size = COMPONENTS[acc["componentType"]]
        n = WIDTH[acc["type"]]
        stride = view.get("byteStride", size * n)
        start = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
        end = start + stride * (acc["count"] - 1) + size * n
        if end > view.get("byteOffset", 0) + view["byteLength"] or end > len(self.bin):
            raise ValueError(f"accessor {index} runs past its buffer view")
        out = []
        for i in range(acc["count"]):
            vals = struct.unpack_from("<" + fmt * n, self.bin, start + i * stride)
            if acc.get("normalized"):
                top = {"B": 255, "H": 65535, "b": 127, "h": 32767}[fmt]
                vals = tuple(v / top for v in vals)
            out.append(vals)
        return out

    def joints(self):
        skins = self.json.get("skins", [])
        return [self.json["nodes"][j].get("name", "") for j in skins[0]["joints"]] if skins else []

    def clips(self):
        return [a.get("name", "") for a in self.json.get("animations", [])]

    def slots(self):
        return [m.get("name", "") for m in self.json.get("materials", [])]

    def mesh_slots(self):
        """Material names in the order of the primitives (the order the game sees them)."""
        names = self.slots()
        out = []
        for mesh in self.json.get("meshes", []):
            for prim in mesh["primitives"]:
                if "material" in prim and names[prim["material"]] not in out:
                    out.append(names[prim["material"]])
        return out

    def bounds(self):
        """The rest pose's box over every mesh (glTF axes), as (min, max)."""
        lo, hi = [1e9] * 3, [-1e9] * 3
        for m in self.json.get("meshes", []):
            for p in m["primitives"]:
                acc = self.json["accessors"][p["attributes"]["POSITION"]]
                lo = [min(a, b) for a, b in zip(lo, acc.get("min", lo))]
                hi = [max(a, b) for a, b in zip(hi, acc.get("max", hi))]
        return lo, hi

    def vertices(self):
        return sum(self.json["accessors"][p["attributes"]["POSITION"]]["count"]
                   for m in self.json.get("meshes", []) for p in m["primitives"])


def skin_faults(g):
    faults = []
    skins = g.json.get("skins", [])
    if not skins:
        return ["no skin"]
    skin = skins[0]
    count = len(skin["joints"])
    if "inverseBindMatrices" not in skin:
        faults.append("skin has no inverse bind matrices")
    elif len(g.accessor(skin["inverseBindMatrices"])) != count:
        faults.append("inverse bind matrices do not match the joints")
    skinned = [n for n in g.json["nodes"] if "mesh" in n]
    if not all(n.get("skin") == 0 for n in skinned):
        faults.append("a mesh node is not bound to the skin")
    for mesh in g.json.get("meshes", []):
        for prim in mesh["primitives"]:
            attrs = prim["attributes"]
            if "JOINTS_1" in attrs:
                faults.append("more than four weights per vertex")
            if "JOINTS_0" not in attrs or "WEIGHTS_0" not in attrs:
                faults.append("a primitive without joints or weights")
                continue
            js, ws = g.accessor(attrs["JOINTS_0"]), g.accessor(attrs["WEIGHTS_0"])
            if any(j >= count for row in js for j in row):
                faults.append(f"joint index past the skin's {count} joints")
            bad = sum(1 for w in ws if abs(sum(w) - 1) > 0.01)
            if bad:
                faults.append(f"{bad} vertices whose weights do not add up to 1")
    return faults


def loop_faults(g):
    """Clips that do not loop cleanly: a channel whose last key differs from its first (a
    rotation and its negation are the same turn)."""
    out = []
    for a in g.json.get("animations", []):
        for ch in a["channels"]:
            s = a["samplers"][ch["sampler"]]
            keys = g.accessor(s["output"])
            if s.get("interpolation") == "CUBICSPLINE":
                keys = keys[1::3]
            first, last = keys[0], keys[-1]
            if ch["target"]["path"] == "rotation" and sum(x * y for x, y in zip(first, last)) < 0:
                last = tuple(-v for v in last)
            if max(abs(x - y) for x, y in zip(first, last)) > 1e-3:
                joint = g.json["nodes"][ch["target"]["node"]].get("name", "")
                out.append(f"clip {a.get('name', '')} does not loop: {joint} {ch['target']['path']} ends "
                           f"away from where it starts")
                break
    return out


def check(folder):
    faults, files = [], {}
    for base, _, names in sorted(os.walk(folder)):
        for n in sorted(names):
            if n.endswith(".glb"):
                path = os.path.join(base, n)
                rel = os.path.relpath(path, folder)
                try:
                    files[rel] = Glb(path)
                except (ValueError, KeyError, IndexError, struct.error, json.JSONDecodeError) as e:
                    faults.append(f"{rel}: {e}")
    doll = files.get("Doll.glb")
    if doll is None:
        return faults + ["Doll.glb: missing"], files
    for rel, g in files.items():
        try:
            bounds = g.bounds_faults()
            if bounds:
                faults += [f"{rel}: {f}" for f in bounds]
                continue
            if rel.startswith("track/"):
                if g.json.get("skins"):
                    faults.append(f"{rel}: a prop should not be skinned")
                continue
            faults += [f"{rel}: {f}" for f in skin_faults(g)]
            if g.joints() != doll.joints():
                faults.append(f"{rel}: joints differ from Doll.glb's")
            if rel.startswith("garments/") and g.mesh_slots()[:1] != ["cloth"]:
                faults.append(f"{rel}: slot 0 is {g.mesh_slots()[:1]}, not cloth")
        except (ValueError, KeyError, IndexError, struct.error) as e:
            faults.append(f"{rel}: {e}")
    faults += [f"Doll.glb: no clip {c}" for c in CLIPS if c not in doll.clips()]
    if not doll.bounds_faults():
        faults += [f"Doll.glb: {f}" for f in loop_faults(doll)]
    return faults, files


MARK, MARK_END = "<!-- models: glbcheck.py --readme -->", "<!-- end of models -->"


def table(folder, files):
    """The Markdown table of every file: size, vertices, rest box, slots."""
    rows = ["| File | Bytes | Vertices | Rest box, glTF axes (min .. max) | Material slots |", "|---|---|---|---|---|"]
    for rel, g in files.items():
        lo, hi = g.bounds()
        box = f"{', '.join(f'{v:.2f}' for v in lo)} .. {', '.join(f'{v:.2f}' for v in hi)}"
        rows.append(f"| {rel} | {os.path.getsize(os.path.join(folder, rel))} | {g.vertices()} | {box} | "
                    f"{', '.join(g.mesh_slots())} |")
    return "\n".join(rows) + "\n"


def main(argv):
    listing = "--list" in argv
    markdown = "--markdown" in argv
    args = [a for a in argv if not a.startswith("--")]
    folder = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                               "content", "models")
    faults, files = check(folder)
    if listing:
        for rel, g in files.items():
            print(f"{rel}: {os.path.getsize(os.path.join(folder, rel))} bytes, {g.vertices()} vertices; "
                  f"slots {', '.join(g.mesh_slots())}; {len(g.joints())} joints; clips {', '.join(g.clips()) or '-'}")
    if markdown:
        print(table(folder, files), end="")
    if "--readme" in argv:
        readme = os.path.join(os.path.dirname(os.path.abspath(__file__)), "README.md")
        with open(readme) as f:
            text = f.read()
        start, end = text.index(MARK) + len(MARK), text.index(MARK_END)
        with open(readme, "w") as f:
            f.write(text[:start] + "\n" + table(folder, files) + text[end:])
    for f in faults:
        print(f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
