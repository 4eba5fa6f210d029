"""The model checker against the shipped models and against small broken files."""

import copy
import json
import os
import struct
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "art"))
sys.path.insert(0, os.path.join(ROOT, "tools", "content"))
import glbcheck  # noqa: E402


def glb(doc, binary):
    """A GLB container around a JSON document and a binary chunk (both padded to 4 bytes)."""
    text = json.dumps(doc).encode()
    text += b" " * (-len(text) % 4)
    binary += b"\0" * (-len(binary) % 4)
    body = struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", len(binary), 0x004E4942) + binary
    return struct.pack("<III", 0x46546C67, 2, 12 + len(body)) + body


def skinned(slot="cloth", joints=(0, 1, 0), weights=((1, 0, 0, 0), (0.5, 0.5, 0, 0), (1, 0, 0, 0)),
            names=("Hips", "Head"), clips=(), unlooped=()):
    """One skinned triangle on two joints: its document and binary, to be broken by a case.
    Every clip bends the head a quarter turn and back in one second (its last key is the first
    written negated, the same rotation, so it loops); the clips in `unlooped` end bent."""
    pos = struct.pack("<9f", 0, 0, 0, 1, 0, 0, 0, 1, 0)
    jnt = b"".join(struct.pack("<4B", j, 0, 0, 0) for j in joints)
    wgt = b"".join(struct.pack("<4f", *w) for w in weights)
    ibm = struct.pack("<16f", *[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]) * len(names)
    times = struct.pack("<3f", 0, 0.5, 1)
    looped = struct.pack("<12f", 0, 0, 0, 1, 0.7071, 0, 0, 0.7071, 0, 0, 0, -1)
    bent = struct.pack("<12f", 0, 0, 0, 1, 0, 0, 0, 1, 0.7071, 0, 0, 0.7071)
    binary = pos + jnt + wgt + ibm + times + looped + bent
    views, at = [], 0
    for chunk in (pos, jnt, wgt, ibm, times, looped, bent):
        views.append({"buffer": 0, "byteOffset": at, "byteLength": len(chunk)})
        at += len(chunk)
    doc = {
        "asset": {"version": "2.0"},
        "buffers": [{"byteLength": len(binary)}],
        "bufferViews": views,
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
            {"bufferView": 1, "componentType": 5121, "count": 3, "type": "VEC4"},
            {"bufferView": 2, "componentType": 5126, "count": 3, "type": "VEC4"},
            {"bufferView": 3, "componentType": 5126, "count": len(names), "type": "MAT4"},
            {"bufferView": 4, "componentType": 5126, "count": 3, "type": "SCALAR", "min": [0], "max": [1]},
            {"bufferView": 5, "componentType": 5126, "count": 3, "type": "VEC4"},
            {"bufferView": 6, "componentType": 5126, "count": 3, "type": "VEC4"},
        ],
        "materials": [{"name": slot}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "JOINTS_0": 1, "WEIGHTS_0": 2}, "material": 0}]}],
        "nodes": [{"name": "Mesh", "mesh": 0, "skin": 0}] + [{"name": n} for n in names],
        "skins": [{"joints": list(range(1, len(names) + 1)), "inverseBindMatrices": 3}],
        "animations": [{"name": c, "channels": [{"sampler": 0, "target": {"node": len(names), "path": "rotation"}}],
                        "samplers": [{"input": 4, "output": 6 if c in unlooped else 5, "interpolation": "LINEAR"}]}
                       for c in clips],
    }
    return doc, binary


def write(folder, rel, doc, binary, cut=0):
    data = glb(doc, binary)
    path = os.path.join(folder, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data[:len(data) - cut] if cut else data)


class ShippedModels(unittest.TestCase):
    def test_every_model_is_sound(self):
        faults, files = glbcheck.check(os.path.join(ROOT, "content", "models"))
        self.assertEqual(faults, [])
        self.assertIn("Doll.glb", files)

    def test_every_garment_of_the_content_has_a_model(self):
        from builders import CATEGORIES
        folder = os.path.join(ROOT, "content", "models", "garments")
        for _, garments in CATEGORIES.values():
            for g in garments:
                self.assertTrue(os.path.isfile(os.path.join(folder, g[0] + ".glb")), g[0])


class BrokenModels(unittest.TestCase):
    """Each case breaks one thing in a sound pair of files (a doll and a garment) and expects the
    fault named with its file."""

    def check(self, garment=None, doll=None, cut=0):
        with tempfile.TemporaryDirectory() as folder:
            write(folder, "Doll.glb", *(doll or skinned(slot="skin", clips=glbcheck.CLIPS)))
            write(folder, "garments/Gown.glb", *(garment or skinned()), cut=cut)
            return glbcheck.check(folder)[0]

    def test_the_sound_pair_passes(self):
        self.assertEqual(self.check(), [])

    def test_faults_are_named(self):
        def mutated(change):
            doc, binary = skinned()
            doc = copy.deepcopy(doc)
            binary = change(doc, binary) or binary
            return doc, binary

        def no_ibm(doc, _):
            del doc["skins"][0]["inverseBindMatrices"]

        def short_view(doc, _):
            doc["bufferViews"][0]["byteLength"] = 20

        def unbound(doc, _):
            del doc["nodes"][0]["skin"]

        cases = [
            ("joint index past", dict(garment=skinned(joints=(0, 2, 0)))),
            ("weights do not add up to 1", dict(garment=skinned(weights=((1, 0, 0, 0), (0.5, 0.2, 0, 0), (1, 0, 0, 0))))),
            ("joints differ from Doll.glb", dict(garment=skinned(names=("Hips", "Neck")))),
            ("slot 0 is ['trim'], not cloth", dict(garment=skinned(slot="trim"))),
            ("no inverse bind matrices", dict(garment=mutated(no_ibm))),
            ("runs past its buffer view", dict(garment=mutated(short_view))),
            ("not bound to the skin", dict(garment=mutated(unbound))),
            ("header says", dict(cut=8)),
            ("Doll.glb: no clip Walkf3streeth",
             dict(doll=skinned(slot="skin", clips=[c for c in glbcheck.CLIPS if c != "Walkf3streeth"]))),
            ("Doll.glb: clip Run does not loop: Head rotation",
             dict(doll=skinned(slot="skin", clips=glbcheck.CLIPS, unlooped=["Run"]))),
        ]
        for expected, kw in cases:
            with self.subTest(expected):
                faults = self.check(**kw)
                self.assertEqual(len(faults), 1, faults)
                self.assertIn(expected, faults[0])
                self.assertTrue(faults[0].startswith(("garments/Gown.glb:", "Doll.glb:")), faults[0])

    def test_not_a_glb(self):
        with tempfile.TemporaryDirectory() as folder:
            write(folder, "Doll.glb", *skinned(slot="skin", clips=glbcheck.CLIPS))
            with open(os.path.join(folder, "Cap.glb"), "wb") as f:
                f.write(b"{\"asset\": {\"version\": \"2.0\"}}  not binary")
            self.assertEqual(glbcheck.check(folder)[0], ["Cap.glb: not a glTF 2.0 binary (magic or version)"])


if __name__ == "__main__":
    unittest.main()
