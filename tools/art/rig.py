"""The doll's skeleton: 19 joints in the rest pose (arms slanted down, an A pose), in Blender's
axes (z up, the doll faces -y, her left is +x). Every model of the figure is skinned to these
joints by name, so the runner, the finish models, the hair and the garments share one pose."""

import math

import bpy
from mathutils import Vector

from common import activate, link

HEIGHT = 1.95  # feet on z 0, top of the hair
ARM_SLANT = 42.0  # degrees from straight down in the rest pose
_arm = Vector((math.sin(math.radians(ARM_SLANT)), 0, -math.cos(math.radians(ARM_SLANT))))


def _arm_chain(side):
    s = 1 if side == "L" else -1
    shoulder = Vector((0.035 * s, 0.0, 1.275))
    upper = Vector((0.125 * s, 0.0, 1.285))
    a = Vector((_arm.x * s, 0, _arm.z))
    elbow = upper + 0.25 * a
    wrist = elbow + 0.22 * a
    tip = wrist + 0.10 * a
    return [(f"Shoulder{side}", shoulder, upper, "Chest"),
            (f"UpperArm{side}", upper, elbow, f"Shoulder{side}"),
            (f"LowerArm{side}", elbow, wrist, f"UpperArm{side}"),
            (f"Hand{side}", wrist, tip, f"LowerArm{side}")]


def _leg_chain(side):
    x = 0.085 if side == "L" else -0.085
    return [(f"UpperLeg{side}", Vector((x, 0, 0.78)), Vector((x, 0.0, 0.435)), "Hips"),
            (f"LowerLeg{side}", Vector((x, 0.0, 0.435)), Vector((x, 0.015, 0.085)), f"UpperLeg{side}"),
            (f"Foot{side}", Vector((x, 0.015, 0.085)), Vector((x, -0.10, 0.03)), f"LowerLeg{side}")]


# name, head, tail, parent: in the order the joints are written to every file.
JOINTS = [
    ("Hips", Vector((0, 0, 0.80)), Vector((0, 0, 0.92)), None),
    ("Spine", Vector((0, 0, 0.92)), Vector((0, 0, 1.06)), "Hips"),
    ("Chest", Vector((0, 0, 1.06)), Vector((0, 0, 1.30)), "Spine"),
    ("Neck", Vector((0, 0, 1.30)), Vector((0, 0, 1.43)), "Chest"),
    ("Head", Vector((0, 0, 1.43)), Vector((0, 0, 1.90)), "Neck"),
] + _arm_chain("L") + _arm_chain("R") + _leg_chain("L") + _leg_chain("R")

NAMES = [j[0] for j in JOINTS]
HEAD_CENTER = Vector((0, 0, 1.665))
HEAD_RADII = Vector((0.245, 0.228, 0.25))  # the face's ellipsoid


def build(name="Skeleton"):
    arm = bpy.data.armatures.new(name)
    obj = link(bpy.data.objects.new(name, arm))
    activate(obj)
    bpy.ops.object.mode_set(mode="EDIT")
    bones = {}
    for jname, head, tail, parent in JOINTS:
        b = arm.edit_bones.new(jname)
        b.head, b.tail = head, tail
        # Rolls chosen so every joint's local x points to the doll's left: a bend of the knee or
        # elbow is a turn about local x, the same on both sides.
        b.align_roll(Vector((0, -1, 0)) if abs(tail.z - head.z) > abs(tail.x - head.x) else Vector((0, 0, 1)))
        if parent:
            b.parent = bones[parent]
            b.use_connect = False
        bones[jname] = b
    bpy.ops.object.mode_set(mode="OBJECT")
    for pb in obj.pose.bones:
        pb.rotation_mode = "QUATERNION"
    return obj


def segment_distance(p, a, b):
    ab = b - a
    t = max(0.0, min(1.0, (p - a).dot(ab) / ab.length_squared))
    return (p - (a + t * ab)).length, t


def side_of(jname):
    return 1 if jname.endswith("L") else -1 if jname.endswith("R") else 0
