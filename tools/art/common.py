"""Scene plumbing shared by every script: a clean scene, objects from raw data, materials by slot
name, modifiers applied, and the glTF export with the settings the game reads."""

import math
import os

import bpy
import bmesh
from mathutils import Matrix, Vector

from palette import rgba

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MODELS = os.path.join(ROOT, "content", "models")


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    for block in (bpy.data.meshes, bpy.data.materials, bpy.data.armatures, bpy.data.actions):
        for item in list(block):
            block.remove(item)


def link(obj):
    bpy.context.scene.collection.objects.link(obj)
    return obj


# Slots the game draws in its metal look (the file's metallic factor) and glowing (its emissive
# colour); every other slot takes the look of the game's material for the model.
METAL = ("gold", "gem", "lens")
GLOW = ("light",)


def material(slot, color=None):
    """One material per slot name, shared by every mesh: the name is what the game addresses."""
    mat = bpy.data.materials.get(slot)
    if mat is None:
        mat = bpy.data.materials.new(slot)
        mat.use_nodes = True
        bsdf = mat.node_tree.nodes["Principled BSDF"]
        c = rgba(color or slot)
        bsdf.inputs["Base Color"].default_value = c
        bsdf.inputs["Roughness"].default_value = 0.8
        mat.diffuse_color = c
        if slot in METAL:
            bsdf.inputs["Metallic"].default_value = 0.6
            bsdf.inputs["Roughness"].default_value = 0.35
        if slot in GLOW:
            # Written as the material's emissive colour: the game draws it unlit, glowing.
            bsdf.inputs["Emission"].default_value = c
            bsdf.inputs["Emission Strength"].default_value = 1.0
    return mat


def from_bmesh(name, bm, slot):
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    obj = link(bpy.data.objects.new(name, me))
    obj.data.materials.append(material(slot))
    return obj


def shade_smooth(obj, angle=None):
    for p in obj.data.polygons:
        p.use_smooth = True
    if angle is not None:
        obj.data.use_auto_smooth = True
        obj.data.auto_smooth_angle = math.radians(angle)


def activate(obj):
    for o in bpy.context.view_layer.objects:
        o.select_set(False)
    bpy.context.view_layer.objects.active = obj
    obj.select_set(True)


def apply_all(obj):
    """Bakes the object's modifiers (not an armature) into its mesh."""
    activate(obj)
    for m in list(obj.modifiers):
        if m.type == "ARMATURE":
            continue
        bpy.ops.object.modifier_apply(modifier=m.name)
    return obj


def apply_transform(obj):
    activate(obj)
    bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
    return obj


def join(objects, name=None):
    """One mesh of many, keeping each part's material slots and vertex groups."""
    objects = [o for o in objects if o]
    activate(objects[0])
    for o in objects[1:]:
        o.select_set(True)
    bpy.ops.object.join()
    obj = bpy.context.view_layer.objects.active
    if name:
        obj.name = name
        obj.data.name = name
    return obj


def order_slots(obj, first):
    """Puts material `first` at slot 0 (the slot the game colours) and drops unused slots."""
    used = sorted({p.material_index for p in obj.data.polygons})
    mats = [obj.data.materials[i] for i in used]
    names = [m.name for m in mats]
    order = sorted(range(len(mats)), key=lambda i: (names[i] != first, i))
    remap = {used[old]: new for new, old in enumerate(order)}
    idx = [remap[p.material_index] for p in obj.data.polygons]
    obj.data.materials.clear()
    for i in order:
        obj.data.materials.append(mats[i])
    for p, i in zip(obj.data.polygons, idx):
        p.material_index = i


def set_slot(obj, slot):
    obj.data.materials.clear()
    obj.data.materials.append(material(slot))


def lathe(name, profile, slot, segments=24, cap_top=False, cap_bottom=False, center=(0, 0)):
    """A surface of revolution round the up axis: profile is [(radius, z), ...] bottom to top."""
    bm = bmesh.new()
    rings = []
    for r, z in profile:
        ring = []
        for i in range(segments):
            a = 2 * math.pi * i / segments
            ring.append(bm.verts.new((center[0] + r * math.sin(a), center[1] - r * math.cos(a), z)))
        rings.append(ring)
    for lo, hi in zip(rings, rings[1:]):
        for i in range(segments):
            j = (i + 1) % segments
            bm.faces.new((lo[i], lo[j], hi[j], hi[i]))
    if cap_bottom:
        bm.faces.new(list(reversed(rings[0])))
    if cap_top:
        bm.faces.new(rings[-1])
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    obj = from_bmesh(name, bm, slot)
    shade_smooth(obj)
    return obj


def primitive(kind, name, slot, location=(0, 0, 0), scale=(1, 1, 1), rotation=(0, 0, 0), **kw):
    """A Blender primitive, placed and sized, with its transform baked in."""
    add = {"sphere": bpy.ops.mesh.primitive_uv_sphere_add, "ico": bpy.ops.mesh.primitive_ico_sphere_add,
           "cube": bpy.ops.mesh.primitive_cube_add, "cylinder": bpy.ops.mesh.primitive_cylinder_add,
           "cone": bpy.ops.mesh.primitive_cone_add, "torus": bpy.ops.mesh.primitive_torus_add}[kind]
    add(location=location, rotation=[math.radians(a) for a in rotation], **kw)
    obj = bpy.context.view_layer.objects.active
    obj.name = name
    obj.data.name = name
    obj.scale = scale
    apply_transform(obj)
    set_slot(obj, slot)
    shade_smooth(obj)
    return obj


def bevel_box(name, slot, size, location=(0, 0, 0), radius=0.2, segments=2, rotation=(0, 0, 0)):
    """A box with rounded edges: `radius` is a share of the smallest side."""
    obj = primitive("cube", name, slot, location, [s / 2 for s in size], rotation)
    m = obj.modifiers.new("round", "BEVEL")
    m.width = radius * min(size)
    m.segments = segments
    m.limit_method = "NONE"
    apply_all(obj)
    shade_smooth(obj)
    return obj


def export(objects, path, animations=False):
    """Writes the objects (and the armature they use) as one .glb under content/models."""
    activate(objects[0])
    for o in objects:
        o.select_set(True)
    full = os.path.join(MODELS, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    bpy.ops.export_scene.gltf(
        filepath=full, export_format="GLB", use_selection=True, export_texcoords=False,
        export_normals=True, export_tangents=False, export_colors=False, export_materials="EXPORT",
        export_yup=True, export_apply=False, export_skins=True, export_all_influences=False,
        export_def_bones=True, export_animations=animations, export_nla_strips=animations,
        export_force_sampling=True, export_frame_step=2, export_optimize_animation_size=True,
        export_reset_pose_bones=True, export_morph=False, export_cameras=False, export_lights=False)
    return full
