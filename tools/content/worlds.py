"""The four worlds of the season: each one's ground, sky, fog, sun, palette, props, finish set and
music. A level names its world; the world's props are one shared stretch of scenery (a template
placed again every TILE units), so a level file holds its pieces and not a copy of the scenery.
"""

import math
import random

from builders import group, part, prop
from scene import comp, instance, obj, write

TILE = 36.0  # the length of track one scenery template covers
HALF = 2.5   # half the track's width

WORLDS = {
    "park": {
        "colors": {"ground": "#9ADFB8", "road": "#FFD6E6", "edge": "#FF9EC4", "mark": "#FFFFFF",
                   "trunk": "#B88A6A", "leaf": "#6CCB9A", "bloomA": "#FF8FB8", "bloomB": "#FFF8F0",
                   "bloomC": "#C9A7FF", "cloud": "#FFFFFF",
                   "runway": "#E8577E", "runwayEdge": "#FFD6E8", "stage": "#9B7FD4"},
        "sky": {"skyColor": "#8FD3FF", "horizonColor": "#FFE1EE", "groundColor": "#C8F0D8",
                "ambientIntensity": 0.42, "fogStart": 60, "fogEnd": 220},
        "sun": {"color": "#FFF6EC", "intensity": 0.95, "shadowStrength": 0.5},
        "music": "music_park",
    },
    "beach": {
        "colors": {"ground": "#F3DCA2", "road": "#E9C08E", "edge": "#B9875A", "mark": "#FFF4DE",
                   "sea": "#3FB8E0", "foam": "#E8FBFF", "trunk": "#A97C50", "leaf": "#3DBE7A",
                   "shadeA": "#FF6F61", "shadeB": "#FFFFFF", "ball": "#4F8DFF",
                   "runway": "#FF8A65", "runwayEdge": "#FFF1D6", "stage": "#2FA7C9"},
        "sky": {"skyColor": "#5CC8FF", "horizonColor": "#FFF3D6", "groundColor": "#F6E3B8",
                "ambientIntensity": 0.5, "fogStart": 80, "fogEnd": 260},
        "sun": {"color": "#FFF1D0", "intensity": 1.05, "shadowStrength": 0.55},
        "music": "music_beach",
    },
    "city_night": {
        "colors": {"ground": "#2A2C44", "road": "#44476A", "edge": "#FF4FD8", "mark": "#FFE066",
                   "wallA": "#3B3F66", "wallB": "#53497A", "wallC": "#2F4B6E", "window": "#FFD97A",
                   "pole": "#9AA3C7", "lamp": "#FFF2B0", "neon": "#4FF0FF",
                   "runway": "#7C5CFF", "runwayEdge": "#2E2A52", "stage": "#FF4FD8"},
        "sky": {"skyColor": "#0E1233", "horizonColor": "#6B3F8F", "groundColor": "#3A3560",
                "ambientIntensity": 0.34, "fogStart": 40, "fogEnd": 170},
        "sun": {"color": "#B8C4FF", "intensity": 0.6, "shadowStrength": 0.35},
        "music": "music_city_night",
        "unlit": ("window", "lamp", "neon", "edge"),
    },
    "winter_fair": {
        "colors": {"ground": "#F4F8FF", "road": "#CFE6F7", "edge": "#8EC5E8", "mark": "#FFFFFF",
                   "trunk": "#8A6246", "pine": "#2F7D5B", "snow": "#FFFFFF", "carrot": "#FF8A3D",
                   "coal": "#2E2433", "stallA": "#E84A5F", "stallB": "#FFFFFF", "booth": "#C98A5B",
                   "bulb": "#FFE27A",
                   "runway": "#D93A5A", "runwayEdge": "#EAF4FF", "stage": "#4C7FC0"},
        "sky": {"skyColor": "#BFD9F2", "horizonColor": "#FFFFFF", "groundColor": "#E6F0FF",
                "ambientIntensity": 0.5, "fogStart": 35, "fogEnd": 160},
        "sun": {"color": "#F2F6FF", "intensity": 0.85, "shadowStrength": 0.45},
        "music": "music_winter_fair",
        "unlit": ("bulb",),
    },
}


def mat(world, name):
    """The material of a world's colour, e.g. mat("beach", "sea") is "beachSea"."""
    return world.split("_")[0] + "".join(w.capitalize() for w in world.split("_")[1:]) + name[0].upper() + name[1:]


def materials():
    for world, look in WORLDS.items():
        for name, color in look["colors"].items():
            fields = {"name": mat(world, name), "color": color}
            if name in look.get("unlit", ()):
                fields["shader"] = "Unlit"
            write(f"materials/{mat(world, name)}.json", {"type": "Material", "fields": fields})


# ---- props: one stretch of scenery per world, both sides of the track --------------------------

def park_props(m, rng):
    items = []
    for i in range(4):
        for side in (-1, 1):
            # The tree model is 2.68 high; each stands as tall as its crown's top.
            h = rng.uniform(1.2, 2.2)
            s = (h + 1.15) / 2.68
            items.append(prop(f"Tree{i}{'L' if side < 0 else 'R'}", "track/Tree", [],
                              pos=(side * rng.uniform(4.5, 9), 0, i * 9 + rng.uniform(0, 3)),
                              rot=(0, rng.uniform(0, 360), 0), scale=(s, s, s)))
    for i in range(10):
        side = -1 if i % 2 else 1
        # The tree is drawn in its file's colours, the park's own; each flower blooms in one of
        # the park's colours (its petals, slot 0, are white in the file).
        bloom = rng.choice(["bloomA", "bloomB", "bloomC"])
        items.append(prop(f"Flower{i}", "track/Flower", [m(bloom)],
                          pos=(side * rng.uniform(3.0, 4.2), 0, i * 3.5 + rng.uniform(0, 1)),
                          rot=(0, rng.uniform(0, 360), 0), scale=(1.15, 1.15, 1.15)))
    items.append(group("Cloud", [
        part("A", "Sphere", m("cloud"), (0, 0, 0), (2.4, 1.2, 1.4)),
        part("B", "Sphere", m("cloud"), (1.1, 0.3, 0), (1.8, 1.3, 1.2)),
        part("C", "Sphere", m("cloud"), (-1.0, 0.1, 0), (1.6, 1.0, 1.1)),
    ], pos=(rng.choice([-1, 1]) * rng.uniform(7, 14), rng.uniform(7, 11), rng.uniform(0, TILE))))
    return items


def beach_props(m, rng):
    items = [part("Sea", "Box", m("sea"), (-22, -0.15, TILE / 2), (24, 0.1, TILE + 0.02)),
             part("Foam", "Box", m("foam"), (-9.8, -0.14, TILE / 2), (0.8, 0.1, TILE + 0.02))]
    for i in range(3):
        h = rng.uniform(3.2, 4.2)
        x = rng.uniform(5.5, 8.5)
        lean = rng.uniform(6, 12)
        top = (x - h * math.sin(math.radians(lean)), h * math.cos(math.radians(lean)))
        items.append(group(f"Palm{i}", [
            part("Trunk", "Cylinder", m("trunk"), (0, h / 2, 0), (0.22, h, 0.22), rot=(0, 0, lean)),
        ] + [part(f"Frond{k}", "Box", m("leaf"), (top[0] - x + 0.75 * math.cos(a), top[1], 0.75 * math.sin(a)),
                  (1.6, 0.06, 0.45), rot=(0, -math.degrees(a), -18)) for k, a in
             enumerate([0, 1.26, 2.51, 3.77, 5.03])], pos=(x, 0, i * 12 + rng.uniform(0, 4))))
    for i in range(3):
        x = -rng.uniform(4.0, 6.5)
        items.append(group(f"Parasol{i}", [
            part("Pole", "Cylinder", m("shadeB"), (0, 1.0, 0), (0.07, 2.0, 0.07)),
            part("Shade", "Cone", m("shadeA" if i % 2 else "shadeB"), (0, 2.15, 0), (2.0, 0.5, 2.0)),
            part("Towel", "Box", m("shadeA"), (0.9, 0.01, 0.2), (0.8, 0.02, 1.6)),
        ], pos=(x, 0, 4 + i * 12 + rng.uniform(0, 3))))
    items.append(part("Ball", "Sphere", m("ball"), (-rng.uniform(4.8, 6.0), 0.35, rng.uniform(0, TILE)), (0.7, 0.7, 0.7)))
    return items


def city_props(m, rng):
    items = []
    for side in (-1, 1):
        z = 0.0
        k = 0
        while z < TILE - 4:
            w, d, h = rng.uniform(4, 6), rng.uniform(5, 8), rng.uniform(6, 15)
            depth = min(d, TILE - z)
            x = side * (9 + w / 2)
            wall = m(rng.choice(["wallA", "wallB", "wallC"]))
            windows = [part(f"Window{r}{c}", "Box", m("window"), (-side * (w / 2 + 0.01), 1.5 + r * 2.2, -depth / 2 + 1.2 + c * 1.8),
                            (0.04, 0.9, 0.8)) for r in range(int(h / 2.2) - 1) for c in range(int((depth - 1) / 1.8))
                       if rng.random() < 0.6]
            items.append(group(f"Block{k}{'L' if side < 0 else 'R'}",
                               [part("Wall", "Box", wall, (0, h / 2, 0), (w, h, depth))] + windows,
                               pos=(x, 0, z + depth / 2)))
            z += depth + 0.6
            k += 1
        for i in range(2):
            items.append(group(f"Lamp{i}{'L' if side < 0 else 'R'}", [
                part("Pole", "Cylinder", m("pole"), (0, 1.6, 0), (0.1, 3.2, 0.1)),
                part("Arm", "Box", m("pole"), (-side * 0.35, 3.2, 0), (0.8, 0.08, 0.08)),
                part("Bulb", "Sphere", m("lamp"), (-side * 0.7, 3.05, 0), (0.34, 0.26, 0.34)),
            ], pos=(side * 3.6, 0, 6 + i * 18)))
    items.append(part("Sign", "Box", m("neon"), (-8.6, 4.5, 20), (0.1, 0.5, 3.0)))
    return items


def winter_props(m, rng):
    items = []
    for i in range(4):
        side = -1 if i % 2 else 1
        s = rng.uniform(0.9, 1.3)
        items.append(group(f"Pine{i}", [
            part("Trunk", "Cylinder", m("trunk"), (0, 0.3 * s, 0), (0.2, 0.6 * s, 0.2)),
            part("Low", "Cone", m("pine"), (0, 1.2 * s, 0), (1.6 * s, 1.5 * s, 1.6 * s)),
            part("High", "Cone", m("pine"), (0, 2.2 * s, 0), (1.1 * s, 1.2 * s, 1.1 * s)),
            part("Cap", "Cone", m("snow"), (0, 2.75 * s, 0), (0.5 * s, 0.35 * s, 0.5 * s)),
        ], pos=(side * rng.uniform(6.5, 10), 0, i * 9 + rng.uniform(0, 3))))
    items.append(group("Snowman", [
        part("Base", "Sphere", m("snow"), (0, 0.45, 0), (0.9, 0.9, 0.9)),
        part("Chest", "Sphere", m("snow"), (0, 1.1, 0), (0.62, 0.62, 0.62)),
        part("Head", "Sphere", m("snow"), (0, 1.6, 0), (0.42, 0.42, 0.42)),
        part("Nose", "Cone", m("carrot"), (0, 1.6, -0.28), (0.08, 0.25, 0.08), rot=(-90, 0, 0)),
        part("EyeL", "Sphere", m("coal"), (-0.08, 1.68, -0.19), (0.06, 0.06, 0.04)),
        part("EyeR", "Sphere", m("coal"), (0.08, 1.68, -0.19), (0.06, 0.06, 0.04)),
    ], pos=(rng.uniform(3.6, 4.4), 0, rng.uniform(2, 10))))
    for i in range(2):
        side = 1 if i % 2 else -1
        items.append(group(f"Stall{i}", [
            part("Booth", "Box", m("booth"), (0, 0.9, 0), (2.4, 1.8, 1.6)),
            part("Counter", "Box", m("stallB"), (side * -1.25, 1.0, 0), (0.12, 0.12, 1.6)),
            part("RoofA", "Box", m("stallA"), (0, 2.0, -0.45), (2.8, 0.1, 1.0), rot=(-25, 0, 0)),
            part("RoofB", "Box", m("stallB"), (0, 2.0, 0.45), (2.8, 0.1, 1.0), rot=(25, 0, 0)),
        ] + [part(f"Bulb{k}", "Sphere", m("bulb"), (0, 2.35, -1.0 + k * 0.5), (0.14, 0.14, 0.14)) for k in range(5)],
            pos=(side * 5.5, 0, 14 + i * 14 + rng.uniform(0, 2)), rot=(0, 90 * side, 0)))
    return items


PROPS = {"park": park_props, "beach": beach_props, "city_night": city_props, "winter_fair": winter_props}


def scenery_templates():
    """One stretch of each world: lane marks and props. Returns the template path per world."""
    paths = {}
    for world in WORLDS:
        rng = random.Random(world)
        m = lambda name, w=world: mat(w, name)  # noqa: E731
        marks = [part(f"Dash{i}", "Box", m("mark"), (0, 0.005, 1.1 + i * 6), (0.12, 0.02, 2.2)) for i in range(int(TILE / 6))]
        path = f"templates/worlds/{world}.json"
        write(path, {"objects": [group("Scenery", marks + PROPS[world](m, rng), layer="Track")]})
        paths[world] = path
    return paths


def ground(world, length, scenery_path):
    """The track, its edges and the ground of a level, and the world's scenery along it."""
    m = lambda name: mat(world, name)  # noqa: E731
    items = [
        part("Road", "Box", m("road"), (0, -0.1, length / 2), (HALF * 2, 0.2, length + 40)),
        part("EdgeL", "Box", m("edge"), (-HALF - 0.15, 0, length / 2), (0.3, 0.3, length + 40)),
        part("EdgeR", "Box", m("edge"), (HALF + 0.15, 0, length / 2), (0.3, 0.3, length + 40)),
        part("Ground", "Box", m("ground"), (0, -0.3, length / 2), (80, 0.2, length + 160)),
    ]
    tiles = [instance(scenery_path, name=f"Stretch{i}", pos=(0, 0, -18 + i * TILE))
             for i in range(int((length + 40) / TILE) + 1)]
    return group("Scenery", items + tiles, layer="Track")


def sky(world):
    look = WORLDS[world]
    return obj("Sky", [comp("Environment", **look["sky"]), comp("Light", **look["sun"])], rot=(50, -30, 0))


FINISH_LOOK = ("runway", "runwayEdge", "stage")


def restyle(tree, world):
    """The finish area in a world's colours: its runway, edge and stage materials renamed."""
    swap = {f"materials/{n}.json": f"materials/{mat(world, n)}.json" for n in FINISH_LOOK}
    if isinstance(tree, dict):
        return {k: restyle(v, world) for k, v in tree.items()}
    if isinstance(tree, list):
        return [restyle(v, world) for v in tree]
    return swap.get(tree, tree) if isinstance(tree, str) else tree
