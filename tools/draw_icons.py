#!/usr/bin/env python3
"""Draws the program's tool-bar buttons, tree pictures and splash picture
(resources/icons/*.png) with ImageMagick.

One style for all, matching tools/draw_pictures.py: dark grey ink on a clear
16 x 16 square, blue for what the tool makes or picks, red for a move, a
light paper face for photos. Axis and plane buttons carry their letters. Run
it from the source folder after changing a picture; the PNGs are committed.
"""
import subprocess
import sys
from pathlib import Path

INK = "#303030"
BLUE = "#2060c0"
RED = "#c03020"
PAPER = "#f7f7f2"
GREEN = "#2a8a3a"
GOLD = "#c89a20"
OUT = Path("resources/icons")


def s(color, width=1, fill="none"):
    return ["-fill", fill, "-stroke", color, "-strokewidth", str(width)]


def d(*primitives):
    return ["-draw", " ".join(primitives)]


def text(label, size=8, color=INK, y=0, weight="Helvetica-Bold"):
    return ["-stroke", "none", "-fill", color, "-font", weight, "-pointsize", str(size),
            "-gravity", "center", "-annotate", f"+0+{y}", label, "-gravity", "northwest"]


def photo(x0=1, y0=3, x1=14, y1=13):
    return s(INK, 1, PAPER) + d(f"rectangle {x0},{y0} {x1},{y1}") + s(BLUE, 1, BLUE) + d(
        f"polygon {x0+2},{y1-2} {x0+5},{y0+4} {x0+8},{y1-2}")


def dot(x, y, color=BLUE, r=1.5):
    return s(color, 1, color) + d(f"circle {x},{y} {x+r},{y}")


def line(x0, y0, x1, y1, color=INK, width=1):
    return s(color, width) + d(f"line {x0},{y0} {x1},{y1}")


def lens(x=6, y=6, r=4):
    return s(INK, 1.5) + d(f"circle {x},{y} {x+r},{y}") + line(x + 3, y + 3, 14, 14, INK, 2)


def arrow(x0, y0, x1, y1, color=RED):
    return line(x0, y0, x1, y1, color, 1.5) + s(color, 1, color) + d(
        f"polygon {x1},{y1} {x1-3},{y1} {x1},{y1-3}" if x1 > x0 else f"polygon {x1},{y1} {x1+3},{y1} {x1},{y1-3}")


def cube(color=INK):
    return s(color, 1) + d("polygon 2,5 9,5 9,13 2,13") + d("polyline 2,5 6,2 13,2 9,5") + d(
        "polyline 13,2 13,10 9,13")


def letters(label):
    return text(label, 8 if len(label) < 3 else 6)


AXIS = {"Skew": "S", "X": "X", "Y": "Y", "Z": "Z", "XY": "XY", "YZ": "YZ", "ZX": "ZX"}

# Command ids and their drawing (kept beside app/command_ids.h).
BUTTONS = {
    32823: photo() + line(11, 0, 11, 6, GREEN, 2) + line(8, 3, 14, 3, GREEN, 2),  # add image
    57603: s(INK, 1, "#8090b0") + d("rectangle 2,2 13,13") + s(INK, 1, PAPER) + d("rectangle 4,2 11,7")
    + s(INK, 1, INK) + d("rectangle 5,10 10,13"),  # save
    32772: s(INK, 1, PAPER) + d("roundrectangle 4,6 12,14 2,2") + line(5, 6, 5, 2) + line(7, 6, 7, 1)
    + line(9, 6, 9, 1) + line(11, 6, 11, 3),  # pan (a hand)
    33078: lens(),
    32773: lens() + line(4, 6, 8, 6, BLUE, 1.5) + line(6, 4, 6, 8, BLUE, 1.5),
    32774: lens() + line(4, 6, 8, 6, BLUE, 1.5),
    32916: s(INK, 1, "#d0d0c8") + d("polygon 1,2 14,2 9,8 9,14 6,12 6,8"),  # filter
    57648: s(INK, 1, PAPER) + d("rectangle 1,1 10,9") + d("rectangle 5,5 14,14") + line(5, 7, 14, 7, BLUE, 2),
    32771: photo(3, 1, 14, 10) + s(INK, 1, PAPER) + d("rectangle 1,5 12,14"),  # select image
    32857: cube(BLUE),
    32821: line(3, 2, 3, 13) + line(3, 5, 8, 5) + line(3, 10, 8, 10) + s(INK, 1, BLUE) + d("rectangle 9,3 13,7")
    + d("rectangle 9,8 13,12") + s(INK, 1, INK) + d("rectangle 1,1 5,3"),  # project tree
    32786: text("3D", 9, BLUE),
    57669: text("?", 12, BLUE) + s(INK, 1, INK) + d("polygon 1,1 1,9 3,7 5,10 6,9 4,6 7,6"),
    32793: s(INK, 1, "white") + d("polygon 4,1 4,13 7,10 9,15 11,14 9,9 13,9"),  # selector
    32775: dot(8, 8, BLUE, 2.5) + line(8, 1, 8, 4) + line(8, 12, 8, 15) + line(1, 8, 4, 8) + line(12, 8, 15, 8),
    32776: line(2, 13, 13, 2, BLUE, 2) + dot(2, 13, INK) + dot(13, 2, INK),
    32778: s(BLUE, 1.5, "#a8c4ec") + d("polygon 2,12 6,2 14,5 12,14"),
    32795: dot(3, 12, INK, 2) + dot(12, 3, INK, 2) + arrow(4, 11, 10, 5),
    32842: line(3, 13, 10, 6, INK, 2) + s(INK, 1, GOLD) + d("circle 11,5 14,5"),  # pick colour
    32843: s(INK, 1, PAPER) + d("rectangle 2,2 13,13") + s("none", 1, BLUE) + d("rectangle 2,2 7,7")
    + d("rectangle 8,8 13,13"),  # texture map
    33008: dot(4, 4, INK) + dot(11, 5, INK) + dot(6, 11, INK) + dot(12, 12, INK),
    33012: line(2, 12, 13, 3, INK, 1.5) + line(2, 5, 13, 13, INK, 1.5),
    33010: s(INK, 1.5) + d("bezier 2,13 4,1 12,15 14,3"),
    33013: s(INK, 1, "#9cb8d8") + d("polygon 2,13 8,2 14,13"),
    32896: s(INK, 1) + d("stroke-dasharray 2 2 circle 8,8 13,8") + dot(8, 8, BLUE, 1.5),
    # make / axis bar
    32846: line(2, 12, 9, 3, BLUE, 1.5) + line(7, 13, 14, 4, BLUE, 1.5),
    32973: line(3, 13, 3, 3, BLUE, 1.5) + line(3, 13, 13, 13, BLUE, 1.5) + s(INK, 1) + d("polyline 3,9 7,9 7,13"),
    32848: s(BLUE, 1, "#a8c4ec") + d("polygon 1,11 6,5 15,5 10,11") + dot(5, 8, INK) + dot(11, 8, INK),
    32847: line(1, 14, 14, 1, BLUE) + dot(3, 12, INK) + dot(8, 7, INK) + dot(12, 3, INK),
    32849: line(2, 5, 13, 5, BLUE, 1.5) + line(2, 11, 13, 11, BLUE, 1.5) + text("=", 8, INK),
    32850: s(INK, 1, "#b8b8b0") + d("rectangle 1,1 10,10") + s(INK, 1, "#a8c4ec") + d("rectangle 5,5 14,14"),
    33055: text("h", 10, BLUE),
    33057: arrow(2, 6, 13, 6) + arrow(13, 11, 2, 11, BLUE),
    # point bar
    32873: dot(8, 8, BLUE, 2.5),
    32874: dot(5, 8, BLUE, 2.5) + s(INK, 1) + d("circle 11,8 13.5,8"),
    32889: dot(4, 8, BLUE, 2) + dot(12, 8, BLUE, 2) + line(6, 8, 10, 8, INK),
    32876: s(INK, 1) + d("line 1,5 15,5 line 1,11 15,11 line 5,1 5,15 line 11,1 11,15") + dot(11, 11, BLUE, 2),
    # line bar
    33075: line(2, 13, 13, 2, BLUE, 2),
    33076: s(BLUE, 2) + d("polyline 1,13 5,4 10,11 14,2"),
    32912: text("h", 10, BLUE),
    # face bar
    32883: s(BLUE, 1.5, "#a8c4ec") + d("polygon 2,13 8,2 14,13"),
    32888: s(BLUE, 1.5, "#a8c4ec") + d("polygon 2,12 5,3 14,2 12,14"),
    32890: s(BLUE, 1.5, "#a8c4ec") + d("rectangle 2,4 14,12"),
    32886: s(BLUE, 1.5, "#a8c4ec") + d("polygon 1,8 4,2 10,1 15,6 13,13 5,14"),
    # curve bar
    32974: s(BLUE, 1.5) + d("bezier 1,13 4,0 11,16 15,3"),
    32977: s(BLUE, 1.5) + d("ellipse 8,8 6,4 0,360"),
    33022: s(INK, 1, "#d8e4f4") + d("polygon 1,12 5,4 15,4 11,12") + s(BLUE, 1.5) + d("bezier 3,10 6,3 9,13 12,6"),
    32979: s(GREEN, 2) + d("polyline 2,8 6,12 14,3"),
    # circle bar
    32957: s(BLUE, 1.5) + d("arc 2,2 14,14 180,360"),
    32943: s(BLUE, 1.5) + d("circle 8,8 14,8"),
    # extrude bar
    32960: s(BLUE, 1.5, "#a8c4ec") + d("rectangle 2,9 10,14") + s(INK, 1) + d("polygon 4,1 4,9 6,7 8,10 9,9 7,6 10,6"),
    33020: s(INK, 1, "#a8c4ec") + d("rectangle 1,9 7,14") + arrow(4, 9, 13, 2),
    33021: dot(8, 8, BLUE, 2) + arrow(8, 8, 14, 2) + arrow(8, 8, 2, 14, RED),
    33047: arrow(3, 13, 13, 3) + arrow(13, 3, 3, 13, BLUE),
    32968: cube() + line(11, 9, 15, 9, GREEN, 2) + line(13, 7, 13, 11, GREEN, 2),
    # revolve bar
    32948: s(BLUE, 1.5) + d("bezier 4,14 10,10 2,6 8,1") + s(INK, 1) + d("polygon 9,6 9,14 11,12 13,15 14,14 12,11 15,11"),
    32949: s(INK, 1) + d("stroke-dasharray 2 1 line 8,1 8,15") + s(BLUE, 1) + d("ellipse 8,5 5,2 0,360"),
    33019: dot(8, 8, BLUE, 2) + arrow(8, 8, 14, 2),
    32967: s(GREEN, 2) + d("polyline 2,8 6,12 14,3"),
    # sweep bar
    33064: s(BLUE, 1, "#a8c4ec") + d("circle 4,11 7,11") + line(4, 11, 14, 3, INK, 1.5),
    33063: s(BLUE, 1, "#a8c4ec") + d("circle 4,11 7,11") + s(INK, 1.5) + d("bezier 4,11 8,14 10,2 15,3"),
    33068: s(BLUE, 1) + d("rectangle 1,5 15,11"),
    33070: s(BLUE, 1) + d("polygon 1,3 15,6 15,10 1,13"),
    33015: s(GREEN, 2) + d("polyline 2,8 6,12 14,3"),
}

# The axis and plane buttons of the bars, by their letters.
for ids, label in [((33048, 32908, 33035, 33028, 33030, 33071), "Skew"),
                   ((33049, 32899, 33031, 33072), "X"), ((33050, 32900, 33034, 33073), "Y"),
                   ((33051, 32901, 33033, 33074), "Z"), ((33052, 32902, 33036, 33025), "XY"),
                   ((33053, 32903, 33037, 33026), "YZ"), ((33054, 32904, 33038, 33029), "ZX")]:
    for command in ids:
        base = line(1, 15, 15, 15, BLUE, 2) if label not in ("Skew",) else line(1, 15, 15, 11, INK, 1)
        BUTTONS[command] = base + letters(AXIS[label])

# The project tree's strip: index -> drawing.
TREE = {
    0: cube(), 1: cube(BLUE), 2: s(INK, 1, "#404040") + d("roundrectangle 1,4 14,13 2,2") + s(INK, 1, PAPER)
    + d("circle 8,8 11,8") + s(INK, 1, "#606060") + d("rectangle 3,2 6,4"),  # camera / lens
    3: cube(GREEN), 4: photo(), 5: s(RED, 1, PAPER) + d("rectangle 1,3 14,13") + line(3, 5, 12, 11, RED, 1.5)
    + line(12, 5, 3, 11, RED, 1.5),  # not located
    6: s(INK, 1, PAPER) + d("rectangle 2,2 13,13") + s("none", 1, BLUE) + d("rectangle 2,2 7,7") + d(
        "rectangle 8,8 13,13"),
    7: s(INK, 1, GOLD) + d("circle 8,8 14,8") + s("none", 1, "#f0e0a0") + d("circle 6,6 8,6"),  # material
    8: s(INK, 1, "#606060") + d("roundrectangle 2,5 13,12 1,1") + s(INK, 1, PAPER) + d("circle 8,8 10,8")
    + line(8, 12, 5, 15) + line(8, 12, 11, 15),  # station
    9: cube(), 10: text("C", 10, BLUE), 11: line(2, 12, 9, 3, BLUE, 1.5) + line(7, 13, 14, 4, BLUE, 1.5),
    12: line(1, 14, 14, 1, BLUE) + dot(3, 12, INK) + dot(8, 7, INK) + dot(12, 3, INK),
    13: line(2, 5, 13, 5, BLUE, 1.5) + line(2, 11, 13, 11, BLUE, 1.5),
    14: s(BLUE, 1, "#a8c4ec") + d("polygon 1,11 6,5 15,5 10,11"), 15: cube(),
    16: line(3, 13, 3, 3, BLUE, 1.5) + line(3, 13, 13, 13, BLUE, 1.5),
    17: s(INK, 1, PAPER) + d("rectangle 2,2 13,13") + s("none", 1, GOLD) + d("rectangle 2,2 7,7") + d(
        "rectangle 8,8 13,13"),
    26: dot(8, 8, BLUE, 2.5), 27: line(2, 13, 13, 2, BLUE, 2) + dot(2, 13, INK) + dot(13, 2, INK),
}
for index in range(18, 26):
    TREE.setdefault(index, dot(8, 8, INK, 2))


def render(path, size, primitives, background="none"):
    cmd = ["convert", "-size", size, f"xc:{background}"] + primitives + [str(path)]
    subprocess.run(cmd, check=True)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for command, primitives in BUTTONS.items():
        render(OUT / f"{command}.png", "16x16", primitives)
    for index, primitives in TREE.items():
        render(OUT / f"tree{index}.png", "16x16", primitives)
    render(OUT / "program.png", "32x32",
           ["-scale", "200%"] + s(INK, 2, "#a8c4ec") + d("polygon 3,22 14,6 29,10 24,27")
           + s(INK, 1, PAPER) + d("rectangle 4,4 14,12"))
    splash = (s("#9a9a90", 1, PAPER) + d("rectangle 0,0 287,219")
              + s(BLUE, 2, "#a8c4ec") + d("polygon 40,150 110,60 250,80 210,180")
              + s(INK, 2) + d("line 40,150 210,180 line 110,60 250,80")
              + s(INK, 1, "white") + d("rectangle 24,24 104,84") + s(BLUE, 1, BLUE)
              + d("polygon 32,78 50,40 68,78")
              + ["-stroke", "none", "-fill", INK, "-font", "Helvetica-Bold", "-pointsize", "30",
                 "-annotate", "+120+48", "Tessary"]
              + ["-font", "Helvetica", "-pointsize", "11", "-annotate", "+122+200", "3D MODELS FROM PHOTOS"])
    render(OUT / "splash.png", "288x220", splash, PAPER)
    return 0


if __name__ == "__main__":
    sys.exit(main())
