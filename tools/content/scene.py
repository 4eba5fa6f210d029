"""Small builders for Seamline scene files: objects, components, renderers, colliders, UI.

Every shipped scene, template and asset under content/ is written by tools/content/generate.py
with these helpers, so a garment's name, a layer or a mesh kind is spelled in one place.
"""

import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")
# Where the files go: content/, or a scratch folder when the output is compared with content/.
OUT = [CONTENT]


def out_path(path):
    return os.path.join(OUT[0], path)


def write(path, data):
    """Writes a JSON file under the output folder, compact but one object per line for diffs."""
    full = out_path(path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    text = pretty(data)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text + "\n")


def pretty(value, indent=0, width=100):
    """JSON with short values kept on one line, so files stay readable and diff well."""
    flat = json.dumps(value, ensure_ascii=False, separators=(", ", ": "))
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 1)
    if isinstance(value, list):
        items = [pad + pretty(v, indent + 1, width) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + pretty(v, indent + 1, width) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def num(v):
    """Rounds floats so files stay short and stable."""
    if isinstance(v, float):
        r = round(v, 4)
        return int(r) if r == int(r) else r
    return v


def vec(v):
    return [num(x) for x in v]


def place(o, pos, rot, scale):
    """Writes an object's position, rotation and scale where they differ from the defaults."""
    if pos is not None and any(pos):
        o["position"] = vec(pos)
    if rot is not None and any(rot):
        o["rotation"] = vec(rot)
    if scale is not None and list(scale) != [1, 1, 1]:
        o["scale"] = vec(scale)


def obj(name, components=None, children=None, id=None, active=True, layer=None, tag=None,
        pos=None, rot=None, scale=None):
    o = {}
    if id:
        o["id"] = id
    o["name"] = name
    if not active:
        o["active"] = False
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    place(o, pos, rot, scale)
    if components:
        o["components"] = [c for c in components if c]
    if children:
        o["children"] = [c for c in children if c]
    return o


def instance(path, name=None, pos=None, rot=None, scale=None, id=None, active=None):
    o = {}
    if id:
        o["id"] = id
    o["instance"] = path
    if name:
        o["name"] = name
    if active is not None:
        o["active"] = active
    place(o, pos, rot, scale)
    return o


def comp(type_, id=None, enabled=True, **fields):
    c = {"type": type_}
    if id:
        c["id"] = id
    if not enabled:
        c["enabled"] = False
    if fields:
        c["fields"] = fields
    return c


def ref(id):
    return {"ref": id}


def template(path):
    return {"template": path}


def call(target, method, arg=None, dynamic=False):
    b = {"target": target, "method": method}
    if arg is not None:
        b["arg"] = arg
    if dynamic:
        b["dynamic"] = True
    return b


# ---- meshes ----------------------------------------------------------------------------------
# Built-in shapes are named meshes; designer shapes (lathe profiles, extrusions) carry their
# points. See content/README.md for the kinds the window draws.

def mesh(kind, **params):
    m = {"name": kind}
    m.update(params)
    return m


def renderer(mesh_, *materials, id=None, visible=True):
    fields = {"mesh": mesh_, "materials": [f"materials/{m}.json" for m in materials]}
    if not visible:
        fields["visible"] = False
    return comp("Renderer", id=id, **fields)


def shape(name, kind, material, pos=None, rot=None, scale=None, children=None, id=None,
          rid=None, active=True, layer=None, extra=None):
    """An object that draws one mesh in one material."""
    comps = [renderer(kind if isinstance(kind, dict) else mesh(kind), material, id=rid)]
    if extra:
        comps += extra
    return obj(name, comps, children, id=id, pos=pos, rot=rot, scale=scale, active=active,
               layer=layer)


def box_trigger(size, center=None, id=None, enabled=True):
    f = {"isTrigger": True, "size": vec(size)}
    if center:
        f["center"] = vec(center)
    return comp("BoxCollider", id=id, enabled=enabled, **f)


def sphere_trigger(radius, center=None, id=None):
    f = {"isTrigger": True, "radius": num(radius)}
    if center:
        f["center"] = vec(center)
    return comp("SphereCollider", id=id, **f)


# ---- user interface --------------------------------------------------------------------------

def rect(ax=0.5, ay=0.5, x=0, y=0, w=100, h=100, px=None, py=None, fill=False, safe=False):
    if fill:
        return comp("UiRect", fillParent=True)
    if safe:
        return comp("UiRect", safeArea=True)
    f = {}
    if ax != 0.5:
        f["anchorX"] = num(ax)
    if ay != 0.5:
        f["anchorY"] = num(ay)
    if px is not None and px != 0.5:
        f["pivotX"] = num(px)
    if py is not None and py != 0.5:
        f["pivotY"] = num(py)
    if x:
        f["x"] = num(x)
    if y:
        f["y"] = num(y)
    f["width"] = num(w)
    f["height"] = num(h)
    return comp("UiRect", **f)


def label(text="", size=48, color="#FFFFFF", align=None, id=None):
    f = {"text": text, "fontSize": size, "color": color}
    if align:
        f["alignment"] = align
    return comp("TextLabel", id=id, **f)


def image(color, id=None, raycast=None, sprite="pill"):
    f = {"color": color}
    if sprite:
        f["sprite"] = sprite
    if raycast is not None:
        f["raycastTarget"] = raycast
    return comp("Image", id=id, **f)


def ui(name, r, *components, children=None, id=None, active=True):
    return obj(name, [r] + [c for c in components if c], children, id=id, active=active)


def text_box(name, r, text, size=48, color="#FFFFFF", id=None, align=None, active=True):
    return ui(name, r, label(text, size, color, align=align, id=id), active=active)


def button(name, r, color, caption, on_click, caption_size=56, caption_color="#FFFFFF",
           id=None, bid=None, active=True, caption_id=None, children=None, sprite="pill"):
    kids = [text_box("Caption", rect(fill=True), caption, caption_size, caption_color,
                     id=caption_id)]
    if children:
        kids += children
    return ui(name, r, image(color, sprite=sprite), comp("Button", id=bid, onClick=on_click),
              children=kids, id=id, active=active)
