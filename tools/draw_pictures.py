#!/usr/bin/env python3
"""Draws the dialogs' pictures (resources/pictures/<id>.png, their icons in
resources/pictures/icons/<id>.png) with ImageMagick.

One style for all: a light paper background with a thin frame, model lines
in dark grey, the selection in blue, the person's moves in red. Run it from
the source folder after adding or changing a picture here; the PNGs are
committed, so the build does not need ImageMagick.
"""
import subprocess
import sys
from pathlib import Path

PAPER = "#f7f7f2"
FRAME = "#9a9a90"
INK = "#303030"
SELECT = "#2060c0"
MOVE = "#c03020"
GHOST = "#b8b8b0"
STOP = "#d02020"
WARN = "#f0b400"
GOOD = "#208040"
SHADE = "#c8d8f0"  # the inside of a selected or measured shape

W, H = 96, 72  # the tips' step pictures


def stroke(color, width=2, fill="none"):
    return ["-fill", fill, "-stroke", color, "-strokewidth", str(width)]


def draw(*primitives):
    return ["-draw", " ".join(primitives)]


def points(color, *xy):
    out = stroke(INK, 1, color)
    for x, y in xy:
        out += draw(f"rectangle {x-2},{y-2} {x+2},{y+2}")
    return out


def arrow(x0, y0, x1, y1, color=MOVE):
    import math
    a = math.atan2(y1 - y0, x1 - x0)
    h = 7
    l = (x1 - h * math.cos(a - 0.4), y1 - h * math.sin(a - 0.4))
    r = (x1 - h * math.cos(a + 0.4), y1 - h * math.sin(a + 0.4))
    return (stroke(color, 2) + draw(f"line {x0},{y0} {x1},{y1}") + stroke(color, 1, color)
            + draw(f"polygon {x1},{y1} {l[0]:.1f},{l[1]:.1f} {r[0]:.1f},{r[1]:.1f}"))


def button(x, y, w, h, label, pressed=False):
    face = "#d8d8d0" if pressed else "#ececE4"
    return (stroke(FRAME, 1, face) + draw(f"roundrectangle {x},{y} {x+w},{y+h} 3,3")
            + ["-stroke", "none", "-fill", INK, "-pointsize", "10"]
            + draw(f"text {x + 5},{y + h - 5} '{label}'"))


def photo(x, y, w, h):
    return stroke(FRAME, 1, "white") + draw(f"rectangle {x},{y} {x+w},{y+h}")


QUAD = "20,50 56,56 78,40 42,34"
QUAD_PTS = [(20, 50), (56, 56), (78, 40), (42, 34)]
ELLIPSE = "ellipse 48,38 30,16 0,360"

PICTURES = {
    # Extrusion: the base, its selection, the axis, the drag, the result, "New".
    325: stroke(INK) + draw(f"polygon {QUAD}") + points("white", *QUAD_PTS),
    392: stroke(SELECT, 3) + draw(f"polygon {QUAD}") + points(SELECT, *QUAD_PTS),
    326: (stroke(INK) + draw("line 30,56 70,56", "line 30,56 14,66") + stroke(SELECT, 3)
          + draw("line 30,56 30,12") + ["-stroke", "none", "-fill", INK, "-pointsize", "11"]
          + draw("text 72,60 'x'", "text 6,68 'y'", "text 34,14 'z'")),
    393: (stroke(SELECT, 2) + draw(f"polygon {QUAD}") + points(SELECT, *QUAD_PTS) + arrow(56, 56, 56, 12)),
    327: (stroke(INK) + draw("polygon 20,50 56,56 78,40 42,34", "polygon 20,22 56,28 78,12 42,6",
                             "line 20,50 20,22", "line 56,56 56,28", "line 78,40 78,12")
          + stroke(GHOST, 1) + draw("line 42,34 42,6") + points("white", (20, 22), (56, 28), (78, 12))),
    346: button(26, 24, 44, 22, " New"),
    # Revolve: the edge, its selection, the axis drawn.
    329: (stroke(INK) + draw("polyline 40,10 56,18 60,34 52,50 58,62") + stroke(GHOST, 1)
          + draw("line 30,6 30,66") + points("white", (40, 10), (56, 18), (60, 34), (52, 50), (58, 62))),
    330: (stroke(SELECT, 3) + draw("polyline 40,10 56,18 60,34 52,50 58,62")
          + points(SELECT, (40, 10), (56, 18), (60, 34), (52, 50), (58, 62))),
    # Circles: the plane buttons, three points, the drag from the centre,
    # lines ending on it, two images tied, a located plane.
    394: button(8, 26, 26, 20, "XY", True) + button(35, 26, 26, 20, "YZ") + button(62, 26, 26, 20, "ZX"),
    333: stroke(GHOST, 1) + draw(ELLIPSE) + points(SELECT, (18, 38), (48, 22), (78, 38)),
    334: (stroke(INK) + draw(ELLIPSE) + stroke(INK, 1) + draw("line 44,38 52,38", "line 48,34 48,42")
          + arrow(48, 38, 66, 28)),
    335: stroke(INK) + draw(ELLIPSE, "line 18,38 4,66", "line 78,38 92,66") + points("white", (18, 38), (78, 38)),
    332: (photo(4, 14, 38, 44) + photo(54, 14, 38, 44) + stroke(INK) + draw("ellipse 23,36 13,7 0,360",
                                                                            "ellipse 73,36 11,8 0,360")
          + arrow(38, 64, 58, 64)),
    395: (stroke(GHOST, 1) + draw("polygon 6,58 62,66 90,36 34,28") + stroke(INK) + draw(ELLIPSE)
          + points(SELECT, (48, 22))),
    # Free-form curves: open and closed, five points, the Bezier, tied later.
    337: (button(10, 24, 36, 24, "") + stroke(INK) + draw("bezier 14,42 22,26 32,46 42,30")
          + button(50, 24, 36, 24, "") + stroke(INK) + draw("ellipse 68,36 12,7 0,360")),
    338: (stroke(GHOST, 1) + draw("polyline 10,52 26,26 46,40 64,20 86,34")
          + points(SELECT, (10, 52), (26, 26), (46, 40), (64, 20), (86, 34))),
    391: (stroke(INK) + draw("bezier 8,54 24,4 44,70 60,24", "bezier 60,24 66,10 76,16 84,30")
          + button(60, 48, 28, 18, "OK")),
    328: (photo(4, 14, 38, 44) + photo(54, 14, 38, 44) + stroke(INK) + draw("bezier 8,50 16,18 28,50 38,22",
                                                                            "bezier 58,50 66,22 78,46 88,20")
          + arrow(38, 64, 58, 64)),
    # Cannot Merge: two curves whose ends do not meet.
    384: (stroke(INK) + draw("bezier 10,56 26,8 50,60 70,18") + stroke(SELECT, 2)
          + draw("bezier 14,60 30,20 56,64 84,26") + points("white", (10, 56), (70, 18))
          + points(SELECT, (14, 60), (84, 26)) + stroke(MOVE, 2) + draw("line 72,4 84,14", "line 84,4 72,14")),
}

# The wizards' side pictures fill the room inside the sunken edge of a
# page's side area (80 x 140 dialog units) at the desktop's standard font;
# they are drawn on a 120 x 210 grid centred in it.
SIDE_W, SIDE_H = 118, 243
GRID_W, GRID_H = 120, 210
SIDE = {
    # The lens calibration wizard: a camera before the printed target.
    359: (stroke(INK, 1, "white") + draw("rectangle 18,28 102,112")
          + points(INK, *[(x, y) for x in (33, 60, 87) for y in (45, 70, 95)])
          + stroke(INK, 2, "#d0d0c8") + draw("roundrectangle 35,150 85,180 4,4")
          + stroke(INK, 2, "white") + draw("circle 60,165 60,174") + stroke(GHOST, 1)
          + draw("line 60,156 33,112", "line 60,156 87,112")),
}

def label(x, y, text, color=INK, size=11):
    return (["-stroke", "none", "-fill", color, "-pointsize", str(size), "-font", "DejaVu-Sans-Bold"]
            + draw(f"text {x},{y} '{text}'"))


def dimension(x0, y0, x1, y1, text, tx, ty, color=SELECT):
    # A measure between two points: a line with arrow heads at both ends.
    return arrow((x0 + x1) / 2, (y0 + y1) / 2, x0, y0, color) + arrow((x0 + x1) / 2, (y0 + y1) / 2, x1, y1, color) \
        + label(tx, ty, text, color)


def axes(x, y, length=44):
    # The reference's X and Y axes from its origin corner, drawn beside it.
    return arrow(x, y + 16, x + length, y + 16, INK) + arrow(x - 10, y, x - 10, y - 44, INK) \
        + label(x + length + 3, y + 20, "X", INK, 10) + label(x - 14, y - 47, "Y", INK, 10)


def reference(corners, arm=None, circled=None):
    # The reference rectangle, its corners numbered 1 to 4 (5 the arm's end),
    # the corner to locate circled in red.
    ends = list(corners) + ([arm] if arm else [])
    out = stroke(INK, 2) + draw("polygon " + " ".join(f"{x},{y}" for x, y in corners))
    if arm:
        out += stroke(INK, 2) + draw(f"line {corners[1][0]},{corners[1][1]} {arm[0]},{arm[1]}")
    out += points("white", *ends)
    offsets = [(-10, 14), (-3, 14), (5, -5), (-12, -5), (-3, 14)]
    for n, ((x, y), (dx, dy)) in enumerate(zip(ends, offsets), start=1):
        out += label(x + dx, y + dy, str(n), MOVE if n == circled else INK, 10)
    if circled:
        x, y = ends[circled - 1]
        out += stroke(MOVE, 2) + draw(f"circle {x},{y} {x + 8},{y}") + points(MOVE, (x, y))
    return out


RECT = [(30, 150), (96, 150), (96, 72), (30, 72)]
ARM_RECT = [(24, 150), (70, 150), (70, 84), (24, 84)]
ARM_END = (106, 150)


def located_reference(n):
    return axes(*RECT[0]) + reference(RECT, circled=n)


def located_arm(n):
    return axes(*ARM_RECT[0], 30) + reference(ARM_RECT, ARM_END, circled=n)


def target(x, y, r=5):
    # A calibration target: a disc with two dark quarters.
    return (stroke(INK, 1, "white") + draw(f"circle {x},{y} {x + r},{y}") + stroke(INK, 1, INK)
            + draw(f"path 'M {x},{y} L {x + r},{y} A {r},{r} 0 0,1 {x},{y + r} Z'",
                   f"path 'M {x},{y} L {x - r},{y} A {r},{r} 0 0,1 {x},{y - r} Z'"))


def small_camera(x, y, toward):
    # A camera seen from above at (x, y), its lens towards a point.
    import math
    a = math.degrees(math.atan2(toward[1] - y, toward[0] - x))
    return ["-draw", f"translate {x},{y} rotate {a:.0f} stroke '{INK}' stroke-width 1 "
                     "fill '#d0d0c8' rectangle -9,-7 5,7 fill white rectangle 5,-4 10,4"]


SLANT = [(22, 118), (88, 126), (100, 86), (42, 80)]


def quad(corners, color=INK, width=2, fill="none"):
    return stroke(color, width, fill) + draw("polygon " + " ".join(f"{x},{y}" for x, y in corners))


def targets_at(corners):
    out = []
    for x, y in corners:
        out += target(x, y)
    return out


def tick(x, y, color=GOOD):
    return stroke(color, 4) + draw(f"polyline {x - 8},{y} {x - 2},{y + 7} {x + 10},{y - 8}")


def cross_out(x, y, color=STOP):
    return stroke(color, 4) + draw(f"line {x - 8},{y - 8} {x + 8},{y + 8}", f"line {x - 8},{y + 8} {x + 8},{y - 8}")


SIDE.update({
    # The reference types with the length L: the rectangle's X side, and the
    # X side continued to the arm's end.
    360: (reference([(24, 84), (90, 84), (90, 30), (24, 30)])
          + dimension(24, 98, 90, 98, "L", 52, 114)
          + reference([(16, 182), (62, 182), (62, 134), (16, 134)], (104, 182))
          + dimension(16, 196, 104, 196, "L", 56, 207)),
    # The flat object beside its reference rectangle: the area to measure.
    365: (quad([(18, 188), (56, 188), (56, 150), (18, 150)]) + points("white", (18, 188), (56, 188), (56, 150),
                                                                       (18, 150))
          + quad([(20, 110), (44, 40), (80, 24), (104, 64), (92, 122), (60, 96)], SELECT, 2, SHADE)
          + points(SELECT, (20, 110), (44, 40), (80, 24), (104, 64), (92, 122), (60, 96))
          + label(58, 74, "A", SELECT, 16)),
    # The same points in two photos: a point of the first located again in
    # the second.
    366: (photo(10, 14, 100, 80) + quad([(22, 80), (38, 26), (82, 22), (98, 70)], GHOST, 1)
          + points("white", (22, 80), (82, 22), (98, 70)) + points(SELECT, (38, 26))
          + photo(10, 116, 100, 80) + quad([(18, 172), (50, 130), (92, 138), (94, 186)], GHOST, 1)
          + points("white", (18, 172), (92, 138), (94, 186)) + points(SELECT, (50, 130))
          + stroke(MOVE, 2) + draw("bezier 38,32 8,80 26,120 46,128") + stroke(MOVE, 1, MOVE)
          + draw("polygon 49,130 40,128 45,121")),
    # Four targets in a rectangle, photographed from two skew positions.
    373: (quad(SLANT, GHOST, 1) + targets_at(SLANT) + small_camera(14, 176, (60, 104))
          + small_camera(104, 170, (60, 104)) + stroke(GHOST, 1)
          + draw("line 22,168 50,112", "line 96,162 70,112")),
    # The target rectangle's sides and the diagonal that makes it true.
    374: (quad([(16, 150), (88, 150), (88, 60), (16, 60)], GHOST, 1) + stroke(MOVE, 1)
          + draw("line 16,150 88,60") + targets_at([(16, 150), (88, 150), (88, 60), (16, 60)])
          + dimension(16, 166, 88, 166, "W", 46, 184) + dimension(100, 150, 100, 60, "H", 104, 110)
          + label(44, 100, "D", MOVE, 12)),
    # Straight on, the target lines stay parallel (no good); at a slant they
    # converge to vanishing points off the picture (good).
    375: (photo(14, 12, 92, 78) + quad([(36, 72), (84, 72), (84, 30), (36, 30)], GHOST, 1)
          + targets_at([(36, 72), (84, 72), (84, 30), (36, 30)]) + cross_out(96, 22)
          + photo(14, 112, 92, 78) + stroke(GHOST, 1)
          + draw("line 26,176 110,186", "line 46,136 110,126", "line 26,176 10,150", "line 94,172 110,132")
          + quad([(26, 176), (94, 172), (80, 140), (46, 136)], GHOST, 1)
          + targets_at([(26, 176), (94, 172), (80, 140), (46, 136)]) + tick(96, 122)),
    # A frame of film between its sprocket holes, measured.
    377: (stroke(INK, 1, "#404040") + draw("rectangle 28,20 92,178")
          + stroke(INK, 1, PAPER) + draw(*[f"rectangle 32,{y} 38,{y + 5}" for y in range(26, 176, 12)],
                                         *[f"rectangle 82,{y} 88,{y + 5}" for y in range(26, 176, 12)])
          + stroke(INK, 1, "#e0e8f0") + draw("rectangle 43,60 77,132")
          + dimension(43, 144, 77, 144, "W", 52, 160) + dimension(18, 60, 18, 132, "H", 2, 100)),
    # A camera's sensor chip, its light-sensitive area measured.
    378: (stroke(INK, 1, "#505050") + draw("rectangle 24,56 96,136")
          + stroke(INK, 1, "#d8c070") + draw(*[f"rectangle {x},50 {x + 4},56" for x in range(30, 92, 10)],
                                             *[f"rectangle {x},136 {x + 4},142" for x in range(30, 92, 10)])
          + stroke(INK, 1, "#6080b0") + draw("rectangle 36,70 84,122")
          + dimension(36, 156, 84, 156, "W", 52, 174) + dimension(15, 70, 15, 122, "H", 1, 100)),
    # The focal length: from the lens to the sharp picture behind it.
    # Light from far away meets behind the lens at the focal length.
    380: (stroke(SELECT, 1) + draw("line 36,20 36,96", "line 60,20 60,150", "line 84,20 84,96",
                                   "line 36,96 60,150", "line 84,96 60,150")
          + stroke(INK, 1, "#e0e8f0") + draw("ellipse 60,96 34,7 0,360")
          + stroke(INK, 3) + draw("line 24,150 96,150")
          + dimension(106, 96, 106, 150, "f", 94, 128, MOVE)),
})
SIDE.update({361 + k: located_reference(k + 1) for k in range(4)})
SIDE.update({pid: located_arm(n) for pid, n in {368: 1, 370: 2, 369: 3, 371: 4, 372: 5}.items()})


# The calibration grid's panels: the sheet's four targets, the panel's own
# one filled (1 and 2 along the first axis, 3 and 4 below them).
PANEL_W, PANEL_H = 36, 26


def panel(k):
    out = []
    for n in range(4):
        x, y = 5 + 14 * (n % 2), 4 + 10 * (n // 2)
        out += stroke(SELECT if n == k else GHOST, 1, SELECT if n == k else "white")
        out += draw(f"rectangle {x},{y} {x+11},{y+7}")
    return out


PANELS = {313 + k: panel(k) for k in range(4)}


# The calculation's icons: 32 x 32 on a clear background. Red stops the
# calculation, amber warns; the subjects are drawn in the model's ink.
ICON = 32


def padlock(x, y):
    return (stroke(INK, 1) + draw(f"arc {x-3},{y-7} {x+3},{y-1} 180,360")
            + stroke(INK, 1, "#e0c040") + draw(f"rectangle {x-4},{y-3} {x+4},{y+3}"))


def camera(x, y, color="#d0d0c8"):
    return (stroke(INK, 1, color) + draw(f"rectangle {x-8},{y-5} {x+6},{y+5}")
            + draw(f"polygon {x+6},{y-2} {x+10},{y-5} {x+10},{y+5} {x+6},{y+2}")
            + stroke(INK, 1, "white") + draw(f"circle {x-1},{y} {x-1},{y+3}"))


def face(x, y, happy):
    mouth = (f"arc {x-4},{y-3} {x+4},{y+3} 20,160" if happy else f"arc {x-4},{y+1} {x+4},{y+6} 200,340")
    return (stroke(INK, 1, "#f4d040") + draw(f"circle {x},{y} {x},{y+7}")
            + stroke(INK, 1, INK) + draw(f"point {x-2},{y-2}", f"point {x+2},{y-2}")
            + stroke(INK, 1) + draw(mouth))


def axis_pair(label):
    return (arrow(6, 10, 26, 10, INK) + arrow(26, 22, 6, 22, MOVE)
            + ["-stroke", "none", "-fill", INK, "-pointsize", "9"] + draw(f"text 13,31 '{label}'"))


def busy(frame):
    # Two cameras sight a box; their rays sweep its lower edge in eight steps.
    t = [0, 1, 2, 3, 4, 3, 2, 1][frame]
    return (stroke(INK, 1, "#e8e8e0") + draw("polygon 10,8 16,5 22,8 22,16 16,19 10,16")
            + stroke(INK, 1) + draw("polyline 10,8 16,11 22,8", "line 16,11 16,19")
            + stroke(SELECT, 1) + draw(f"line 6,25 {10 + 1.5 * t:.1f},{16 + 0.75 * t:.1f}",
                                       f"line 26,25 {22 - 1.5 * t:.1f},{16 + 0.75 * t:.1f}")
            + stroke(INK, 1, "#d0d0c8") + draw("rectangle 2,24 10,30", "rectangle 22,24 30,30")
            + stroke(INK, 1, "white") + draw("circle 6,27 6,29", "circle 26,27 26,29"))


ICONS = {
    249: [],
    266: (stroke(STOP, 3) + draw("circle 16,16 16,3", "line 7,7 25,25")),
    267: (stroke("#806000", 1, WARN) + draw("polygon 16,3 30,28 2,28")
          + ["-stroke", "none", "-fill", INK, "-pointsize", "16", "-font", "DejaVu-Sans-Bold"]
          + draw("text 13,26 '!'")),
    201: camera(15, 16),
    203: padlock(12, 14) + padlock(18, 18) + padlock(14, 22),
    204: stroke(GHOST, 1) + draw("line 2,30 30,2") + padlock(7, 26) + padlock(16, 17) + padlock(25, 8),
    205: stroke(GHOST, 1) + draw("line 6,26 26,8") + padlock(6, 26) + padlock(26, 8),
    206: arrow(4, 28, 28, 28, INK) + arrow(4, 28, 4, 4, INK) + arrow(4, 28, 20, 12, SELECT),
    259: padlock(16, 18),
    260: (camera(13, 20) + ["-stroke", "none", "-fill", MOVE, "-pointsize", "15", "-font", "DejaVu-Sans-Bold"]
          + draw("text 21,14 '?'")),
    261: stroke(INK, 2) + draw("line 3,6 29,26", "line 3,26 29,6"),
    262: axis_pair("Z"),
    263: axis_pair("X"),
    264: axis_pair("Y"),
    265: (arrow(10, 24, 30, 24, STOP) + arrow(10, 24, 10, 3, GOOD) + arrow(10, 24, 2, 31, SELECT)),
    301: (stroke(INK, 1, "#e8e8e0") + draw("polygon 4,24 14,6 28,10 24,28") + arrow(4, 24, 14, 6, MOVE)),
    357: stroke(INK, 2) + draw("bezier 3,26 10,2 22,30 29,6"),
    360: face(16, 9, True) + stroke(INK, 2) + draw("line 3,22 29,20", "line 3,30 29,31"),
    361: face(16, 9, False) + stroke(INK, 2) + draw("line 3,24 29,25", "line 3,27 29,28"),
    362: face(16, 9, True) + stroke(INK, 2) + draw("line 2,22 30,22", "line 2,28 30,28"),
    363: face(16, 9, False) + stroke(INK, 2) + draw("line 12,22 20,22", "line 12,28 20,28"),
}
ICONS.update({[270, 271, 272, 273, 274, 275, 276, 269][k]: busy(k) for k in range(8)})


def direction_arrow(degrees):
    # Counterclockwise from the right as the picture shows it: up is 90.
    import math
    dx, dy = 11 * math.cos(math.radians(degrees)), -11 * math.sin(math.radians(degrees))
    return arrow(round(16 - dx), round(16 - dy), round(16 + dx), round(16 + dy), INK)


# The line sheet's arrows beside its direction buttons, one per compass sector.
ICONS.update({pid: direction_arrow(degrees) for pid, degrees in
              {137: 0, 133: 45, 131: 90, 134: 135, 130: 180, 135: 225, 132: 270, 136: 315}.items()})


def render_icon(path, commands):
    subprocess.run(["convert", "-size", f"{ICON}x{ICON}", "xc:none", *commands, "-strip", str(path)],
                   check=True)


def render(path, width, height, commands, grid=None):
    placed = [] if grid is None else ["-background", PAPER, "-gravity", "center", "-extent", f"{width}x{height}",
                                      "-gravity", "northwest"]
    size = f"{width}x{height}" if grid is None else f"{grid[0]}x{grid[1]}"
    subprocess.run(["convert", "-size", size, f"xc:{PAPER}", *commands, *placed,
                    "-fill", "none", "-stroke", FRAME, "-strokewidth", "1",
                    "-draw", f"rectangle 0,0 {width-1},{height-1}", "-strip", str(path)], check=True)


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "resources/pictures")
    out.mkdir(parents=True, exist_ok=True)
    for pid, commands in PICTURES.items():
        render(out / f"{pid}.png", W, H, commands)
    for pid, commands in SIDE.items():
        render(out / f"{pid}.png", SIDE_W, SIDE_H, commands, (GRID_W, GRID_H))
    for pid, commands in PANELS.items():
        render(out / f"{pid}.png", PANEL_W, PANEL_H, commands)
    # Icons are numbered apart from the pictures (one number can name both).
    (out / "icons").mkdir(exist_ok=True)
    for pid, commands in ICONS.items():
        render_icon(out / "icons" / f"{pid}.png", commands)


if __name__ == "__main__":
    main()
