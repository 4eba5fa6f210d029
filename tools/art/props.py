"""The track's props, one function each, sized as the levels place them today (metres, standing
on z 0, facing the runner: she comes from -y in Blender, +z in the game). Not skinned. Slot 0 is
the part the game may recolour (the colour gate's beam and swatch, a flower's petals)."""

import math
import random

import bmesh
from mathutils import Matrix, Vector

from common import bevel_box, from_bmesh, join, lathe, order_slots, primitive, shade_smooth
from garments import band


def yarn_ball():
    """A ball of yarn, 1.3 across: strands wound round it in bands, a loose end trailing."""
    rng = random.Random(7)
    r = 0.6
    core = primitive("sphere", "Core", "yarn", (0, 0, 0.65), (r, r, r), segments=20, ring_count=12)
    strands = []
    for i in range(11):
        axis = Vector((rng.uniform(-1, 1), rng.uniform(-1, 1), rng.uniform(-1, 1))).normalized()
        rot = Vector((0, 0, 1)).rotation_difference(axis).to_matrix()
        for k in range(1):
            lift = r + 0.012 + 0.006 * k
            tilt = math.radians(rng.uniform(-8, 8))
            pts = [rot @ (Matrix.Rotation(tilt, 3, "X") @ Vector((lift * math.cos(a), lift * math.sin(a), 0)))
                   + Vector((0, 0, 0.65)) for a in [2 * math.pi * j / 22 for j in range(22)]]
            strands.append(band("Strand", "yarnDark" if i % 3 == 0 else "yarn", pts, 0.026, 4))
    end = [Vector((0.35, 0.45, 0.32)), Vector((0.55, 0.62, 0.08)), Vector((0.75, 0.75, 0.03)),
           Vector((1.0, 0.7, 0.03))]
    strands.append(band("End", "yarn", end, 0.022, 4, closed=False))
    obj = join([core] + strands, "YarnBall")
    order_slots(obj, "yarn")
    return [obj]


def hurdle():
    """A striped hurdle, 1.7 wide with its bar at 0.75."""
    bar = bevel_box("Bar", "hurdle", (1.7, 0.3, 0.34), (0, 0, 0.75), radius=0.3, segments=2)
    stripes = [bevel_box("Stripe", "stripe", (0.24, 0.31, 0.35), (x, 0, 0.75), radius=0.3, segments=2)
               for x in (-0.5, 0.0, 0.5)]
    legs = []
    for x in (-0.7, 0.7):
        legs.append(bevel_box("Leg", "hurdle", (0.14, 0.14, 0.62), (x, 0, 0.31), radius=0.3))
        legs.append(bevel_box("Foot", "stripe", (0.18, 0.5, 0.08), (x, 0, 0.04), radius=0.4))
    obj = join([bar] + stripes + legs, "Hurdle")
    order_slots(obj, "hurdle")
    return [obj]


def _frame(width, height, beam_slot):
    posts = [primitive("cylinder", "Post", "post", (s * width / 2, 0, height / 2), (0.08, 0.08, height / 2),
                       vertices=12) for s in (1, -1)]
    caps = [primitive("sphere", "Knob", "post", (s * width / 2, 0, height + 0.02), (0.12, 0.12, 0.12),
                      segments=12, ring_count=6) for s in (1, -1)]
    beam = bevel_box("Beam", beam_slot, (width + 0.1, 0.22, 0.24), (0, 0, height), radius=0.4, segments=2)
    return posts + caps + [beam]


def _badge(slot, center, radius=0.36):
    """The round sign on top of a gate that carries its kind's picture."""
    disc = primitive("cylinder", "Badge", "post", center, (radius, radius, 0.06), rotation=(90, 0, 0), vertices=24)
    rim = primitive("torus", "Rim", slot, center, (1, 1, 1), rotation=(90, 0, 0), major_radius=radius,
                    minor_radius=0.04, major_segments=24, minor_segments=6)
    return [disc, rim]


def _on_badge(obj, center, depth=0.07):
    obj.data.transform(Matrix.Translation(Vector(center) + Vector((0, depth, 0))))
    return obj


def gate_color():
    """A colour gate, 2.3 wide: its beam, rim and paint drop take the gate's colour (slot 0)."""
    c = (0, 0, 2.75)
    drop = lathe("Drop", [(0.0, -0.2), (0.12, -0.16), (0.17, -0.06), (0.12, 0.06), (0.0, 0.22)], "color",
                 segments=16)
    drop.data.transform(Matrix.Rotation(math.radians(90), 4, "X"))
    drop.data.transform(Matrix.Scale(0.3, 4, Vector((0, 1, 0))))
    parts = _frame(2.3, 2.4, "color") + _badge("color", c) + [_on_badge(drop, c)]
    obj = join(parts, "GateColor")
    order_slots(obj, "color")
    return [obj]


def gate_iron():
    """The iron gate, 4.6 wide, a little iron on its sign."""
    c = (0, 0, 3.05)
    plate = bevel_box("Plate", "iron", (0.46, 0.08, 0.12), (0, 0.1, -0.1), radius=0.45, segments=3)
    for v in plate.data.vertices:  # the pointed nose of an iron
        if v.co.x > 0:
            v.co.z += (v.co.x / 0.23) * 0.06 * (1 if v.co.z > -0.1 else -0.2)
    handle = band("Handle", "post", [Vector((-0.12, 0.1, -0.02)), Vector((-0.08, 0.1, 0.12)),
                                     Vector((0.12, 0.1, 0.12)), Vector((0.16, 0.1, 0.02))], 0.03, 6,
                  closed=False)
    icon = join([plate, handle], "Iron")
    parts = _frame(4.6, 2.6, "iron") + _badge("iron", c, 0.4) + [_on_badge(icon, c, 0.0)]
    obj = join(parts, "GateIron")
    order_slots(obj, "iron")
    return [obj]


def _star(outer, inner, depth, slot, points=5):
    bm = bmesh.new()
    ring = []
    for i in range(points * 2):
        a = math.pi / 2 + i * math.pi / points
        rr = outer if i % 2 == 0 else inner
        ring.append(bm.verts.new((rr * math.cos(a), 0, rr * math.sin(a))))
    f, b = bm.verts.new((0, -depth, 0)), bm.verts.new((0, depth, 0))
    for i in range(len(ring)):
        j = (i + 1) % len(ring)
        bm.faces.new((f, ring[i], ring[j]))
        bm.faces.new((b, ring[j], ring[i]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    return from_bmesh("Star", bm, slot)


def gate_sparkle():
    """The sparkle gate, 4.6 wide, stars on its sign."""
    c = (0, 0, 3.05)
    stars = [_on_badge(_star(0.22, 0.09, 0.06, "sparkle"), c)]
    for dx, dz, s in ((0.2, 0.18, 0.4), (-0.22, -0.16, 0.35)):
        st = _star(0.22 * s, 0.09 * s, 0.05, "sparkle")
        stars.append(_on_badge(st, (c[0] + dx, c[1], c[2] + dz)))
    parts = _frame(4.6, 2.6, "sparkle") + _badge("sparkle", c, 0.4) + stars
    obj = join(parts, "GateSparkle")
    order_slots(obj, "sparkle")
    return [obj]


def gate_tailor():
    """The tailor gate, 4.6 wide, open scissors on its sign."""
    c = (0, 0, 3.05)
    blades = []
    for s in (1, -1):
        blade = bevel_box("Blade", "tailor", (0.5, 0.04, 0.06), (0.12, 0, 0), radius=0.4)
        blade.data.transform(Matrix.Rotation(math.radians(28 * s), 4, "Y"))
        blades.append(_on_badge(blade, (c[0] - 0.05, c[1], c[2])))
        ring = primitive("torus", "Ring", "tailor", (0, 0, 0), (1, 1, 1), rotation=(90, 0, 0), major_radius=0.07,
                         minor_radius=0.022, major_segments=14, minor_segments=5)
        blades.append(_on_badge(ring, (c[0] - 0.2, c[1], c[2] + 0.12 * s)))
    parts = _frame(4.6, 2.6, "tailor") + _badge("tailor", c, 0.4) + blades
    obj = join(parts, "GateTailor")
    order_slots(obj, "tailor")
    return [obj]


def coin():
    """A fat gold coin with a star struck on both faces, 0.5 across, standing up (a row of them
    in view at once: 16 sides round its rim)."""
    disc = lathe("Coin", [(0.0, -0.04), (0.22, -0.04), (0.25, -0.02), (0.25, 0.02), (0.22, 0.04), (0.0, 0.04)],
                 "coin", segments=16, cap_bottom=False)
    disc.data.transform(Matrix.Rotation(math.radians(90), 4, "X"))
    star = _star(0.16, 0.07, 0.065, "white")
    obj = join([disc, star], "Coin")
    order_slots(obj, "coin")
    return [obj]


def pin():
    """A sewing pin, 0.5 long, its round head up."""
    shaft = lathe("Shaft", [(0.0, -0.25), (0.02, -0.2), (0.022, 0.18), (0.0, 0.2)], "pin", segments=8)
    head = primitive("sphere", "Head", "pinHead", (0, 0, 0.22), (0.07, 0.07, 0.07), segments=14, ring_count=8)
    obj = join([shaft, head], "Pin")
    order_slots(obj, "pin")
    return [obj]


def finish_arch():
    """The finish gate, 5 wide and 3.2 high: a rounded arch with a banner and balloons."""
    pts = []
    for i in range(25):
        a = math.pi * i / 24
        pts.append(Vector((2.5 * math.cos(a), 0, 2.2 + 1.0 * math.sin(a))))
    legs = [band("Leg", "runway", [Vector((s * 2.5, 0, 0)), Vector((s * 2.5, 0, 2.2))], 0.14, 10, closed=False)
            for s in (1, -1)]
    arch = band("Arch", "runway", pts, 0.14, 10, closed=False)
    banner = bevel_box("Banner", "runwayEdge", (3.2, 0.1, 0.6), (0, 0.12, 3.0), radius=0.4)
    balloons = []
    colours = ["flowerPink", "flowerYellow", "flowerLilac"]
    for s in (1, -1):
        for i, col in enumerate(colours):
            x, z = s * (2.5 + 0.12 * i), 3.3 + 0.45 * i
            balloons.append(primitive("sphere", "Balloon", col, (x, 0.1 * i, z), (0.27, 0.27, 0.33),
                                      segments=14, ring_count=8))
            balloons.append(primitive("cone", "Knot", col, (x, 0.1 * i, z - 0.35), (0.05, 0.05, 0.05), vertices=6))
    obj = join(legs + [arch, banner] + balloons, "FinishArch")
    order_slots(obj, "runway")
    return [obj]


def stage():
    """The finish stage with its runway carpet, 4.6 wide and 10 long (the levels' runway of 8 and
    a metre each end), edge lights and a backdrop 6.4 high with a gold arch; it starts 1 behind
    its origin and runs forward (-y here, +z in the game), the way the runner runs."""
    length = 10.0
    deck = bevel_box("Deck", "stage", (4.6, length, 0.3), (0, length / 2 - 1, 0.15), radius=0.15)
    carpet = bevel_box("Carpet", "runway", (1.8, length - 0.4, 0.03), (0, length / 2 - 1, 0.31), radius=0.2)
    edges = [bevel_box("Edge", "runwayEdge", (0.1, length - 0.4, 0.035), (s * 0.95, length / 2 - 1, 0.31),
                       radius=0.3) for s in (1, -1)]
    lights = [primitive("sphere", "Light", "light", (s * 2.0, 1 + i * 2.2, 0.45), (0.12, 0.12, 0.12),
                        segments=10, ring_count=6) for i in range(int(length * 0.4)) for s in (1, -1)]
    back = bevel_box("Backdrop", "runwayEdge", (8, 0.3, 6.4), (0, length - 0.8, 3.2), radius=0.1)
    # The gold arch stands on the deck over the runway's far end, legs and all, with bulbs along
    # it: a ring hanging on the backdrop (and its shadow beside it) does not read as an arch.
    r, spring, y = 2.0, 3.1, length - 1.25
    curve = [Vector((r * math.cos(a), y, spring + r * math.sin(a))) for a in [math.pi * i / 20 for i in range(21)]]
    arch_pts = [Vector((r, y, 0.3)), Vector((r, y, spring * 0.5))] + curve + [Vector((-r, y, spring * 0.5)),
                                                                                Vector((-r, y, 0.3))]
    arch = band("Arch", "gold", arch_pts, 0.15, 8, closed=False)
    feet = [lathe("Foot", [(0.26, 0.3), (0.26, 0.42), (0.17, 0.5)], "gold", segments=12, cap_top=True,
                  center=(s * r, y)) for s in (1, -1)]
    bulbs = [primitive("ico", "Bulb", "light", curve[i] + Vector((0, -0.16, 0)), (0.09, 0.09, 0.09), subdivisions=1)
             for i in range(1, 20, 2)]
    bulbs += [primitive("ico", "Bulb", "light", Vector((s * r, y - 0.16, z)), (0.09, 0.09, 0.09), subdivisions=1)
              for s in (1, -1) for z in (1.0, 2.05)]
    arch = join([arch] + feet + bulbs, "Arch")
    obj = join([deck, carpet] + edges + lights + [back, arch], "Stage")
    obj.data.transform(Matrix.Scale(-1, 4, Vector((0, 1, 0))))  # built along +y, turned to face forward
    obj.data.flip_normals()
    order_slots(obj, "stage")
    return [obj]


def _drop_hidden_faces(parts, solids, inside=0.9):
    """Deletes the faces of each part that lie wholly inside another part's solid: `solids[i]` is
    part i's ellipsoid (centre, radii), or None for a part nothing can hide in. A face counts as
    hidden when its corners are within `inside` of the ellipsoid's radii, so a corner between the
    other part's facets and its true surface is never taken for hidden."""
    for i, obj in enumerate(parts):
        bm = bmesh.new()
        bm.from_mesh(obj.data)

        def hidden(v):
            for j, solid in enumerate(solids):
                if j == i or solid is None:
                    continue
                c, r = solid
                if sum(((v.co[k] - c[k]) / (r[k] * inside)) ** 2 for k in range(3)) < 1:
                    return True
            return False
        gone = [f for f in bm.faces if all(hidden(v) for v in f.verts)]
        bmesh.ops.delete(bm, geom=gone, context="FACES")
        bm.to_mesh(obj.data)
        bm.free()


def tree():
    """A round toon tree, about 2.7 high: a tapering trunk and a crown of soft lumps. Dozens stand
    in view at once, so the faces that lie inside another lump (or the trunk's top inside the
    crown) are left out: nobody sees them, and they would be drawn under the ones in front."""
    trunk = lathe("Trunk", [(0.16, 0.0), (0.12, 0.3), (0.09, 1.2), (0.07, 1.6)], "trunk", segments=8)
    crown = ((0, 0, 2.0), (0.75, 0.75, 0.68))
    lumps = [primitive("ico", "Crown", "tree", crown[0], crown[1], subdivisions=2)]
    solids = [None, crown]
    for i, (x, y, z, s) in enumerate(((0.45, -0.2, 1.8, 0.45), (-0.42, -0.15, 1.85, 0.42), (0.05, -0.4, 2.3, 0.4),
                                      (0.0, 0.35, 1.9, 0.45))):
        lumps.append(primitive("ico", "Lump", "treeLight" if i % 2 == 0 else "tree", (x, y, z), (s, s, s * 0.9),
                               subdivisions=2))
        solids.append(((x, y, z), (s, s, s * 0.9)))
    _drop_hidden_faces([trunk] + lumps, solids)
    obj = join([trunk] + lumps, "Tree")
    shade_smooth(obj)
    order_slots(obj, "tree")
    return [obj]


def flower():
    """A flower, 0.4 high: five round petals (slot 0, white: the bloom's colour is the level's)
    round a yellow heart. Dozens line the track, each a few pixels across, so every part is a
    coarse ball."""
    stem = lathe("Stem", [(0.018, 0.0), (0.015, 0.3)], "tree", segments=5)
    leaf = primitive("sphere", "Leaf", "tree", (0.06, 0, 0.12), (0.06, 0.02, 0.025), rotation=(0, -30, 0),
                     segments=6, ring_count=3)
    petals = []
    for i in range(5):
        a = 2 * math.pi * i / 5
        petals.append(primitive("sphere", "Petal", "petal", (0.07 * math.cos(a), 0.07 * math.sin(a), 0.33),
                                (0.06, 0.06, 0.022), segments=7, ring_count=3))
    heart = primitive("sphere", "Heart", "flowerYellow", (0, 0, 0.345), (0.04, 0.04, 0.03), segments=7, ring_count=4)
    obj = join([stem, leaf] + petals + [heart], "Flower")
    order_slots(obj, "petal")
    return [obj]


def pickup_ring():
    """The soft glowing ring a garment floats over on the track, 1 across."""
    ring = primitive("torus", "Ring", "glow", (0, 0, 0.03), (1, 1, 0.35), major_radius=0.45, minor_radius=0.06,
                     major_segments=32, minor_segments=6)
    disc = primitive("cylinder", "Disc", "white", (0, 0, 0.012), (0.44, 0.44, 0.012), vertices=32)
    obj = join([ring, disc], "PickupRing")
    order_slots(obj, "glow")
    return [obj]


PROPS = {"YarnBall": yarn_ball, "Hurdle": hurdle, "GateColor": gate_color, "GateIron": gate_iron,
         "GateSparkle": gate_sparkle, "GateTailor": gate_tailor, "Coin": coin, "Pin": pin,
         "FinishArch": finish_arch, "Stage": stage, "Tree": tree, "Flower": flower, "PickupRing": pickup_ring}
