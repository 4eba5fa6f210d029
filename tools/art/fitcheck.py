"""Finds clipping: for every garment and hair style worn on the doll in each key pose, the share
of its vertices that lie inside the body, and for pieces worn over others, under the inner one.

    blender -b --factory-startup -P tools/art/fitcheck.py [-- --only Gown,Cap]

Prints one line per piece and pose; exits 1 when any piece passes the allowed share."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
from mathutils.bvhtree import BVHTree  # noqa: E402

import build  # noqa: E402
import clips  # noqa: E402
import common  # noqa: E402
import doll  # noqa: E402
import garments  # noqa: E402

ALLOWED = 0.01  # a share of vertices: a rim tucked a hair under the skin at a bent joint
# Depths that count: a millimetre under the skin, three under another garment (looked for along
# the outer cloth's own normal, so the open edges of cloth do not confuse inside and outside).
SKIN_DEPTH, CLOTH_DEPTH = 0.001, 0.003
# Pieces worn over others: the outer one must stay outside the inner one.
LAYERS = [("Bodice", "Gown"), ("Sash", "Gown"), ("Sash", "Skirt"), ("Sash", "Bodice"), ("Cape", "Bodice"),
          ("Cape", "Gown"), ("NecklaceHeart", "Bodice"), ("Hood", "Hoodie"), ("Backpack", "Hoodie"),
          ("Backpack", "Jacket"), ("Backpack", "Hood"), ("Hoodie", "Shorts"), ("Jacket", "Shorts"),
          ("Chain", "Hoodie"), ("ChainStar", "Hoodie"), ("ChainCoin", "Hoodie"), ("Chain", "Jacket"),
          ("Cap", "HairPonytail"), ("Cap", "HairBob"), ("Tiara", "HairBun"), ("Tiara", "HairBob"),
          ("HairBow", "HairBun")]
# Not checked: the arms of the shades and the hair, which tuck into the hair by design.


def under_skin(obj, tree, depsgraph, tolerance=0.001):
    ev = obj.evaluated_get(depsgraph)
    me = ev.to_mesh()
    bad, where, deepest = 0, [], 0.0
    for v, rest in zip(me.vertices, obj.data.vertices):
        p = ev.matrix_world @ v.co
        # Only the skin close by counts: far from the body the nearest point may be an edge
        # whose face looks away, which is not being inside.
        hit, normal, _, dist = tree.find_nearest(p, 0.08)
        depth = -(p - hit).dot(normal) if hit is not None else 0.0
        if depth > tolerance:
            bad += 1
            where.append(rest.co.copy())
            deepest = max(deepest, depth)
    n = len(me.vertices)
    ev.to_mesh_clear()
    _report(where, deepest)
    return bad, n


def under_cloth(obj, inner, depsgraph, tolerance):
    """Vertices of `obj` lying under the inner garment: straight out from the vertex (along its
    own normal) the inner cloth is met again within 3 cm. Only vertices that face
    the way the inner cloth beside them faces count: rims and the insides of thick pieces face
    elsewhere."""
    ev = obj.evaluated_get(depsgraph)
    me = ev.to_mesh()
    bad, where, deepest = 0, [], 0.0
    for v, rest in zip(me.vertices, obj.data.vertices):
        p = ev.matrix_world @ v.co
        n = (ev.matrix_world.to_3x3() @ v.normal).normalized()
        near, facing, _, _ = inner.find_nearest(p)
        if near is None or n.dot(facing) < 0.5:
            continue  # a rim, or the inside of the piece: it does not face out over the inner cloth
        loc, _, _, dist = inner.ray_cast(p + n * tolerance, n, 0.03)
        if loc is not None:
            bad += 1
            where.append(rest.co.copy())
            deepest = max(deepest, dist + tolerance)
    n = len(me.vertices)
    ev.to_mesh_clear()
    _report(where, deepest)
    return bad, n


def _report(where, deepest):
    """With FIT_WHERE set: where the clipping vertices sit in the rest pose, and how deep."""
    if where and os.environ.get("FIT_WHERE"):
        c = sum(where, where[0] * 0) / len(where)
        low, high = min(w.z for w in where), max(w.z for w in where)
        print(f"    at rest near ({c.x:.3f}, {c.y:.3f}, {c.z:.3f}), z {low:.3f}..{high:.3f}, deepest {deepest * 1000:.1f} mm")


def main(only=None):
    common.reset()
    skeleton, body = build.figure()
    names = [n for n in list(doll.HAIRS) + list(garments.GARMENTS) if not only or n in only]
    worn = build.dressed(skeleton, body, names)
    poses = [("rest", {}), ("idle", clips.idle()[0][1]), ("run", clips.run()[0][1]),
             ("run pass", clips.run()[1][1]), ("stumble", clips.stumble()[1][1]), ("cheer", clips.cheer()[0][1]),
             ("walk prencess", clips.walk("prencess", 1)[0][1]), ("walk streeth", clips.walk("streeth", 5)[0][1])]
    failed = []
    for pname, p in poses:
        clips.apply_pose(skeleton, p)
        depsgraph = bpy.context.evaluated_depsgraph_get()
        depsgraph.update()
        tree = BVHTree.FromObject(body, depsgraph)
        checks = [(name, lambda o=obj: under_skin(o, tree, depsgraph, SKIN_DEPTH)) for name, obj in worn.items()]
        for outer, inner in LAYERS:
            if outer in worn and inner in worn:
                inner_tree = BVHTree.FromObject(worn[inner], depsgraph)
                checks.append((f"{outer}/{inner}", lambda o=worn[outer], t=inner_tree:
                               under_cloth(o, t, depsgraph, CLOTH_DEPTH)))
        for name, run in checks:
            cat = garments.GARMENTS.get(name.split("/")[0], (None, None))[1]
            if pname.startswith("walk") and cat and not pname.endswith(cat):
                continue  # a finish model walks in her own category's garments only
            bad, n = run()
            share = bad / n
            flag = "CLIPS" if share > ALLOWED else "ok"
            if share > ALLOWED:
                failed.append((name, pname))
            print(f"fit {name:14s} {pname:14s} {bad:5d}/{n:5d} under the skin  {flag}")
    print("fit failures:", ", ".join(f"{a} ({b})" for a, b in failed) or "none")
    return 1 if failed else 0


if __name__ == "__main__":
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    only = argv[argv.index("--only") + 1].split(",") if "--only" in argv else None
    code = main(only)
    sys.stdout.flush()
    os._exit(code)
