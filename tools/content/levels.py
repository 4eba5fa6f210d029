"""The track pieces, the level templates of the season and the finish area."""

import random

from builders import (CATEGORIES, COLORS, CROSS_FADE, DOLL, GATE_COLORS, HAVE, PALETTES, clip, collectable_names,
                      figure, garment_material, group, key, model_box, model_outfit, part, prop, track, walk_clip,
                      walk_steps)
from scene import (box_trigger, button, call, comp, image, instance, label, mesh, num, obj, rect,
                   ref, renderer, sphere_trigger, template, text_box, ui, vec, write)
import worlds
from season import SEASON

TRACK_WIDTH = 5.0
# The word of praise each kind of gate shows over the runner.
PRAISE = {"ColorGate": "Gorgeous!", "IronGate": "Crisp!", "SparkleGate": "Shiny!", "TailorGate": "Perfect fit!"}
LANE = 1.25  # half a lane's width: two-lane gates stand at -LANE and +LANE
RUN_SPEED = 8.0

# ---- track pieces ----------------------------------------------------------------------------

# A model keeps its file's colours under a white material; these give its slot 0 a look too.
LOOKS = {"iron": "metalWhite", "sparkle": "sparkleWhite"}


def looks():
    for name, shader in (("metalWhite", "Metal"), ("sparkleWhite", "Sparkle")):
        write(f"materials/{name}.json", {"type": "Material", "fields": {"name": name, "shader": shader}})


def tint(color):
    """A see-through material of a gate's colour, unlit: a gate's panel glows its colour whatever
    the world's light (lit by a night's dim sun it read as a dark grey sheet)."""
    name = "tint" + color.strip("#")
    write(f"materials/{name}.json", {"type": "Material", "fields": {"name": name, "color": color + "77",
                                                                    "shader": "Unlit"}})
    return name


def color_gates(z, colors, uid):
    """Two colour gates side by side; passing one hides the pair half a second later."""
    pair = f"{uid}Pair"
    gates = []
    for side, x, color in (("L", -LANE, colors[0]), ("R", LANE, colors[1])):
        rid = f"{uid}{side}Panel"
        # The frame's beam, badge rim and paint drop (the model's slot 0) take the gate's colour.
        gates.append(group(f"ColorGate{side}", [
            prop("Frame", "track/GateColor", ["white"], rid=rid),
            part("Panel", "Box", tint(color), (0, 1.2, 0), (2.2, 2.2, 0.06)),
            obj("Sparkles", [comp("ParticleEmitter", id=f"{uid}{side}Fx", duration=1.0, loop=True,
                                  playOnEnable=True)], pos=(0, 2.0, 0)),
        ], pos=(x, 0, 0), layer="Pickup", components=[
            box_trigger((2.2, 2.4, 0.4), (0, 1.2, 0)),
            comp("ColorGate", myParent=ref(pair), color=color, renderers=[ref(rid)],
                 myParticleSystem=ref(f"{uid}{side}Fx"),
                 onEnter=[call(f"{uid}{side}Fx", "Play"), call(f"{uid}Chime", "Play"),
                          call(f"{uid}{side}Praise", "Play"), call(f"{uid}{side}Buzz", "Play")]),
            comp("Cue", id=f"{uid}{side}Praise", target="PraiseBoard", text=PRAISE["ColorGate"]),
            comp("Haptic", id=f"{uid}{side}Buzz"),
        ]))
    # One chime for the pair: a runner between the two gates enters both at once, and two chimes
    # in step would sound twice as loud (and clip).
    return group("ColorGates", gates + [chime(f"{uid}Chime", "gate_color")], pos=(0, 0, z), id=pair)


def chime(id, clip):
    return obj("Chime", [comp("AudioSource", id=id, clip=f"sounds/{clip}.json", output="mixers/master.json")])


GATE_SOUNDS = {"IronGate": "gate_iron", "SparkleGate": "gate_sparkle", "TailorGate": "gate_tailor"}


def wide_gate(z, kind, color, model, uid):
    """A gate across the track; its model shows its kind on the sign above the beam."""
    return group(kind, [
        prop("Frame", model, [LOOKS.get(color, "white")]),
        part("Panel", "Box", tint(COLORS[color]), (0, 1.3, 0), (TRACK_WIDTH - 0.6, 2.4, 0.05)),
        obj("Burst", [comp("ParticleEmitter", id=f"{uid}Fx", startColor=COLORS[color], duration=1.2)], pos=(0, 1.5, 0)),
        chime(f"{uid}Chime", GATE_SOUNDS[kind]),
    ], pos=(0, 0, z), layer="Pickup", components=[
        box_trigger((TRACK_WIDTH - 0.4, 2.6, 0.4), (0, 1.3, 0)),
        comp(kind, onEnter=[call(f"{uid}Fx", "Play"), call(f"{uid}Chime", "Play"), call(f"{uid}Praise", "Play"),
                            call(f"{uid}Buzz", "Play")]),
        comp("Cue", id=f"{uid}Praise", target="PraiseBoard", text=PRAISE[kind]),
        comp("Haptic", id=f"{uid}Buzz")])


def coin_row(z, x, count, uid):
    coins = []
    for i in range(count):
        cid = f"{uid}c{i}"
        coins.append(group(f"Coin{i}", [
            prop("Gem", "track/Coin", ["metalWhite"], id=f"{cid}g"),
        ], pos=(x, 0.8, z + i * 1.6), layer="Coin", components=[
            sphere_trigger(0.45),
            comp("Coin", whenGetCoin=[call(f"{cid}g", "SetActive", False)]),
        ]))
    return group("Coins", coins)


def pin_row(z, x, count, uid):
    pins = []
    for i in range(count):
        pins.append(group(f"Pin{i}", [
            prop("Pin", "track/Pin", ["metalWhite"], rot=(0, 0, -35)),
        ], pos=(x, 0.9, z + i * 1.4), layer="Pin", components=[
            sphere_trigger(0.4), comp("PinCollectable", targetAnim={"speed": 9})]))
    return group("Pins", pins)


# ---- the kart and the fitting stop -------------------------------------------------------------

# The kart's and the fitting stop's own colours.
STOP_COLORS = {"kart": "#FF6FA8", "kartTrim": "#FFFFFF", "tyre": "#3A3440", "rug": "#FFB8D2", "rackBoard": "#E86FA0",
               "hintBoard": "#4A2C6FCC"}


def stop_materials():
    for name, color in STOP_COLORS.items():
        write(f"materials/{name}.json", {"type": "Material", "fields": {"name": name, "color": color}})


def kart(z, distance, uid):
    """A kart waiting across the track: the runner boards it on contact and drives it `distance`
    units; it turns left and right with her steering, its front wheels with it. A sign over the
    track tells the player what to do until she boards."""
    wheels = []
    for side, x in (("L", -0.62), ("R", 0.62)):
        for end, wz in (("Front", 0.7), ("Back", -0.45)):
            wid = f"{uid}{end}{side}"
            wheels.append(obj(f"{end}Wheel{side}", None, [
                part("Tyre", "Cylinder", "tyre", (0, 0, 0), (0.46, 0.2, 0.46), rot=(0, 0, 90)),
                part("Hub", "Cylinder", "gold", (0.06 if x > 0 else -0.06, 0, 0), (0.2, 0.12, 0.2), rot=(0, 0, 90))],
                id=wid, pos=(x, 0.23, wz)))
    # A tub with walls to her hips, so she sits in it; the steering wheel in front of her.
    body = [
        part("Floor", "Box", "kart", (0, 0.25, 0.1), (1.1, 0.14, 1.7)),
        part("SideL", "Box", "kart", (-0.5, 0.55, 0.1), (0.12, 0.6, 1.6)),
        part("SideR", "Box", "kart", (0.5, 0.55, 0.1), (0.12, 0.6, 1.6)),
        part("Nose", "Box", "kart", (0, 0.5, 0.85), (1.1, 0.5, 0.3)),
        part("Tail", "Box", "kartTrim", (0, 0.58, -0.62), (1.1, 0.66, 0.14)),
        part("Stripe", "Box", "kartTrim", (0, 0.78, 0.1), (1.14, 0.08, 1.62)),
        part("Column", "Cylinder", "post", (0, 0.9, 0.55), (0.06, 0.4, 0.06), rot=(-30, 0, 0)),
        part("SteeringWheel", "Torus", "tyre", (0, 1.08, 0.45), (0.4, 0.12, 0.4), rot=(-60, 0, 0)),
        part("LampL", "Sphere", "light", (-0.38, 0.58, 1.01), (0.18, 0.18, 0.06)),
        part("LampR", "Sphere", "light", (0.38, 0.58, 1.01), (0.18, 0.18, 0.06)),
    ] + wheels
    front = [ref(f"{uid}Front{s}") for s in "LR"]
    return group("KartStop", [
        obj("Kart", [box_trigger((TRACK_WIDTH, 1.6, 0.6), (0, 0.8, 0)),
                     comp("Ride", distance=num(distance),
                          onBoard=[call(f"{uid}Hint", "SetActive", False), call(f"{uid}Honk", "Play")]),
                     comp("Cue", id=f"{uid}Honk", target="KartSound"),
                     comp("WheelDirection", turn={"turnObject": ref(f"{uid}Kart"), "turnSpeed": 9,
                                                  "maxAngle": 22, "minAngle": -22}, wheels=front)],
            body, id=f"{uid}Kart", layer="Pickup"),
        # Past the kart and gone once she is in it: the follow camera never comes close enough
        # for the sign to cover her.
        sign("Hop in and steer!", uid, pos=(0, 0, 4), id=f"{uid}Hint"),
    ], pos=(0, 0, z))


def sign(text, uid, pos, active=True, id=None):
    """A pill of words over the track, facing the runner's camera."""
    return group("Hint", [
        part("Board", "Box", "hintBoard", (0, 3.2, 0), (4.5, 0.7, 0.06)),
        obj("Text", [comp("TextLabel", text=text, fontSize=0.42, color="#FFFFFF", worldSpace=True)],
            pos=(0, 3.2, -0.05)),
    ], pos=pos, active=active, id=id)


RACK_X = 3.2  # beside the track, out of the steering's reach: the garment has to be dragged
STOP_Z = -0.4  # where her body's middle stops, from the stop's volume


def fitting_stop(z, category, uid):
    """The runner stops on a rug and waits for the player to drag the garment from the rack
    beside the track onto her; the run goes on once she wears it, or after a few seconds."""
    look = f"{uid}Look"
    return group("FittingStop", [
        # Shown only while she waits: the rug, and the unseen upright surface the finger drags
        # the garment on, across the track where she stands. The garment's middle is drawn under
        # the finger and lies at her place, so it is put on wherever the finger covers her.
        group("Rug", [
            obj("Cloth", [renderer(mesh("Box"), "rug")], pos=(0.6, 0.02, 3), scale=(8.6, 0.02, 9)),
            obj("Surface", [comp("BoxCollider", size=[1, 1, 1])], tag="Plane", layer="DragPlane",
                pos=(0.6, 1.5, STOP_Z), scale=(8.6, 5, 0.02)),
        ], id=f"{uid}Rug", active=False),
        # The garment hangs under the rail.
        group("Rack", [
            part("PostFront", "Cylinder", "post", (0, 0.9, 0.8), (0.07, 1.8, 0.07)),
            part("PostBack", "Cylinder", "post", (0, 0.9, -0.8), (0.07, 1.8, 0.07)),
            part("Rail", "Cylinder", "gold", (0, 1.8, 0), (0.05, 1.7, 0.05), rot=(90, 0, 0)),
            part("Hanger", "Cylinder", "post", (0, 1.65, 0), (0.03, 0.3, 0.03)),
            # A board behind the garment, turned to the runner coming up the track: a garment
            # in the snow's colours (a white peak) still shows against it.
            part("Board", "Box", "rackBoard", (0.3, 1.05, 0.2), (0.05, 1.3, 1.25), rot=(0, -70, 0)),
        ], pos=(RACK_X, 0, 3)),
        instance(piece_template("rack", category), id=look, pos=(RACK_X, 0, 3)),
        sign("Drag it onto her!", uid, pos=(0, -0.4, 6), active=False, id=f"{uid}Hint"),
    ], pos=(0, 0, z), layer="Pickup", components=[
        box_trigger((TRACK_WIDTH, 1.6, 0.4), (0, 0.8, 0)),
        comp("DragStop", surface=ref(f"{uid}Rug"), dragged=ref(look), hint=ref(f"{uid}Hint"), waitSeconds=6,
             grabClip=GRAB_CLIP),
        comp("DragObject", dragThis=ref(look), layerMask=["DragPlane"], offset=[0, -DRAG_Y, 0]),
    ])


# ---- finish area -----------------------------------------------------------------------------

def finish_area(length, category, uid, walk_number=1):
    """Finish line and gate, the runway with both models, the score ladder and its bar.

    The finish camera ends in front of the model with the ladder and its bar beside her, all
    inside the narrowest phone's width and below the heads-up pills; the finish gate is behind
    it by then, so neither its frame nor its shadow crosses the view."""
    runway_len = 8
    stage_z = length + 8
    items = []
    if "finish" in HAVE:
        items.append(group("FinishLine", [
            part("Stripe", "Box", "white", (0, 0.01, 0), (TRACK_WIDTH, 0.02, 0.6)),
        ], pos=(0, 0, length), layer="Pickup", components=[
            box_trigger((TRACK_WIDTH, 2.4, 0.6), (0, 1.2, 0)),
            comp("FinishLine", finishGate=ref(f"{uid}Gate"), speed=6)]))
        # Passing the gate pops its arch into confetti: the camera glides through where it stood.
        # The arch and its banner take the world's runway colours (slots 0 and 1), the balloons
        # keep their own.
        items.append(group("FinishGate", [
            group("Arch", [
                prop("Frame", "track/FinishArch", ["runway", "runwayEdge"]),
                obj("Text", [comp("TextLabel", text="FINISH", fontSize=0.55, color="#FF4F8B", worldSpace=True)],
                    pos=(0, 3.0, -0.2))], id=f"{uid}Arch"),
            obj("Pop", [comp("ParticleEmitter", id=f"{uid}GatePop", startColor="#FF8FB8", duration=1.2)],
                pos=(0, 3.0, 0)),
            chime(f"{uid}PopSound", "confetti_pop"),
        ], id=f"{uid}Gate", pos=(0, 0, length + 3), layer="Pickup", components=[
            box_trigger((TRACK_WIDTH, 3, 0.5), (0, 1.5, 0)),
            comp("FinishGate", onEnter=[call(f"{uid}Arch", "SetActive", False), call(f"{uid}GatePop", "Play"),
                                        call(f"{uid}PopSound", "Play")])]))
    far = stage_z + runway_len - 1
    walk_len = 4
    end_z = far - walk_len
    # The stage model is the runway's length and a metre each end; its deck, carpet and edges take
    # the world's colours (slots 0 to 2, white in the file), its lights and gold arch keep their own.
    items.append(group("Runway", [
        prop("Stage", "track/Stage", ["stage", "runway", "runwayEdge"]),
        # Over the arch, right of where the ladder rises in the finish camera's view, white on a
        # dark plate with a gold rim: it reads on every world's backdrop, pale or dark.
        group("Sign", [
            part("Rim", "Box", "gold", (0, 0, 0.04), (2.9, 0.82, 0.02)),
            part("Plate", "Box", "signPlate", (0, 0, 0.02), (2.78, 0.7, 0.02)),
            obj("Text", [comp("TextLabel", text="RUNWAY", fontSize=0.5, color="#FFFFFF", worldSpace=True)]),
        ], pos=(SIGN_X, 5.85, runway_len + 0.9)),
    ], pos=(0, 0, stage_z)))
    models = []
    for cat in ("prencess", "streeth"):
        prefix = f"{uid}{cat[:2]}"
        outfit, piece_ids = model_outfit(cat, prefix)
        walk = walk_clip(f"{uid}{cat}", (0, 0.32, far), -walk_len, 2.4)
        limbs = comp("Animator", clips=walk_steps(f"{uid}{cat}", cat, walk_number, 2.4),
                     playOnEnable="Walk1", skeletalModel=DOLL, crossFade=CROSS_FADE)
        models.append(obj(f"Model{cat.capitalize()}", [
            comp("DressTransfer", id=f"{prefix}Transfer", dressCategory=cat,
                 modelDresses=[ref(i) for i in piece_ids]),
            comp("FinishModel", finishModelController=ref(f"{uid}Models")),
            comp("Animator", clips=[walk], playOnEnable="Walk"),
        ], [figure(outfit, components=[limbs])], active=False, pos=(0, 0.32, far), rot=(0, 180, 0)))
    items.append(group("Models", models, components=[
        comp("FinishModelController", id=f"{uid}Models", model=ref(f"{uid}Spot"),
             models=[ref(f"{uid}pr" + "Transfer"), ref(f"{uid}st" + "Transfer")],
             followCamera=ref(f"{uid}CamFollow"), lookCamera=ref(f"{uid}CamFollow"),
             walkFinish=[call(f"{uid}Score", "SetActive", True),
                         call(f"{uid}ScoreRun", "RunFinishBar"), call(f"{uid}Fx", "Play"),
                         call(f"{uid}Buzz", "Play")]),
        comp("Haptic", id=f"{uid}Buzz")]))
    items.append(obj("Spot", id=f"{uid}Spot", pos=(0, 0.3, far)))
    # Framed from in front and a little to the left, so model, ladder and bar share the view. The
    # sun lights her from behind for this camera: a fill light from above the camera, on while
    # the camera is, lights her face.
    items.append(obj("FinishCamera", [comp("CameraRig", id=f"{uid}CamFollow", priority=20,
                                           followOffset=[-0.9, 2.6, -7.4], lookOffset=[-0.9, 1.9, 0],
                                           blendSeconds=0.9)],
                     [obj("FillLight", [comp("Light", color="#FFF4EC", intensity=0.45, fill=True, shadows=False)],
                          rot=(32, 15, 0))],
                     active=False, pos=(-0.9, 3, far - 7.4)))
    items.append(obj("Confetti", [comp("ParticleEmitter", id=f"{uid}Fx", startColor="#FFD6E8", duration=2.5)],
                     pos=(-0.6, 4.2, end_z)))
    items.append(finish_score(end_z, uid))
    return group("Finish", items)


SIGN_X = 0.7  # the runway sign's middle across the stage


def finish_score(z, uid):
    """The ladder stands left of the model's end spot with its bar on its outer side."""
    colors = ["#FF6FA8", "#FFB341", "#5EDC9A", "#38C6F4", "#B77CFF"]
    panel = group("Panel", [
        part("Back", "Box", "white", (0, 0, 0), (1.0, 1, 0.2), rid=f"{uid}PanelBack"),
        obj("Number", [comp("TextLabel", id=f"{uid}PanelText", text="1", fontSize=0.34,
                            color="#FFFFFF", worldSpace=True)], pos=(0, 0, 0.12)),
    ], id=f"{uid}PanelObj", components=[comp("ScorePanel", id=f"{uid}Panel", background=ref(f"{uid}PanelBack"),
                                             text=ref(f"{uid}PanelText"))], pos=(0, 0.25, 0), scale=(1, 0.4, 1))
    bar = group("Bar", [part("Fill", "Box", "gold", (0, 0.5, 0), (0.36, 1, 0.3))], id=f"{uid}BarObj",
                pos=(0.85, 0.05, 0), scale=(1, 0.01, 1))
    return group("Score", [panel, bar], id=f"{uid}Score", active=False, pos=(-1.35, 0.32, z), components=[
        comp("FinishBar", id=f"{uid}Bar", bar=ref(f"{uid}BarObj"), speed=4),
        comp("FinishScore", id=f"{uid}ScoreRun", colors=colors, scorePanel=ref(f"{uid}Panel"),
             finishBar=ref(f"{uid}Bar"), createTotal=10, scoreArithmetic=2),
    ], rot=(0, 180, 0))


# ---- levels ----------------------------------------------------------------------------------

LANES = {"L": -1.5, "M": 0.0, "R": 1.5}
# Track units a piece takes along the track, beyond which the next one may start.
FOOTPRINT = {"coins": 8.0, "pins": 7.0, "kart": 6.0, "drag": 10.0}
WIDE = {"iron": ("IronGate", "track/GateIron"), "sparkle": ("SparkleGate", "track/GateSparkle"),
        "tailor": ("TailorGate", "track/GateTailor")}
OBSTACLES = {"yarn": "obstacle", "hurdle": "obstacleDrop"}


def piece_template(kind, category, variant=0):
    """The template of one piece kind, written once and placed by every level that lays it."""
    if kind == "collect":
        path, root = f"templates/pieces/Collectable{category.capitalize()}.json", lambda: collectable(0, 0, category, "p")
    elif kind == "rack":
        path, root = (f"templates/pieces/Rack{category.capitalize()}.json",
                      lambda: collectable(0, 0, category, "p", hung=True))
    elif kind == "coins":
        path, root = "templates/pieces/Coins.json", lambda: coin_row(0, 0, 5, "p")
    elif kind == "pins":
        path, root = "templates/pieces/Pins.json", lambda: pin_row(0, 0, 4, "p")
    elif kind == "colour":
        path, root = f"templates/pieces/ColorGates{variant + 1}.json", lambda: color_gates(0, GATE_COLORS[variant], "p")
    elif kind in WIDE:
        name, model = WIDE[kind]
        path, root = f"templates/pieces/{name}.json", lambda: wide_gate(0, name, kind, model, "p")
    elif kind in OBSTACLES:
        path, root = f"templates/pieces/{kind.capitalize()}.json", lambda: obstacle(0, 0, OBSTACLES[kind], "p")
    else:
        raise ValueError(f"unknown piece '{kind}' (see tools/content/season.py)")
    if path not in WRITTEN:
        write(path, {"objects": [root()]})
        WRITTEN.add(path)
    return path


WRITTEN = set()
ONCE = ("kart", "drag")


def layout(sections, rng, category):
    """The pieces of a level's sections from z 12 on; returns them and where the track ends."""
    pieces = []
    z = 12.0
    colours = 0
    for what, length, density in sections:
        end = z + length
        step = 10.0 / density
        rows = what.split()
        # A kart or a fitting stop is laid once; the rest of the section's pieces repeat.
        again = [r for r in rows if r not in ONCE]
        for row in rows + again * 1000:
            if z >= end:
                break
            kinds = row.split("+")
            # Two pieces side by side take the outer lanes, so the runner fits between them.
            free = list("LR" if len(kinds) == 2 else "LMR")
            rng.shuffle(free)
            foot = 0.0
            for entry in kinds:
                kind, _, lane = entry.partition("@")
                if kind in WIDE or kind in ("colour", "kart", "drag"):
                    x = 0.0
                else:
                    lane = lane or next(l for l in free)
                    free = [l for l in free if l != lane]
                    x = LANES[lane]
                variant = colours % len(GATE_COLORS) if kind == "colour" else 0
                colours += kind == "colour"
                if kind == "kart":
                    # The ride lasts to the end of the section, less the room to step off.
                    pieces.append(kart(z, end - z - 4, f"k{len(pieces)}"))
                elif kind == "drag":
                    pieces.append(fitting_stop(z, category, f"d{len(pieces)}"))
                else:
                    pieces.append(instance(piece_template(kind, category, variant), pos=(x, 0, z)))
                foot = max(foot, FOOTPRINT.get(kind, 0.0))
            z = round(z + max(step, foot + 2.0), 1)
        z = max(z, end)
    return pieces, z + 8


PICKUP_SIZE = 0.9  # the largest side of a garment shown on the track
LOOK_Y = -0.2  # where a pickup's garment floats below its trigger object: the trigger's middle
TURN = {}

# Jewellery is fine wire at the size of a garment: on the track it is shown larger, stood up to
# face the runner (a necklace lies flat round the neck, so the camera would see it edge-on) and
# swaying rather than turning, in front of a soft halo.
JEWEL_SIZE = 1.25
JEWEL_STAND = {"Tiara": (-20, 0, 0), "Necklace": (75, 0, 0), "NecklaceHeart": (70, 0, 0),
               "Chain": (70, 0, 0), "ChainStar": (65, 0, 0), "ChainCoin": (65, 0, 0)}
# A garment hung on a fitting stop's rack beside the track (to the runner's right): larger, its
# front turned to her as she comes up the track, swaying on its hanger. A cap shows its side
# (crown and peak), tipped towards her: from above and behind it is only a disc.
HANG_SIZE = 1.05
HANG_Y = 0.25  # the garment's middle over its trigger object's: under the rack's hanger
HANG_FACING = 215
HANG = {"Cap": (1.4, 270, (-20, 0, 20))}
DRAG_Y = 1.0 + HANG_Y  # a hung garment's middle over its rack's foot, where its Collectable stands


def display_pose(g_name, hung):
    """How a garment is shown: its largest side, the heading it sways about (None: it turns
    round) and the tilt it stands at (None: as worn)."""
    if g_name in JEWEL_STAND:
        return JEWEL_SIZE, HANG_FACING if hung else 180, JEWEL_STAND[g_name]
    if hung:
        return HANG.get(g_name, (HANG_SIZE, HANG_FACING, None))
    return PICKUP_SIZE, None, None


def turn_clip(facing=None):
    """A pickup's slow turn with a gentle bob, one clip per way of showing; with a `facing` it
    swings to and fro about that heading instead (its front to the runner)."""
    name = "PickupTurn" if facing is None else f"PickupSway{facing}"
    if name not in TURN:
        if facing is None:
            turn = [key(0, (0, 25, 0)), key(2, (0, 205, 0)), key(4, (0, 385, 0))]
        else:
            turn = [key(0, (0, facing - 20, 0)), key(2, (0, facing + 20, 0)), key(4, (0, facing - 20, 0))]
        TURN[name] = clip(name, "Turn", 4.0, "Loop", [
            track("", "LocalRotation", turn),
            track("", "LocalPosition", [key(t, (0, LOOK_Y + 0.08 * (t % 2), 0)) for t in range(5)]),
        ])
    return TURN[name]


GRAB_CLIP = "Grab"  # what a fitting stop plays on its garment when the finger takes it


def grab_clip(scale):
    """A hung garment's shrink to `scale` of its size on the rack, in a tenth of a second (a quick
    drag brings it to her in a few frames)."""
    name = f"PickupGrab{round(scale * 1000)}"
    if name not in TURN:
        s = round(scale, 3)
        TURN[name] = clip(name, GRAB_CLIP, 0.1, "Once", [
            track("", "LocalScale", [key(0, (1, 1, 1)), key(0.1, (s, s, s))])])
    return TURN[name]


def garment_display(garment, uid, collider=True, hung=False):
    """A garment as it lies on the track: its own model in its rest pose, its largest side
    PICKUP_SIZE (jewellery larger, stood up), floating over the ring and turning; `hung`, as it
    hangs on a rack."""
    g_name, kind, pos, size, palette, can_drop, extra = garment
    largest, facing, stand = display_pose(g_name, hung)
    lo, hi = model_box(f"garments/{g_name}")
    grow = largest / max(h - l for l, h in zip(lo, hi))
    centre = [-(l + h) / 2 * grow for l, h in zip(lo, hi)]
    comps = [comp("CollectableTrigger", id=f"{uid}t"),
             comp("DressPieceCollectable", myRenderer=ref(f"{uid}r"), colors=PALETTES[palette])]
    if collider:
        comps.append(box_trigger((1.1, 1.6, 0.8), (0, -0.2, 0)))
    # The garment turns about its middle, which sits at the middle of the trigger, 0.8 over the ring.
    shown = prop("Garment", f"garments/{g_name}", [garment_material(g_name)], pos=centre, scale=(grow, grow, grow),
                 rid=f"{uid}r")
    children = [shown]
    if stand:
        children = [obj("Stand", None, [shown], rot=stand)]
    if g_name in JEWEL_STAND:
        # The halo stands behind the piece as the runner sees it: the piece faces +z here, and the
        # Look turns that to her.
        children.append(part("Halo", "Cylinder", "pickupHalo", (0, 0, -0.22), (1.05, 0.02, 1.05), rot=(90, 0, 0)))
    if hung:
        # Shown large on the rack; once the finger takes it, it shrinks to the size she wears it at.
        children = [obj("Size", [comp("Animator", clips=[grab_clip(1 / grow)])], children)]
    # The clip bobs the Look about LOOK_Y, so a hung garment is lifted to its hanger by its
    # trigger object instead.
    look = obj("Look", [comp("Animator", clips=[turn_clip(facing)], playOnEnable="Turn")], children,
               pos=(0, LOOK_Y, 0), rot=(0, 25 if facing is None else facing, 0))
    return obj(g_name, comps, [look], active=False, pos=(0, 1.0 + (HANG_Y - LOOK_Y if hung else 0), 0),
               layer="Pickup")


def collectable(z, x, category, uid, names=None, hung=False):
    """A garment to collect, one of the category's at random, over its ring (or `hung` on a rack,
    without one)."""
    garments = [g for g in CATEGORIES[category][1] if g[0] in (names or collectable_names(CATEGORIES[category][1]))]
    triggers = [garment_display(g, f"{uid}{g[0]}", hung=hung) for g in garments]
    return obj("Collectable", [comp("Collactable", collectableTriggers=[ref(f"{uid}{g[0]}t") for g in garments])],
               ([] if hung else [prop("Ring", "track/PickupRing")]) + triggers,
               pos=(x, 0, z), layer="Pickup")


def obstacle(z, x, kind, uid):
    if kind == "obstacle":
        # A ball of yarn: knocks the runner back and knocks one garment off.
        look = [prop("Ball", "track/YarnBall")]
        return obj("YarnBall", [box_trigger((1.2, 1.3, 1.0), (0, 0.65, 0)),
                                comp("ObstacleTrigger", onEnter=[call(f"{uid}Hop", "Play")]),
                                comp("Hop", id=f"{uid}Hop", target=ref(f"{uid}Look"), offset=[0, 0.7, 1.8],
                                     spin=[70, 0, 0], seconds=0.55)],
                   [group("Look", look, id=f"{uid}Look")], pos=(x, 0, z), layer="Pickup")
    # A striped hurdle: knocks the runner back only.
    look = [prop("Hurdle", "track/Hurdle")]
    return obj("Hurdle", [box_trigger((1.7, 1.0, 0.5), (0, 0.5, 0)),
                          comp("ObstacleDropTrigger", onEnter=[call(f"{uid}Hop", "Play")]),
                          comp("Hop", id=f"{uid}Hop", target=ref(f"{uid}Look"), offset=[0, 0.25, 0.9],
                               spin=[-35, 0, 0], seconds=0.45)],
               [group("Look", look, id=f"{uid}Look")], pos=(x, 0, z), layer="Pickup")


def jump_template():
    """The pooled piece that an obstacle knocks off: it carries a trigger for every droppable garment."""
    garments = [g for c in CATEGORIES.values() for g in c[1] if g[5]]
    triggers = [garment_display(g, f"j{g[0]}") for g in garments]
    write("templates/effects/JumpBack.json", {"objects": [obj("JumpBack", [
        comp("Collactable", id="carry", collectableTriggers=[ref(f"j{g[0]}t") for g in garments]),
        comp("CollectableJump", collactable=ref("carry"), myChildJumpObject=ref("flyer"),
             xBorder={"min": -1.6, "max": 1.6}, zDistance={"min": 7, "max": 11}, speed=5),
    ], [obj("Flyer", None, triggers, id="flyer")], layer="Pickup")]})
    write("templates/effects/CollectBurst.json", {"objects": [obj("CollectBurst", [
        comp("ParticleEmitter", startColor="#FFF2A8", duration=0.8, playOnEnable=True),
        comp("AudioSource", clip="sounds/collect.json", output="mixers/master.json", playOnEnable=True),
        comp("Cue", target="WearPop", playOnEnable=True), comp("Haptic", playOnEnable=True),
        comp("DisableTimer", time=0.9)], pos=(0, 1, 0))]})


def level_template(number, world, sections, category, dots, scenery, finish):
    name = f"Level{number}"
    rng = random.Random(name)
    pieces, length = layout(sections, rng, category)
    children = [worlds.sky(world), worlds.ground(world, length, scenery[world])] + pieces + [
        instance(finish[world], name="Finish", pos=(0, 0, length)),
        obj("WinConfetti", [comp("ParticleEmitter", id="confetti", startColor=COLORS["confetti"],
                                 duration=2)], pos=(0, 3, length + 10)),
        level_progress(dots),
    ]
    root = obj(name, [comp("Level", dressCategory=category, openProgressDot=dots,
                           music=f"sounds/{worlds.WORLDS[world]['music']}.json",
                           levelProgress=ref("progress"), onWin=[call("confetti", "Play")])], children)
    write(f"templates/levels/{name}.json", {"objects": [root]})
    return f"templates/levels/{name}.json"


def finish_templates():
    """One finish area per world, its runway in the world's colours; a level places it at its end."""
    paths = {}
    for number, world in enumerate(worlds.WORLDS, start=1):
        uid = "f" + "".join(w[0] for w in world.split("_"))
        path = f"templates/finish/{world}.json"
        # Each world's models walk their own runway walk (the doll's Walkf<number><category>).
        write(path, {"objects": [worlds.restyle(finish_area(0, "prencess", uid, number), world)]})
        paths[world] = path
    return paths


DOTS = 6  # progress dots of a world: one per level


def level_progress(dots):
    kids = []
    for i in range(DOTS):
        # A light dot in a dark ring, so the levels to come show on the winter fair's white sky
        # as on the city's night one.
        kids.append(ui(f"Dot{i + 1}", rect(ax=(i + 0.5) / DOTS, w=56, h=56), image("#4A2C6F99", sprite="round"),
                       comp("ProgressDot", id=f"dot{i + 1}", passIcon=ref(f"pass{i + 1}")),
                       children=[ui("Face", rect(w=42, h=42), image("#FFFFFFDD", sprite="round")),
                                 ui("Pass", rect(fill=True), image("#FF4F8B", sprite="round"), id=f"pass{i + 1}",
                                    active=False)]))
    # The caption shows the player's level number: the progress display writes it from the level
    # index when the level is built, and the scene control's number (which keeps counting after
    # the last level, where the index starts again at 0) replaces it before the first frame.
    return obj("Progress", [comp("Canvas", sortOrder=1),
                            comp("LevelProgress", id="progress", passIcons=[ref(f"dot{i + 1}") for i in range(DOTS)],
                                 dotsParent=ref("dots"), levelText=ref("caption")),
                            comp("SceneControl", levelText=[ref("caption")])], [
        ui("SafeTop", rect(safe=True), children=[
            # Between the coin and diamond pills (36..286 and 774..1044 of the 1080 wide canvas).
            ui("Dots", rect(ay=1, y=-120, w=400, h=70), id="dots", children=kids),
            ui("Caption", rect(ay=1, y=-120, w=330, h=96), image("#4A2C6F99"), label("", 56, id="caption"),
               active=False)]),
    ], layer="UI")


def write_all():
    """Writes the pieces, worlds and level templates of the season; returns the level paths in
    play order."""
    jump_template()
    looks()
    worlds.materials()
    stop_materials()
    scenery, finish = worlds.scenery_templates(), finish_templates()
    paths, seen = [], {}
    for number, (world, sections) in enumerate(SEASON, start=1):
        seen[world] = seen.get(world, 0) + 1
        category = "prencess" if number % 2 else "streeth"
        paths.append(level_template(number, world, sections, category, min(seen[world], DOTS), scenery, finish))
    return paths
