"""The builders the level and scene modules share: the look (colours, palettes), sprites and
materials, animation clips, the figure and its garments. Nothing here writes a level or a scene.
"""

import math
import os

from scene import CONTENT, comp, mesh, num, obj, out_path, ref, renderer, vec, write

# Types that have landed in the engine and game; pieces of the others are left out until they do.
HAVE = {"gates", "pools", "transfer", "pins", "coins", "leaderboard", "settings", "collectables",
        "obstacles", "finish", "reward", "ads"}

# ---- the look --------------------------------------------------------------------------------

COLORS = {
    "skin": "#F6D2BC", "hair": "#7A4A32", "eye": "#2E2433", "blush": "#F59BB0",
    "fabric": "#F4F1EC", "vest": "#FFFFFF", "gold": "#F2C14E", "white": "#FFFFFF",
    "track": "#FFD6E6", "trackEdge": "#FF9EC4", "lane": "#FFFFFF", "grass": "#9ADFB8",
    "sky": "#BDE6FF", "cloud": "#FFFFFF", "tree": "#6CCB9A", "trunk": "#B88A6A",
    "runway": "#E8577E", "runwayEdge": "#FFD6E8", "stage": "#9B7FD4", "light": "#FFE066",
    "post": "#FFFFFF", "iron": "#7FC8F8", "sparkle": "#FFD86B", "tailor": "#B38DE0",
    "bump": "#FF7A59", "stripe": "#FFFFFF", "puddle": "#8E7CF0", "coin": "#FFCC33",
    "pin": "#E0E0E8", "pinHead": "#FF4F8B", "glass": "#FFFFFF", "shoe": "#FFFFFF",
    "confetti": "#FFD6E8", "glow": "#FFFFFF", "flowerPink": "#FF8FB8", "flowerYellow": "#FFE066",
    "flowerLilac": "#C9A7FF", "signPlate": "#4A2C6F",
}
# Palettes a collectable garment draws its colour from.
PALETTES = {
    "pastel": ["#F48FB1", "#CE93D8", "#90CAF9", "#80DEEA", "#FFCC80", "#A5D6A7"],
    "bold": ["#E91E63", "#7E57C2", "#29B6F6", "#FF7043", "#26A69A", "#FFCA28"],
    "jewel": ["#FFD54F", "#F06292", "#4DD0E1", "#BA68C8"],
}
GATE_COLORS = [("#FF6FA8", "#7C5CFF"), ("#38C6F4", "#FFB341"), ("#5EDC9A", "#FF5E7E"),
               ("#B77CFF", "#FFE066"), ("#FF8A65", "#4FC3F7")]

# Built-in meshes and the size of each at scale 1, so shapes are given in world units.
UNIT = {"Box": (1, 1, 1), "Sphere": (1, 1, 1), "Capsule": (0.5, 1, 0.5), "Cylinder": (1, 1, 1),
        "Cone": (1, 1, 1), "Plane": (1, 1, 1), "Quad": (1, 1, 1), "Torus": (1, 1, 1)}


def sized(kind, size):
    u = UNIT[kind]
    return [num(size[i] / u[i]) for i in range(3)]


def part(name, kind, material, pos=(0, 0, 0), size=(1, 1, 1), rot=None, children=None, extra=None,
         active=True, id=None, rid=None, layer=None):
    comps = [renderer(mesh(kind), material, id=rid)] + (extra or [])
    return obj(name, comps, children, id=id, pos=pos, rot=rot, scale=sized(kind, size),
               active=active, layer=layer)


# ---- models ----------------------------------------------------------------------------------
# The track's props and the garments are glTF models made by tools/art. A model renderer's
# materials colour the model's material slots by index; a slot past the list keeps the file's
# colour, so a prop drawn as authored lists none and a world recolours a slot by naming it.

def model_mesh(path):
    return {"name": os.path.splitext(os.path.basename(path))[0], "path": f"models/{path}.glb"}


def prop(name, path, materials=(), pos=(0, 0, 0), rot=None, scale=None, id=None, rid=None,
         active=True, extra=None):
    """An object that draws the model content/models/<path>.glb."""
    comps = [renderer(model_mesh(path), *materials, id=rid)] + (extra or [])
    return obj(name, comps, None, id=id, pos=pos, rot=rot, scale=scale, active=active)


def model_box(path):
    """The rest box of a model over all its meshes, in the engine's axes (glTF's x mirrored)."""
    import json
    import struct
    with open(os.path.join(CONTENT, "models", path + ".glb"), "rb") as f:
        data = f.read()
    (size,) = struct.unpack_from("<I", data, 12)
    doc = json.loads(data[20:20 + size])
    lo, hi = [1e9] * 3, [-1e9] * 3
    for m in doc["meshes"]:
        for p in m["primitives"]:
            acc = doc["accessors"][p["attributes"]["POSITION"]]
            lo = [min(a, b) for a, b in zip(lo, acc["min"])]
            hi = [max(a, b) for a, b in zip(hi, acc["max"])]
    return [-hi[0], lo[1], lo[2]], [-lo[0], hi[1], hi[2]]


def group(name, children, pos=(0, 0, 0), rot=None, components=None, id=None, active=True,
          layer=None, scale=None):
    return obj(name, components, children, id=id, pos=pos, rot=rot, active=active, layer=layer,
               scale=scale)


def write_png(path, width, height, pixel, alpha=False):
    """A plain RGB or RGBA PNG, written without any image library."""
    import struct
    import zlib
    rows = b"".join(b"\x00" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    full = out_path(path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(png)


def sprite(name, width, height, inside):
    """A white sprite with soft edges: `inside(u, v)` is a signed distance in pixels (< 0 inside)."""
    def pixel(x, y):
        d = inside(x + 0.5, y + 0.5)
        a = max(0.0, min(1.0, 0.5 - d))
        return (255, 255, 255, int(255 * a))
    write_png(f"sprites/{name}.png", width, height, pixel, alpha=True)


def rounded(w, h, r):
    def d(x, y):
        qx = abs(x - w / 2) - (w / 2 - r)
        qy = abs(y - h / 2) - (h / 2 - r)
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def star(cx, cy, outer, inner, points=5):
    corners = []
    for i in range(points * 2):
        a = math.pi / 2 + i * math.pi / points
        r = outer if i % 2 == 0 else inner
        corners.append((cx + r * math.cos(a), cy - r * math.sin(a)))

    def d(x, y):
        # Distance to the polygon's edges, negative inside (even-odd rule).
        best, inside = 1e9, False
        for i in range(len(corners)):
            (x1, y1), (x2, y2) = corners[i], corners[(i + 1) % len(corners)]
            if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
                inside = not inside
            dx, dy = x2 - x1, y2 - y1
            t = max(0, min(1, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
            best = min(best, math.hypot(x - x1 - t * dx, y - y1 - t * dy))
        return -best if inside else best
    return d


def sprites():
    sprite("round", 128, 128, lambda x, y: math.hypot(x - 64, y - 64) - 62)
    sprite("pill", 384, 128, rounded(384, 128, 62))
    sprite("card", 256, 256, rounded(256, 256, 44))
    sprite("diamond", 128, 128, lambda x, y: (abs(x - 64) + abs(y - 64) * 0.8) / 1.28 - 44)
    sprite("star", 128, 128, star(64, 66, 62, 26))


def materials():
    # Diagonal creases as a normal map: the normal tilts across each fold.
    write_png("textures/creases.png", 64, 64, lambda x, y: (
        128 + int(60 * math.sin((x + y) * 0.6)), 128 + int(30 * math.sin((x - y) * 0.3)), 230))
    looks = {"light": "Unlit", "glow": "Unlit", "signPlate": "Unlit", "coin": "Metal", "pin": "Metal", "gold": "Metal",
             "iron": "Metal", "sparkle": "Sparkle"}
    for name, color in COLORS.items():
        fields = {"name": name, "color": color}
        if name in looks:
            fields["shader"] = looks[name]
        write(f"materials/{name}.json", {"type": "Material", "fields": fields})
    # Garments are ironed: their colour-bearing material carries a crease map until an iron gate.
    write("textures/creases.json", {"type": "Texture", "fields": {"name": "creases",
                                                                  "path": "textures/creases.png"}})
    write("materials/cloth.json", {"type": "Material", "fields": {
        "name": "cloth", "color": COLORS["fabric"],
        "textures": [{"name": "_BumpMap", "texture": "textures/creases.json"}]}})
    write("materials/jewel.json", {"type": "Material", "fields": {
        "name": "jewel", "color": COLORS["fabric"], "shader": "Metal"}})
    # The soft halo behind a piece of jewellery on the track.
    write("materials/pickupHalo.json", {"type": "Material", "fields": {
        "name": "pickupHalo", "color": "#FFF3F9A6", "shader": "Unlit"}})
    write("materials/translucent.json", {"type": "Material", "fields": {
        "name": "translucent", "color": "#FFFFFF99"}})


# ---- clips -----------------------------------------------------------------------------------

def key(t, v):
    return {"time": num(t), "value": vec(v)}


def track(path, prop, keys):
    return {"path": path, "property": prop, "keys": keys}


def clip(path, name, length, wrap, tracks, events=None, skeletal=None):
    fields = {"name": name, "length": num(length), "wrap": wrap, "tracks": tracks}
    if events:
        fields["events"] = events
    if skeletal:
        fields["skeletal"] = skeletal
    write(f"clips/{path}.json", {"type": "AnimationClip", "fields": fields})
    return f"clips/{path}.json"


def swing(path, amplitude, period, phase=0.0, axis=0, base=(0, 0, 0), steps=4):
    keys = []
    for i in range(steps + 1):
        t = period * i / steps
        a = amplitude * math.sin(2 * math.pi * (i / steps) + phase)
        v = list(base)
        v[axis] += a
        keys.append(key(t, v))
    return track(path, "LocalRotation", keys)


# The doll and her skeletal clips (tools/art): the scene clips name a clip of Doll.glb and take
# its length from the file, so a headless run keeps the same times without reading the model.
DOLL = "models/Doll.glb"
# The hair each category wears: the cap fits over the ponytail, not over the bun.
HAIR = {"prencess": "models/hair/HairBun.glb", "streeth": "models/hair/HairPonytail.glb"}
# Blends from one skeletal clip to the next, so a knock-back or a pose does not jump.
CROSS_FADE = 0.15


def garment_model(name):
    """A garment's model file: the dress piece's scene object name under models/garments/."""
    return f"models/garments/{name}.glb"


def glb_clip_lengths(path):
    """Each skeletal clip of a .glb under content/ with its length (its last key time)."""
    import json
    import struct
    with open(os.path.join(CONTENT, path), "rb") as f:
        data = f.read()
    magic, _, _ = struct.unpack_from("<4sII", data, 0)
    size, kind = struct.unpack_from("<I4s", data, 12)
    if magic != b"glTF" or kind != b"JSON":
        raise ValueError(f"{path}: not a glTF binary")
    doc = json.loads(data[20:20 + size])
    accessors = doc["accessors"]
    return {a["name"]: max(accessors[s["input"]]["max"][0] for s in a["samplers"])
            for a in doc.get("animations", [])}


def skeletal_clip(path, name, skeletal, wrap, events=None, tracks=None):
    length = glb_clip_lengths(DOLL)[skeletal]
    return clip(path, name, length, wrap, tracks or [], events, skeletal=skeletal)


def figure_clips():
    return [skeletal_clip("RunnerRun", "Run", "Run", "Loop"),
            skeletal_clip("RunnerIdle", "Idle", "Idle", "Loop"),
            skeletal_clip("RunnerStumble", "Stumble", "Stumble", "Once"),
            skeletal_clip("RunnerCheer", "Cheer", "Cheer", "Loop")]


def swing_for(path, amplitude, period, cycles, phase=0.0):
    """A swing repeated for a number of cycles, then back to rest."""
    keys = []
    for c in range(cycles):
        for i in range(4):
            t = c * period + period * i / 4
            keys.append(key(t, (amplitude * math.sin(2 * math.pi * i / 4 + phase), 0, 0)))
    keys.append(key(cycles * period, (0, 0, 0)))
    return track(path, "LocalRotation", keys)


def walk_clip(name, start, distance, seconds):
    """The runway walk: steps along the runway from `start`, then a pose; WalkFinish is called as
    she reaches her spot, so the ladder and bar come up while she strikes the pose. Her limbs are
    the doll's skeletal clips (walk_steps); this clip moves her and turns her to the crowd."""
    steps = int(seconds / 0.6)
    x, y, z = start
    keys = [key(i * 0.6, (x, y, z + distance * i / steps)) for i in range(steps + 1)]
    walked = steps * 0.6
    end = walked + 1.4
    keys.append(key(end, (x, y, z + distance)))
    tracks = [
        track("", "LocalPosition", keys),
        track("Rig", "LocalRotation", [key(0, (0, 0, 0)), key(walked, (0, 0, 0)),
                                        key(walked + 0.5, (0, 30, 0)), key(end, (0, 18, 0))]),
    ]
    return clip(f"Walk{name}", "Walk", end, "Once", tracks,
                [{"time": num(walked + 0.1), "method": "WalkFinish"}])


def walk_steps(name, category, finish, seconds):
    """The doll's limbs on the runway: her walk of this finish and category, cycle after cycle
    for `seconds`, each cycle starting the next as it ends, then her pose, held in a loop."""
    walk = f"Walkf{finish}{category}"
    cycles = max(1, round(seconds / glb_clip_lengths(DOLL)[walk]))
    pose = "Pose" + category.capitalize()
    clips = []
    for c in range(cycles):
        following = f"Walk{c + 2}" if c + 1 < cycles else "Pose"
        length = glb_clip_lengths(DOLL)[walk]
        clips.append(skeletal_clip(f"Steps{name}{c + 1}", f"Walk{c + 1}", walk, "Once",
                                   [{"time": num(length), "method": "Play", "stringArgument": following}]))
    clips.append(skeletal_clip(f"Pose{name}", "Pose", pose, "Loop"))
    return clips


# ---- the figure ------------------------------------------------------------------------------

def figure(outfit, pins=None, extra_rig=None, components=None):
    """The doll: her body model (face, plain clothes, shoes) on the rig, posed by the nearest
    animator; the outfit's pieces each draw a garment model skinned to the same skeleton, and
    the pin slots ride on the rig."""
    doll = obj("Doll", [renderer(mesh("Doll", path=DOLL), "white")])
    return group("Rig", [doll, outfit] + (pins or []) + (extra_rig or []), components=components)


def hair(category):
    """The hair that comes with a category's dress: not a piece, always shown with it."""
    return obj("Hair", [renderer(mesh("Hair", path=HAIR[category]), "white")])


# ---- garments --------------------------------------------------------------------------------
# One table per category: name, mesh, where it sits on the figure, size, palette, flags. The same
# names are used for the runner's dress, the collectables and the finish models.

PRINCESS = [
    # name, kind, pos, size, palette, canDrop, extra
    ("Gown", "Cone", (0, 0.5, 0), (0.86, 0.86, 0.86), "pastel", True, {"excludes": ["Skirt"], "twin": "Sash"}),
    ("Skirt", "Cone", (0, 0.78, 0), (0.66, 0.34, 0.66), "pastel", True, {"excludes": ["Gown"]}),
    ("Sash", "Cylinder", (0, 0.93, 0), (0.42, 0.06, 0.31), "pastel", False, {"twinOnly": True}),
    ("Bodice", "Cylinder", (0, 1.12, 0), (0.42, 0.34, 0.31), "pastel", False, {}),
    ("Cape", "Box", (0, 1.0, -0.19), (0.5, 0.86, 0.04), "bold", True, {"accessory": True}),
    ("Tiara", "Cylinder", (0, 1.92, 0), (0.3, 0.07, 0.3), "jewel", True, {"accessory": True}),
    ("Necklace", "Cylinder", (0, 1.41, 0.02), (0.24, 0.03, 0.2), "jewel", False, {"accessory": True, "group": "Necklaces"}),
    ("NecklaceHeart", "Sphere", (0, 1.3, 0.15), (0.09, 0.09, 0.05), "jewel", False, {"accessory": True, "groupOnly": True}),
    ("NecklaceBow", "Box", (0, 1.34, 0.15), (0.14, 0.06, 0.04), "jewel", False, {"accessory": True, "groupOnly": True}),
    ("HairBow", "Box", (0, 1.86, -0.22), (0.26, 0.1, 0.06), "bold", True, {"accessory": True}),
]
STREET = [
    ("Hoodie", "Capsule", (0, 1.1, 0), (0.44, 0.66, 0.33), "bold", False, {"excludes": ["Jacket"], "twin": "Hood"}),
    ("Jacket", "Box", (0, 1.13, 0), (0.46, 0.5, 0.33), "bold", False, {"excludes": ["Hoodie"]}),
    ("Hood", "Sphere", (0, 1.5, -0.17), (0.36, 0.26, 0.22), "bold", False, {"twinOnly": True}),
    ("Shorts", "Cylinder", (0, 0.76, 0), (0.42, 0.22, 0.3), "bold", True, {}),
    ("Cap", "Sphere", (0, 1.84, 0), (0.5, 0.22, 0.5), "bold", True, {"accessory": True}),
    ("Backpack", "Box", (0, 1.1, -0.24), (0.34, 0.42, 0.16), "pastel", True, {"accessory": True}),
    ("Shades", "Box", (0, 1.69, 0.225), (0.34, 0.07, 0.04), "jewel", False, {"accessory": True}),
    ("Chain", "Cylinder", (0, 1.41, 0.02), (0.25, 0.03, 0.21), "jewel", False, {"accessory": True, "group": "Chains"}),
    ("ChainStar", "Sphere", (0, 1.28, 0.16), (0.09, 0.09, 0.04), "jewel", False, {"accessory": True, "groupOnly": True}),
    ("ChainCoin", "Cylinder", (0, 1.3, 0.16), (0.1, 0.02, 0.1), "jewel", False, {"accessory": True, "groupOnly": True}),
]
CATEGORIES = {"prencess": ("PrincessDress", PRINCESS), "streeth": ("StreetDress", STREET)}


def collectable_names(garments):
    """Garments that lie on the track: everything but twins and the later pieces of a group."""
    return [g[0] for g in garments if not g[6].get("twinOnly") and not g[6].get("groupOnly")]


# The jewellery: its material 0 is metal in the piece's colour (a crown, chains), not cloth.
JEWELLERY = ("Tiara", "Necklace", "NecklaceHeart", "Chain", "ChainStar", "ChainCoin")


def garment_material(name):
    """The material a garment's slot 0 starts in: cloth, or metal for a piece of jewellery."""
    return "jewel" if name in JEWELLERY else "cloth"


def garment(name, piece):
    """A dress piece drawing its garment model, placed on the doll as the model file has it,
    hidden until it is worn. Its material 0 is what the piece colours."""
    return obj(name, [renderer(mesh(name, path=garment_model(name)), garment_material(name)), piece],
               active=False)


def dress_template(category):
    name, garments = CATEGORIES[category]
    pieces, plain, groups = [], [], {}
    ids = {g[0]: "p" + g[0] for g in garments}
    for g_name, kind, pos, size, palette, can_drop, extra in garments:
        fields = {"colors": PALETTES[palette]}
        if extra.get("accessory"):
            fields["isChangedColorFromGate"] = False
        if can_drop:
            fields["canDrop"] = True
        if extra.get("excludes"):
            fields["whenIActiveDisableThis"] = [ref(ids[e]) for e in extra["excludes"]]
        if extra.get("twin"):
            fields["mydouble"] = ref(ids[extra["twin"]])
        pieces.append(garment(g_name, comp("DressPiece", id=ids[g_name], **fields)))
        if extra.get("group"):
            groups.setdefault(extra["group"], []).append(g_name)
        elif extra.get("groupOnly"):
            list(groups.values())[-1].append(g_name)
        elif not extra.get("twinOnly"):
            plain.append(g_name)
    dress = comp("Dress", dressCategory=category, dressPieces=[ref(ids[n]) for n in plain],
                 doublePieces=[{"arrayName": k, "dressPieces": [ref(ids[n]) for n in v]}
                               for k, v in groups.items()])
    write(f"templates/dresses/{name}.json", {"objects": [obj(name, [dress], [hair(category)] + pieces)]})


def model_outfit(category, prefix):
    """The finish model's copy of the garments (ModelDressPiece), all hidden until transferred."""
    _, garments = CATEGORIES[category]
    pieces = []
    for g_name, kind, pos, size, palette, can_drop, extra in garments:
        pieces.append(garment(g_name, comp("ModelDressPiece", id=f"{prefix}{g_name}")))
    return group("Outfit", [hair(category)] + pieces), [f"{prefix}{g[0]}" for g in garments]
