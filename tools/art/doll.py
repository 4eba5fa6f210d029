"""The doll: a slim body with a big round head, a face drawn in small shapes that read at phone
size (eyes with a shine, brows, a smile, blush), plain clothes (a white vest and shorts, pink
shoes), and three hair styles. Everything is skinned to the skeleton of rig.py."""

import math

import bmesh
import bpy
from mathutils import Vector

import fit
import rig
from common import (activate, apply_all, join, lathe, link, material, order_slots, primitive, set_slot,
                    shade_smooth)


QUADS = 1500  # faces of the body's skin


def _skin_body():
    """The body as a skin-modifier frame of points with radii, subdivided into smooth flesh."""
    pts, edges, radii = [], [], []

    def p(co, r):
        pts.append(Vector(co))
        radii.append(r if isinstance(r, tuple) else (r, r))
        return len(pts) - 1

    def chain(*ids):
        edges.extend(zip(ids, ids[1:]))

    pelvis = p((0, 0, 0.76), (0.13, 0.09))
    waist = p((0, 0, 0.95), (0.095, 0.07))
    chest = p((0, 0, 1.12), (0.125, 0.085))
    top = p((0, 0, 1.25), (0.12, 0.075))
    neck = p((0, 0, 1.35), (0.048, 0.048))
    neck_top = p((0, 0, 1.50), (0.04, 0.04))
    chain(pelvis, waist, chest, top, neck, neck_top)
    for s in (1, -1):
        side = "L" if s > 0 else "R"
        j = {n: (h, t) for n, h, t, _ in rig.JOINTS}
        up_h, up_t = j[f"UpperArm{side}"]
        lo_h, lo_t = j[f"LowerArm{side}"]
        hand_h, hand_t = j[f"Hand{side}"]
        sh = p((0.11 * s, 0, 1.265), 0.05)
        elbow = p(up_t, 0.034)
        wrist = p(lo_t, 0.027)
        palm = p(hand_h + 0.55 * (hand_t - hand_h), (0.036, 0.022))
        tip = p(hand_t, (0.022, 0.016))
        chain(top, sh, elbow, wrist, palm, tip)
        x = 0.085 * s
        hip = p((x, 0, 0.70), 0.075)
        knee = p((x, 0.0, 0.435), 0.047)
        ankle = p((x, 0.015, 0.10), 0.033)
        heel = p((x, 0.025, 0.04), (0.036, 0.036))
        toe = p((x, -0.085, 0.035), (0.038, 0.03))
        chain(pelvis, hip, knee, ankle, heel, toe)
    me = bpy.data.meshes.new("Body")
    me.from_pydata([tuple(v) for v in pts], edges, [])
    obj = link(bpy.data.objects.new("Body", me))
    sk = obj.modifiers.new("skin", "SKIN")
    sk.use_smooth_shade = True
    sk.branch_smoothing = 0.6
    for i, r in enumerate(radii):
        me.skin_vertices[0].data[i].radius = r
    me.skin_vertices[0].data[pelvis].use_root = True
    # The limbs' tubes start inside the torso; a voxel remesh turns the overlapping tubes into
    # one closed skin (nothing left inside to catch a garment), then it is relaxed and thinned.
    sub = obj.modifiers.new("sub", "SUBSURF")
    sub.levels = 1
    vox = obj.modifiers.new("union", "REMESH")
    vox.mode = "VOXEL"
    vox.voxel_size = 0.0105
    relax = obj.modifiers.new("relax", "SMOOTH")
    relax.factor = 0.5
    relax.iterations = 3
    apply_all(obj)
    # Even quads over the whole skin (a garment is cut along them, and big flat triangles
    # would leave holes in a cut and flat spots in the shading).
    activate(obj)
    bpy.ops.object.quadriflow_remesh(target_faces=QUADS, seed=1, use_mesh_symmetry=True, use_preserve_sharp=False,
                                     use_preserve_boundary=False, smooth_normals=False)
    shade_smooth(obj)
    return obj


def _region_slots(body):
    """Skin, the white vest and shorts, the shoes: the body is first cut along the edges of the
    clothes, so each face lies wholly on one side and the edges run straight."""
    bm = bmesh.new()
    bm.from_mesh(body.data)
    for z in (1.255, 0.6, 0.105):
        geom = bm.verts[:] + bm.edges[:] + bm.faces[:]
        bmesh.ops.bisect_plane(bm, geom=geom, plane_co=(0, 0, z), plane_no=(0, 0, 1))
    bm.to_mesh(body.data)
    bm.free()
    set_slot(body, "skin")
    for slot in ("vest", "shoe"):
        body.data.materials.append(material(slot))
    for poly in body.data.polygons:
        c = poly.center
        arm = (abs(c.x) > 0.135 and c.z > 0.8) or abs(c.x) > 0.2
        if c.z < 0.105:
            poly.material_index = 2
        elif not arm and 0.6 < c.z < 1.255:
            poly.material_index = 1  # the vest leaves the shoulders bare, the shorts end on the thigh


def head():
    h = primitive("sphere", "Head", "skin", rig.HEAD_CENTER, tuple(rig.HEAD_RADII), segments=28,
                  ring_count=18)
    # A rounder cheek line: pull the lower face in a little towards the chin.
    for v in h.data.vertices:
        d = v.co - rig.HEAD_CENTER
        if d.z < 0:
            k = 1.0 - 0.12 * (-d.z / rig.HEAD_RADII.z) ** 2
            v.co.x = rig.HEAD_CENTER.x + d.x * k
            v.co.y = rig.HEAD_CENTER.y + d.y * (k + 0.04 * (-d.z / rig.HEAD_RADII.z))
    return h


def on_head(x, z, lift=0.0):
    """The point of the face's ellipsoid in front at (x, z), `lift` out along its normal, and
    that normal."""
    c, r = rig.HEAD_CENTER, rig.HEAD_RADII
    u, w = x / r.x, (z - c.z) / r.z
    y = -r.y * math.sqrt(max(0.0, 1 - u * u - w * w))
    n = Vector((x / r.x ** 2, y / r.y ** 2, (z - c.z) / r.z ** 2)).normalized()
    return Vector((x, y, z)) + lift * n, n


def decal(name, slot, x, z, size, lift, squash=0.35, tilt=0.0, segments=12):
    """A small flattened shape lying on the face (an eye, a blush), facing out of it."""
    pos, n = on_head(x, z, lift)
    obj = primitive("sphere", name, slot, (0, 0, 0), (size[0], size[1] * squash, size[1]),
                    segments=segments, ring_count=max(6, segments // 2))
    rot = Vector((0, -1, 0)).rotation_difference(n).to_matrix().to_4x4()
    from mathutils import Matrix
    obj.data.transform(rot @ Matrix.Rotation(math.radians(tilt), 4, "Y"))
    obj.data.transform(Matrix.Translation(pos))
    return obj


def arc(name, slot, x, z, width, bend, thick, lift, tilt=0.0, steps=8):
    """A thin curved stroke on the face (a brow, the smile): a tube bent along the surface."""
    objs = []
    pts = []
    for i in range(steps + 1):
        t = i / steps - 0.5
        dx = t * width
        a = math.radians(tilt)
        px = x + dx * math.cos(a)
        pz = z + dx * math.sin(a) + bend * (1 - 4 * t * t)
        pts.append(on_head(px, pz, lift)[0])
    bm = bmesh.new()
    ring = 6
    rings = []
    for i, pnt in enumerate(pts):
        fwd = (pts[min(i + 1, steps)] - pts[max(i - 1, 0)]).normalized()
        _, n = on_head(pnt.x, pnt.z)
        side = fwd.cross(n).normalized()
        taper = 0.55 + 0.45 * math.sin(math.pi * i / steps)
        rings.append([bm.verts.new(pnt + thick * taper * (math.cos(2 * math.pi * k / ring) * side * 0.5 +
                                                         math.sin(2 * math.pi * k / ring) * n * 0.5))
                      for k in range(ring)])
    for lo, hi in zip(rings, rings[1:]):
        for k in range(ring):
            bm.faces.new((lo[k], lo[(k + 1) % ring], hi[(k + 1) % ring], hi[k]))
    bm.faces.new(list(reversed(rings[0])))
    bm.faces.new(rings[-1])
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    obj = link(bpy.data.objects.new(name, me))
    set_slot(obj, slot)
    shade_smooth(obj)
    return obj


def face():
    parts = []
    for s in (1, -1):
        side = "L" if s > 0 else "R"
        parts.append(decal(f"Eye{side}", "eye", 0.088 * s, 1.622, (0.05, 0.064), 0.0, squash=0.4, segments=14))
        parts.append(decal(f"Shine{side}", "eyeShine", 0.074 * s, 1.645, (0.016, 0.018), 0.022, squash=0.5, segments=8))
        parts.append(decal(f"Blush{side}", "blush", 0.145 * s, 1.565, (0.05, 0.026), 0.0, squash=0.3, segments=10))
        parts.append(arc(f"Brow{side}", "brow", 0.09 * s, 1.702, 0.075, 0.008, 0.014, 0.004, tilt=-8 * s))
    parts.append(arc("Mouth", "mouth", 0.0, 1.518, 0.07, -0.014, 0.013, 0.003))
    return parts


def body():
    """The body and head with face, one mesh, skinned: the head and face move with the head."""
    b = _skin_body()
    _region_slots(b)
    fit.field_weights(b, [n for n in rig.NAMES if n != "Head"])
    h = head()
    parts = [h] + face()
    for p_ in parts:
        fit.rigid(p_, "Head")
    doll = join([b] + parts, "Doll")
    order_slots(doll, "skin")
    return doll


# ---- hair ------------------------------------------------------------------------------------

def dome(name, slot, lift, edge_z, seg=26, rings=9):
    """A shell over the skull: the head's ellipsoid grown by `lift`, open below an edge whose
    height edge_z(phi) is given round the head (phi 0 in front, pi at the back). The hair and the
    cap are made from it."""
    c, r = rig.HEAD_CENTER, rig.HEAD_RADII
    rad = Vector((r.x + lift, r.y + lift, r.z + lift))
    bm = bmesh.new()
    top = bm.verts.new((c.x, c.y, c.z + rad.z))
    grid = []
    for i in range(seg):
        phi = -math.pi + 2 * math.pi * i / seg
        tmax = math.acos(max(-0.99, min(0.99, (edge_z(phi) - c.z) / rad.z)))
        grid.append([bm.verts.new((c.x + rad.x * math.sin(t) * math.sin(phi), c.y - rad.y * math.sin(t) * math.cos(phi),
                                   c.z + rad.z * math.cos(t)))
                     for t in (tmax * k / rings for k in range(1, rings + 1))])
    for i in range(seg):
        a, b = grid[i], grid[(i + 1) % seg]
        bm.faces.new((top, b[0], a[0]))
        for k in range(rings - 1):
            bm.faces.new((a[k], b[k], b[k + 1], a[k + 1]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    from common import from_bmesh
    return from_bmesh(name, bm, slot)


def _hair_shell(name, back, side, fringe=1.745, lift=0.022, bangs=0.035):
    """The hair over the skull, open round the face. Its edge is given as heights: `fringe` in
    front (scalloped by `bangs`), `side` over the ears, `back` at the nape; the edge runs
    smoothly between them."""
    def edge(phi):
        a = abs(phi)
        if a < 1.0:
            z = fringe - bangs * abs(math.sin(a * 4.2)) * (1 - a)
            k = a ** 2
            return z * (1 - k) + side * k
        k = (1 - math.cos((a - 1.0) / (math.pi - 1.0) * math.pi)) / 2
        return side * (1 - k) + back * k

    obj = dome(name, "hair", lift, edge)
    fit.solidify(obj, 0.02, -1.0)
    shade_smooth(obj)
    return obj


def hair_bun():
    """Short hair swept up into a round bun high at the back."""
    shell = _hair_shell("HairBun", 1.53, 1.57)
    bun = primitive("sphere", "Bun", "hair", (0, 0.177, 1.952), (0.1, 0.095, 0.095), segments=16, ring_count=10)
    band = primitive("torus", "BunBand", "hair", (0, 0.141, 1.895), (1, 1, 1), rotation=(-58, 0, 0),
                     major_radius=0.065, minor_radius=0.014, major_segments=16, minor_segments=6)
    return _rigid_hair([shell, bun, band], "HairBun")


def hair_ponytail():
    """A high ponytail that bounces behind the head, clear of the neck and collar."""
    shell = _hair_shell("HairPonytail", 1.56, 1.58, bangs=0.02)
    tail = lathe("Tail", [(0.01, -0.30), (0.045, -0.24), (0.062, -0.14), (0.055, -0.05), (0.038, 0.0)],
                 "hair", segments=12, cap_top=True)
    from mathutils import Matrix
    tail.data.transform(Matrix.Rotation(math.radians(38), 4, "X"))
    tail.data.transform(Matrix.Translation((0, 0.262, 1.76)))
    tie = primitive("torus", "Tie", "hair", (0, 0.258, 1.757), (1, 1, 1), rotation=(38, 0, 0),
                    major_radius=0.036, minor_radius=0.012, major_segments=12, minor_segments=6)
    return _rigid_hair([shell, tail, tie], "HairPonytail")


def hair_bob():
    """A chin-length bob with a full fringe."""
    shell = _hair_shell("HairBob", 1.49, 1.47, fringe=1.725, lift=0.03, bangs=0.012)
    return _rigid_hair([shell], "HairBob")


def _rigid_hair(parts, name):
    for p_ in parts:
        fit.rigid(p_, "Head")
    return join(parts, name)


HAIRS = {"HairBun": hair_bun, "HairPonytail": hair_ponytail, "HairBob": hair_bob}
