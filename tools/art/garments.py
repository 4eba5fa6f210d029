"""Every garment of both categories, one function each, fitted to the doll and skinned to its
skeleton. Slot 0 of every garment is "cloth": the material the game colours, irons and sparkles
(the collected colour lands there). Further slots carry fixed accents.

To change a garment: edit its function (the shape, the offset from the body, where it is cut),
run `make art` and look at docs/wardrobe.png."""

import math

import bmesh
import bpy
from mathutils import Matrix, Vector

import fit
import rig
from common import (apply_all, bevel_box, from_bmesh, join, lathe, link, material, order_slots,
                    primitive, set_slot, shade_smooth)

J = {n: (h, t) for n, h, t, _ in rig.JOINTS}
ARM_DIR = {s: (J[f"Hand{s}"][1] - J[f"UpperArm{s}"][0]).normalized() for s in "LR"}

# How far each layer sits out from the skin, innermost first, so worn pieces never cross.
LAYER = {"shorts": 0.014, "gownTop": 0.01, "skirt": 0.016, "hoodie": 0.026, "bodice": 0.026,
         "jacket": 0.034, "sash": 0.044, "jewel": 0.048, "backpack": 0.05}


def arm_t(p):
    """How far along her arm a point lies, from the shoulder joint (0) to the finger tips (0.57);
    negative for points on the torso."""
    s = "L" if p.x > 0 else "R"
    base = J[f"UpperArm{s}"][0]
    return (p - base).dot(ARM_DIR[s])


def on_arm(j):
    """Whether a body vertex held by joint j belongs to an arm (the shoulder counts as torso)."""
    return j.startswith(("UpperArm", "LowerArm", "Hand"))


def fitted(body, name, keep, offset, thickness=0.01, relax=6, smooth_repeat=0, subdivide=0, hems=None):
    """A fitted garment cut from the body by `keep` and pushed out to `offset`. The cut keeps the
    body's own faces, so the cloth runs parallel to the skin and no corner of the body pokes
    through; `subdivide` adds rows for a small piece, `smooth_repeat` softens a loose one.
    `hems`: (which loop, by its centre; slot; radius) piping laid along the open edges."""
    obj = fit.extract(body, name, keep)
    if subdivide:
        m = obj.modifiers.new("rows", "SUBSURF")
        m.subdivision_type = "SIMPLE"
        m.levels = subdivide
        apply_all(obj)
    fit.relax_edge(obj, relax)
    fit.shrinkwrap(obj, body, offset)
    if smooth_repeat:
        fit.smooth(obj, 0.4, smooth_repeat)
        fit.shrinkwrap(obj, body, offset)
    bands = []
    for select, slot, radius in hems or []:
        for i, pts in enumerate(boundary_loops(obj)):
            centre = sum(pts, Vector()) / len(pts)
            if select(centre):
                bands.append(band(f"{name}Hem{i}", slot, pts, radius, 6))
    fit.shell(obj, thickness)
    set_slot(obj, "cloth")
    if bands:
        obj = join([obj] + bands, name)
        order_slots(obj, "cloth")
    fit.transfer_weights(obj, body)
    shade_smooth(obj)
    return obj


def boundary_loops(obj):
    """The open edges of a mesh as closed loops of points, each in order along its edge."""
    bm = bmesh.new()
    bm.from_mesh(obj.data)
    edges = [e for e in bm.edges if e.is_boundary]
    nxt = {}
    for e in edges:
        a, b = e.verts
        nxt.setdefault(a.index, []).append(b.index)
        nxt.setdefault(b.index, []).append(a.index)
    co = {v.index: obj.matrix_world @ v.co.copy() for v in bm.verts}
    bm.free()
    seen, loops = set(), []
    for start in nxt:
        if start in seen:
            continue
        loop_, prev, cur = [start], None, start
        seen.add(start)
        while True:
            options = [n for n in nxt[cur] if n != prev and n not in seen]
            if not options:
                break
            prev, cur = cur, options[0]
            seen.add(cur)
            loop_.append(cur)
        # Only a walk that comes back to its start is a hem; a walk through a vertex where two
        # edges meet would close with a long jump across the cloth.
        if len(loop_) > 3 and start in nxt[loop_[-1]]:
            loops.append([co[i] for i in loop_])
    return loops


def band(name, slot, points, radius, sides=6, closed=True):
    """A round tube through points (a chain, a strap, a hem trim)."""
    bm = bmesh.new()
    n = len(points)
    rings = []
    for i, p in enumerate(points):
        a = points[(i - 1) % n] if closed or i > 0 else points[0]
        b = points[(i + 1) % n] if closed or i < n - 1 else points[-1]
        fwd = (b - a).normalized()
        side = fwd.cross(Vector((0, 0, 1)))
        if side.length < 1e-3:
            side = fwd.cross(Vector((0, 1, 0)))
        side.normalize()
        up = side.cross(fwd)
        rings.append([bm.verts.new(p + radius * (math.cos(2 * math.pi * k / sides) * side +
                                                 math.sin(2 * math.pi * k / sides) * up))
                      for k in range(sides)])
    pairs = list(zip(rings, rings[1:])) + ([(rings[-1], rings[0])] if closed else [])
    for lo, hi in pairs:
        for k in range(sides):
            bm.faces.new((lo[k], lo[(k + 1) % sides], hi[(k + 1) % sides], hi[k]))
    if not closed:
        bm.faces.new(list(reversed(rings[0])))
        bm.faces.new(rings[-1])
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    obj = from_bmesh(name, bm, slot)
    shade_smooth(obj)
    return obj


def on_body(body, points, offset, radial=False):
    """Points moved onto the body's surface, `offset` out from it: to the nearest point of the
    skin, or with `radial` (for loops round the body) to where a ray from the up axis out through
    the point leaves the body, so a point inside lands on the outside and an arm beside the
    body is never reached."""
    out = []
    for p in points:
        if radial:
            d = Vector((p.x, p.y, 0)).normalized()
            ok, loc, nrm, _ = body.ray_cast(Vector((0, 0, p.z)), d)
            if ok:
                out.append(loc + nrm * offset)
                continue
        ok, loc, nrm, _ = body.closest_point_on_mesh(p)
        out.append(loc + nrm * offset)
    return out


def on_front(body, x, z, offset):
    """The point of the body seen straight from the front at (x, z), `offset` out from it."""
    ok, loc, nrm, _ = body.ray_cast(Vector((x, -1.0, z)), Vector((0, 1, 0)))
    return loc + nrm * offset


def loop(center, rx, ry, count=24, dz=None):
    """Points round an ellipse at height center.z; dz(angle) lowers the front or back."""
    pts = []
    for i in range(count):
        a = 2 * math.pi * i / count
        z = center.z + (dz(a) if dz else 0)
        pts.append(Vector((center.x + rx * math.sin(a), center.y - ry * math.cos(a), z)))
    return pts


def bow(name, slot, center, size, facing=Vector((0, -1, 0)), tails=True):
    """A ribbon bow: two puffed loops, a knot and two short tails, facing out along `facing`."""
    parts = []
    for s in (1, -1):
        parts.append(primitive("sphere", f"{name}Loop", slot, (s * size * 0.55, 0, 0),
                               (size * 0.55, size * 0.22, size * 0.36), rotation=(0, s * 12, 0),
                               segments=12, ring_count=8))
        if tails:
            parts.append(primitive("cube", f"{name}Tail", slot, (s * size * 0.25, 0.0, -size * 0.55),
                                   (size * 0.1, size * 0.05, size * 0.32), rotation=(0, s * 25, 0)))
    parts.append(primitive("sphere", f"{name}Knot", slot, (0, -size * 0.08, 0),
                           (size * 0.2, size * 0.2, size * 0.24), segments=10, ring_count=6))
    obj = join(parts, name)
    rot = Vector((0, -1, 0)).rotation_difference(facing.normalized()).to_matrix().to_4x4()
    obj.data.transform(Matrix.Translation(center) @ rot)
    return obj


# ---- princess --------------------------------------------------------------------------------

def gown(body):
    """A ball gown: a fitted strapless top and a full bell skirt to the shins, a white hem."""
    top = fitted(body, "GownTop", lambda p, j: 0.86 < p.z < 1.235 and not on_arm(j) and j not in
                 ("UpperLegL", "UpperLegR"), LAYER["gownTop"], 0.008)
    skirt = lathe("GownSkirt", [(0.40, 0.33), (0.395, 0.38), (0.37, 0.48), (0.32, 0.60), (0.25, 0.72),
                                (0.18, 0.82), (0.135, 0.89), (0.112, 0.94)], "cloth", segments=28)
    _hug_waist(skirt, body, 0.94, 0.80, LAYER["skirt"])
    fit.shell(skirt, 0.012)
    fit.skirt_weights(skirt, 0.94, 0.33)
    hem = band("GownHem", "trim", loop(Vector((0, 0, 0.335)), 0.402, 0.402, 36), 0.014, 6)
    fit.skirt_weights(hem, 0.94, 0.33)
    g = join([top, skirt, hem], "Gown")
    order_slots(g, "cloth")
    return g


def _hug_waist(obj, body, top_z, free_z, offset):
    """Shrink-wraps a lathe's upper rings onto the waist, fading out to a free flare below."""
    vg = obj.vertex_groups.new(name="hug")
    for v in obj.data.vertices:
        k = max(0.0, min(1.0, (v.co.z - free_z) / (top_z - 0.03 - free_z)))
        vg.add([v.index], k * k * (3 - 2 * k), "REPLACE")
    fit.shrinkwrap(obj, body, offset, group="hug")
    obj.vertex_groups.remove(obj.vertex_groups["hug"])


def skirt(body):
    """A short flared skirt from the waist to above the knee, in soft folds."""
    prof = [(0.27, 0.565), (0.255, 0.62), (0.22, 0.72), (0.17, 0.83), (0.128, 0.91), (0.112, 0.95)]
    sk = lathe("Skirt", prof, "cloth", segments=32)
    for v in sk.data.vertices:  # folds: a gentle wave round the hem, growing downwards
        a = math.atan2(v.co.x, -v.co.y)
        k = max(0.0, (0.9 - v.co.z) / 0.35)
        w = 1 + 0.06 * k * math.sin(8 * a)
        v.co.x *= w
        v.co.y *= w
    _hug_waist(sk, body, 0.95, 0.83, LAYER["skirt"])
    fit.shell(sk, 0.012)
    fit.skirt_weights(sk, 0.95, 0.565)
    set_slot(sk, "cloth")
    return sk


def sash(body):
    """A wide satin sash round the gown's waist, tied in a bow at the back."""
    pts = on_body(body, loop(Vector((0, 0, 0.95)), 0.11, 0.08, 28), LAYER["sash"], radial=True)
    ring = band("SashBand", "cloth", pts, 0.015, 6)
    for v in ring.data.vertices:  # flatten the tube into a ribbon
        v.co.z = 0.95 + (v.co.z - 0.95) * 1.8
    back = on_body(body, [Vector((0, 0.2, 0.975))], LAYER["sash"] + 0.02)[0]
    b = bow("SashBow", "cloth", back, 0.065, Vector((0, 1, 0)))
    s = join([ring, b], "Sash")
    fit.transfer_weights(s, body)
    return s


def bodice(body):
    """A laced strapless bodice over the chest, a white trim along its top."""
    def keep(p, j):
        if on_arm(j) or j in ("UpperLegL", "UpperLegR", "Neck", "Head"):
            return False
        return 0.95 < p.z < 1.24  # from the waist, where the skirt and the sash begin
    b = fitted(body, "Bodice", keep, LAYER["bodice"], 0.01, relax=3,
               hems=[(lambda c: c.z > 1.2, "trim", 0.007)])  # piping along the top edge
    lace = []
    for i in range(4):
        z = 1.0 + i * 0.055
        for s in (1, -1):
            p0 = on_body(body, [Vector((0.025 * s, -0.2, z)), Vector((-0.025 * s, -0.2, z + 0.045))],
                         LAYER["bodice"] + 0.004)
            lace.append(band("Lace", "trim", p0, 0.004, 4, closed=False))
    for l_ in lace:
        fit.transfer_weights(l_, body)
    out = join([b] + lace, "Bodice")
    order_slots(out, "cloth")
    return out


def cape(body):
    """A short cape from the shoulders down the back, flaring clear of the legs, with a clasp."""
    bm = bmesh.new()
    cols, rows = 17, 9
    grid = []
    for r in range(rows):
        t = r / (rows - 1)  # 0 at the collar, 1 at the hem
        z = 1.33 - t * 0.72
        row = []
        for c in range(cols):
            a = math.radians(100 + 24 * t) * (c / (cols - 1) - 0.5)  # across the back, behind the arms
            rx = 0.13 + 0.24 * t ** 1.2
            ry = 0.1 + 0.3 * t ** 1.2
            row.append(bm.verts.new((rx * math.sin(a), ry * math.cos(a) + 0.02 * t, z)))
        grid.append(row)
    for r in range(rows - 1):
        for c in range(cols - 1):
            bm.faces.new((grid[r][c], grid[r][c + 1], grid[r + 1][c + 1], grid[r + 1][c]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    cp = from_bmesh("Cape", bm, "cloth")
    vg = cp.vertex_groups.new(name="hug")
    for v in cp.data.vertices:
        vg.add([v.index], max(0.0, min(1.0, (v.co.z - 1.1) / 0.15)), "REPLACE")
    fit.shrinkwrap(cp, body, LAYER["jacket"] + 0.012, group="hug")
    cp.vertex_groups.remove(cp.vertex_groups["hug"])
    fit.solidify(cp, 0.012, 1.0)
    # The cape hangs from the chest and shoulders; lower down it follows the hips, so it stays
    # clear of a skirt when she leans.
    w = []
    for v in cp.data.vertices:
        t = max(0.0, min(1.0, (1.3 - v.co.z) / 0.7))
        w.append({"Chest": max(0.0, 1 - 1.6 * t), "Spine": 0.6 * min(t, 1 - t) * 2, "Hips": max(0.0, 1.6 * t - 0.6)})
    fit.set_weights(cp, w)
    # The tie runs over the shoulders and dips to a clasp on the chest, below the ribbons and
    # chokers worn round the neck.
    tie_path = on_body(body, loop(Vector((0, 0, 1.3)), 0.09, 0.07, 24, dz=lambda a: -0.05 * max(0.0, math.cos(a)) ** 2),
                       LAYER["jacket"] + 0.008, radial=True)
    tie = band("CapeTie", "cloth", tie_path, 0.009, 5)
    clasp = primitive("sphere", "Clasp", "gold", tie_path[0] + Vector((0, -0.01, 0)), (0.025, 0.012, 0.025),
                      segments=10, ring_count=6)
    fit.rigid(clasp, "Chest")
    fit.transfer_weights(tie, body)
    out = join([cp, tie, clasp], "Cape")
    order_slots(out, "cloth")
    shade_smooth(out)
    return out


def tiara(body):
    """A little crown standing on the hair, a band with five points and a gem in front."""
    c, r = rig.HEAD_CENTER, rig.HEAD_RADII
    lift = 0.036
    parts = []
    pts = []
    n = 19
    tilt = math.radians(32)  # the band leans back over the crown
    for i in range(n):
        a = math.radians(-78 + 156 * i / (n - 1))
        d = Vector((math.sin(a), -math.cos(a), 0.0))
        d = Matrix.Rotation(-tilt, 3, "X") @ d
        p = Vector((d.x * (r.x + lift), d.y * (r.y + lift), d.z * (r.z + lift))) + c + Vector((0, 0, 0.085))
        # settle onto the hair's ellipsoid
        q = p - c
        k = 1 / math.sqrt((q.x / (r.x + lift)) ** 2 + (q.y / (r.y + lift)) ** 2 + (q.z / (r.z + lift)) ** 2)
        pts.append(c + q * k)
    parts.append(band("TiaraBand", "cloth", pts, 0.007, 5, closed=False))
    for i, k in enumerate(range(2, n - 2, 3)):
        p = pts[k]
        h = 0.055 if k == n // 2 else 0.035
        out_dir = (p - c).normalized()
        up = (Vector((0, 0, 1)) * 0.7 + out_dir * 0.3).normalized()
        spike = primitive("cone", "Point", "cloth", (0, 0, 0), (0.013, 0.006, h / 2), vertices=6)
        rot = Vector((0, 0, 1)).rotation_difference(up).to_matrix().to_4x4()
        spike.data.transform(Matrix.Translation(p + up * h * 0.45) @ rot)
        parts.append(spike)
        ball = primitive("sphere", "Ball", "gem", p + up * h * 0.95, (0.008, 0.008, 0.008), segments=8,
                         ring_count=5)
        parts.append(ball)
    front = pts[n // 2]
    parts.append(primitive("sphere", "Gem", "gem", front + (front - c).normalized() * 0.006,
                           (0.018, 0.01, 0.022), segments=10, ring_count=6))
    t = join(parts, "Tiara")
    fit.rigid(t, "Head")
    order_slots(t, "cloth")
    return t


def necklace(body):
    """A fine choker round the neck (the first of the necklaces, worn together)."""
    pts = on_body(body, loop(Vector((0, 0, 1.345)), 0.05, 0.05, 20), 0.008, radial=True)
    n = band("Necklace", "cloth", pts, 0.0065, 5)
    fit.rigid(n, "Neck")
    return n


def necklace_heart(body):
    """A longer chain lying on the chest with a heart pendant."""
    pts = on_body(body, neck_loop(1.22, 44), LAYER["jewel"] + 0.006, radial=True)
    chain = band("HeartChain", "cloth", pts, 0.004, 4)
    tip = pts[0]
    lobes = [primitive("sphere", "Lobe", "cloth", (s * 0.011, 0, 0.006), (0.014, 0.008, 0.014),
                       segments=10, ring_count=6) for s in (1, -1)]
    point = primitive("cone", "Point", "cloth", (0, 0, -0.008), (0.022, 0.008, 0.012), rotation=(180, 0, 0),
                      vertices=10)
    heart = join(lobes + [point], "Heart")
    heart.data.transform(Matrix.Translation(tip + Vector((0, -0.006, -0.02))))
    out = join([chain, heart], "NecklaceHeart")
    fit.transfer_weights(out, body)
    return out


def necklace_bow(body):
    """A ribbon round the base of the neck, below the choker, tied in a small bow in front: the
    necklaces open one after another in any order, so each one holds on by itself."""
    pts = on_body(body, loop(Vector((0, 0, 1.315)), 0.05, 0.05, 20), 0.007, radial=True)
    ribbon = band("Ribbon", "cloth", pts, 0.0045, 5)
    p = on_body(body, [Vector((0, -0.1, 1.312))], 0.016)[0]
    b = bow("Bow", "cloth", p, 0.026, Vector((0, -1, -0.15)), tails=False)
    out = join([ribbon, b], "NecklaceBow")
    fit.transfer_weights(out, body)
    return out


def hair_bow(body):
    """A big bow on the side of the head, above her left ear."""
    c, r = rig.HEAD_CENTER, rig.HEAD_RADII
    d = Vector((0.78, 0.08, 0.62)).normalized()
    p = c + Vector((d.x * (r.x + 0.04), d.y * (r.y + 0.04), d.z * (r.z + 0.04)))
    b = bow("HairBow", "cloth", p, 0.1, Vector((0.7, -0.2, 0.45)), tails=False)
    fit.rigid(b, "Head")
    return b


# ---- street ----------------------------------------------------------------------------------

def top(bottom, neck, cuff, open_front=False):
    """Which body faces a top with sleeves covers: the torso from `bottom` to `neck`, the arms
    to `cuff` along them (0.47 is the wrist), open down the front if asked."""
    def keep(p, j):
        if j in ("Neck", "Head", "HandL", "HandR"):
            return False
        if on_arm(j):
            return arm_t(p) < cuff
        if open_front and p.y < -0.02 and abs(p.x) < 0.04 and p.z < neck - 0.01:
            return False
        return bottom < p.z < neck and not j.startswith(("UpperLeg", "LowerLeg"))
    return keep


def hoodie(body):
    """A roomy hoodie to the hips with long sleeves and a pocket in front."""
    keep = top(0.76, 1.305, 0.46)
    h = fitted(body, "Hoodie", keep, LAYER["hoodie"], 0.012, relax=6,
               hems=[(lambda c: abs(c.x) > 0.2 or c.z < 0.9, "cloth", 0.011)])
    pocket = _patch(body, "Pocket", "cloth", -0.075, 0.075, 0.8, 0.92, LAYER["hoodie"] + 0.006)
    strings = [band("String", "trim", on_body(body, [Vector((s * 0.035, -0.1, 1.29)), Vector((s * 0.04, -0.12, 1.2)),
                                                    Vector((s * 0.04, -0.12, 1.14))], LAYER["hoodie"] + 0.008),
                    0.005, 4, closed=False) for s in (1, -1)]
    extra = [pocket] + strings
    for e in extra:
        fit.transfer_weights(e, body)
    out = join([h] + extra, "Hoodie")
    order_slots(out, "cloth")
    return out


def _patch(body, name, slot, x0, x1, z0, z1, offset, steps=5):
    """A flat piece of cloth laid on the front of the body (a pocket)."""
    bm = bmesh.new()
    grid = []
    for i in range(steps + 1):
        row = []
        for k in range(steps + 1):
            x = x0 + (x1 - x0) * k / steps
            z = z0 + (z1 - z0) * i / steps
            p = on_front(body, x, z, offset)
            row.append(bm.verts.new(p))
        grid.append(row)
    for i in range(steps):
        for k in range(steps):
            bm.faces.new((grid[i][k], grid[i][k + 1], grid[i + 1][k + 1], grid[i + 1][k]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    obj = from_bmesh(name, bm, slot)
    fit.solidify(obj, 0.008, 1.0)
    shade_smooth(obj)
    return obj


def jacket(body):
    """A short jacket, open in front over the vest, sleeves to the wrist, a white zip edge."""
    keep = top(0.78, 1.30, 0.45, open_front=True)
    jk = fitted(body, "Jacket", keep, LAYER["jacket"], 0.014, relax=5,
                hems=[(lambda c: abs(c.x) > 0.2, "trim", 0.01)])
    collar = band("Collar", "cloth", on_body(body, loop(Vector((0, 0, 1.34)), 0.065, 0.06, 22),
                                             LAYER["jacket"] - 0.006, radial=True), 0.012, 6)
    edges = []
    for s in (1, -1):
        pts = on_body(body, [Vector((s * 0.043, -0.2, z)) for z in (0.75, 0.85, 0.95, 1.05, 1.15, 1.25)],
                      LAYER["jacket"] + 0.004)
        edges.append(band("Zip", "trim", pts, 0.006, 5, closed=False))
    for e in [collar] + edges:
        fit.transfer_weights(e, body)
    out = join([jk, collar] + edges, "Jacket")
    order_slots(out, "cloth")
    return out


def hood(body):
    """The hoodie's hood, down: a soft roll lying on the shoulders behind the neck."""
    pts = []
    for i in range(15):
        a = math.radians(-80 + 160 * i / 14)
        pts.append(Vector((0.075 * math.sin(a), 0.07 * math.cos(a) + 0.035, 1.34 - 0.015 * math.cos(a))))
    pts = on_body(body, pts, LAYER["hoodie"] + 0.03)
    roll = band("Hood", "cloth", pts, 0.03, 8, closed=False)
    for v in roll.data.vertices:  # thicker at the back, like a hood folded down
        if v.co.y > 0.05:
            v.co.y += (v.co.y - 0.05) * 0.6
    fit.transfer_weights(roll, body)
    shade_smooth(roll)
    return roll


def shorts(body):
    """Denim-cut shorts from the waist to mid-thigh, with turned-up cuffs."""
    def keep(p, j):
        return 0.6 < p.z < 0.94 and not on_arm(j) and j not in ("Chest",)
    sh = fitted(body, "Shorts", keep, LAYER["shorts"], 0.01, relax=5,
                hems=[(lambda c: c.z < 0.75, "cloth", 0.01)])
    cuffs = []
    belt = band("Belt", "trim", on_body(body, loop(Vector((0, 0, 0.925)), 0.11, 0.08, 26),
                                        LAYER["shorts"] + 0.002, radial=True),
                0.006, 5)
    for e in cuffs + [belt]:
        fit.transfer_weights(e, body)
    out = join([sh] + cuffs + [belt], "Shorts")
    order_slots(out, "cloth")
    return out


def cap(body):
    """A baseball cap over the hair, its edge above the ponytail, a brim shading the eyes."""
    import doll
    c, r = rig.HEAD_CENTER, rig.HEAD_RADII
    lift = 0.045
    rad = r + Vector((lift, lift, lift))
    # The edge runs from the brow in front (1.775) up to 1.82 at the back, above the ponytail.
    dome = doll.dome("CapDome", "cloth", lift, lambda phi: 1.775 + 0.045 * (1 - math.cos(phi)) / 2, seg=28, rings=8)
    fit.solidify(dome, 0.012, -1.0)
    button = primitive("sphere", "Button", "cloth", c + Vector((0, 0, rad.z)), (0.022, 0.022, 0.012),
                       segments=10, ring_count=5)
    brim = primitive("cylinder", "Brim", "cloth", (0, 0, 0), (0.17, 0.15, 0.008), vertices=24)
    bm = bmesh.new()
    bm.from_mesh(brim.data)
    bmesh.ops.delete(bm, geom=[v for v in bm.verts if v.co.y > 0.02], context="VERTS")
    for v in bm.verts:  # curved down at the sides
        v.co.z -= 0.35 * (v.co.x / 0.17) ** 2 * 0.06
    bm.to_mesh(brim.data)
    bm.free()
    brim.data.transform(Matrix.Translation((0, -rad.y * 0.8, 1.785)) @ Matrix.Rotation(math.radians(-6), 4, "X"))
    out = join([dome, button, brim], "Cap")
    fit.rigid(out, "Head")
    order_slots(out, "cloth")
    shade_smooth(out)
    return out


def backpack(body):
    """A little backpack on the back, clear of the hood, its straps over the shoulders."""
    pack = bevel_box("Pack", "cloth", (0.17, 0.11, 0.25), (0, 0.195, 1.06), radius=0.35, segments=3)
    flap = bevel_box("Flap", "trim", (0.175, 0.115, 0.08), (0, 0.198, 1.16), radius=0.35, segments=2)
    pocket = bevel_box("Pocket", "trim", (0.11, 0.04, 0.08), (0, 0.255, 1.0), radius=0.4, segments=2)
    straps = []
    for s in (1, -1):
        path = [Vector((s * 0.075, 0.17, 1.17)), Vector((s * 0.108, 0.06, 1.29)), Vector((s * 0.105, -0.04, 1.285)),
                Vector((s * 0.09, -0.09, 1.2)), Vector((s * 0.095, -0.075, 1.1)), Vector((s * 0.1, 0.02, 1.0)),
                Vector((s * 0.065, 0.14, 0.97))]
        path = path[:1] + on_body(body, path[1:-1], LAYER["jacket"] + 0.026) + path[-1:]
        straps.append(band("Strap", "strap", path, 0.011, 5, closed=False))
    out = join([pack, flap, pocket] + straps, "Backpack")
    w = []
    for v in out.data.vertices:
        w.append({"Chest": 1.0} if v.co.z > 1.02 else {"Chest": 0.6, "Spine": 0.4})
    fit.set_weights(out, w)
    order_slots(out, "cloth")
    return out


def shades(body):
    """Round sunglasses resting on the face: the bridge on the nose, the arms into the hair."""
    c, r = rig.HEAD_CENTER, rig.HEAD_RADII
    import doll
    parts = []
    for s in (1, -1):
        pos, n = doll.on_head(0.088 * s, 1.625, 0.036)
        rim = primitive("torus", "Rim", "cloth", (0, 0, 0), (1, 1, 1), major_radius=0.052, minor_radius=0.008,
                        major_segments=20, minor_segments=5)
        lens = primitive("cylinder", "Lens", "lens", (0, 0, 0), (0.05, 0.05, 0.004), vertices=20)
        for o in (rim, lens):
            o.data.transform(Vector((0, 0, 1)).rotation_difference(n).to_matrix().to_4x4())
            o.data.transform(Matrix.Translation(pos))
        parts += [rim, lens]
        # The arm runs from the rim's outer edge back along the side of the head into the hair.
        a0 = doll.on_head(0.14 * s, 1.64, 0.03)[0]
        a1 = c + Vector((s * (r.x + 0.012), -0.06, -0.01))
        a2 = c + Vector((s * (r.x + 0.008), 0.08, -0.02))
        parts.append(band("Arm", "cloth", [a0, a1, a2], 0.006, 4, closed=False))
    b0, b1 = doll.on_head(0.035, 1.628, 0.03)[0], doll.on_head(-0.035, 1.628, 0.03)[0]
    mid = doll.on_head(0.0, 1.632, 0.018)[0]
    parts.append(band("Bridge", "cloth", [b0, mid, b1], 0.006, 4, closed=False))
    out = join(parts, "Shades")
    fit.rigid(out, "Head")
    order_slots(out, "cloth")
    return out


def neck_loop(z_front, count, spread=0.0):
    """A chain's path: round the base of the neck, then down the chest to `z_front` in front
    only, so its sides stay on the neck and never reach the shoulders or arms."""
    return loop(Vector((0, 0, 1.33)), 0.07 + spread, 0.065 + spread, count,
                dz=lambda a: -(1.33 - z_front) * max(0.0, math.cos(a)) ** 2.5)


def _chain(body, name, z_front, spread, offset, links=40):
    return on_body(body, neck_loop(z_front, links, spread), offset, radial=True)


def chain(body):
    """A chunky chain round the neck (the first of the chains, worn together)."""
    pts = _chain(body, "Chain", 1.27, 0.0, LAYER["jewel"])
    links = band("Chain", "cloth", pts, 0.009, 6)
    for i, v in enumerate(links.data.vertices):  # beads: the tube swells and narrows link by link
        ring = i // 6
        k = 1.0 + 0.15 * math.cos(ring * math.pi)
        centre = pts[ring]
        v.co = centre + (v.co - centre) * k
    fit.transfer_weights(links, body)
    return links


def chain_star(body):
    """A longer chain with a star hanging on the chest."""
    pts = _chain(body, "ChainStar", 1.21, 0.015, LAYER["jewel"] + 0.004)
    ch = band("StarChain", "cloth", pts, 0.004, 4)
    star = _star("Star", "gold", 0.03, 0.013, 0.008)
    star.data.transform(Matrix.Translation(pts[0] + Vector((0, -0.012, -0.028))))
    out = join([ch, star], "ChainStar")
    fit.transfer_weights(out, body)
    order_slots(out, "cloth")
    return out


def chain_coin(body):
    """The longest chain, a big coin on it."""
    pts = _chain(body, "ChainCoin", 1.16, 0.01, LAYER["jewel"] + 0.012)
    ch = band("CoinChain", "cloth", pts, 0.004, 4)
    coin = primitive("cylinder", "Coin", "gold", (0, 0, 0), (0.03, 0.03, 0.006), rotation=(90, 0, 0), vertices=18)
    coin.data.transform(Matrix.Translation(pts[0] + Vector((0, -0.022, -0.033))))
    out = join([ch, coin], "ChainCoin")
    fit.transfer_weights(out, body)
    order_slots(out, "cloth")
    return out


def _star(name, slot, outer, inner, depth, points=5):
    bm = bmesh.new()
    front, back = [], []
    for i in range(points * 2):
        a = math.pi / 2 + i * math.pi / points
        rr = outer if i % 2 == 0 else inner
        front.append(bm.verts.new((rr * math.cos(a), -depth / 2, rr * math.sin(a))))
        back.append(bm.verts.new((rr * math.cos(a), depth / 2, rr * math.sin(a))))
    cf, cb = bm.verts.new((0, -depth, 0)), bm.verts.new((0, depth, 0))
    n = len(front)
    for i in range(n):
        j = (i + 1) % n
        bm.faces.new((cf, front[i], front[j]))
        bm.faces.new((cb, back[j], back[i]))
        bm.faces.new((front[i], back[i], back[j], front[j]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    obj = from_bmesh(name, bm, slot)
    return obj


# name: (function, category); the names are the dress pieces' scene object names.
GARMENTS = {
    "Gown": (gown, "prencess"), "Skirt": (skirt, "prencess"), "Sash": (sash, "prencess"),
    "Bodice": (bodice, "prencess"), "Cape": (cape, "prencess"), "Tiara": (tiara, "prencess"),
    "Necklace": (necklace, "prencess"), "NecklaceHeart": (necklace_heart, "prencess"),
    "NecklaceBow": (necklace_bow, "prencess"), "HairBow": (hair_bow, "prencess"),
    "Hoodie": (hoodie, "streeth"), "Jacket": (jacket, "streeth"), "Hood": (hood, "streeth"),
    "Shorts": (shorts, "streeth"), "Cap": (cap, "streeth"), "Backpack": (backpack, "streeth"),
    "Shades": (shades, "streeth"), "Chain": (chain, "streeth"), "ChainStar": (chain_star, "streeth"),
    "ChainCoin": (chain_coin, "streeth"),
}
