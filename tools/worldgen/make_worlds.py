#!/usr/bin/env python3
"""Writes the themed world scenes, content/scenes/<name>.json.

Each world is a sky, a fog, a sun, ground planes that reach past every edge of the
course, far shapes that ride ahead of the camera and some dressing along the course.
The course itself (road, decoration and content pieces) is not here: the course
generator lays it at run time.

The numbers are placed in picture terms: the race camera follows behind and above the
rider and the world bends down with distance, so the ground meets the sky some 40 units
ahead.
Anything further away shows only as far as it rises above that bent horizon, and
`rise` works out how tall a far shape has to be to reach a given height in the picture.

Run it from anywhere; it writes next to itself, two folders up. Deterministic: the
same script writes the same files.
"""

import json
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "..", "..", "content", "scenes")

CURVE = 0.00175  # the world bend the race is drawn with
# The race camera's follow pose (behind and above the rider, looking down the course),
# with the rider at the start line.
CAMERA_POS = (1.0, 4.5, -5.0)
CAMERA_EUL = (27.0, -5.0, 0.0)
FOV = 70.0
ASPECT = 540.0 / 960.0
# The far shapes' root rides at this offset from the camera's Z (and this X and Y).
FAR_ROOT = (3.5, -123.0, CAMERA_POS[2] + 371.0)
COURSE_END = 640.0  # the course runs to about 585; the finish camera looks a bit further
# The decoration pieces beside the road reach out to about |x| = 20; the worlds' own
# dressing stands beyond them.
DRESS_NEAR = 22.0


# ---------------------------------------------------------------------------- picture maths
def _rot(eul):
    """Rotation matrix of Euler degrees applied z, then x, then y (rows)."""
    x, y, z = (math.radians(a) for a in eul)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]
    rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]

    def mul(a, b):
        return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]

    return mul(mul(ry, rx), rz)


_R = _rot(CAMERA_EUL)


def to_camera(p):
    d = [p[i] - CAMERA_POS[i] for i in range(3)]
    # inverse rotation = transpose
    return [sum(_R[k][i] * d[k] for k in range(3)) for i in range(3)]


def screen_y(p):
    """Where a world point shows, bend included: -1 bottom of the picture, +1 top."""
    c = to_camera(p)
    y = c[1] - c[2] * c[2] * CURVE
    return y / (c[2] * math.tan(math.radians(FOV) / 2))


def screen_x(p):
    c = to_camera(p)
    return c[0] / (c[2] * math.tan(math.radians(FOV) / 2) * ASPECT)


def horizon_y():
    """The picture height of the bent horizon of flat ground straight ahead."""
    return max(screen_y((CAMERA_POS[0], 0, CAMERA_POS[2] + d)) for d in range(2, 400))


def rise(x, z, above):
    """World Y at (x, z) that shows `above` (picture heights, 2 = the whole picture)
    over the bent horizon."""
    target = horizon_y() + above
    lo, hi = -500.0, 2000.0
    # Only heights still in front of the camera (it looks down the slope).
    while to_camera((x, hi, z))[2] < 10:
        hi = lo + (hi - lo) * 0.9
    for _ in range(80):
        mid = (lo + hi) / 2
        if screen_y((x, mid, z)) < target:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


# ---------------------------------------------------------------------------- scene pieces
def r3(v):
    return [round(float(a), 3) for a in v]


def unit_mesh(mesh):
    """A primitive as a unit mesh and the scale that makes it the one described: every
    box (cone, cylinder, sphere) of a world shares one mesh, so they draw together."""
    kind = mesh.get("primitive")
    if kind == "box" and "center" not in mesh:
        return {"primitive": "box", "size": [1, 1, 1]}, mesh["size"]
    if kind in ("cone", "cylinder"):
        d, h = 2 * mesh["radius"], mesh["height"]
        return {"primitive": kind, "radius": 0.5, "height": 1, "segments": mesh["segments"]}, [d, h, d]
    if kind == "sphere":
        d = 2 * mesh["radius"]
        return ({"primitive": "sphere", "radius": 0.5, "segments": mesh["segments"],
                 "rings": mesh["rings"]}, [d, d, d])
    return mesh, [1, 1, 1]


def mesh_obj(name, pos, mesh, color, rot=None, scale=None, shadows=True, unlit=False,
             mode=None, layer=None, receive=True):
    mesh, size = unit_mesh(mesh)
    scale = [a * b for a, b in zip(scale or (1, 1, 1), size)]
    if all(abs(a - 1) < 1e-9 for a in scale):
        scale = None
    material = {"color": color}
    if unlit:
        material["shader"] = "unlit"
    if mode:
        material["mode"] = mode
    fields = {"mesh": mesh, "material": material}
    if not shadows:
        fields["castShadows"] = False
    if not receive:
        fields["receiveShadows"] = False
    o = {"name": name, "position": r3(pos)}
    if rot:
        o["rotation"] = r3(rot)
    if scale:
        o["scale"] = r3(scale)
    if layer is not None:
        o["layer"] = layer
    o["components"] = [{"type": "MeshRenderer", "fields": fields}]
    return o


def group(name, children, pos=(0, 0, 0), components=None, rot=None):
    o = {"name": name, "position": r3(pos)}
    if rot:
        o["rotation"] = r3(rot)
    if components:
        o["components"] = components
    o["children"] = children
    return o


def box(size):
    return {"primitive": "box", "size": r3(size)}


def cone(radius, height, segments):
    return {"primitive": "cone", "radius": round(radius, 2), "height": round(height, 2),
            "segments": segments}


def cyl(radius, height, segments):
    return {"primitive": "cylinder", "radius": round(radius, 2), "height": round(height, 2),
            "segments": segments}


def sphere(radius, segments=12, rings=8):
    return {"primitive": "sphere", "radius": round(radius, 2), "segments": segments,
            "rings": rings}


def far_local(p):
    """A world position written relative to the far shapes' root."""
    return (p[0] - FAR_ROOT[0], p[1] - FAR_ROOT[1], p[2] - FAR_ROOT[2])


def camera():
    return {"name": "Main Camera", "tag": "MainCamera", "position": r3(CAMERA_POS),
            "rotation": r3(CAMERA_EUL),
            "components": [{"type": "Camera", "fields": {
                "fieldOfView": FOV, "nearClipPlane": 0.3, "farClipPlane": 1200}}]}


def sun(rotation, color, intensity, strength, bias=0.1):
    return {"name": "Directional Light", "rotation": r3(rotation),
            "components": [{"type": "Light", "fields": {
                "type": "directional", "color": color, "intensity": intensity,
                "shadows": True, "shadowStrength": strength, "shadowBias": bias}}]}


def look(sky, horizon, fog, fog_start, fog_end, ambient):
    return {"name": "RenderSettings", "components": [{"type": "RenderSettings", "fields": {
        "ambientLight": ambient, "fog": True, "fogColor": fog, "fogStartDistance": fog_start,
        "fogEndDistance": fog_end, "skyColor": sky, "skyHorizonColor": horizon,
        "curvePara": CURVE}}]}


def ground_planes(color, jitter, side_color=None, alternate=None):
    """Ground that reaches past both edges of the course for its whole length.

    Under `GreenPlanes` (which lays child i at Z = 10 i): side strips, left on even
    children and right on odd ones, each 20 long, faceted by `jitter`; their edges stay
    flat so they join. Between them a flat bed just under the road line."""
    side_color = side_color or color
    children = []
    count = int(COURSE_END / 10) + 2
    for i in range(count):
        left = i % 2 == 0
        seed = 1 + (i // 2) % 4
        # Lowered by the jitter, so no facet rises above the road line.
        mesh = {"primitive": "plane", "size": [90, 20], "subdivisions": [30, 8],
                "jitter": jitter, "seed": seed,
                "center": [-50.5 if left else 50.5, -max(0.12, jitter), 0]}
        tint = alternate if alternate and (i // 2) % 2 else side_color
        children.append(mesh_obj("Plane%02d" % i, (0, 0, 10 * i), mesh, tint, shadows=False))
    strip = mesh_obj("RoadBed", (0, 0, COURSE_END / 2 - 40),
                     {"primitive": "plane", "size": [12, COURSE_END + 80],
                      "subdivisions": [2, int((COURSE_END + 80) / 8)], "center": [0, -0.1, 0]},
                     color, shadows=False)
    return [group("GreenPlanes", children, components=[{"type": "GreenPlanes"}]), strip]


def far_ground(color):
    """Flat ground that rides with the far shapes, so the world never ends ahead, behind
    or to the sides, in endless runs too. Flat, so its travel never shows."""
    z0, z1 = CAMERA_POS[2] - 160, CAMERA_POS[2] + 640
    mesh = {"primitive": "plane", "size": [1400, z1 - z0], "subdivisions": [28, 100]}
    centre = (0, -0.6, (z0 + z1) / 2)
    return mesh_obj("FarGround", far_local(centre), mesh, color, shadows=False)


def sky_disc(name, world_pos, children):
    """A group of flat shapes in the sky, turned to face the camera: the bend drops the
    far side of anything deep more than its near side, which would stretch it."""
    return group(name, children, pos=far_local(world_pos), rot=CAMERA_EUL)


def disc(name, local, radius, color, depth_scale=0.05, segments=24):
    return mesh_obj(name, local, sphere(radius, segments, 16), color,
                    scale=(1, 1, depth_scale), shadows=False, unlit=True)


def far_root(children):
    return group("FarMountains", children, pos=FAR_ROOT, components=[
        {"type": "FarMountains", "fields": {"cameraTrans": "Main Camera"}}])


def finish_line():
    # Every world has the finish line; it moves itself to the level's length and turns
    # this world's sun for the fixed camera views.
    return {"prefab": "1.Scene Resources/Finish/FinishLine", "name": "FinishLine",
            "components": [{"type": "FinishResource",
                            "fields": {"directionalLight": "Directional Light"}}]}


def world_curve():
    # The bend of this world; the rider's-eye view flattens it so the far shapes stay in
    # sight above the horizon.
    return {"name": "SceneGlobalCurve",
            "components": [{"type": "SceneGlobalCurve", "fields": {"curvePara": CURVE}}]}


def scene(name, objects):
    return {"name": name, "objects": objects + [world_curve(), finish_line()]}


def write(s):
    path = os.path.join(SCENES, s["name"] + ".json")
    with open(path, "w") as f:
        f.write(dump(s))
        f.write("\n")


def dump(value, indent=0):
    """JSON with one line per object that has no children: short to read, easy to diff."""
    pad = "  " * indent
    if isinstance(value, dict) and ("children" in value or "objects" in value):
        parts = []
        for k, v in value.items():
            if k in ("children", "objects"):
                inner = ",\n".join(pad + "    " + dump(c, indent + 2) for c in v)
                parts.append('"%s": [\n%s\n%s  ]' % (k, inner, pad))
            else:
                parts.append('"%s": %s' % (k, json.dumps(v, separators=(", ", ": "))))
        return "{" + (",\n" + pad + "  ").join(parts) + "}"
    return json.dumps(value, separators=(", ", ": "))


# ---------------------------------------------------------------------------- far shapes
def peak(name, x, z, above, body, cap, rng, slope=1.3, segments=None, cap_share=0.45):
    """A mountain whose top shows `above` (picture heights) over the horizon, its foot
    well below the ground so no bend ever lifts it into view; `slope` is its radius over
    its height. A snow cap of the same slope covers the top `cap_share` of what shows."""
    top = rise(x, z, above)
    base = -40.0
    h = top - base
    seg = segments or rng.choice([5, 6, 7])
    yaw = rng.uniform(0, 360)
    out = [mesh_obj(name, far_local((x, base + h / 2, z)), cone(h * slope, h, seg), body,
                    rot=(0, yaw, 0), shadows=False)]
    if cap:
        shows = top - rise(x, z, 0)
        ch = max(shows * cap_share, 1.0)
        out.append(mesh_obj(name + "Cap", far_local((x, top - ch / 2 + 0.02 * h, z)),
                            cone(ch * slope * 1.02, ch, seg), cap, rot=(0, yaw, 0),
                            shadows=False))
    return out


def cloud(name, x, z, above, size, color, rng):
    y = rise(x, z, above)
    parts = []
    n = rng.randint(3, 5)
    for i in range(n):
        dx = (i - (n - 1) / 2) * size * 0.55 + rng.uniform(-0.1, 0.1) * size
        r = size * rng.uniform(0.35, 0.55) * (1.0 - abs(i - (n - 1) / 2) / n * 0.6)
        parts.append(mesh_obj("%s_%d" % (name, i), far_local((x + dx, y + r * 0.2, z)),
                              sphere(r, 9, 5), color, scale=(1, 0.55, 0.8), shadows=False,
                              unlit=True))
    return parts


# ---------------------------------------------------------------------------- the worlds
def snow_world(name="SnowScene", seed=11):
    rng = random.Random(seed)
    far = [far_ground("#dfe9f4")]
    # A pale far range, then blue-grey rock with white caps in front of it.
    for i, x in enumerate([-200, -130, -70, -10, 50, 110, 170, 230]):
        z = CAMERA_POS[2] + 340 + rng.uniform(-20, 40)
        far += peak("BackPeak%d" % i, x + rng.uniform(-15, 15), z, rng.uniform(0.2, 0.3),
                    "#9fb6d6", "#f4f8ff", rng, slope=rng.uniform(0.9, 1.2))
    for i, x in enumerate([-150, -85, -30, 25, 80, 140]):
        z = CAMERA_POS[2] + 240 + rng.uniform(-20, 20)
        far += peak("Peak%d" % i, x + rng.uniform(-10, 10), z, rng.uniform(0.1, 0.17),
                    "#6f8fbd", "#f7fbff", rng, slope=rng.uniform(1.0, 1.4))
    # Pine-clad foothills just over the horizon.
    for i in range(22):
        x = -120 + i * 11 + rng.uniform(-4, 4)
        z = CAMERA_POS[2] + 110 + rng.uniform(-10, 25)
        top = rise(x, z, rng.uniform(0.02, 0.05))
        h = top + 10
        far.append(mesh_obj("Pines%02d" % i, far_local((x, top - h / 2, z)),
                            cone(h * 0.28, h, 6),
                            rng.choice(["#2f7a55", "#357f58", "#2a6e4d"]), shadows=False))
    for i, (x, above) in enumerate([(-70, 0.26), (20, 0.34), (95, 0.28), (-150, 0.36)]):
        far += cloud("Cloud%d" % i, x, CAMERA_POS[2] + 300, above, rng.uniform(22, 32),
                     "#fbfdff", rng)
    dressing = []
    # Big pines and snow drifts along both sides of the course.
    z = 10.0
    i = 0
    while z < COURSE_END:
        for side in (-1, 1):
            if rng.random() < 0.8:
                x = side * rng.uniform(DRESS_NEAR, DRESS_NEAR + 22)
                s = rng.uniform(2.0, 3.2)
                dressing += pine("Pine%03d" % i, (x, 0, z + rng.uniform(-4, 4)), s, rng)
                i += 1
        if rng.random() < 0.5:
            side = rng.choice([-1, 1])
            r = rng.uniform(4, 7)
            dressing.append(mesh_obj("Drift%03d" % i, (side * (DRESS_NEAR + r * 1.6 + rng.uniform(0, 20)),
                                                      -0.6, z + rng.uniform(-6, 6)),
                                     sphere(r, 8, 5), "#eef4fb", scale=(1.6, 0.35, 1.0)))
            i += 1
        z += rng.uniform(9, 15)
    return scene(name, [
        camera(),
        sun((38, 28, 0), "#ffe6b8", 0.8, 0.68),
        look("#3f86e0", "#d6e6fa", "#d6e8fa", 30, 900, "#7183a8"),
        *ground_planes("#e8f0f9", 0.35, "#eaf1fa"),
        far_root(far),
        group("Dressing", dressing),
    ])


def pine(name, pos, s, rng):
    x, y, z = pos
    yaw = rng.uniform(0, 360)
    shades = rng.choice([("#2c7a4b", "#318a55", "#38995f"), ("#286f47", "#2f7f50", "#368e59")])
    out = [mesh_obj(name + "Trunk", (x, y + 0.4 * s, z), cyl(0.18, 0.8, 6), "#7a5232",
                    scale=(s, s, s))]
    for k, (yy, r, h) in enumerate([(1.45, 1.15, 1.7), (2.35, 0.88, 1.45), (3.15, 0.58, 1.15)]):
        out.append(mesh_obj("%s_%d" % (name, k), (x, y + yy * s, z), cone(r, h, 7), shades[k],
                            rot=(0, yaw + 25 * k, 0), scale=(s, s, s)))
    # Snow on the lowest boughs.
    out.append(mesh_obj(name + "Snow", (x, y + 1.75 * s, z), cone(0.95, 0.9, 7), "#f3f8fd",
                        rot=(0, yaw, 0), scale=(s, s, s)))
    return out


def stars(rng, count, low, high, colors, spread=220, near=260, far=360):
    """Small bright dots in the sky, riding with the far shapes."""
    out = []
    for i in range(count):
        x = rng.uniform(-spread, spread)
        z = CAMERA_POS[2] + rng.uniform(near, far)
        y = rise(x, z, rng.uniform(low, high))
        out.append(mesh_obj("Star%02d" % i, far_local((x, y, z)),
                            sphere(rng.uniform(0.7, 1.5), 5, 3), rng.choice(colors),
                            shadows=False, unlit=True))
    return out


def far_block(name, x, z, width, depth, above, body, roof, rng, windows=None, base=-40.0):
    """A far building whose roof shows `above` over the horizon; its foot below the ground."""
    top = rise(x, z, above)
    h = top - base
    out = [mesh_obj(name, far_local((x, base + h / 2, z)), box((width, h, depth)), body,
                    shadows=False)]
    if roof:
        out.append(mesh_obj(name + "Roof", far_local((x, top + 0.6, z)),
                            box((width + 1.2, 1.2, depth + 1.2)), roof, shadows=False))
    if windows:
        # Rows of lit windows across the face that looks back up the course.
        shows = top - rise(x, z, 0)
        rows = max(1, int(shows / 7))
        cols = max(1, int(width / 7))
        for r in range(rows):
            for c in range(cols):
                if rng.random() < 0.35:
                    continue
                wx = x - width / 2 + (c + 0.5) * width / cols
                wy = top - 4 - r * 7
                out.append(mesh_obj("%sWin%d_%d" % (name, r, c), far_local((wx, wy, z - depth / 2 - 0.2)),
                                    box((2.6, 3.2, 0.4)), windows, shadows=False, unlit=True))
    return out


def house(name, x, z, width, depth, height, body, roof, windows, rng, trim=None):
    """A town house beside the course with a snowy roof and windows facing the road and
    facing back up the course."""
    out = [mesh_obj(name, (x, height / 2, z), box((width, height, depth)), body)]
    out.append(mesh_obj(name + "Roof", (x, height + 0.25, z), box((width + 0.6, 0.5, depth + 0.6)),
                        roof))
    if trim:
        out.append(mesh_obj(name + "Trim", (x, height - 0.4, z), box((width + 0.2, 0.3, depth + 0.2)),
                            trim))
    road_face = x - math.copysign(width / 2 + 0.06, x)
    floors = max(1, int((height - 1.5) / 3.2))
    for f in range(floors):
        wy = 2.2 + f * 3.2
        for k in range(max(1, int(depth / 3.2))):
            if rng.random() < 0.25:
                continue
            wz = z - depth / 2 + (k + 0.5) * depth / max(1, int(depth / 3.2))
            out.append(mesh_obj("%sW%d_%d" % (name, f, k), (road_face, wy, wz), box((0.12, 1.5, 1.1)),
                                windows, shadows=False, unlit=True))
        for k in range(max(1, int(width / 3.2))):
            if rng.random() < 0.25:
                continue
            wx = x - width / 2 + (k + 0.5) * width / max(1, int(width / 3.2))
            out.append(mesh_obj("%sF%d_%d" % (name, f, k), (wx, wy, z - depth / 2 - 0.06),
                                box((1.1, 1.5, 0.12)), windows, shadows=False, unlit=True))
    return out


def along_course(rng, step, place, near=14.0, far=34.0, chance=0.85):
    """Calls place(x, z, index) on both sides of the course, every `step` units or so."""
    out = []
    z, i = 8.0, 0
    while z < COURSE_END:
        for side in (-1, 1):
            if rng.random() < chance:
                out += place(side, side * rng.uniform(near, far), z + rng.uniform(-3, 3), i)
                i += 1
        z += rng.uniform(step * 0.8, step * 1.25)
    return out


def city_world(name="CityScene", seed=23, dusk=False):
    rng = random.Random(seed)
    if dusk:
        sky, horizon, fog, ambient = "#131c5c", "#e77a93", "#c07096", "#5d6294"
        light = sun((42, -20, 0), "#c9d0ff", 0.6, 0.6)
        ground, bed = "#a9aad3", "#a2a3cb"
        bricks = ["#7a4a5a", "#6d4256", "#84546a"]
        creams = ["#9a8fa8", "#a79cb6", "#8d8399"]
        far_bricks, far_creams = ["#5a4666", "#4f3e5e"], ["#726a88", "#675f7e"]
        window, roof = "#ffd36e", "#e6e6f6"
    else:
        sky, horizon, fog, ambient = "#ec7c4e", "#ffd7a2", "#f8c99c", "#8786a8"
        light = sun((36, -22, 0), "#ffdcb8", 0.74, 0.64)
        ground, bed = "#bcb3d4", "#b2aaca"
        bricks = ["#b5543d", "#a24a36", "#c4664a"]
        creams = ["#eedcb8", "#e5d0a6", "#f2e6cc"]
        far_bricks, far_creams = ["#b0644f", "#9c5a4a"], ["#e3caa4", "#d8bf9c"]
        window, roof = "#ffdf8f", "#f5f1f8"
    far = [far_ground(bed)]
    # The skyline: brick and cream blocks, a clock tower and a spire.
    x = -260.0
    i = 0
    while x < 280:
        w = rng.uniform(16, 36)
        z = CAMERA_POS[2] + rng.uniform(230, 330)
        body = rng.choice(far_bricks if i % 2 else far_creams)
        far += far_block("Block%02d" % i, x + w / 2, z, w, rng.uniform(16, 30), rng.uniform(0.04, 0.16),
                         body, roof, rng, windows=window if dusk else None)
        x += w + rng.uniform(-4, 6)
        i += 1
    tower_x, tower_z = -40.0, CAMERA_POS[2] + 250
    far += far_block("ClockTower", tower_x, tower_z, 14, 14, 0.3, far_creams[0], None, rng)
    top = rise(tower_x, tower_z, 0.3)
    far.append(mesh_obj("ClockFace", far_local((tower_x, top - 9, tower_z - 7.3)),
                        cyl(4.2, 0.6, 12), "#fff4d8" if not dusk else "#ffe9a8", rot=(90, 0, 0),
                        shadows=False, unlit=True))
    far.append(mesh_obj("ClockRoof", far_local((tower_x, top + 9, tower_z)), cone(10.5, 18, 4),
                        "#5d6f8a" if not dusk else "#3d4466", rot=(0, 45, 0), shadows=False))
    sx, sz = 95.0, CAMERA_POS[2] + 290
    far += far_block("Church", sx, sz, 18, 22, 0.12, far_bricks[0], roof, rng)
    stop = rise(sx, sz, 0.12)
    far.append(mesh_obj("Spire", far_local((sx, stop + 22, sz)), cone(6, 44, 6), "#56617a",
                        shadows=False))
    if dusk:
        mz = CAMERA_POS[2] + 330
        far.append(sky_disc("Moon", (40, rise(40, mz, 0.36), mz),
                            [disc("Glow", (0, 0, 1), 12.5, "#f7c6c8"),
                             disc("Face", (0, 0, 0), 10, "#fff3d2"),
                             disc("Mare", (-3, 2.5, -0.6), 3, "#efdfbf"),
                             disc("Mare2", (3.5, -2, -0.6), 2.2, "#efdfbf")]))
        far += stars(rng, 40, 0.3, 0.55, ["#ffffff", "#dfe3ff", "#ffe9c8"], near=345, far=380)
    else:
        for k, (cx, above) in enumerate([(-110, 0.3), (-10, 0.38), (120, 0.28)]):
            far += cloud("Cloud%d" % k, cx, CAMERA_POS[2] + 310, above, rng.uniform(24, 34),
                         "#ffc9a8", rng)

    def place(side, x, z, i):
        w, d, h = rng.uniform(7, 11), rng.uniform(8, 14), rng.uniform(8, 17)
        x = side * (abs(x) + w / 2)
        body = rng.choice(bricks if rng.random() < 0.6 else creams)
        trim = rng.choice(creams) if body in bricks else rng.choice(bricks)
        return house("House%03d" % i, x, z, w, d, h, body, roof, window, rng, trim=trim)

    dressing = along_course(rng, 13, place, near=DRESS_NEAR, far=DRESS_NEAR + 6, chance=0.9)
    return scene(name, [
        camera(),
        light,
        look(sky, horizon, fog, 30, 1500 if dusk else 900, ambient),
        *ground_planes(bed, 0.12, ground),
        far_root(far),
        group("Dressing", dressing),
    ])


def modern_world(name="ModernCityScene", seed=37):
    rng = random.Random(seed)
    glass = ["#3aa7b3", "#55bfc6", "#2f8f9f", "#7fd3d6"]
    whites = ["#e6eef0", "#d6e4e8", "#c2d7de"]
    neons = ["#ff3fc8", "#35f0ff", "#b6ff3a", "#ffe03a"]
    far = [far_ground("#cfe8e6")]
    # Glass and white towers with neon bands, some round, some with spires.
    x = -260.0
    i = 0
    while x < 280:
        w = rng.uniform(12, 24)
        z = CAMERA_POS[2] + rng.uniform(220, 330)
        above = rng.uniform(0.1, 0.38)
        body = rng.choice(glass if rng.random() < 0.6 else whites)
        top = rise(x + w / 2, z, above)
        base = -40.0
        h = top - base
        cx = x + w / 2
        if rng.random() < 0.3:
            far.append(mesh_obj("Tower%02d" % i, far_local((cx, base + h / 2, z)),
                                cyl(w / 2, h, 10), body, shadows=False))
        else:
            far.append(mesh_obj("Tower%02d" % i, far_local((cx, base + h / 2, z)),
                                box((w, h, w)), body, shadows=False))
        neon = rng.choice(neons)
        shows = top - rise(cx, z, 0)
        for b in range(rng.randint(1, 3)):
            far.append(mesh_obj("Tower%02dNeon%d" % (i, b),
                                far_local((cx, top - 3 - b * shows / 3.2, z)),
                                box((w + 0.8, 1.4, w + 0.8)), neon, shadows=False, unlit=True))
        if rng.random() < 0.4:
            far.append(mesh_obj("Tower%02dSpire" % i, far_local((cx, top + 10, z)),
                                cyl(0.8, 20, 6), "#e8f4f6", shadows=False))
            far.append(mesh_obj("Tower%02dBeacon" % i, far_local((cx, top + 20.5, z)),
                                sphere(1.6, 8, 5), neon, shadows=False, unlit=True))
        x += w + rng.uniform(2, 12)
        i += 1
    for k, (cx, above) in enumerate([(-90, 0.52), (60, 0.6)]):
        far += cloud("Cloud%d" % k, cx, CAMERA_POS[2] + 330, above, rng.uniform(20, 28),
                     "#ffffff", rng)

    def place(side, x, z, i):
        w = rng.uniform(6, 10)
        h = rng.uniform(18, 40)
        x = side * (abs(x) + w / 2)
        body = rng.choice(glass if rng.random() < 0.55 else whites)
        neon = rng.choice(neons)
        out = [mesh_obj("Glass%03d" % i, (x, h / 2, z), box((w, h, w)), body)]
        # Neon edges up the corner that faces the road and bands across the floors.
        edge_x = x - math.copysign(w / 2, x)
        for dz in (-w / 2, w / 2):
            out.append(mesh_obj("Glass%03dEdge%d" % (i, dz > 0), (edge_x, h / 2, z + dz),
                                box((0.3, h, 0.3)), neon, shadows=False, unlit=True))
        for b in range(int(h / 7)):
            out.append(mesh_obj("Glass%03dBand%d" % (i, b), (x, 4 + b * 7, z),
                                box((w + 0.1, 0.35, w + 0.1)), "#e9f6f8", shadows=False))
        out.append(mesh_obj("Glass%03dCrown" % i, (x, h + 0.3, z), box((w + 0.4, 0.6, w + 0.4)),
                            neon, shadows=False, unlit=True))
        return out

    dressing = along_course(rng, 16, place, near=DRESS_NEAR, far=DRESS_NEAR + 14, chance=0.85)
    return scene(name, [
        camera(),
        sun((50, 20, 0), "#fffaf0", 0.72, 0.64),
        look("#00c6ea", "#a8f3f2", "#b4f2f2", 30, 900, "#6a8f9f"),
        *ground_planes("#bcdcd8", 0.2, "#c2e2de"),
        far_root(far),
        group("Dressing", dressing),
    ])


def crater(name, x, z, radius, rim, floor):
    """A crater: a low cone of a rim with a darker flat floor sunk into its top."""
    h = radius * 0.28
    out = [mesh_obj(name, (x, h / 2 - 0.25, z), cone(radius * 1.45, h, 9), rim)]
    # The rim's cone is narrower than the floor above this height, so the floor hides its tip.
    floor_y = h * 0.62 - 0.25
    out.append(mesh_obj(name + "Floor", (x, (floor_y + h) / 2 + 0.02, z),
                        cyl(radius * 1.45 * (1 - 0.62), h - floor_y + 0.04, 9), floor))
    return out


def moon_world(name="MoonScene", seed=41):
    rng = random.Random(seed)
    regolith, bed = "#e2e1e0", "#d6d5d4"
    far = [far_ground("#a9a8b1")]
    # The blue planet, with land and cloud, high over the horizon.
    px, pz = -38.0, CAMERA_POS[2] + 320
    planet = [disc("Halo", (0, 0, 2), 25, "#2b3f94"), disc("Sea", (0, 0, 0), 22, "#3f7fe4"),
              disc("SunlitRim", (3, 2, -0.8), 20.5, "#5f9bf6")]
    for k, (dx, dy, r, c) in enumerate([(-7, 6, 9, "#5bb96e"), (9, -5, 7.5, "#4fae66"),
                                        (3, 14, 5, "#f2f6ff"), (-10, -10, 5, "#eef3ff"),
                                        (12, 8, 3.5, "#f2f6ff")]):
        planet.append(mesh_obj("Patch%d" % k, (dx, dy, -1.5 - k * 0.1), sphere(r, 12, 8), c,
                               scale=(1, 0.75, 0.04), shadows=False, unlit=True))
    far.append(sky_disc("BluePlanet", (px, rise(px, pz, 0.34), pz), planet))
    far += stars(rng, 90, 0.08, 0.62, ["#ffffff", "#e6e0ff", "#fff2d6", "#cfe0ff"], spread=260,
                 near=345, far=380)
    # Far crater rims and worn hills.
    for i, x in enumerate([-200, -130, -70, -10, 55, 120, 190]):
        z = CAMERA_POS[2] + 300 + rng.uniform(-30, 40)
        far += peak("Ridge%d" % i, x + rng.uniform(-15, 15), z, rng.uniform(0.05, 0.12),
                    "#8f8d99", None, rng, slope=rng.uniform(2.2, 3.2), segments=rng.choice([7, 8, 9]))
    dressing = []

    def place(side, x, z, i):
        k = rng.random()
        if k < 0.4:
            r = rng.uniform(3, 6)
            return crater("Crater%03d" % i, side * (abs(x) + r), z, r, "#cdccd1", "#a3a2aa")
        if k < 0.72:
            # A dome of the base, with a lit band and an antenna.
            r = rng.uniform(6, 11)
            dx = side * (abs(x) + r)
            out = [mesh_obj("Dome%03d" % i, (dx, 0, z), sphere(r, 14, 10), "#e9ecf4"),
                   mesh_obj("Dome%03dRing" % i, (dx, 0.5, z), cyl(r * 1.04, 1.0, 14), "#8d93ab"),
                   mesh_obj("Dome%03dLights" % i, (dx, r * 0.45, z), cyl(r * 0.9, 0.5, 14),
                            "#7fe6ff", shadows=False, unlit=True),
                   mesh_obj("Dome%03dMast" % i, (dx + r * 0.3, r + 1.5, z), cyl(0.12, 4, 5),
                            "#d5d8e2"),
                   mesh_obj("Dome%03dBeacon" % i, (dx + r * 0.3, r + 3.6, z), sphere(0.35, 6, 4),
                            "#ff5a6a", shadows=False, unlit=True)]
            return out
        r = rng.uniform(1.2, 3)
        return [mesh_obj("Boulder%03d" % i, (side * (abs(x) + r), r * 0.3, z), sphere(r, 6, 4),
                         rng.choice(["#a3a2ab", "#9a99a3", "#b0afb7"]),
                         rot=(rng.uniform(0, 40), rng.uniform(0, 360), 0), scale=(1.2, 0.8, 1))]

    dressing = along_course(rng, 12, place, near=DRESS_NEAR, far=DRESS_NEAR + 16, chance=0.75)
    return scene(name, [
        camera(),
        sun((30, -35, 0), "#fbfaf6", 0.95, 0.82),
        look("#07040f", "#2c1852", "#1e1338", 60, 1600, "#605f60"),
        *ground_planes(bed, 0.4, regolith),
        far_root(far),
        group("Dressing", dressing),
    ])


def coin(name, pos, radius, yaw=0.0, far=False):
    """A big gold coin standing on its edge, with a raised rim."""
    x, y, z = pos
    place = far_local if far else (lambda p: p)
    # Far ones turn to face the camera, so the bend does not stretch them.
    turn = (90 + CAMERA_EUL[0], CAMERA_EUL[1], 0) if far else (90, yaw, 0)
    return [mesh_obj(name, place((x, y, z)), cyl(radius, radius * 0.18, 16), "#ffc53a",
                     rot=turn, shadows=not far),
            mesh_obj(name + "Face", place((x, y, z)), cyl(radius * 0.78, radius * 0.24, 16),
                     "#ffdc6e", rot=turn, shadows=False)]


def bonus_world(name="BonusScene", seed=53):
    rng = random.Random(seed)
    far = [far_ground("#f8e6c0")]
    candy = ["#f59bd0", "#b99cf0", "#8fe3c6", "#ffb38a"]
    for i, x in enumerate([-210, -140, -80, -20, 40, 100, 160, 220]):
        z = CAMERA_POS[2] + 320 + rng.uniform(-20, 40)
        far += peak("CandyPeak%d" % i, x + rng.uniform(-12, 12), z, rng.uniform(0.12, 0.24),
                    candy[i % len(candy)], "#fffaf2", rng, slope=rng.uniform(0.9, 1.3))
    # Giant coins floating over the hills, and sparkles.
    for k, (cx, above, r) in enumerate([(-95, 0.3, 10), (-38, 0.42, 7), (62, 0.28, 9),
                                        (110, 0.44, 7)]):
        z = CAMERA_POS[2] + 280
        far += coin("SkyCoin%d" % k, (cx, rise(cx, z, above), z), r, far=True)
    far += stars(rng, 36, 0.12, 0.6, ["#fff6c8", "#ffffff", "#ffd6f0"], spread=240, near=300,
                 far=380)

    def place(side, x, z, i):
        k = rng.random()
        if k < 0.5:
            r = rng.uniform(3, 4.5)
            return coin("Coin%03d" % i, (side * (abs(x) + r), r + 0.6, z), r,
                        yaw=rng.uniform(-30, 30))
        # A gift box with a ribbon both ways.
        s = rng.uniform(3.5, 6)
        bx = side * (abs(x) + s / 2)
        color, ribbon = rng.choice([("#ff6fae", "#fff1a8"), ("#7fd6ff", "#ff6fae"),
                                    ("#b48cff", "#ffe06a"), ("#6fe0b0", "#ff8fc0")])
        yaw = rng.uniform(0, 90)
        return [mesh_obj("Gift%03d" % i, (bx, s / 2, z), box((s, s, s)), color, rot=(0, yaw, 0)),
                mesh_obj("Gift%03dRibbonA" % i, (bx, s / 2, z), box((s * 0.22, s + 0.04, s + 0.04)),
                         ribbon, rot=(0, yaw, 0)),
                mesh_obj("Gift%03dRibbonB" % i, (bx, s / 2, z), box((s + 0.04, s + 0.04, s * 0.22)),
                         ribbon, rot=(0, yaw, 0))]

    dressing = along_course(rng, 11, place, near=DRESS_NEAR, far=DRESS_NEAR + 12, chance=0.7)
    return scene(name, [
        camera(),
        sun((42, 25, 0), "#fff1d2", 0.8, 0.62),
        look("#5a2ee0", "#ffb8e8", "#ffc4e4", 30, 1100, "#8f7fa8"),
        *ground_planes("#f6dfae", 0.3, "#f8e4b6"),
        far_root(far),
        group("Dressing", dressing),
    ])


def green_world(name="Green", seed=61):
    """The plain world: a calm meadow, rounded hills and a soft sky, no theme at all."""
    rng = random.Random(seed)
    far = [far_ground("#86bf83")]
    for i in range(12):
        x = -230 + i * 42 + rng.uniform(-10, 10)
        z = CAMERA_POS[2] + rng.uniform(250, 340)
        top = rise(x, z, rng.uniform(0.05, 0.12))
        r = rng.uniform(50, 80)
        far.append(mesh_obj("Hill%02d" % i, far_local((x, top - r * 0.5, z)), sphere(r, 12, 8),
                            rng.choice(["#79b577", "#6cab6d", "#8cc487"]), scale=(1.6, 0.5, 0.6),
                            shadows=False))
    for k, (cx, above) in enumerate([(-60, 0.3), (40, 0.4)]):
        far += cloud("Cloud%d" % k, cx, CAMERA_POS[2] + 320, above, rng.uniform(20, 28),
                     "#ffffff", rng)

    def place(side, x, z, i):
        s = rng.uniform(2.0, 3.0)
        tx = side * (abs(x) + s)
        return [mesh_obj("Tree%03dTrunk" % i, (tx, 1.2 * s, z), cyl(0.25 * s, 2.4 * s, 6), "#8a6a4a"),
                mesh_obj("Tree%03d" % i, (tx, 3.1 * s, z), sphere(1.5 * s, 8, 6),
                         rng.choice(["#4f9e55", "#5aab5c", "#48924f"]))]

    dressing = along_course(rng, 18, place, near=DRESS_NEAR, far=DRESS_NEAR + 18, chance=0.7)
    return scene(name, [
        camera(),
        sun((45, 30, 0), "#fff8ea", 0.78, 0.6),
        look("#7fb0d4", "#e6eef1", "#e3ecef", 30, 900, "#7e8c90"),
        *ground_planes("#94cf8e", 0.15, "#98d293"),
        far_root(far),
        group("Dressing", dressing),
    ])


def space_world(name="chengShi_2_2", seed=71):
    """A world out in space: violet steel plates, crystal spires and a ringed giant."""
    rng = random.Random(seed)
    far = [far_ground("#7d84ab")]
    gx, gz = 48.0, CAMERA_POS[2] + 330
    giant = [disc("Body", (0, 0, 0), 24, "#f0a36a")]
    for k, (dy, h, c) in enumerate([(8, 4, "#f6c08e"), (-6, 5, "#d9834f"), (15, 2.5, "#ffd2a6")]):
        giant.append(mesh_obj("Band%d" % k, (0, dy, -1.3),
                              box((2 * math.sqrt(max(24 * 24 - dy * dy, 1)) * 0.94, h, 0.4)), c,
                              shadows=False, unlit=True))
    # The ring: pieces round an ellipse, the far half behind the body, the near half in front.
    tilt = math.radians(-14)
    pieces = 96
    for k in range(pieces):
        a = 2 * math.pi * k / pieces
        for radius, color in ((40, "#e9d2ff"), (46, "#cdb2f0")):
            ex, ey = radius * math.cos(a), radius * 0.26 * math.sin(a)
            x = ex * math.cos(tilt) - ey * math.sin(tilt)
            y = ex * math.sin(tilt) + ey * math.cos(tilt)
            dx, dy = -math.sin(a) * radius, math.cos(a) * radius * 0.26
            angle = math.degrees(math.atan2(dx * math.sin(tilt) + dy * math.cos(tilt),
                                            dx * math.cos(tilt) - dy * math.sin(tilt)))
            giant.append(mesh_obj("Ring%d_%02d" % (radius, k), (x, y, 3 if math.sin(a) > 0 else -3),
                                  box((math.hypot(dx, dy) * 2 * math.pi / pieces * 1.2, 2.6, 0.3)), color,
                                  rot=(0, 0, angle), shadows=False, unlit=True))
    far.append(sky_disc("RingedGiant", (gx, rise(gx, gz, 0.3), gz), giant))
    far += stars(rng, 80, 0.08, 0.6, ["#ffffff", "#d8ccff", "#c8f4ff", "#ffd8f4"], spread=260,
                 near=345, far=380)
    for i, x in enumerate([-210, -150, -95, -40, 15, 70, 130, 190]):
        z = CAMERA_POS[2] + 300 + rng.uniform(-30, 30)
        far += peak("Spire%d" % i, x + rng.uniform(-12, 12), z, rng.uniform(0.1, 0.3),
                    rng.choice(["#5a4fa0", "#4a4090", "#6a5ab0"]), None, rng,
                    slope=rng.uniform(0.25, 0.45), segments=rng.choice([4, 5, 6]))

    def place(side, x, z, i):
        out = []
        bx = side * (abs(x) + 2)
        for k in range(rng.randint(2, 4)):
            h = rng.uniform(5, 13)
            out.append(mesh_obj("Crystal%03d_%d" % (i, k), (bx + rng.uniform(-2, 2), h * 0.4,
                                                          z + rng.uniform(-2, 2)),
                                cone(h * 0.22, h, rng.choice([4, 5, 6])),
                                rng.choice(["#7cf0ff", "#b78cff", "#ff8ce8"]),
                                rot=(rng.uniform(-18, 18), rng.uniform(0, 90), rng.uniform(-18, 18)),
                                unlit=True))
        return out

    dressing = along_course(rng, 13, place, near=DRESS_NEAR, far=DRESS_NEAR + 16, chance=0.7)
    return scene(name, [
        camera(),
        sun((34, 30, 0), "#ffe2f6", 0.85, 0.75),
        look("#120a30", "#6a2fa4", "#40206e", 60, 1600, "#5a5c88"),
        *ground_planes("#9aa0c8", 0.0, "#a3a9d0", alternate="#8e94bd"),
        far_root(far),
        group("Dressing", dressing),
    ])


def main():
    for s in [snow_world(), city_world(), city_world("chengShi_2_0", seed=29, dusk=True),
              modern_world(), moon_world(), bonus_world(), green_world(), space_world()]:
        write(s)


if __name__ == "__main__":
    main()
