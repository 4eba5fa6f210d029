"""`make art`: builds every model and writes it under content/models/.

    blender -b --factory-startup -P tools/art/build.py [-- --only Gown,Cap]

Doll.glb (the body, the skeleton and every clip), hair/*.glb, garments/*.glb (each skinned to
the same skeleton), track/*.glb (the props, not skinned)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402

import clips  # noqa: E402
import common  # noqa: E402
import doll  # noqa: E402
import fit  # noqa: E402
import garments  # noqa: E402
import props  # noqa: E402
import rig  # noqa: E402


def figure():
    """The skeleton, the skinned body and the clips, in a fresh scene; returns both."""
    skeleton = rig.build()
    body = doll.body()
    fit.skin(body, skeleton)
    return skeleton, body


def dressed(skeleton, body, names):
    """The hair styles and garments asked for, skinned to the skeleton, by name."""
    out = {}
    for name in names:
        make = doll.HAIRS.get(name) or garments.GARMENTS[name][0]
        obj = make() if name in doll.HAIRS else make(body)
        obj.name = name
        obj.data.name = name
        fit.skin(obj, skeleton)
        out[name] = obj
    return out


def main(only=None):
    common.reset()
    skeleton, body = figure()
    for name, keys in clips.all_clips().items():
        clips.bake(skeleton, name, keys)
    written = []
    if not only or "Doll" in only:
        written.append(common.export([body, skeleton], "Doll.glb", animations=True))
    names = [n for n in list(doll.HAIRS) + list(garments.GARMENTS) if not only or n in only]
    for name, obj in dressed(skeleton, body, names).items():
        folder = "hair" if name in doll.HAIRS else "garments"
        written.append(common.export([obj, skeleton], f"{folder}/{name}.glb"))
        obj.hide_set(True)
    for name, make in props.PROPS.items():
        if only and name not in only:
            continue
        objs = make()
        written.append(common.export(objs, f"track/{name}.glb"))
        for o in objs:
            o.hide_set(True)
    for path in written:
        print("wrote", os.path.relpath(path, common.ROOT), os.path.getsize(path), "bytes")


if __name__ == "__main__":
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    only = argv[argv.index("--only") + 1].split(",") if "--only" in argv else None
    main(only)
