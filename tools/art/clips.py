"""The doll's skeletal clips. A clip is a list of key poses; a pose gives, per joint, a turn in
degrees about the joint's own axes (x: swing forward, y: twist, z: lean or raise, see sided())
and may lift the hips. Every clip's last key repeats its first, so each loops cleanly; keys are
smooth (cyclic) curves, sampled into the file."""

import math

import bpy
from mathutils import Euler, Vector

FPS = 40  # every key time of every clip falls on a frame; the file keeps every second one


def sided(side, x=0.0, y=0.0, z=0.0):
    """A turn of a left/right joint, mirrored so +z raises either arm sideways and +y twists
    either limb outwards."""
    s = 1 if side == "L" else -1
    return (x, y * s, z * s)


def arms(up_l, up_r, out_l, out_r, elbow_l=10, elbow_r=10):
    """Both arms: swing forward (deg), raise sideways from the rest slant (deg), elbows."""
    return {"UpperArmL": sided("L", up_l, 0, out_l), "UpperArmR": sided("R", up_r, 0, out_r),
            "LowerArmL": sided("L", elbow_l), "LowerArmR": sided("R", elbow_r)}


def legs(thigh_l, thigh_r, knee_l, knee_r, foot_l=0, foot_r=0):
    return {"UpperLegL": (thigh_l, 0, 0), "UpperLegR": (thigh_r, 0, 0),
            "LowerLegL": (-knee_l, 0, 0), "LowerLegR": (-knee_r, 0, 0),
            "FootL": (foot_l, 0, 0), "FootR": (foot_r, 0, 0)}


def pose(*parts, lift=0.0, **joints):
    p = {}
    for part in parts:
        p.update(part)
    p.update(joints)
    p["lift"] = lift
    return p


def mirror(p):
    """The same pose with left and right swapped (for the second step of a cycle): twists and
    leans turn the other way."""
    out = {}
    for k, v in p.items():
        if k == "lift":
            out[k] = v
            continue
        if k[-1] in "LR":
            k = k[:-1] + ("R" if k[-1] == "L" else "L")
        out[k] = (v[0], -v[1], -v[2])
    return out


# ---- the runner ------------------------------------------------------------------------------

RUN_A = pose(arms(-28, 40, -24, -24, 65, 70), legs(32, -20, 18, 38, 5, 15),
             Spine=(8, -6, 0), Chest=(0, -4, 0), Head=(-6, 8, 0), Hips=(0, 8, 0), lift=0.0)
RUN_PASS = pose(arms(-4, 6, -25, -25, 60, 60), legs(-6, 14, 48, 8, 12, 0),
                Spine=(8, 0, 0), Head=(-6, 0, 0), lift=0.055)


def run():
    return [(0.0, RUN_A), (0.125, RUN_PASS), (0.25, mirror(RUN_A)), (0.375, mirror(RUN_PASS)), (0.5, RUN_A)]


IDLE_A = pose(arms(4, 4, -27, -27, 14, 14), legs(0, 0, 2, 2), Spine=(0, 0, 0), Head=(2, 0, 3))
IDLE_B = pose(arms(6, 2, -25, -28, 18, 12), legs(0, 0, 4, 4), Spine=(-2, 0, 0), Chest=(-2, 0, 0),
              Head=(0, 4, -3), lift=-0.006)


def idle():
    return [(0.0, IDLE_A), (0.8, IDLE_B), (1.6, IDLE_A)]


def stumble():
    """Knocked back: from the run's stride she is thrown upright and back, arms flung out, then
    catches herself and is in her stride again."""
    hit = pose(arms(-20, -20, 35, 35, 30, 30), legs(20, -10, 30, 40), Spine=(-22, 0, 6), Chest=(-8, 0, 0),
               Head=(-12, 0, -8), lift=0.04)
    catch = pose(arms(25, 10, -5, 10, 60, 40), legs(28, -18, 40, 50), Spine=(18, 0, -4), Head=(6, 0, 4),
                 lift=-0.03)
    return [(0.0, RUN_A), (0.12, hit), (0.3, catch), (0.45, RUN_A)]


def cheer():
    """Both arms up in a V, a little bounce on the knees."""
    up = pose(arms(10, 10, 100, 100, 15, 15), legs(8, 8, 16, 16, -8, -8), Spine=(-4, 0, 0), Head=(-8, 0, 0),
              HandL=(0, 0, 10), lift=-0.03)
    top = pose(arms(5, 5, 88, 88, 10, 10), legs(0, 0, 2, 2), Spine=(-6, 0, 0), Head=(-10, 0, 0), lift=0.05)
    return [(0.0, up), (0.4, top), (0.8, up)]


# ---- the runway walks: one per finish model and category -----------------------------------

def walk(category, style):
    """A loop of two runway steps (0.6 s each, the steps of the finish walk). The princess walks
    are light and upright with soft arms; the street ones swagger from the shoulders. `style`
    (1..5, the level's finish) varies the arms and the sway."""
    k = (style - 1) / 4
    if category == "prencess":
        a = pose(arms(-14 - 4 * k, 16 + 4 * k, -6 + 8 * k, -6 + 8 * k, 35 + 20 * k, 35 + 20 * k),
                 legs(24, -16, 6, 30, 8, 12), Hips=(0, 6, -4 - 2 * k), Spine=(0, -4, 3), Chest=(-3, -3, 0),
                 Head=(-4, 6 + 4 * k, 2 * k), lift=-0.005)
        b = pose(arms(0, 0, -8 + 8 * k, -8 + 8 * k, 40, 40), legs(-4, 8, 36, 4, 10, 0), Hips=(0, 0, -6 - 3 * k),
                 Spine=(0, 0, 4), Chest=(-3, 0, 0), Head=(-4, 0, 2 * k), lift=0.02)
    else:
        a = pose(arms(-26 - 6 * k, 30 + 6 * k, -28 + 6 * k, -28 + 6 * k, 35 + 25 * k, 50 + 20 * k),
                 legs(26, -20, 8, 34, 6, 14), Hips=(0, 10, -4), Spine=(4, -8, 0), Chest=(0, -8 - 4 * k, 0),
                 Head=(-2, 10, 6 * k), lift=-0.01)
        b = pose(arms(2, 2, -30 + 6 * k, -30 + 6 * k, 45, 45), legs(-4, 10, 46, 6, 10, 0), Hips=(0, 0, -7),
                 Spine=(4, 0, 0), Chest=(0, 0, 0), Head=(0, 0, 4 * k), lift=0.03)
    return [(0.0, a), (0.3, b), (0.6, mirror(a)), (0.9, mirror(b)), (1.2, a)]


def pose_end(category):
    """The pose at the end of the runway: a hand on the hip and a wave (princess) or a point to
    the crowd (street), held with a slow sway."""
    if category == "prencess":
        a = pose(arms(20, 0, 150, -5, 40, 10), legs(4, -6, 6, 10), Hips=(0, 0, -8), Spine=(0, 0, 6),
                 Head=(-4, 0, -10), HandL=(0, 0, 15))
    else:
        a = pose(arms(70, 0, 40, -6, 10, 12), legs(6, -8, 10, 4), Hips=(0, -10, -6), Spine=(0, 10, 4),
                 Head=(-2, -6, -8))
    b = dict(a)
    b["Head"] = (a["Head"][0], a["Head"][1], a["Head"][2] * 0.4)
    b["lift"] = -0.01
    return [(0.0, a), (0.8, b), (1.6, a)]


def all_clips():
    """Clip name: keys. Names are those the scene data uses for the runner and finish models."""
    clips = {"Run": run(), "Idle": idle(), "Stumble": stumble(), "Cheer": cheer()}
    for style in range(1, 6):
        for category in ("prencess", "streeth"):
            clips[f"Walkf{style}{category}"] = walk(category, style)
    clips["PosePrencess"] = pose_end("prencess")
    clips["PoseStreeth"] = pose_end("streeth")
    return clips


def apply_pose(skeleton, p):
    """Puts a pose on the skeleton directly (no keys): for pictures of one moment."""
    for pb in skeleton.pose.bones:
        pb.rotation_quaternion = (1, 0, 0, 0)
        pb.location = (0, 0, 0)
    for name, v in p.items():
        if name == "lift":
            skeleton.pose.bones["Hips"].location = (0, v, 0)
        else:
            skeleton.pose.bones[name].rotation_quaternion = Euler([math.radians(a) for a in v], "XYZ").to_quaternion()


def bake(skeleton, name, keys):
    """One action with a key per pose; curves cyclic so the loop has no seam."""
    bpy.context.scene.render.fps = FPS
    act = bpy.data.actions.new(name)
    skeleton.animation_data_create()
    skeleton.animation_data.action = act
    for t, p in keys:
        frame = round(t * FPS)
        apply_pose(skeleton, p)
        for pb in skeleton.pose.bones:
            pb.keyframe_insert("rotation_quaternion", frame=frame, group=pb.name)
        skeleton.pose.bones["Hips"].keyframe_insert("location", frame=frame, group="Hips")
    for fc in act.fcurves:
        fc.modifiers.new("CYCLES")
        for kp in fc.keyframe_points:
            kp.interpolation = "BEZIER"
            kp.handle_left_type = kp.handle_right_type = "AUTO_CLAMPED"
        fc.update()
    act.frame_range = (0, round(keys[-1][0] * FPS))
    act.use_frame_range = True
    skeleton.animation_data.action = None
    track = skeleton.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, 0, act)
    track.mute = True
    return act
