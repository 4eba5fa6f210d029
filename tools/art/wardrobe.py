"""`make wardrobe`: docs/wardrobe.png, every garment worn on the doll in the key poses of the
idle, run, runway-walk and cheer clips, front and side; a last block of whole outfits.

    blender -b --factory-startup -P tools/art/wardrobe.py [-- --rows Gown,Cap --tile 300 --out F]

Rendered with Workbench (studio light, no textures), a tile per look and pose, put together
with numpy."""

import math
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
import numpy as np  # noqa: E402

import build  # noqa: E402
import clips  # noqa: E402
import common  # noqa: E402
import doll  # noqa: E402
import garments  # noqa: E402

PRINCESS_HAIR, STREET_HAIR = "HairBun", "HairPonytail"


def looks():
    """Row name: what is worn. A twin is worn with its piece, as in the game."""
    rows = {"Doll": [PRINCESS_HAIR], "HairPonytail": ["HairPonytail"], "HairBob": ["HairBob"]}
    for name, (_, cat) in garments.GARMENTS.items():
        if name in ("Sash", "Hood"):
            continue
        worn = [name] + {"Gown": ["Sash"], "Hoodie": ["Hood"]}.get(name, [])
        rows[name] = worn + [PRINCESS_HAIR if cat == "prencess" else STREET_HAIR]
    rows["Princess gown"] = ["Gown", "Sash", "Bodice", "Cape", "Tiara", "Necklace", "NecklaceHeart",
                             "NecklaceBow", "HairBow", "HairBun"]
    rows["Princess skirt"] = ["Skirt", "Bodice", "Cape", "Tiara", "Necklace", "NecklaceHeart", "NecklaceBow",
                              "HairBow", "HairBob"]
    rows["Street hoodie"] = ["Hoodie", "Hood", "Shorts", "Cap", "Backpack", "Shades", "Chain", "ChainStar",
                             "ChainCoin", "HairPonytail"]
    rows["Street jacket"] = ["Jacket", "Shorts", "Cap", "Backpack", "Shades", "Chain", "ChainStar",
                             "ChainCoin", "HairBob"]
    return rows


def category(row):
    worn = looks()[row]
    return "streeth" if any(garments.GARMENTS.get(w, (0, "p"))[1] == "streeth" for w in worn) else "prencess"


# Looks framed whole; the rest (jewellery, hats, shades) are shown from the waist up.
BIG = {"Gown", "Skirt", "Bodice", "Cape", "Hoodie", "Jacket", "Shorts", "Backpack"}
POSES = [("idle", lambda c: clips.idle()[0][1]), ("run", lambda c: clips.run()[0][1]),
         ("walk", lambda c: clips.walk(c, 1)[0][1]), ("cheer", lambda c: clips.cheer()[0][1])]
VIEWS = {"front": ((0, -6, 1.0), (90, 0, 0)), "side": ((-6, 0, 1.0), (90, 0, -90))}
# Colours the game might give: one per garment so neighbours stand apart.
SHOW = ["#F48FB1", "#CE93D8", "#90CAF9", "#80DEEA", "#FFCC80", "#A5D6A7", "#FFD54F", "#F06292"]


def setup_render(tile):
    s = bpy.context.scene
    s.render.engine = "BLENDER_WORKBENCH"
    s.display.shading.light = "STUDIO"
    s.display.shading.color_type = "MATERIAL"
    s.display.shading.show_cavity = False
    s.display.shading.cavity_type = "WORLD"
    s.display.shading.show_object_outline = False
    s.render.resolution_x = tile * 2 // 3
    s.render.resolution_y = tile
    s.render.film_transparent = False
    world = bpy.data.worlds.new("W")
    world.color = (0.93, 0.9, 0.95)
    s.world = world
    s.view_settings.view_transform = "Standard"
    cam = common.link(bpy.data.objects.new("Camera", bpy.data.cameras.new("Camera")))
    cam.data.type = "ORTHO"
    cam.data.ortho_scale = 2.25
    s.camera = cam
    label = common.link(bpy.data.objects.new("Label", bpy.data.curves.new("Label", "FONT")))
    label.data.size = 0.11
    label.data.align_x = "CENTER"
    label.parent = cam
    label.location = (0, -1.02, -1)
    label.data.materials.append(common.material("labelInk", "eye"))
    return cam, label


def tint(objs):
    """Gives each garment's slot 0 a colour of its own (the game's colour lands there), once."""
    names = list(garments.GARMENTS)
    for o in objs:
        if not o.data.materials or o.data.materials[0].name != "cloth":
            continue
        mat = bpy.data.materials.new(f"show{o.name}")
        hexc = SHOW[names.index(o.name) % len(SHOW)].lstrip("#")
        srgb = [int(hexc[k:k + 2], 16) / 255 for k in (0, 2, 4)]
        mat.diffuse_color = (*[c ** 2.2 for c in srgb], 1)
        o.data.materials[0] = mat


def render_tile(path):
    s = bpy.context.scene
    s.render.filepath = path
    bpy.ops.render.render(write_still=True)
    im = bpy.data.images.load(path)
    w, h = im.size
    px = np.empty(w * h * 4, np.float32)
    im.pixels.foreach_get(px)
    bpy.data.images.remove(im)
    return px.reshape(h, w, 4)


def main(rows_wanted=None, tile=180, out=None, zoom=None):
    common.reset()
    skeleton, body = build.figure()
    every = list(doll.HAIRS) + list(garments.GARMENTS)
    worn = build.dressed(skeleton, body, every)
    tint([o for n, o in worn.items() if n in garments.GARMENTS])
    cam, label = setup_render(tile)
    rows = looks()
    names = [r for r in rows if not rows_wanted or r in rows_wanted]
    tmp = tempfile.mkdtemp()
    grid = []
    for row in names:
        for name, o in worn.items():
            o.hide_render = name not in rows[row]
        cat = category(row)
        tiles = []
        for pname, make in POSES + ([("rest", lambda c: {})] if os.environ.get("WARDROBE_REST") else []):
            clips.apply_pose(skeleton, make(cat))
            for vname, (loc, rot) in VIEWS.items():
                upper = not any(n in BIG for n in rows[row])
                cam.location = (loc[0], loc[1], 1.5 if upper else loc[2])
                cam.data.ortho_scale = 1.15 if upper else 2.25
                if zoom:
                    cam.location.z, cam.data.ortho_scale = zoom
                label.data.size = 0.056 if upper else 0.11
                label.location = (0, -0.53 if upper else -1.02, -1)
                cam.rotation_euler = [math.radians(a) for a in rot]
                label.data.body = f"{row}" if (pname, vname) == ("idle", "front") else f"{pname} {vname}"
                tiles.append(render_tile(os.path.join(tmp, "t.png")))
        grid.append(np.concatenate(tiles, axis=1))
        print("row", row)
    blocks = 2 if len(grid) > 8 else 1
    per = math.ceil(len(grid) / blocks)
    columns = []
    for b in range(blocks):
        part = grid[b * per:(b + 1) * per]
        while len(part) < per:
            part.append(np.ones_like(grid[0]))
        columns.append(np.concatenate(part[::-1], axis=0))  # images are stored bottom row first
    gap = np.ones((columns[0].shape[0], 12, 4), np.float32)
    sheet = np.concatenate(sum([[c, gap] for c in columns], [])[:-1], axis=1)
    h, w = sheet.shape[:2]
    img = bpy.data.images.new("wardrobe", w, h)
    img.pixels.foreach_set(sheet.ravel())
    out = out or os.path.join(common.ROOT, "docs", "wardrobe.png")
    settings = bpy.context.scene.render.image_settings
    settings.file_format, settings.color_mode, settings.compression = "PNG", "RGB", 100
    img.save_render(out, scene=bpy.context.scene)
    print("wrote", out, w, "x", h)


def pickups(names, spots):
    """Garments as they lie on the track: the garment's own model in its rest pose, centred,
    its largest side 0.9, its middle floating 0.8 over the pickup ring (the middle of its trigger)."""
    import props
    from mathutils import Vector
    skeleton, body = build.figure()
    worn = build.dressed(skeleton, body, names)
    tint(list(worn.values()))
    body.hide_render = True
    for (name, obj), (x, y) in zip(worn.items(), spots):
        obj.modifiers.clear()
        obj.parent = None
        lo = Vector([min(v.co[i] for v in obj.data.vertices) for i in range(3)])
        hi = Vector([max(v.co[i] for v in obj.data.vertices) for i in range(3)])
        k = 0.9 / max(hi - lo)
        obj.scale = (k, k, k)
        obj.rotation_euler = (0, 0, math.radians(25))
        # The box's middle lands over the ring: it is turned with the garment about its origin.
        middle = obj.rotation_euler.to_matrix() @ ((lo + hi) / 2 * k)
        obj.location = Vector((x, y, 0.8)) - middle
        for ring in props.pickup_ring():
            ring.location = (x, y, 0)


def props_picture(out=None):
    """docs/props.png: every track prop side by side, seen as the runner comes (from +y)."""
    common.reset()
    import props
    layout = {"YarnBall": (-6.5, 0), "Hurdle": (-4.6, 0), "Coin": (-3.3, 0), "Pin": (-2.6, 0),
              "PickupRing": (-1.6, 0), "GateColor": (0.4, 1.5), "GateIron": (5.0, 3.0),
              "GateSparkle": (-4.5, 5.5), "GateTailor": (2.5, 7.5), "Flower": (-2.2, -0.6),
              "Tree": (8.5, 4.0), "FinishArch": (-1.5, 11.0), "Stage": (7.5, 10.0)}
    for name, make in props.PROPS.items():
        for o in make():
            x, y = layout[name]
            o.location = (x, y, 0.8 if name == "Coin" else 0.45 if name == "Pin" else 0)
            o.rotation_euler.z = math.pi  # turned to the camera, as they face the runner
    pickups(["Gown", "Hoodie", "Cap", "Backpack"], [(-3.2, -2.6), (-1.9, -2.6), (-0.6, -2.6), (0.7, -2.6)])
    # The slots white in the files, in the colours the park gives them.
    from palette import IN_GAME, rgba
    for slot, hex_color in IN_GAME.items():
        for mat in bpy.data.materials:
            if mat.name.split(".")[0] == slot:
                mat.diffuse_color = rgba(hex_color)
                mat.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = rgba(hex_color)
    ground = common.primitive("cube", "Ground", "grass", (0, 8, -0.05), (30, 30, 0.05))
    setup_render(900)
    s = bpy.context.scene
    s.render.resolution_x, s.render.resolution_y = 1280, 720
    cam = s.camera
    cam.data.type = "PERSP"
    cam.data.lens = 30
    cam.location = (0.5, -12.5, 5.5)
    cam.rotation_euler = (math.radians(72), 0, 0)
    bpy.data.objects["Label"].hide_render = True
    out = out or os.path.join(common.ROOT, "docs", "props.png")
    s.render.filepath = out
    s.render.image_settings.compression = 100
    bpy.ops.render.render(write_still=True)
    print("wrote", out)


if __name__ == "__main__":
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []

    def arg(flag, default=None):
        return argv[argv.index(flag) + 1] if flag in argv else default
    rows = arg("--rows")
    if "--props" in argv:
        props_picture(arg("--out"))
    else:
        zoom = [float(v) for v in arg("--zoom").split(",")] if "--zoom" in argv else None
        main(rows.split(",") if rows else None, int(arg("--tile", 180)), arg("--out"), zoom)
        if not rows:
            props_picture()
