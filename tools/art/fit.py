"""Fitting a mesh to the doll: shrink-wrap and solidify a garment onto the body, carry the body's
weights over to it, weight a flared skirt, bind rigid parts to one joint, and skin to the rig.
A garment function shapes a rough cloth, then calls these."""

import bpy
from mathutils import Vector

from common import activate, apply_all
import rig

# How far each joint's flesh reaches: distances are measured in these units, so a slim arm does
# not pull on the torso beside it.
REACH = {"Hips": 0.12, "Spine": 0.12, "Chest": 0.12, "Neck": 0.05, "Head": 0.25, "Shoulder": 0.05,
         "UpperArm": 0.04, "LowerArm": 0.034, "Hand": 0.03, "UpperLeg": 0.07, "LowerLeg": 0.05, "Foot": 0.04}


def _reach(jname):
    return REACH[jname.rstrip("LR") if jname not in REACH else jname]


def set_weights(obj, weights):
    """weights: one {joint: weight} per vertex; keeps the four largest and normalises them."""
    for vg in list(obj.vertex_groups):
        obj.vertex_groups.remove(vg)
    groups = {n: obj.vertex_groups.new(name=n) for n in rig.NAMES}
    for i, w in enumerate(weights):
        top = sorted(w.items(), key=lambda kv: -kv[1])[:4]
        top = [(n, v) for n, v in top if v > 0.02] or top[:1]
        total = sum(v for _, v in top)
        for n, v in top:
            groups[n].add([i], v / total, "REPLACE")


def field_weights(obj, joints=None, power=6):
    """Weights from the distance of each vertex to each joint's bone, in units of its reach; a
    limb joint never holds a vertex of the other side."""
    joints = [j for j in rig.JOINTS if joints is None or j[0] in joints]
    out = []
    for v in obj.data.vertices:
        p = obj.matrix_world @ v.co
        w = {}
        for jname, head, tail, _ in joints:
            s = rig.side_of(jname)
            if s and p.x * s < -0.01:
                continue
            d, _ = rig.segment_distance(p, head, tail)
            w[jname] = 1.0 / ((d / _reach(jname)) ** power + 1e-4)
        out.append(w)
    set_weights(obj, out)


def rigid(obj, joint):
    set_weights(obj, [{joint: 1.0} for _ in obj.data.vertices])


def skirt_weights(obj, top_z, hem_z):
    """A flared skirt: the waist follows the hips and spine, the hem blends from the hips towards
    the thigh on its own side, so the hem swings a little with each leg and never with the shins."""
    out = []
    for v in obj.data.vertices:
        p = obj.matrix_world @ v.co
        t = max(0.0, min(1.0, (top_z - p.z) / (top_z - hem_z)))
        side = max(-1.0, min(1.0, p.x / 0.12))
        leg = 0.5 * t
        w = {"Hips": 1.0 - leg}
        if p.z > 0.92:
            w = {"Spine": 1.0}
        w["UpperLegL"] = leg * (0.5 + 0.5 * side)
        w["UpperLegR"] = leg * (0.5 - 0.5 * side)
        out.append(w)
    set_weights(obj, out)


def transfer_weights(obj, body):
    """The body's weights, taken from the nearest point of the body's surface."""
    for vg in list(obj.vertex_groups):
        obj.vertex_groups.remove(vg)
    for n in rig.NAMES:
        obj.vertex_groups.new(name=n)
    m = obj.modifiers.new("weights", "DATA_TRANSFER")
    m.object = body
    m.use_vert_data = True
    m.data_types_verts = {"VGROUP_WEIGHTS"}
    m.vert_mapping = "POLYINTERP_NEAREST"
    m.layers_vgroup_select_src = "ALL"
    m.layers_vgroup_select_dst = "NAME"
    activate(obj)
    bpy.ops.object.modifier_apply(modifier=m.name)
    # Keep four influences, normalised.
    weights = []
    for v in obj.data.vertices:
        weights.append({obj.vertex_groups[g.group].name: g.weight for g in v.groups})
    set_weights(obj, weights)


def shrinkwrap(obj, body, offset, group=None):
    """Pulls the cloth onto the body's surface, `offset` above it (outside only)."""
    m = obj.modifiers.new("wrap", "SHRINKWRAP")
    m.target = body
    m.wrap_method = "NEAREST_SURFACEPOINT"
    m.wrap_mode = "OUTSIDE_SURFACE"
    m.offset = offset
    if group:
        m.vertex_group = group
    apply_all(obj)
    return obj


def solidify(obj, thickness, offset=1.0):
    m = obj.modifiers.new("thick", "SOLIDIFY")
    m.thickness = thickness
    m.offset = offset
    m.use_even_offset = True
    m.use_rim = True
    m.use_quality_normals = True
    apply_all(obj)
    return obj


def smooth(obj, factor=0.5, repeat=4, group=None):
    m = obj.modifiers.new("smooth", "SMOOTH")
    m.factor = factor
    m.iterations = repeat
    if group:
        m.vertex_group = group
    apply_all(obj)
    return obj


def fit(obj, body, offset, thickness=0.012, smooth_repeat=2):
    """Shrink-wrap onto the body, relax, shrink-wrap again, then give the cloth its thickness
    (outwards) and the body's weights."""
    shrinkwrap(obj, body, offset)
    if smooth_repeat:
        smooth(obj, 0.5, smooth_repeat)
        shrinkwrap(obj, body, offset)
    if thickness:
        solidify(obj, thickness, 1.0)
    transfer_weights(obj, body)
    return obj


def skin(obj, skeleton):
    """Parents the mesh to the skeleton with an armature modifier (weights already set)."""
    obj.parent = skeleton
    m = obj.modifiers.new("skeleton", "ARMATURE")
    m.object = skeleton
    return obj


def dominant(obj, v):
    """The joint holding most of vertex v, and its weight."""
    best = max(v.groups, key=lambda g: g.weight, default=None)
    return (obj.vertex_groups[best.group].name, best.weight) if best else ("", 0.0)


def extract(body, name, keep):
    """A new mesh of the body's faces whose every vertex passes keep(position, joint): the start
    of a fitted garment, sharing the body's shape, rings and weights."""
    me = body.data.copy()
    me.name = name
    obj = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(obj)
    import bmesh
    bm = bmesh.new()
    bm.from_mesh(me)
    ok = {}
    for v in body.data.vertices:
        ok[v.index] = keep(body.matrix_world @ v.co, dominant(body, v)[0])
    gone = [f for f in bm.faces if not all(ok[v.index] for v in f.verts)]
    bmesh.ops.delete(bm, geom=gone, context="FACES")
    loose = [v for v in bm.verts if not v.link_faces]
    bmesh.ops.delete(bm, geom=loose, context="VERTS")
    bm.to_mesh(me)
    bm.free()
    me.materials.clear()
    return obj


def relax_edge(obj, repeat=6):
    """Smooths the open hems (boundary loops) so a cut across the body's rings reads as a hem."""
    import bmesh
    bm = bmesh.new()
    bm.from_mesh(obj.data)
    edge = [v for v in bm.verts if v.is_boundary]
    for _ in range(repeat):
        moved = {}
        for v in edge:
            ns = [e.other_vert(v) for e in v.link_edges if e.is_boundary]
            if len(ns) == 2:
                moved[v] = (v.co * 2 + ns[0].co + ns[1].co) / 4
        for v, co in moved.items():
            v.co = co
    bm.to_mesh(obj.data)
    bm.free()


def shell(obj, thickness):
    """Cloth thickness shown at the hems only: the outer surface and a rim, no inner layer."""
    m = obj.modifiers.new("thick", "SOLIDIFY")
    m.thickness = thickness
    m.offset = -1.0
    m.use_rim = True
    m.use_rim_only = True
    m.use_even_offset = True
    apply_all(obj)
    return obj
