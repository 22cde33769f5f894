#!/usr/bin/env python3
"""Writes the speakers' figures, templates and animation state machines under content/.

The figures are made of primitive solids (3D fox and rabbit) or flat unlit shapes (the
flat guide rabbit), each part on a pivot node at its joint so clips can turn it there.
Run from the repository root: python3 scripts/make_speaker_figures.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


def write(rel, data, comment):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("// " + comment + "\n")
        f.write("// Written by scripts/make_speaker_figures.py; change the script, not this file.\n")
        f.write(json.dumps(data, indent=1))
        f.write("\n")


def shape(name, mesh, material, pos=(0, 0, 0), scale=(1, 1, 1), rot=None):
    n = {"name": name, "position": list(pos), "scale": list(scale),
         "components": [{"type": "MeshRenderer", "mesh": "mesh:" + mesh, "materials": ["material:" + material]}]}
    if rot:
        n["rotation"] = list(rot)
    return n


def pivot(name, pos, children, rot=None):
    n = {"name": name, "position": list(pos), "children": children}
    if rot:
        n["rotation"] = list(rot)
    return n


# ------------------------------------------------------------------ 3D fox

def fox_figure():
    def leg(name, x, z):
        return pivot(name, (x, -0.1, z), [shape(name + "Shape", "cylinder", "FoxDark", (0, -0.15, 0), (0.07, 0.3, 0.07)),
                                          shape(name + "Paw", "sphere", "FoxDark", (0, -0.29, 0.02), (0.08, 0.05, 0.1))])

    def ear(name, x, tilt):
        return pivot(name, (x, 0.19, 0.07), [
            shape(name + "Shape", "pyramid", "FoxOrange", (0, 0.07, 0), (0.08, 0.14, 0.05), (0, 0, tilt)),
            shape(name + "Tip", "pyramid", "FoxDark", (tilt * -0.0022, 0.125, 0), (0.035, 0.05, 0.052), (0, 0, tilt))])

    head = pivot("Head", (0, 0.1, 0.22), [
        shape("HeadShape", "sphere", "FoxOrange", (0, 0.1, 0.08), (0.26, 0.24, 0.26)),
        shape("Cheeks", "sphere", "FoxWhite", (0, 0.05, 0.14), (0.22, 0.13, 0.16)),
        shape("Snout", "cone", "FoxWhite", (0, 0.07, 0.26), (0.13, 0.16, 0.13), (90, 0, 0)),
        shape("Nose", "sphere", "FoxDark", (0, 0.07, 0.34), (0.04, 0.04, 0.04)),
        pivot("Jaw", (0, 0.025, 0.16), [shape("JawShape", "sphere", "FoxWhite", (0, 0, 0.06), (0.08, 0.035, 0.13))]),
        ear("EarLeft", -0.08, -12),
        ear("EarRight", 0.08, 12),
        shape("EyeLeft", "sphere", "Eye", (-0.065, 0.14, 0.2), (0.035, 0.035, 0.035)),
        shape("EyeRight", "sphere", "Eye", (0.065, 0.14, 0.2), (0.035, 0.035, 0.035)),
    ])
    tail = pivot("Tail", (0, 0.1, -0.28), [
        shape("TailShape", "sphere", "FoxOrange", (0, 0, -0.14), (0.16, 0.16, 0.42), (30, 0, 0)),
        shape("TailTip", "sphere", "FoxWhite", (0, 0.11, -0.32), (0.11, 0.11, 0.14), (30, 0, 0))])
    body = pivot("Body", (0, -0.1, 0), [
        shape("BodyShape", "sphere", "FoxOrange", (0, 0, 0), (0.32, 0.3, 0.62)),
        shape("Chest", "sphere", "FoxWhite", (0, -0.02, 0.2), (0.22, 0.22, 0.24)),
        head, tail,
        leg("LegFrontLeft", -0.1, 0.17), leg("LegFrontRight", 0.1, 0.17),
        leg("LegBackLeft", -0.1, -0.17), leg("LegBackRight", 0.1, -0.17)])
    return {"name": "Fox", "children": [body]}


# ------------------------------------------------------------------ 3D rabbit

def rabbit_figure():
    def ear(name, x, tilt):
        return pivot(name, (x, 0.16, 0.0), [
            shape(name + "Shape", "sphere", "BunnyGrey", (0, 0.16, 0), (0.07, 0.32, 0.05), (-10, 0, tilt)),
            shape(name + "Inner", "sphere", "BunnyPink", (tilt * -0.002, 0.16, 0.03), (0.04, 0.24, 0.02), (-10, 0, tilt))])

    head = pivot("Head", (0, 0.2, 0.2), [
        shape("HeadShape", "sphere", "BunnyGrey", (0, 0.08, 0.02), (0.28, 0.26, 0.28)),
        shape("Muzzle", "sphere", "FoxWhite", (0, 0.02, 0.12), (0.14, 0.1, 0.1)),
        pivot("Nose", (0, 0.06, 0.16), [shape("NoseShape", "sphere", "BunnyPink", (0, 0, 0), (0.04, 0.03, 0.03))]),
        pivot("Jaw", (0, -0.02, 0.1), [shape("JawShape", "sphere", "FoxWhite", (0, 0, 0.03), (0.07, 0.03, 0.07))]),
        ear("EarLeft", -0.06, -8),
        ear("EarRight", 0.06, 8),
        shape("EyeLeft", "sphere", "Eye", (-0.08, 0.12, 0.12), (0.04, 0.045, 0.035)),
        shape("EyeRight", "sphere", "Eye", (0.08, 0.12, 0.12), (0.04, 0.045, 0.035)),
    ])
    body = pivot("Body", (0, -0.2, -0.05), [
        shape("BodyShape", "sphere", "BunnyGrey", (0, 0, 0), (0.42, 0.42, 0.5)),
        shape("Belly", "sphere", "FoxWhite", (0, -0.03, 0.1), (0.3, 0.32, 0.32)),
        head,
        pivot("Tail", (0, 0.04, -0.25), [shape("TailShape", "sphere", "FoxWhite", (0, 0, -0.02), (0.14, 0.14, 0.14))]),
        pivot("LegFrontLeft", (-0.08, -0.1, 0.14), [shape("LegFrontLeftShape", "sphere", "BunnyGrey", (0, -0.07, 0.03), (0.07, 0.16, 0.08))]),
        pivot("LegFrontRight", (0.08, -0.1, 0.14), [shape("LegFrontRightShape", "sphere", "BunnyGrey", (0, -0.07, 0.03), (0.07, 0.16, 0.08))]),
        pivot("LegBackLeft", (-0.12, -0.12, 0.0), [shape("FootLeft", "sphere", "BunnyGrey", (0, -0.1, 0.13), (0.1, 0.08, 0.22))]),
        pivot("LegBackRight", (0.12, -0.12, 0.0), [shape("FootRight", "sphere", "BunnyGrey", (0, -0.1, 0.13), (0.1, 0.08, 0.22))])])
    return {"name": "Rabbit", "children": [body]}


# ------------------------------------------------------------------ clip helpers

def keys(*k):
    return [list(x) for x in k]


def rot(*k):
    return {"rotation": keys(*k)}


def clip(length, tracks, loop=True, events=None, interpolation="smooth"):
    c = {"length": length, "loop": loop, "interpolation": interpolation, "tracks": tracks}
    if events:
        c["events"] = events
    return c


def merge(*track_sets):
    out = {}
    for ts in track_sets:
        for part, channels in ts.items():
            out.setdefault(part, {}).update(channels)
    return out


def ev(time, op):
    return {"time": time, "op": op}


# ------------------------------------------------------------------ 3D state machine

def speaker_machine(p, hop):
    """The 3D speakers' machine; p is the path prefix of the figure's body ("Figure/Body")."""
    B, H = p, p + "/Head"
    idle = clip(2.4, merge(
        {B: {"position": keys((0, 0, 0, 0), (1.2, 0, 0.008, 0), (2.4, 0, 0, 0))}},
        {B + "/BodyShape": {"scale": keys((0, 1, 1, 1), (1.2, 1.03, 1.03, 1.01), (2.4, 1, 1, 1))}},
        {H: rot((0, 0, 0, 0), (1.2, 3, 0, 0), (2.4, 0, 0, 0))},
        {B + "/Tail": rot((0, 0, -8, 0), (1.2, 0, 8, 0), (2.4, 0, -8, 0))},
        {H + "/EarLeft": rot((0, 0, 0, 0), (1.55, 0, 0, 0), (1.65, 0, 0, -18), (1.75, 0, 0, 0), (1.85, 0, 0, -12), (1.95, 0, 0, 0), (2.4, 0, 0, 0))}))
    look = clip(2.4, merge(
        {B: {"position": keys((0, 0, 0, 0), (1.2, 0, 0.008, 0), (2.4, 0, 0, 0))}},
        {H: rot((0, 0, 0, 0), (0.6, -5, 40, 0), (1.3, -5, 40, 0), (1.7, -3, -20, 0), (2.4, 0, 0, 0))},
        {H + "/EarRight": rot((0, 0, 0, 0), (0.6, 0, 0, 15), (1.7, 0, 0, 15), (2.4, 0, 0, 0))},
        {B + "/Tail": rot((0, 0, -8, 0), (1.2, 0, 8, 0), (2.4, 0, -8, 0))}))
    sniff = clip(2.4, merge(
        {B: {"position": keys((0, 0, 0, 0), (1.2, 0, -0.01, 0), (2.4, 0, 0, 0))}},
        {H: rot((0, 0, 0, 0), (0.5, 28, 0, 0), (0.8, 24, 0, 0), (1.1, 28, 10, 0), (1.4, 24, -10, 0), (1.9, 28, 0, 0), (2.4, 0, 0, 0))},
        {H + "/Jaw": rot((0, 0, 0, 0), (0.9, 0, 0, 0), (1.0, 8, 0, 0), (1.1, 0, 0, 0), (2.4, 0, 0, 0))},
        {B + "/Tail": rot((0, -10, 0, 0), (1.2, -20, 0, 0), (2.4, -10, 0, 0))}))
    if hop:
        # A rabbit hops: the body rises and stretches, front paws reach, back feet push.
        walk = clip(0.6, merge(
            {B: {"position": keys((0, 0, 0, 0), (0.15, 0, 0.06, 0), (0.3, 0, 0.1, 0), (0.45, 0, 0.04, 0), (0.6, 0, 0, 0))},
             B + "/BodyShape": {"scale": keys((0, 1, 1, 1), (0.3, 0.95, 0.95, 1.12), (0.6, 1, 1, 1))}},
            {B + "/LegFrontLeft": rot((0, 0, 0, 0), (0.3, -40, 0, 0), (0.6, 0, 0, 0))},
            {B + "/LegFrontRight": rot((0, 0, 0, 0), (0.3, -40, 0, 0), (0.6, 0, 0, 0))},
            {B + "/LegBackLeft": rot((0, 0, 0, 0), (0.2, 35, 0, 0), (0.45, 10, 0, 0), (0.6, 0, 0, 0))},
            {B + "/LegBackRight": rot((0, 0, 0, 0), (0.2, 35, 0, 0), (0.45, 10, 0, 0), (0.6, 0, 0, 0))},
            {H: rot((0, 0, 0, 0), (0.3, -8, 0, 0), (0.6, 0, 0, 0))},
            {H + "/EarLeft": rot((0, 0, 0, 0), (0.3, -20, 0, 0), (0.6, 0, 0, 0))},
            {H + "/EarRight": rot((0, 0, 0, 0), (0.3, -20, 0, 0), (0.6, 0, 0, 0))}))
    else:
        # A fox trots: diagonal legs swing together, the body bobs twice per step cycle.
        swing = lambda a: rot((0, a, 0, 0), (0.4, -a, 0, 0), (0.8, a, 0, 0))
        walk = clip(0.8, merge(
            {B: {"position": keys((0, 0, 0, 0), (0.2, 0, 0.025, 0), (0.4, 0, 0, 0), (0.6, 0, 0.025, 0), (0.8, 0, 0, 0))}},
            {B + "/LegFrontLeft": swing(28), B + "/LegBackRight": swing(28),
             B + "/LegFrontRight": swing(-28), B + "/LegBackLeft": swing(-28)},
            {H: rot((0, 0, 0, 0), (0.2, -3, 0, 0), (0.4, 0, 0, 0), (0.6, -3, 0, 0), (0.8, 0, 0, 0))},
            {B + "/Tail": rot((0, -5, -10, 0), (0.4, -5, 10, 0), (0.8, -5, -10, 0))}))

    def turn(sign):
        # A turn on the spot: head leads, body follows, the legs step.
        return clip(0.7, merge(
            {H: rot((0, 0, 0, 0), (0.25, 0, 35 * sign, 0), (0.7, 0, 0, 0))},
            {B: {"rotation": keys((0, 0, 0, 0), (0.35, 0, 15 * sign, 0), (0.7, 0, 0, 0)),
                 "position": keys((0, 0, 0, 0), (0.35, 0, 0.02, 0), (0.7, 0, 0, 0))}},
            {B + "/LegFrontLeft": rot((0, 0, 0, 0), (0.2, -25, 0, 0), (0.4, 0, 0, 0))},
            {B + "/LegBackRight": rot((0, 0, 0, 0), (0.3, -25, 0, 0), (0.5, 0, 0, 0))},
            {B + "/Tail": rot((0, 0, 0, 0), (0.35, 0, -20 * sign, 0), (0.7, 0, 0, 0))}),
            loop=False, events=[ev(0.0, "Started"), ev(0.7, "Finished"), ev(0.7, "AnimationFinished")])

    talk = clip(1.2, merge(
        {H: rot((0, 0, 0, 0), (0.3, -7, 4, 0), (0.6, 3, 0, 0), (0.9, -6, -4, 0), (1.2, 0, 0, 0))},
        {H + "/Jaw": rot((0, 0, 0, 0), (0.12, 20, 0, 0), (0.25, 2, 0, 0), (0.4, 16, 0, 0), (0.55, 0, 0, 0),
                         (0.75, 22, 0, 0), (0.9, 3, 0, 0), (1.05, 12, 0, 0), (1.2, 0, 0, 0))},
        {H + "/EarLeft": rot((0, 0, 0, 0), (0.6, 0, 0, -10), (1.2, 0, 0, 0))},
        {H + "/EarRight": rot((0, 0, 0, 0), (0.6, 0, 0, 10), (1.2, 0, 0, 0))},
        {B: {"position": keys((0, 0, 0, 0), (0.6, 0, 0.01, 0), (1.2, 0, 0, 0))}},
        {B + "/Tail": rot((0, 0, -6, 0), (0.6, 0, 6, 0), (1.2, 0, -6, 0))}))

    if hop:
        sit_pose = {B: {"position": [0, -0.05, -0.02], "rotation": [-22, 0, 0]},
                    B + "/LegFrontLeft": [22, 0, 0], B + "/LegFrontRight": [22, 0, 0],
                    B + "/LegBackLeft": [10, 0, 0], B + "/LegBackRight": [10, 0, 0],
                    H: [18, 0, 0], B + "/Tail": [0, 0, 0]}
    else:
        sit_pose = {B: {"position": [0, -0.09, -0.05], "rotation": [-36, 0, 0]},
                    B + "/LegFrontLeft": [36, 0, 0], B + "/LegFrontRight": [36, 0, 0],
                    B + "/LegBackLeft": [-20, 0, 0], B + "/LegBackRight": [-20, 0, 0],
                    H: [26, 0, 0], B + "/Tail": [40, 0, 0]}

    def pose_tracks(t0, t1, forward):
        out = {}
        for part, v in sit_pose.items():
            if isinstance(v, dict):
                a, b = [0, 0, 0], v["position"]
                ra, rb = [0, 0, 0], v["rotation"]
                if not forward:
                    a, b, ra, rb = b, a, rb, ra
                out[part] = {"position": [[t0] + a, [t1] + b], "rotation": [[t0] + ra, [t1] + rb]}
            else:
                a, b = ([0, 0, 0], v) if forward else (v, [0, 0, 0])
                out[part] = {"rotation": [[t0] + a, [t1] + b]}
        return out

    def hold_tracks(length):
        out = pose_tracks(0, length, True)
        for part in out.values():
            for ch in part.values():
                ch[0] = [0] + ch[1][1:]
        return out

    sit_down = clip(0.8, pose_tracks(0, 0.8, True), loop=False,
                    events=[ev(0.0, "Started"), ev(0.8, "Finished"), ev(0.8, "AnimationFinished")])
    sit = clip(2.4, merge(hold_tracks(2.4), {B + "/BodyShape": {"scale": keys((0, 1, 1, 1), (1.2, 1.03, 1.03, 1.01), (2.4, 1, 1, 1))}},
                          {H + "/EarLeft": rot((0, 0, 0, 0), (1.7, 0, 0, 0), (1.8, 0, 0, -15), (1.9, 0, 0, 0), (2.4, 0, 0, 0))}))
    stand_up = clip(0.6, pose_tracks(0, 0.6, False), loop=False,
                    events=[ev(0.0, "Started"), ev(0.6, "Finished"), ev(0.6, "AnimationFinished")])

    triggers = ["_idle", "walk", "moving", "stop", "talk", "turnLeft", "turnRight", "sit", "standUp"]
    params = [{"name": t, "type": "trigger"} for t in triggers]
    params += [{"name": "movement_speed", "type": "float", "default": 1},
               {"name": "_idleAnimation", "type": "float", "default": 0}]
    t = lambda *names: [{"parameter": n} for n in names]
    transitions = [
        {"from": "*", "to": "Idle", "when": t("_idle"), "duration": 0.25},
        {"from": "*", "to": "Walk", "when": t("walk"), "duration": 0.2},
        {"from": "*", "to": "Walk", "when": t("moving"), "duration": 0.2},
        {"from": "Walk", "to": "Idle", "when": t("stop"), "duration": 0.25},
        {"from": "Talk", "to": "Idle", "when": t("stop"), "duration": 0.25},
        {"from": "Idle", "to": "Talk", "when": t("talk"), "duration": 0.2},
        {"from": "Walk", "to": "Talk", "when": t("talk"), "duration": 0.3},
        {"from": "Idle", "to": "TurnLeft", "when": t("turnLeft"), "duration": 0.15},
        {"from": "Idle", "to": "TurnRight", "when": t("turnRight"), "duration": 0.15},
        {"from": "Talk", "to": "TurnLeft", "when": t("turnLeft"), "duration": 0.15},
        {"from": "Talk", "to": "TurnRight", "when": t("turnRight"), "duration": 0.15},
        {"from": "TurnLeft", "to": "Idle", "exitTime": 1, "duration": 0.2},
        {"from": "TurnRight", "to": "Idle", "exitTime": 1, "duration": 0.2},
        {"from": "Idle", "to": "SitDown", "when": t("sit"), "duration": 0.2},
        {"from": "Talk", "to": "SitDown", "when": t("sit"), "duration": 0.2},
        {"from": "SitDown", "to": "Sit", "exitTime": 1, "duration": 0.1},
        {"from": "Sit", "to": "StandUp", "when": t("standUp"), "duration": 0.1},
        {"from": "Sit", "to": "StandUp", "when": t("walk"), "duration": 0.1},
        {"from": "StandUp", "to": "Idle", "exitTime": 1, "duration": 0.15},
    ]
    return {
        "comment": "Idle blends default idle (even positions) and two variations (1, 3) by _idleAnimation.",
        "parameters": params,
        "clips": {"idle": idle, "idleLook": look, "idleSniff": sniff, "walk": walk, "turnLeft": turn(-1),
                  "turnRight": turn(1), "talk": talk, "sitDown": sit_down, "sit": sit, "standUp": stand_up},
        "states": [
            {"name": "Idle", "blend": {"parameter": "_idleAnimation",
                                       "clips": [["idle", 0], ["idleLook", 1], ["idle", 2], ["idleSniff", 3]]},
             "behaviours": ["RandomIdleStateMachine"], "consumes": ["_idle", "stop", "standUp"]},
            {"name": "Walk", "clip": "walk", "speedParameter": "movement_speed",
             "consumes": ["walk", "moving", "turnLeft", "turnRight", "standUp", "sit"]},
            {"name": "Talk", "clip": "talk", "consumes": ["talk", "standUp"]},
            {"name": "TurnLeft", "clip": "turnLeft"},
            {"name": "TurnRight", "clip": "turnRight"},
            {"name": "SitDown", "clip": "sitDown"},
            {"name": "Sit", "clip": "sit", "consumes": ["sit", "stop", "_idle"]},
            {"name": "StandUp", "clip": "standUp"},
        ],
        "defaultState": "Idle",
        "transitions": transitions,
    }


def speaker_template(name, figure, machine, speech_y, seed):
    return {
        "name": name,
        "components": [
            {"type": "Animator", "controller": "animation:" + machine},
            {"type": "RandomIdleStateMachine", "randomIdleAnimationCount": 2, "defaultIdleTime": 6, "seed": seed},
            {"type": "AnimationFinished"},
            {"type": "EventAtAnimationEnd"},
            {"type": "FaceIK"},
        ],
        "children": [
            {"template": figure, "name": "Figure", "position": [0, 0.5, 0]},
            {"name": "SpeechPivot", "position": [0, speech_y, 0.2]},
        ],
    }


# ------------------------------------------------------------------ flat guide rabbit

FLAT = {"Rabbit2DGrey": [0.62, 0.62, 0.66, 1], "Rabbit2DDark": [0.22, 0.22, 0.26, 1],
        "Rabbit2DLight": [0.93, 0.92, 0.9, 1], "Rabbit2DPink": [0.96, 0.6, 0.68, 1],
        "Rabbit2DEyeWhite": [1, 1, 1, 1], "Rabbit2DPupil": [0.08, 0.07, 0.1, 1],
        "Rabbit2DShade": [0.5, 0.5, 0.55, 1]}


def flat(name, material, pos, size, rot=None, outline=0.0):
    """A flat ellipse in the figure's plane; z orders it (smaller is nearer the viewer)."""
    x, y, z = pos
    n = shape(name, "sphere", material, (x, y, z), (size[0], size[1], 0.004), rot)
    if not outline:
        return [n]
    o = shape(name + "Outline", "sphere", "Rabbit2DDark", (x, y, z + 0.002), (size[0] + outline, size[1] + outline, 0.004), rot)
    return [o, n]


def guide_rabbit_figure():
    eye_near = pivot("LeftEyePosition", (0.19, 0.15, -0.03), flat("LeftEyeWhite", "Rabbit2DEyeWhite", (0, 0, 0.006), (0.085, 0.11), outline=0.012) + [
        pivot("LeftEye", (0, 0, 0), flat("LeftPupil", "Rabbit2DPupil", (0, 0, 0), (0.05, 0.07))
              + flat("LeftGlint", "Rabbit2DEyeWhite", (0.01, 0.015, -0.002), (0.016, 0.02)))])
    eye_far = pivot("RightEyePosition", (0.06, 0.16, -0.025), flat("RightEyeWhite", "Rabbit2DEyeWhite", (0, 0, 0.006), (0.065, 0.095), outline=0.012) + [
        pivot("RightEye", (0, 0, 0), flat("RightPupil", "Rabbit2DPupil", (0, 0, 0), (0.04, 0.06))
              + flat("RightGlint", "Rabbit2DEyeWhite", (0.008, 0.013, -0.002), (0.013, 0.017)))])
    lashes = {"name": "Eyelashes", "active": False, "position": [0, 0, -0.045], "children":
              flat("LidLeft", "Rabbit2DGrey", (0.19, 0.15, 0), (0.1, 0.125), outline=0.012)
              + flat("LashLeft", "Rabbit2DDark", (0.19, 0.13, -0.002), (0.09, 0.018))
              + flat("LidRight", "Rabbit2DGrey", (0.06, 0.16, 0.001), (0.08, 0.11), outline=0.012)
              + flat("LashRight", "Rabbit2DDark", (0.06, 0.145, -0.001), (0.07, 0.016))}
    head = pivot("Head", (0.1, 0.27, -0.02), [
        pivot("EarBack", (-0.05, 0.25, 0.03), flat("EarBackShape", "Rabbit2DShade", (0, 0.17, 0), (0.11, 0.38), outline=0.02), rot=(0, 0, 18)),
        pivot("EarFront", (0.07, 0.26, 0.015), flat("EarFrontShape", "Rabbit2DGrey", (0, 0.18, 0), (0.12, 0.4), outline=0.02)
              + flat("EarFrontInner", "Rabbit2DPink", (0.005, 0.18, -0.003), (0.055, 0.3)), rot=(0, 0, -6)),
        *flat("HeadShape", "Rabbit2DGrey", (0.06, 0.12, 0), (0.42, 0.37), outline=0.025),
        *flat("Muzzle", "Rabbit2DLight", (0.2, 0.05, -0.01), (0.18, 0.13)),
        *flat("Cheek", "Rabbit2DPink", (0.13, 0.03, -0.012), (0.07, 0.045)),
        pivot("Jaw", (0.22, 0.0, -0.015), flat("Mouth", "Rabbit2DDark", (0, 0, 0), (0.05, 0.02))),
        *flat("Nose", "Rabbit2DPink", (0.285, 0.085, -0.02), (0.055, 0.042), outline=0.01),
        eye_near, eye_far, lashes,
    ])
    body = pivot("Body", (0, 0.3, 0), [
        pivot("Tail", (-0.24, -0.06, 0.03), flat("TailShape", "Rabbit2DLight", (0, 0, 0), (0.15, 0.15), outline=0.02)),
        pivot("LegBack", (-0.09, -0.1, 0.015), flat("Haunch", "Rabbit2DShade", (0, 0, 0), (0.28, 0.3), outline=0.02)
              + flat("FootBack", "Rabbit2DGrey", (0.07, -0.17, -0.004), (0.3, 0.08), outline=0.02)),
        *flat("BodyShape", "Rabbit2DGrey", (0, 0, 0.01), (0.5, 0.56), outline=0.025),
        *flat("Belly", "Rabbit2DLight", (0.1, -0.04, 0), (0.24, 0.36)),
        pivot("LegFront", (0.15, -0.16, -0.01), flat("Paw", "Rabbit2DGrey", (0, -0.07, 0), (0.1, 0.2), outline=0.02)),
        head,
    ])
    return body


def guide_machine():
    F, B = "Figure", "Figure/Body"
    H = B + "/Head"

    def side(tracks, facing_right):
        if facing_right:
            tracks = merge(tracks, {F: {"scale": [[0, -1, 1, 1]]}})
        return tracks

    breath = {B: {"position": keys((0, 0, 0, 0), (1.0, 0, 0.008, 0), (2.0, 0, 0, 0)),
                  "scale": keys((0, 1, 1, 1), (1.0, 1.015, 1.025, 1), (2.0, 1, 1, 1))},
              H + "/EarFront": rot((0, 0, 0, 0), (1.2, 0, 0, 0), (1.3, 0, 0, 12), (1.4, 0, 0, 0), (1.5, 0, 0, 8), (1.6, 0, 0, 0), (2, 0, 0, 0)),
              H + "/EarBack": rot((0, 0, 0, 0), (1.0, 0, 0, 4), (2, 0, 0, 0)),
              H: rot((0, 0, 0, 0), (1.0, 0, 0, 2), (2.0, 0, 0, 0))}
    run = {B: {"position": keys((0, 0, 0, 0), (0.12, 0, 0.1, 0), (0.25, 0, 0.14, 0), (0.38, 0, 0.06, 0), (0.5, 0, 0, 0)),
               "rotation": keys((0, 0, 0, 0), (0.12, 0, 0, 8), (0.38, 0, 0, -6), (0.5, 0, 0, 0))},
           B + "/LegFront": rot((0, 0, 0, 0), (0.25, 0, 0, 45), (0.5, 0, 0, 0)),
           B + "/LegBack": rot((0, 0, 0, 0), (0.12, 0, 0, -35), (0.38, 0, 0, 10), (0.5, 0, 0, 0)),
           H + "/EarFront": rot((0, 0, 0, 0), (0.25, 0, 0, 25), (0.5, 0, 0, 0)),
           H + "/EarBack": rot((0, 0, 0, 0), (0.25, 0, 0, 20), (0.5, 0, 0, 0))}
    jump = {B: {"position": keys((0, 0, 0, 0), (0.1, 0, -0.04, 0), (0.35, 0, 0.22, 0), (0.6, 0, 0.02, 0), (0.7, 0, 0, 0)),
                "scale": keys((0, 1, 1, 1), (0.1, 1.06, 0.92, 1), (0.35, 0.96, 1.06, 1), (0.6, 1.04, 0.95, 1), (0.7, 1, 1, 1))},
            B + "/LegFront": rot((0, 0, 0, 0), (0.35, 0, 0, 50), (0.7, 0, 0, 0)),
            B + "/LegBack": rot((0, 0, 0, 0), (0.35, 0, 0, -40), (0.7, 0, 0, 0)),
            H + "/EarFront": rot((0, 0, 0, 0), (0.35, 0, 0, 30), (0.7, 0, 0, 0)),
            H + "/EarBack": rot((0, 0, 0, 0), (0.35, 0, 0, 25), (0.7, 0, 0, 0))}
    sitp = {B: ([0, -0.08, 0], [0, 0, 10]), B + "/LegFront": ([0, 0.02, 0], [0, 0, -12]),
            B + "/LegBack": ([0.03, 0.05, 0], [0, 0, 6]), H: ([0, -0.02, 0], [0, 0, -10])}

    def sit_move(length, down):
        out = {}
        for part, (p, r) in sitp.items():
            a, b = ([0, 0, 0], p), ([0, 0, 0], r)
            if not down:
                a, b = (p, [0, 0, 0]), (r, [0, 0, 0])
            out[part] = {"position": [[0] + a[0], [length] + a[1]], "rotation": [[0] + b[0], [length] + b[1]]}
        return out

    sit_hold = {part: {"position": [[0] + p], "rotation": [[0] + r]} for part, (p, r) in sitp.items()}
    sit_hold = merge(sit_hold, {H + "/EarFront": rot((0, 0, 0, 0), (1.5, 0, 0, 0), (1.6, 0, 0, 14), (1.7, 0, 0, 0), (2.5, 0, 0, 0))})
    flip = lambda a, b: {F: {"scale": [[0, a, 1, 1], [0.3, b, 1, 1]]},
                         B: {"position": keys((0, 0, 0, 0), (0.15, 0, 0.04, 0), (0.3, 0, 0, 0))}}
    clips = {}
    for s, right in (("L", False), ("R", True)):
        clips["idle" + s] = clip(2.0, side(breath, right))
        clips["run" + s] = clip(0.5, side(run, right), events=[ev(0.0, "SetIsMovingTrue")])
        clips["jump" + s] = clip(0.7, side(jump, right), loop=False)
        clips["sitDown" + s] = clip(0.6, side(sit_move(0.6, True), right), loop=False,
                                    events=[ev(0.0, "SetIsStandingFalse"), ev(0.6, "SetIsSittingTrue")])
        clips["sit" + s] = clip(2.5, side(sit_hold, right))
        clips["standUp" + s] = clip(0.5, side(sit_move(0.5, False), right), loop=False,
                                    events=[ev(0.0, "SetIsSittingFalse"), ev(0.5, "SetIsStandingTrue")])
        clips["face" + s] = clip(0.1, side({B: {"position": [[0, 0, 0, 0]]}}, right), loop=False,
                                 events=[ev(0.1, "TurningRightFinished" if right else "TurningLeftFinished")])
    clips["turnToRight"] = clip(0.3, flip(1, -1), loop=False, events=[ev(0.3, "TurningRightFinished")], interpolation="linear")
    clips["turnToLeft"] = clip(0.3, flip(-1, 1), loop=False, events=[ev(0.3, "TurningLeftFinished")], interpolation="linear")

    triggers = ["Jump", "Move", "TurnToLeft", "TurnToRight", "StandUp", "SitDown", "Stop"]
    params = [{"name": n, "type": "trigger"} for n in triggers] + [{"name": "MoveAnimationSpeed", "type": "float", "default": 1}]
    states, trans = [], []
    t = lambda *names: [{"parameter": n} for n in names]
    for s, right in (("L", False), ("R", True)):
        for n in ("Idle", "Run", "Jump", "SitDown", "Sit", "StandUp", "Face"):
            st = {"name": n + s, "clip": n[0].lower() + n[1:] + s}
            if n == "Run":
                st["speedParameter"] = "MoveAnimationSpeed"
            drops = {"Idle": ["Stop", "StandUp"], "Run": ["Move", "StandUp", "SitDown"], "Sit": ["SitDown", "Stop"],
                     "Jump": ["Jump", "Stop"]}.get(n)
            if drops:
                st["consumes"] = drops
            states.append(st)
        own_turn, other_turn = ("TurnToRight", "TurnToLeft") if right else ("TurnToLeft", "TurnToRight")
        to_other = "TurningToLeft" if right else "TurningToRight"
        trans += [
            {"from": "Idle" + s, "to": "Run" + s, "when": t("Move"), "duration": 0.1},
            {"from": "Run" + s, "to": "Idle" + s, "when": t("Stop"), "duration": 0.15},
            {"from": "Idle" + s, "to": "Jump" + s, "when": t("Jump"), "duration": 0.05},
            {"from": "Run" + s, "to": "Jump" + s, "when": t("Jump"), "duration": 0.05},
            {"from": "Jump" + s, "to": "Idle" + s, "exitTime": 1, "duration": 0.1},
            {"from": "Idle" + s, "to": "SitDown" + s, "when": t("SitDown"), "duration": 0.1},
            {"from": "SitDown" + s, "to": "Sit" + s, "exitTime": 1, "duration": 0.05},
            {"from": "Sit" + s, "to": "StandUp" + s, "when": t("StandUp"), "duration": 0.05},
            {"from": "Sit" + s, "to": "StandUp" + s, "when": t("Move"), "duration": 0.05},
            {"from": "Sit" + s, "to": "StandUp" + s, "when": t("Jump"), "duration": 0.05},
            {"from": "StandUp" + s, "to": "Idle" + s, "exitTime": 1, "duration": 0.1},
            {"from": "Face" + s, "to": "Idle" + s, "exitTime": 1, "duration": 0.05},
        ]
        for n in ("Idle", "Run", "Sit"):
            trans += [{"from": n + s, "to": to_other, "when": t(other_turn), "duration": 0},
                      {"from": n + s, "to": "Face" + s, "when": t(own_turn), "duration": 0.05}]
    states += [{"name": "TurningToRight", "clip": "turnToRight"}, {"name": "TurningToLeft", "clip": "turnToLeft"}]
    trans += [{"from": "TurningToRight", "to": "IdleR", "exitTime": 1, "duration": 0},
              {"from": "TurningToLeft", "to": "IdleL", "exitTime": 1, "duration": 0}]
    return {"comment": "States ending in L face local +x (left), those ending in R face -x: the figure is mirrored.",
            "parameters": params, "clips": clips, "states": states, "defaultState": "IdleL", "transitions": trans}


def guide_template():
    return {
        "name": "GuideRabbit2D",
        "components": [{"type": "Animator", "controller": "animation:GuideRabbit2D"}],
        "children": [
            {"name": "Figure", "children": [guide_rabbit_figure()]},
            {"name": "SpeechPivot", "position": [0.1, 1.15, 0]},
            {"name": "GroundRayBack", "position": [-0.12, 0.05, 0]},
            {"name": "GroundRayFront", "position": [0.18, 0.05, 0]},
        ],
    }


def main():
    write("templates/figure_SpeakerFox.json", fox_figure(), "The fox as an articulated figure: each part turns at its joint.")
    write("templates/figure_SpeakerRabbit.json", rabbit_figure(), "The rabbit as an articulated figure: each part turns at its joint.")
    write("templates/SpeakerFox.json", speaker_template("SpeakerFox", "figure_SpeakerFox", "SpeakerFox", 1.15, 11),
          "The fox as a speaker: its figure standing on the ground, its animator and the pivot the bubble sits at.")
    write("templates/SpeakerRabbit.json", speaker_template("SpeakerRabbit", "figure_SpeakerRabbit", "SpeakerRabbit", 1.25, 12),
          "The rabbit as a speaker: its figure standing on the ground, its animator and the pivot the bubble sits at.")
    write("animations/SpeakerFox.json", speaker_machine("Figure/Body", hop=False), "The fox speaker's animations.")
    write("animations/SpeakerRabbit.json", speaker_machine("Figure/Body", hop=True), "The rabbit speaker's animations.")
    write("templates/GuideRabbit2D.json", guide_template(),
          "The flat guide rabbit: flat parts facing -z, looking along local +x; eyes and eyelashes as nodes of their own.")
    write("animations/GuideRabbit2D.json", guide_machine(), "The flat guide rabbit's animations.")
    for name, colour in FLAT.items():
        write("materials/" + name + ".json", {"shader": "Unlit", "cull": False, "properties": {"_albedoColor": colour}},
              "Flat guide rabbit colour.")


if __name__ == "__main__":
    main()
