#!/usr/bin/env python3
"""Writes the application's vector animations (Lottie JSON) into resources/art/animations/.

pelmox-icon: the mark on a square canvas, its cube faces catching a light that circles once per
loop; the first and last frames are equal, so the loop has no jump.
pelmox-logo: the mark pops in, then the name is drawn stroke by stroke on an 8:1 canvas; plays once.
Letters are stroked paths (no text layers, no expressions) so any Lottie player draws them.
"""
import json
import os

FRAME_RATE = 30
ICON_FRAMES = 54  # 1.8 s
LOGO_FRAMES = 50
TILE = [0.235, 0.424, 0.941, 1]  # #3C6CF0
WHITE = [1, 1, 1, 1]
EASE = {"i": {"x": [0.42], "y": [1]}, "o": {"x": [0.58], "y": [0]}}

# The cube: a hexagon of radius 48 seen from above, three faces.
H = 41.57
TOP = [[0, -48], [H, -24], [0, 0], [-H, -24]]
LEFT = [[-H, -24], [0, 0], [0, 48], [-H, 24]]
RIGHT = [[H, -24], [H, 24], [0, 48], [0, 0]]


def static(value):
    return {"a": 0, "k": value}


def animated(keys):
    """keys: (frame, value) pairs; eased between them."""
    frames = []
    for index, (t, value) in enumerate(keys):
        key = {"t": t, "s": value if isinstance(value, list) else [value]}
        if index + 1 < len(keys):
            key.update(EASE)
        frames.append(key)
    return {"a": 1, "k": frames}


def path(points, closed):
    zero = [[0, 0] for _ in points]
    return {"ty": "sh", "nm": "path", "ks": static({"i": zero, "o": zero, "v": points, "c": closed})}


def fill(color, opacity=static(100)):
    return {"ty": "fl", "nm": "fill", "c": static(color), "o": opacity, "r": 1}


def stroke(color, width):
    return {"ty": "st", "nm": "stroke", "c": static(color), "o": static(100), "w": static(width), "lc": 2,
            "lj": 2, "ml": 4}


def transform(position=(0, 0), scale=100):
    return {"ty": "tr", "nm": "transform", "p": static(list(position)), "a": static([0, 0]),
            "s": static([scale, scale]), "r": static(0), "o": static(100), "sk": static(0), "sa": static(0)}


def group(name, items, position=(0, 0), scale=100):
    return {"ty": "gr", "nm": name, "it": items + [transform(position, scale)]}


def layer(index, name, shapes, frames, position, scale=static([100, 100, 100]), opacity=static(100)):
    return {"ddd": 0, "ind": index, "ty": 4, "nm": name, "sr": 1, "ao": 0, "bm": 0, "ip": 0, "op": frames,
            "st": 0, "shapes": shapes,
            "ks": {"o": opacity, "r": static(0), "p": static(list(position) + [0]), "a": static([0, 0, 0]),
                   "s": scale}}


def mark_shapes(face_opacities):
    """The tile and the cube; face_opacities: (top, right, left) opacity properties."""
    top, right, left = face_opacities
    tile = group("tile", [{"ty": "rc", "nm": "tile", "d": 1, "s": static([160, 160]), "p": static([0, 0]),
                           "r": static(36)}, fill(TILE)])
    faces = [group("top", [path(TOP, True), fill(WHITE, top)]),
             group("right", [path(RIGHT, True), fill(WHITE, right)]),
             group("left", [path(LEFT, True), fill(WHITE, left)])]
    # Shapes draw back to front from the end of the list.
    return list(reversed([tile] + faces))


def icon():
    third = ICON_FRAMES // 3
    times = [0, third, 2 * third, ICON_FRAMES]

    def cycle(values):
        return animated(list(zip(times, values)))

    faces = (cycle([100, 60, 80, 100]), cycle([80, 100, 60, 80]), cycle([60, 80, 100, 60]))
    breathe = animated([(0, [100, 100, 100]), (ICON_FRAMES // 2, [94, 94, 100]), (ICON_FRAMES, [100, 100, 100])])
    return {"v": "5.7.4", "nm": "pelmox-icon", "fr": FRAME_RATE, "ip": 0, "op": ICON_FRAMES, "w": 200, "h": 200,
            "ddd": 0, "assets": [],
            "layers": [layer(1, "mark", mark_shapes(faces), ICON_FRAMES, (100, 100), breathe)]}


# Letters in a 60-high cell, stroked: (width, strokes), each stroke a polyline or an ellipse.
LETTERS = [
    (38, [[[0, 60], [0, 0], [24, 0], [34, 4], [38, 14], [34, 24], [24, 28], [0, 28]]]),
    (36, [[[36, 0], [0, 0], [0, 60], [36, 60]], [[0, 30], [28, 30]]]),
    (34, [[[0, 0], [0, 60], [34, 60]]]),
    (46, [[[0, 60], [0, 0], [23, 36], [46, 0], [46, 60]]]),
    (42, ["ellipse"]),
    (40, [[[0, 0], [40, 60]], [[40, 0], [0, 60]]]),
]
LETTER_GAP = 20
LETTER_COLOR = TILE


def logo():
    width, height = 800, 100
    mark_size = 84
    name_width = sum(w for w, _ in LETTERS) + LETTER_GAP * (len(LETTERS) - 1)
    total = mark_size + 28 + name_width
    left = (width - total) / 2

    faces = (static(100), static(80), static(60))
    pop = animated([(0, [0, 0, 100]), (10, [112, 112, 100]), (16, [100, 100, 100])])
    fade = animated([(0, 0), (8, 100)])
    mark_layer = layer(1, "mark", [group("mark", mark_shapes(faces), scale=mark_size / 160 * 100)],
                       LOGO_FRAMES, (left + mark_size / 2, height / 2), pop, fade)

    letters = []
    x = left + mark_size + 28
    for index, (letter_width, strokes) in enumerate(LETTERS):
        items = []
        for s in strokes:
            if s == "ellipse":
                items.append({"ty": "el", "nm": "ring", "d": 1, "p": static([letter_width / 2, 30]),
                              "s": static([letter_width, 60])})
            else:
                items.append(path(s, False))
        start = 10 + index * 5
        items.append({"ty": "tm", "nm": "reveal", "s": static(0), "o": static(0), "m": 1,
                      "e": animated([(start, 0), (start + 16, 100)])})
        items.append(stroke(LETTER_COLOR, 8))
        letters.append(group("letter%d" % index, items, position=(x, 20)))
        x += letter_width + LETTER_GAP
    name_layer = layer(2, "name", letters, LOGO_FRAMES, (0, 0))
    return {"v": "5.7.4", "nm": "pelmox-logo", "fr": FRAME_RATE, "ip": 0, "op": LOGO_FRAMES, "w": width,
            "h": height, "ddd": 0, "assets": [], "layers": [mark_layer, name_layer]}


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "art", "animations")
    os.makedirs(folder, exist_ok=True)
    for name, document in (("pelmox-icon", icon()), ("pelmox-logo", logo())):
        target = os.path.join(folder, name + ".json")
        temporary = target + ".tmp"
        with open(temporary, "w") as f:
            json.dump(document, f, separators=(",", ":"))
            f.write("\n")
        os.replace(temporary, target)


if __name__ == "__main__":
    main()
