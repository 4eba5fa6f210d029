"""The level scene: managers, the runner, cameras, sound and the whole interface."""

from builders import CATEGORIES, COLORS, CROSS_FADE, DOLL, HAVE, figure, figure_clips, group, part
from scene import (box_trigger, button, call, comp, image, label, obj, rect, ref, sphere_trigger,
                   template, text_box, ui, write)

INK = "#4A2C6F"       # dark text on light cards
PINK = "#FF4F8B"
PILL = "#4A2C6F99"
GREEN = "#34C77B"
SWITCH_ON = "#1E8F55"  # white text on it reads at 4:1
CARD = "#FFF7FB"


def sounds():
    write("mixers/master.json", {"type": "AudioMixer", "fields": {
        "name": "Master", "exposedParameters": [{"name": "Volume", "defaultValue": 0}]}})
    # The clips under sounds/ come with their files from tools/sound (make sounds).


def source(name, clip, id, loop=False, volume=1.0):
    fields = {"output": "mixers/master.json", "volume": volume}
    if clip:
        fields["clip"] = f"sounds/{clip}.json"
    if loop:
        fields["loop"] = True
    return obj(name, [comp("AudioSource", id=id, **fields)])


def runner():
    pins = [obj(f"PinSlot{i}", [comp("PinOnBody", id=f"slot{i}")], [
        part("Shaft", "Cylinder", "pin", (0, 0, 0), (0.03, 0.22, 0.03)),
        part("Head", "Sphere", "pinHead", (0, 0.11, 0), (0.07, 0.07, 0.07))],
        active=False, pos=pos, rot=(0, 0, 20 if pos[0] < 0 else -20))
        for i, pos in enumerate([(-0.2, 0.75, 0.2), (0.2, 0.75, 0.2), (-0.28, 0.6, 0.05),
                                 (0.28, 0.6, 0.05), (0, 0.9, 0.24), (0, 1.2, 0.17)])]
    front = [obj(f"FrontPin{i}", [comp("PinOnBody", id=f"front{i}")], [
        part("Head", "Sphere", "pinHead", (0, 0, 0), (0.09, 0.09, 0.09))],
        active=False, pos=(0.12 * (i - 1), 1.5, 0.3)) for i in range(3)]
    outfit = obj("Outfit", id="outfit")
    body_children = [
        obj("Figure", [comp("Animator", id="runnerAnim", clips=figure_clips(), playOnEnable="Idle",
                            skeletalModel=DOLL, crossFade=CROSS_FADE)],
            [figure(outfit, pins + front)], id="runnerFigure"),
        # A worn garment pops the body and sparkles on it (cued by the pooled collect burst).
        obj("WearPop", [comp("Hop", target=ref("runnerFigure"), grow=1.12, seconds=0.28),
                        comp("ParticleEmitter", startColor="#FFF2A8", duration=0.7)], pos=(0, 1.1, 0)),
        # A pin that lands on the body sounds, shows "+1" and sends its icon to the pin counter.
        obj("PinPoint", [sphere_trigger(0.5), comp("TargetPinPoint", pinController=ref("pinControl"), onArrive=[
            call("pinSound", "Play"), call("pinTally", "Add", 1), call("plusBoard", "Show", "+1"),
            call("pinFly", "Launch")])], id="pinPoint", layer="PinPoint", pos=(0, 1.1, 0.1)),
        obj("Magnet", [box_trigger((1.3, 2.0, 1.3), (0, 1, 0)),
                       comp("Coin", whenGetCoin=[call("ui", "AddCoin", 1), call("coinSound", "Play"),
                                                 call("plusBoard", "Show", "+1"), call("coinFly", "Launch")])],
            layer="Magnet"),
        obj("Orbit", [comp("ParticleEmitter", id="orbit", startColor="#FFF2A8", duration=1.5)],
            pos=(0, 1, 0)),
    ]
    runner_comps = [
        comp("Player", id="runnerPlayer", pinTarget=ref("pinPoint"),
             verticalMove={"moveObject": ref("runner"), "moveSpeed": 8},
             swerve={"moveTransform": ref("runnerBody"), "swerveSpeed": 0.22,
                     "border": {"min": -2, "max": 2}},
             particles={"orbit": ref("orbit")}, pinController=ref("pinControl"), damageAnim=ref("damage")),
        comp("Body"),
        comp("TintFlash", id="hitFlash", target=ref("runnerFigure"), color="#FF3B5CB3", seconds=0.35),
        comp("PinController", id="pinControl", pins=[ref(f"slot{i}") for i in range(6)],
             frontPins=[ref(f"front{i}") for i in range(3)]),
    ]
    if "obstacles" in HAVE:
        runner_comps.append(comp("PlayerDamageAnim", id="damage", shakeCamera=ref("followRig"), moveSpeed=7,
                                 playTime=0.35, shakeFrequence=0.9,
                                 onStart=[call("runnerAnim", "Play", "Stumble"), call("bumpSound", "Play"),
                                          call("hitFlash", "Play"), call("game", "HapticFeedback")],
                                 onEnd=[call("runnerAnim", "Play", "Run")]))
    return obj("Runner", runner_comps, [
        obj("Body", [box_trigger((0.8, 1.8, 0.6), (0, 0.9, 0))], body_children, id="runnerBody",
            layer="Player"),
        obj("LookAhead", id="lookAhead", pos=(0, 1.0, 6)),
    ], id="runner", tag="Player", layer="Player")


def pin_icon(name, r, id=None, active=True):
    """A pin drawn flat: its round head over a silver shaft."""
    return ui(name, r | ({"id": id} if id else {}), active=active, children=[
        ui("Shaft", rect(y=-8, w=10, h=44), image(COLORS["pin"], sprite=None)),
        ui("Head", rect(y=12, w=32, h=32), image(COLORS["pinHead"], sprite="round"))])


def hud():
    # The pills hang from the top of the safe area, so a notch or status bar never covers them.
    return [ui("SafeTop", rect(safe=True), children=[
        ui("CoinPill", rect(ax=0, ay=1, px=0, py=1, x=36, y=-72, w=250, h=96), image(PILL),
           comp("Hop", id="coinPulse", grow=1.2, seconds=0.25), children=[
            ui("CoinIcon", rect(ax=0, x=56, w=60, h=60) | {"id": "coinIcon"}, image(COLORS["coin"], sprite="round")),
            text_box("Coins", rect(ax=0, px=0, x=100, w=140, h=90), "0", 52, id="coinText", align="Left")]),
        ui("TotalDiamond", rect(ax=1, ay=1, px=1, py=1, x=-36, y=-72, w=270, h=96), image(PILL),
           # The count after the reward's banking ends the level: it raises the player's level
           # number (the scene control's, which keeps growing when the season starts over), then
           # the level index, and reloads the scene.
           comp("DiamonSaveAnim", id="totalCount", parentScaleObject=ref("totalDiamond"),
                valueText=ref("totalText"), completedTime=2.2,
                onDone=[call("sceneControl", "NextLevel")]),
           id="totalDiamond", children=[
               ui("DiamondIcon", rect(ax=0, x=56, w=64, h=64), image("#7FE3FF", sprite="diamond")),
               text_box("Total", rect(ax=0, px=0, x=100, w=150, h=90), "0", 52, id="totalText",
                        align="Left")]),
        # The pins caught on this level, under the coins.
        ui("PinPill", rect(ax=0, ay=1, px=0, py=1, x=36, y=-188, w=190, h=80), image(PILL),
           comp("Hop", id="pinPulse", grow=1.2, seconds=0.25),
           comp("Tally", id="pinTally", label=ref("pinText")), id="pinPill", children=[
            pin_icon("PinIcon", rect(ax=0, x=50, w=56, h=56), id="pinIcon"),
            text_box("Pins", rect(ax=0, px=0, x=90, w=90, h=76), "0", 44, id="pinText", align="Left")]),
    ])]


def boards():
    """Texts that rise over the runner: "+1" for a pickup, a word of praise for a gate."""
    # A board's label is as wide as its longest text: the board keeps the label inside the screen,
    # so a wider one would push a short "+1" off the runner at the edge of the track.
    def board(name, id, size, color, height, rise, seconds, width, sound=None):
        # A cue naming the board also plays its sound.
        voice = sound and comp("AudioSource", clip=f"sounds/{sound}.json", output="mixers/master.json", volume=0.5)
        return ui(name, rect(fill=True), comp("FloatingText", id=id, label=ref(id + "Label"), anchor=ref("runnerBody"),
                                              height=height, rise=rise, seconds=seconds), voice, children=[
            ui("Text", rect(w=width, h=size * 1.6), label("", size, color, id=id + "Label"), active=False)])
    # A caught coin or pin flies from the runner into its counter, which pulses and ticks as it
    # lands.
    icons = [ui(f"Coin{i}", rect(w=64, h=64) | {"id": f"flyCoin{i}"}, image(COLORS["coin"], sprite="round"),
                active=False) for i in range(4)]
    flight = ui("CoinFlight", rect(fill=True),
                comp("FlyToCounter", id="coinFly", icons=[ref(f"flyCoin{i}") for i in range(4)],
                     **{"from": ref("runnerBody")}, to=ref("coinIcon"), arrive=ref("coinPulse"), seconds=0.45,
                     onArrive=[call("tickSound", "Play")]),
                children=icons)
    pins = [pin_icon(f"Pin{i}", rect(w=60, h=60), id=f"flyPin{i}", active=False) for i in range(4)]
    pin_flight = ui("PinFlight", rect(fill=True),
                    comp("FlyToCounter", id="pinFly", icons=[ref(f"flyPin{i}") for i in range(4)],
                         **{"from": ref("runnerBody")}, height=1.1, to=ref("pinIcon"), arrive=ref("pinPulse"),
                         seconds=0.45, onArrive=[call("tickSound", "Play")]),
                    children=pins)
    return [board("PlusBoard", "plusBoard", 64, "#FFE066", 1.9, 150, 0.7, 240),
            board("PraiseBoard", "praiseBoard", 96, "#FF3D7F", 2.6, 110, 0.9, 700, sound="sparkle"), flight,
            pin_flight]


def start_panel():
    # The whole screen starts the run, except where a button lies on top of it: so a press on
    # Settings opens the settings and does not start the run.
    open_settings = [call("settingsPanel", "SetActive", True), call("clickSound", "Play")]
    return ui("StartPanel", rect(fill=True), id="startPanel", children=[
        ui("StartButton", rect(fill=True), image("#FFFFFF00", sprite=None),
           comp("Button", onClick=[call("game", "InvokeStartGame")])),
        text_box("Title", rect(ay=0.74, w=1000, h=200), "Seamline", 150, PINK),
        # On a pill, as the hint: dark words alone were lost on the city's night road.
        ui("Tagline", rect(ay=0.66, w=720, h=100), image(PILL), children=[
            text_box("Words", rect(fill=True), "Dress up. Run. Shine!", 56)]),
        ui("Safe", rect(safe=True), children=[
            # Low on the screen, below the runner's feet and above the banner, which keeps above a
            # phone's home bar as this does.
            ui("Hint", rect(ay=0, py=0, y=190, w=700, h=104), image(PILL), children=[
                text_box("TapToStart", rect(fill=True), "Hold and drag to run", 48)]),
            # An ink edge round the white pill, so it stands out from the palest sky (winter's); a
            # press on the edge opens the settings too, and does not start the run.
            button("SettingsEdge", rect(ax=1, ay=1, px=1, py=1, x=-30, y=-184, w=282, h=108), INK, "",
                   open_settings),
            button("SettingsButton", rect(ax=1, ay=1, px=1, py=1, x=-36, y=-190, w=270, h=96), "#FFFFFF",
                   "Settings", open_settings, caption_size=48, caption_color=INK)]),
    ])


def switch_row(name, y, kind, store_fields):
    bid, bg, on, off = f"{name}Button", f"{name}Bg", f"{name}On", f"{name}Off"
    return ui(f"{name}Row", rect(ay=y, w=800, h=130), children=[
        text_box("Label", rect(ax=0, px=0, x=40, w=400, h=110), name, 60, INK, align="Left"),
        # An outline round the switch, so its white off state stands out from the white card.
        ui(f"{name}Outline", rect(ax=1, px=1, x=-34, w=232, h=112), image(INK)),
        ui(f"{name}Switch", rect(ax=1, px=1, x=-40, w=220, h=100), image("#FFFFFF", id=bg),
           comp("Button", id=bid), comp(kind, button=ref(bid), background=ref(bg), on=ref(on), off=ref(off),
                                        openColor=SWITCH_ON, **store_fields),
           children=[text_box("On", rect(fill=True), "ON", 52, "#FFFFFF", id=None, active=True) | {"id": on},
                     text_box("Off", rect(fill=True), "OFF", 52, INK) | {"id": off}]),
    ])


def music_mark(name, x, id):
    return ui(name, rect(ay=0.33, x=x, w=372, h=152), image(INK), id=id, children=[
        text_box("Playing", rect(ay=0, py=1, y=-8, w=360, h=60), "\u266a playing", 40, INK)])


def settings_panel():
    return ui("SettingsPanel", rect(fill=True), image("#2A183F99", sprite=None), id="settingsPanel", active=False, children=[
        ui("Card", rect(w=900, h=1100), image(CARD, sprite="card"), children=[
            text_box("Heading", rect(ay=0.9, w=800, h=120), "Settings", 84, INK),
            switch_row("Sound", 0.72, "AudioSwitch", {"audioGroup": "mixers/master.json"}),
            switch_row("Vibration", 0.58, "VibrationSwitch", {}),
            text_box("MusicLabel", rect(ay=0.44, w=800, h=90), "Music", 60, INK),
            # A ring and a "playing" line mark the chosen track.
            ui("Choice", rect(fill=True), comp("MusicChoiceMark", id="musicMark", parkourMark=ref("parkourMark"),
                                               relaxMark=ref("relaxMark")), children=[
                music_mark("ParkourMark", -200, "parkourMark"), music_mark("RelaxMark", 200, "relaxMark")]),
            button("ParkourButton", rect(ay=0.33, x=-200, w=340, h=120), "#D6336C", "Parkour",
                   [call("music", "StartParkourMusic"), call("musicMark", "Refresh"), call("clickSound", "Play")], 52),
            button("RelaxButton", rect(ay=0.33, x=200, w=340, h=120), "#7C5CFF", "Relax",
                   [call("music", "StartRelaxMusic"), call("musicMark", "Refresh"), call("clickSound", "Play")], 52),
            button("CloseButton", rect(ay=0.12, w=420, h=130), INK, "Close",
                   [call("settingsPanel", "SetActive", False), call("clickSound", "Play")], 56),
        ]),
    ])


def leaderboard():
    rows = []
    for i in range(5):
        you = i == 2
        rows.append(ui(f"Row{i}", rect(ay=1, py=1, y=-76 - i * 70, w=760, h=64),
                       image("#FFE08A" if you else "#FFFFFF"),
                       comp("LeaderScore", id=f"row{i}", indexText=ref(f"rank{i}"),
                            indexAndNameText=ref(f"name{i}"), scoreText=ref(f"score{i}")),
                       children=[
                           text_box("Rank", rect(ax=0, px=0, x=20, w=170, h=60), "", 40, INK, id=f"rank{i}", align="Left"),
                           text_box("Name", rect(ax=0, px=0, x=200, w=360, h=60), "", 40, INK, id=f"name{i}", align="Left"),
                           text_box("Score", rect(ax=1, px=1, x=-20, w=160, h=60), "", 40, INK, id=f"score{i}", align="Right"),
                       ]))
    # 440 high, so it ends clear of the banner below it (470 met it at 540x960).
    return ui("Leaderboard", rect(ay=0.2, w=820, h=440), image("#FFFFFFDD", sprite="card"),
              comp("LeaderBoard", id="board", leaderScores=[ref(f"row{i}") for i in range(5)]),
              children=[text_box("Heading", rect(ay=1, py=1, y=-10, w=700, h=64), "Top stylists", 46, PINK)] + rows)


def reward_panel():
    counts = []
    if "reward" in HAVE:
        counts = [comp("CountingAnim", id="diamondCount", parentScaleObject=ref("gain"),
                       valueText=ref("rewardDiamondText"), completedTime=1.2),
                  comp("CountingAnim", id="starCount", parentScaleObject=ref("gain"),
                       valueText=ref("rewardStarText"), completedTime=0.8,
                       onDone=[call("starsSound", "Play")])]
    kids = [
        text_box("Heading", rect(ay=0.86, w=1000, h=170), "Fabulous!", 130, "#FFFFFF"),
        ui("Gain", rect(ay=0.75, w=720, h=130), image(CARD), *counts, children=[
            ui("DiamondIcon", rect(ax=0.12, w=70, h=70), image("#38C6F4", sprite="diamond")),
            text_box("Diamonds", rect(ax=0.34, w=180, h=110), "0", 72, INK, id="rewardDiamondText"),
            ui("StarIcon", rect(ax=0.62, w=70, h=70), image("#FFC531", sprite="star")),
            text_box("Stars", rect(ax=0.84, w=180, h=110), "0", 72, INK, id="rewardStarText"),
        ], id="gain"),
    ]
    panel_comps = []
    if "reward" in HAVE:
        segments = [("x2", "#5EDC9A"), ("x3", "#38C6F4"), ("x5", PINK), ("x3", "#38C6F4"), ("x2", "#5EDC9A")]
        row = [ui(f"Segment{i}", rect(ax=0.1 + 0.2 * i, w=156, h=110), image(c, sprite="card"), children=[
            text_box("Value", rect(fill=True), v, 52)]) for i, (v, c) in enumerate(segments)]
        row.append(ui("Pointer", rect(ay=1, y=36, w=70, h=90), image("#FFFFFF", sprite="diamond"),
                      comp("Pointer", id="pointer", animator=ref("pointerAnim")),
                      comp("Animator", id="pointerAnim", clips=["clips/PointerSwing.json"],
                           playOnEnable="Swing")))
        bar = ui("Bar", rect(fill=True), comp("BarScaleAds", id="bar", pointer=ref("pointer"),
                                              textDiamond=ref("claimDiamonds"), textStar=ref("claimStars"),
                                              noTextButton=ref("plainButton"),
                                              noVideoText=ref("noVideoText"),
                                              whenTakeMoney=[call("board", "NewScore"), call("payoutSound", "Play")]),
                 id="barObject", children=[
                     ui("Multiplier", rect(ay=0.6, w=800, h=130), children=row),
                     ui("Claim", rect(ay=0.5, w=720, h=110), children=[
                         ui("DiamondIcon", rect(ax=0.1, w=60, h=60), image("#38C6F4", sprite="diamond")),
                         text_box("ClaimDiamonds", rect(ax=0.3, w=220, h=100), "0", 64, "#FFFFFF", id="claimDiamonds"),
                         ui("StarIcon", rect(ax=0.6, w=60, h=60), image("#FFC531", sprite="star")),
                         text_box("ClaimStars", rect(ax=0.8, w=220, h=100), "0", 64, "#FFFFFF", id="claimStars"),
                     ]),
                     button("ClaimButton", rect(ay=0.41, w=620, h=140), GREEN, "Claim with an ad",
                            [call("bar", "Claim"), call("clickSound", "Play")], 52),
                     button("PlainRewardButton", rect(ay=0.35, w=420, h=90), "#FFFFFF33", "No, thanks",
                            [call("bar", "TakeMoney"), call("clickSound", "Play")], 44, id="plainButton",
                            active=False),
                     # The bar writes its message here when a claim finds no video to show.
                     text_box("NoVideo", rect(ay=0.465, w=760, h=70), "", 44, "#FFFFFF",
                              id="noVideoText", active=False),
                 ])
        kids.append(bar)
        panel_comps = [comp("RewardedUI", barScaleAds=ref("bar"), diamondCountingAnim=ref("diamondCount"),
                            starCountingAnim=ref("starCount"))]
    write("clips/PointerSwing.json", {"type": "AnimationClip", "fields": {
        "name": "Swing", "length": 3.2, "wrap": "Loop",
        "tracks": [{"path": "", "property": "LocalPosition", "keys": [
            {"time": 0, "value": [-320, 0, 0]}, {"time": 1.6, "value": [320, 0, 0]},
            {"time": 3.2, "value": [-320, 0, 0]}]}],
        "events": [{"time": t, "method": "SetMultiply", "intArgument": m} for t, m in
                   [(0, 2), (0.32, 3), (0.64, 5), (0.96, 3), (1.28, 2), (1.92, 3), (2.24, 5), (2.56, 3), (2.88, 2)]]}})
    kids.append(leaderboard())
    # Laid out on the safe area, as the heads-up pills are: on a tall phone the title stays below
    # them and the leaderboard above the home bar. The finish behind is dimmed well down, so the
    # ladder and sign read as backdrop rather than as clutter under the cards.
    return ui("RewardPanel", rect(fill=True), image("#2A183FB8", sprite=None), *panel_comps, id="rewardPanel",
              active=False, children=[ui("Safe", rect(safe=True), children=kids)])


def interface():
    ui_events = {"game": {
        "onStartGame": [call("startPanel", "SetActive", False)],
        # The pin counter makes way for the reward screen's title.
        "endEvents": {"win": [call("ui", "WriteTotalCoint"), call("rewardPanel", "SetActive", True),
                              call("pinPill", "SetActive", False), call("winSound", "Play")]}}}
    return obj("Interface", [
        comp("Canvas"),
        comp("UIManager", id="ui",
             coinController={"totalCoinTexts": [ref("totalText")], "currentCoinTexts": [ref("coinText")]},
             sceneControl=ref("sceneControl"), totalDiamond=ref("totalCount"), events=ui_events),
        comp("SceneControl", id="sceneControl"),
    ], hud() + boards() + [start_panel(), reward_panel(), settings_panel()], layer="UI")


def ads():
    """The ads facade and its three controllers; it survives scene loads with its object."""
    if "ads" not in HAVE:
        return None
    # Its sound is its own: the object outlives the scene whose sources it would otherwise call.
    # Soft, as a rewarded ad's close comes with the payout's shower of coins.
    closed = [call("adCloseSound", "Play")]
    return obj("Ads", [comp("AdsController", bannerController=ref("banner"), interstitalController=ref("interstitial"),
                            rewardedController=ref("rewarded")),
                       comp("BannerController", id="banner"),
                       comp("InterstitalController", id="interstitial", onAdClosed=closed),
                       comp("RewardedController", id="rewarded", onAdClosed=closed)],
               [source("AdClose", "ad_close", "adCloseSound", volume=0.5)])


def write_scene(level_paths):
    sounds()
    game_events = {
        "onLoadScene": [call("runnerPlayer", "StopMoveFoward")],
        "onStartGame": [call("runnerPlayer", "ContinueMoveFoward"), call("runnerAnim", "Play", "Run")],
    }
    objects = [
        obj("EventSystem", [comp("PointerInput")]),
        # The sun and the sky come with each level: every world has its own.
        obj("GameManager", [comp("GameManager", id="game", gameEvents=game_events)]),
        obj("Audio", [comp("AudioController", id="music", musicSource=ref("musicSource"),
                           parkourMusic="sounds/music_parkour.json", relaxMusic="sounds/music_relax.json")], [
            obj("Music", [comp("AudioSource", id="musicSource", output="mixers/master.json", loop=True,
                               volume=0.6)]),
            source("Collect", "collect", "collectSound"), source("CoinSound", "coin", "coinSound", volume=0.7),
            source("GateSound", "gate_color", "gateSound"), source("Bump", "hit", "bumpSound"),
            source("PinSound", "pin", "pinSound"), source("Win", "win", "winSound"),
            source("Click", "click", "clickSound"), source("StarsSound", "stars", "starsSound"),
            source("PayoutSound", "payout", "payoutSound"), source("Tick", "tick", "tickSound", volume=0.6),
            source("KartSound", "kart", "kartSound"),
        ]),
        interface(),
        runner(),
        obj("LevelManager", [comp("LevelManager", levels=[template(p) for p in level_paths],
                                  dresses=[template(f"templates/dresses/{CATEGORIES[c][0]}.json")
                                           for c in ("prencess", "streeth")],
                                  dressParent=ref("outfit"), music=ref("music"))]),
        obj("Finish", [comp("Finish")]),
        ads(),
        obj("Pools", [comp("PoolManager", poolings=[
            {"POOLNAMES": "collectableParticle", "templateObject": template("templates/effects/CollectBurst.json"),
             "parent": ref("pools"), "totalMember": 6},
            {"POOLNAMES": "collactableJump", "templateObject": template("templates/effects/JumpBack.json"),
             "parent": ref("pools"), "totalMember": 4}])], id="pools"),
        obj("TouchController", [comp("TouchController")]),
        obj("MainCamera", [comp("Camera", fieldOfView=55, farClip=400)], tag="MainCamera", pos=(0, 6.2, -8.6)),
        obj("FollowRig", [
            comp("FollowCamera", followObject=ref("runner"), speed=7),
            comp("CameraRig", id="followRig", lookAt=ref("lookAhead"), priority=10,
                 noise={"positionAmplitude": 0.22, "rotationAmplitude": 2.4, "frequency": 16,
                        "frequencyGain": 0}),
        ], pos=(0, 6.2, -8.6)),
    ]
    write("scenes/level.json", {"objects": [o for o in objects if o]})
    write("project.json", {
        "scenes": ["scenes/level.json"],
        "layers": ["Default", "", "", "", "", "UI", "", "", "Player", "Track", "Pickup", "PinPoint",
                   "Magnet", "Coin", "Pin", "DragPlane"],
        "noContact": [["Player", "Player"], ["Player", "Coin"], ["Player", "PinPoint"],
                      ["Player", "Magnet"], ["PinPoint", "Pickup"], ["PinPoint", "Coin"],
                      ["PinPoint", "Magnet"], ["PinPoint", "PinPoint"], ["Magnet", "Pickup"],
                      ["Magnet", "Pin"], ["Magnet", "Magnet"]] +
        # The drag's surface is only for the finger's ray: nothing touches it.
        [["DragPlane", layer] for layer in ("Default", "UI", "Player", "Track", "Pickup", "PinPoint",
                                            "Magnet", "Coin", "Pin", "DragPlane")],
    })
