#!/usr/bin/env python3
"""Writes the window's 32 x 32, 16-colour XPM icons into this folder.

The committed .xpm files are what the build uses; run this again only after
changing a drawing here (python3 standard library only). The desktop icons
are rendered from torumek.xpm with ImageMagick:
    convert torumek.xpm -strip PNG32:hicolor/32x32/apps/torumek.png
    convert torumek.xpm -scale 400% -strip PNG32:hicolor/128x128/apps/torumek.png
"""

import os

SIZE = 32

# One letter per colour of the classic 16-colour palette; '.' is transparent.
PALETTE = {
    '.': 'None',
    'k': '#000000',  # black
    'r': '#800000',  # dark red
    'g': '#008000',  # dark green
    'y': '#808000',  # dark yellow
    'b': '#000080',  # dark blue
    'm': '#800080',  # dark magenta
    'c': '#008080',  # dark cyan
    's': '#C0C0C0',  # light grey
    'd': '#808080',  # dark grey
    'R': '#FF0000',  # red
    'G': '#00FF00',  # green
    'Y': '#FFFF00',  # yellow
    'B': '#0000FF',  # blue
    'M': '#FF00FF',  # magenta
    'C': '#00FFFF',  # cyan
    'w': '#FFFFFF',  # white
}


def blank():
    return [['.'] * SIZE for _ in range(SIZE)]


def put(img, x, y, colour):
    if 0 <= x < SIZE and 0 <= y < SIZE:
        img[y][x] = colour


def stamp(img, x0, y0, art, colours=None):
    """Copies a picture drawn as text; '.' and ' ' leave the pixel as it is.

    colours maps a character of the art to a palette letter ('#' -> 'k')."""
    colours = colours or {}
    for dy, row in enumerate(art):
        for dx, ch in enumerate(row):
            if ch in '. ':
                continue
            put(img, x0 + dx, y0 + dy, colours.get(ch, ch))


def grid(text):
    """A whole 32 x 32 drawing given as 32 lines of 32 characters."""
    rows = [r for r in text.strip('\n').split('\n')]
    assert len(rows) == SIZE, len(rows)
    for r in rows:
        assert len(r) == SIZE, (len(r), r)
    return [list(r) for r in rows]


def halo(img, x0, y0, art, colour):
    """Paints colour around the set pixels of art (eight neighbours)."""
    for dy, row in enumerate(art):
        for dx, ch in enumerate(row):
            if ch in '. ':
                continue
            for ny in (-1, 0, 1):
                for nx in (-1, 0, 1):
                    put(img, x0 + dx + nx, y0 + dy + ny, colour)


# Pixel glyphs -------------------------------------------------------------

GLYPH_KAI = [  # 開
    "#####.#####",
    "#...#.#...#",
    "#####.#####",
    "#...#.#...#",
    "#.........#",
    "#.#######.#",
    "#...#.#...#",
    "#.#######.#",
    "#...#.#...#",
    "#..#..#...#",
    "#.#...#..##",
]

GLYPH_KU = [  # く
    "....#",
    "...#.",
    "..#..",
    ".#...",
    "#....",
    ".#...",
    "..#..",
    "...#.",
    "....#",
]

GLYPH_SETSU = [  # 設
    ".#....###..",
    "#####.#.#..",
    "......#.#.#",
    "####.#...##",
    "...........",
    "####.######",
    "...........",
    "####..#..#.",
    "#..#...##..",
    "#..#...##..",
    "####.##..##",
]

GLYPH_TEI = [  # 定
    ".....#.....",
    ".#########.",
    ".#.......#.",
    "...#####...",
    ".....#.....",
    "..#..#.....",
    "..#..####..",
    "..#..#.....",
    ".#.#.#.....",
    ".#..##.....",
    "#....######",
]

GLYPH_KO = [  # コ
    "......",
    "######",
    ".....#",
    ".....#",
    ".....#",
    ".....#",
    ".....#",
    "######",
]

GLYPH_PI = [  # ピ
    "......#.",
    "#....#.#",
    "#.....#.",
    "#...##..",
    "####....",
    "#.......",
    "#.......",
    ".######.",
]

GLYPH_BAR = [  # ー
    "......",
    "......",
    "......",
    "......",
    "######",
]


# Pictures -----------------------------------------------------------------

LATIN = {
    'T': ["######",
          "######",
          "..##..",
          "..##..",
          "..##..",
          "..##..",
          "..##..",
          "..##..",
          "..##..",
          "..##.."],
    'o': [".####.",
          "##..##",
          "##..##",
          "##..##",
          "##..##",
          "##..##",
          ".####."],
    'r': ["##.###",
          "######",
          "##....",
          "##....",
          "##....",
          "##....",
          "##...."],
    'u': ["##..##",
          "##..##",
          "##..##",
          "##..##",
          "##..##",
          "##..##",
          ".#####"],
    'm': ["###.##..",
          "########",
          "##.##.##",
          "##.##.##",
          "##.##.##",
          "##.##.##",
          "##.##.##"],
    'e': [".####.",
          "##..##",
          "######",
          "##....",
          "##....",
          "##..##",
          ".####."],
    'k': ["##....",
          "##....",
          "##....",
          "##..##",
          "##.##.",
          "####..",
          "###...",
          "####..",
          "##.##.",
          "##..##"],
}


def word_art(word):
    """Lays Latin glyphs side by side on a common baseline, one pixel apart."""
    height = max(len(LATIN[ch]) for ch in word)
    rows = [''] * height
    for i, ch in enumerate(word):
        g = LATIN[ch]
        w = len(g[0])
        pad = height - len(g)
        for y in range(height):
            rows[y] += ('.' * w if y < pad else g[y - pad]) + ('.' if i < len(word) - 1 else '')
    return rows


def torumek():
    img = blank()
    for y in range(SIZE):
        for x in range(SIZE):
            img[y][x] = 'k' if ((x // 4) + (y // 4)) % 2 == 0 else 'c'
    for line, y0 in (("Toru", 3), ("mek", 18)):
        art = word_art(line)
        x0 = (SIZE - len(art[0])) // 2
        halo(img, x0, y0, art, 'k')
        stamp(img, x0, y0, art, {'#': 'G'})
    # Rounded corners.
    for x, y in ((0, 0), (1, 0), (0, 1)):
        for cx, cy in ((x, y), (31 - x, y), (x, 31 - y), (31 - x, 31 - y)):
            img[cy][cx] = '.'
    return img


def wastebin():
    img = blank()
    # Shadow on the floor, cast to the right.
    for y in range(24, 31):
        for x in range(SIZE):
            if ((x - 19.5) / 11.5) ** 2 + ((y - 27.5) / 3.2) ** 2 <= 1.0:
                put(img, x, y, 'd')
    # Body: a tapering can with vertical ridges.
    top, bottom = 10, 27
    for y in range(top, bottom + 1):
        t = (y - top) / (bottom - top)
        left = round(7 + 2 * t)
        right = round(24 - 2 * t)
        for x in range(left, right + 1):
            if x in (left, right) or y == bottom:
                c = 'k'
            else:
                rel = x - left
                width = right - left
                if rel == 1:
                    c = 'w'
                elif rel >= width - 3:
                    c = 'd'
                elif rel % 3 == 0:
                    c = 'd'
                elif rel % 3 == 1:
                    c = 'w'
                else:
                    c = 's'
            put(img, x, y, c)
    # Rim under the lid.
    stamp(img, 7, 9, ["kkkkkkkkkkkkkkkkkk"])
    # Lid.
    stamp(img, 5, 5, [
        "...kkkkkkkkkkkkkkkk...",
        ".kkwwwwwwwwwwwwwssskk.",
        "kwwsssssssssssssssddsk",
        "kddddddddddddddddddddk",
        "kkkkkkkkkkkkkkkkkkkkkk",
    ])
    # Handle.
    stamp(img, 12, 2, [
        "kkkkkkkk",
        "kwwwwssk",
        "kkddddkk",
    ])
    return img


def notebook():
    img = blank()
    # Cover, with its thickness along the bottom and right.
    for y in range(4, 29):
        for x in range(1, 31):
            edge = x in (1, 30) or y in (4, 28)
            put(img, x, y, 'k' if edge else ('r' if y >= 26 or x >= 29 else 'R'))
    # Pages, each with a grey edge of the sheets below.
    for x0 in (3, 17):
        for y in range(6, 26):
            for x in range(x0, x0 + 12):
                put(img, x, y, 'w')
        for x in range(x0, x0 + 12):
            put(img, x, 25, 's')
        for y in range(9, 25, 3):
            for x in range(x0 + 1, x0 + 11):
                put(img, x, y, 'B')
    # Rings through the gutter.
    for y in range(7, 24, 4):
        stamp(img, 13, y, [".kkkk.", "kwsssk", "k....k"])
    return img


HAND_HOLDING = [  # fingers across the front of what it holds, wrist to the lower left
    ".......kkkkkkkkkkk......",
    ".....kkwwwwwwwwwwwk.....",
    "....kwwwwwwwwwwwwwwk....",
    "...kwwwwwwwwwwssssk.....",
    "...kwwwwwwwkkkkkkkkk....",
    "..kwwwwwwwwwwwwwwwwwk...",
    "..kwwwwwwwwwwwwwwwwwwk..",
    "..kwwwwwwwwwwwwsssssk...",
    "..kwwwwwwwkkkkkkkkkk....",
    ".kwwwwwwwwwwwwwwwwwk....",
    ".kwwwwwwwwwwwwwwwwwwk...",
    ".kwwwwwwwwwwwwssssk.....",
    ".kwwwwwwwwkkkkkkkkk.....",
    ".kwwwwwwwwwwwwwwwk......",
    ".kwwwwwwwwwwwsssk.......",
    ".kwwwwwwwwkkkkkk........",
    ".kwwwwwwwwk.............",
    "kwwwwwwwwk..............",
    "wwwwwwwwk...............",
    "wwwwwwwk................",
    "wwwwwwk.................",
    "wwwwwk..................",
]


def sheet(img, left, top, right, bottom, text_rows):
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            edge = x in (left, right) or y in (top, bottom)
            put(img, x, y, 'k' if edge else 'w')
    # Lines of text: words of varying length.
    words = [3, 5, 2, 4, 6, 3, 4, 2, 5]
    for n, y in enumerate(text_rows):
        x = left + 2
        i = n
        while x < right - 2:
            w = min(words[i % len(words)], right - 2 - x)
            for dx in range(w):
                put(img, x + dx, y, 'k')
            x += w + 1
            i += 1


def clear_around(img, x0, y0, art, box):
    """Whitens the inside of box next to art, so the art stands clear of the text."""
    left, top, right, bottom = box
    for dy, row in enumerate(art):
        for dx, ch in enumerate(row):
            if ch in '. ':
                continue
            for ny in (-1, 0, 1):
                for nx in (-1, 0, 1):
                    x, y = x0 + dx + nx, y0 + dy + ny
                    if left < x < right and top < y < bottom:
                        img[y][x] = 'w'


HAND_PEN = [  # a writing hand from the right, pen tip to the lower left
    "...........................kYYyk",
    "..........................kYYyk.",
    ".........................kYYyk..",
    "........................kYYyk...",
    ".......................kYYykkkk.",
    "......................kYYykwwwwk",
    "....................kkYYykwwwwww",
    "...................kwwkYykwwwwww",
    "..................kwwwwkkwwwwwww",
    ".................kwwwwskwwwwwwww",
    "................kwwwwskkwwwwwwww",
    "................kwwwskkwkwwwwwww",
    "...............kkwwskkwwwkwwwwww",
    "..............kYYkkkkwwwwskwwwww",
    ".............kYYyk..kwwwskwwwwww",
    "............kYYyk...kwwskwwwwwww",
    "...........ksssk.....kkkkkwwwwww",
    "...........ksk.......kwwwkwwwwws",
    "...........k..........kkkwwkwwss",
    ".........................kkkkkkk",
]


HAND_OPEN = [  # palm to the front, fingers up
    ".......kk.......",
    "......kwwkkk....",
    "....kkkwwkwwk...",
    "...kwwkwwkwwkkk.",
    "...kwwkwwkwwkwwk",
    "...kwwkwwkwwkwwk",
    ".kkkwwkwwkwwkwwk",
    "kwwkwwkwwkwwkwwk",
    "kwwkwwwwwwwwwwwk",
    "kwwwwwwwwwwwwwwk",
    ".kwwwwwwwwwwwwwk",
    "..kwwwwwwwwwwwwk",
    "...kwwwwwwwwwwk.",
    "....kwwwwwwwwk..",
    "....kwwwwwwwwk..",
    "....kwwwwwwwwk..",
    "....kwwwwwwwwk..",
    "....kwwwwwwwwk..",
]

HAND_REACHING = [  # seen from the side, thumb up, fingers stretched forward
    "............kkk.....",
    "...........kwwwk....",
    ".......kkkkwwwwwk...",
    "kkkkkkkwwwwwwwwkkkk.",
    "wwwwwwwwwwwwwwwwwwwk",
    "wwwwwwwwwwwkkkkkkkk.",
    "wwwwwwwwwwwwwwwwwwk.",
    "wwwwwwwwwwwkkkkkkk..",
    "wwwwwwwwwwwwwwwwwk..",
    "swwwwwwwwwwkkkkkk...",
    "kssswwwwwwwwwsssk...",
    ".kkkkkkkkkkkkkkk....",
]


CRUMPLED_PAPER = [
    ".......k....kk........",
    "......kwk..kwwk..k....",
    "....kkwwwkkwdwwkkwk...",
    "...kwwdwwwwwwdwwwwk...",
    "..kwwwwdwwwswwdwwwwk..",
    ".kkwwwwwdwswwwwdwwwwk.",
    "kwwdwwwwwddwwwwwdwwk..",
    ".kwwdwwwwwwwdddwwwwwk.",
    ".kwwwddwwwwdwwwwwwwsk.",
    "kwwwwwwdddwwwwswwdwwwk",
    ".kwswwwwwwdwwwwdddwwk.",
    ".kwwsswwwwwdwwdwwwwsk.",
    "..kwwwwwwwwwddwwwwsk..",
    "..kwwdwwwwwwwwwwdssk..",
    "...kssswwwwwwwsssskk..",
    "....kkssssssssskk.....",
    "......kkkkkkkkk.......",
]


THUMB_BEHIND = [  # rises from the hand and goes behind the held sheet
    ".......kkk",
    "......kwwk",
    ".....kwwwk",
    "....kwwwsk",
    "...kwwwsk.",
    "..kwwwwk..",
    ".kwwwwk...",
]


def drag_document():
    img = blank()
    box = (12, 1, 30, 27)
    stamp(img, 4, 4, THUMB_BEHIND)
    sheet(img, *box, range(4, 26, 2))
    clear_around(img, 0, 10, HAND_HOLDING, box)
    stamp(img, 0, 10, HAND_HOLDING)
    return img


def word(img, x0, y0, glyphs, gap=1):
    x = x0
    for g in glyphs:
        stamp(img, x, y0, g, {'#': 'k'})
        x += max(len(r) for r in g) + gap


def drag_setbase():
    img = blank()
    stamp(img, 0, 0, HAND_PEN)
    word(img, 0, 21, [GLYPH_SETSU, GLYPH_TEI])
    return img


def drag_copy():
    img = blank()
    stamp(img, 0, 0, HAND_PEN)
    word(img, 0, 23, [GLYPH_KO, GLYPH_PI, GLYPH_BAR])
    return img


def drag_open():
    img = blank()
    stamp(img, 12, 3, HAND_REACHING)
    stamp(img, 0, 0, HAND_OPEN)
    for y in range(18, 32):
        for x in range(4, 28):
            put(img, x, y, 'k' if x in (4, 27) or y in (18, 31) else 'w')
    word(img, 7, 19, [GLYPH_KAI, [''] + GLYPH_KU], gap=2)
    return img


def drag_trash():
    img = blank()
    # Streaks left by the sheet as it falls.
    for x, top, bottom in ((9, 4, 10), (13, 1, 12), (18, 2, 13), (23, 5, 11)):
        for y in range(top, bottom + 1):
            put(img, x, y, 'd' if y < top + 2 else 'k')
    stamp(img, 5, 15, CRUMPLED_PAPER)
    return img


ICONS = {
    'drag_trash': drag_trash,
    'drag_open': drag_open,
    'drag_setbase': drag_setbase,
    'drag_copy': drag_copy,
    'drag_document': drag_document,
    'torumek': torumek,
    'wastebin': wastebin,
    'notebook': notebook,
}


def write_xpm(name, img):
    used = sorted({c for row in img for c in row})
    for c in used:
        assert c in PALETTE, c
    lines = ['/* XPM */', 'static const char *%s_xpm[] = {' % name,
             '"%d %d %d 1",' % (SIZE, SIZE, len(used))]
    for c in used:
        lines.append('"%s c %s",' % (c, PALETTE[c]))
    for i, row in enumerate(img):
        lines.append('"%s"%s' % (''.join(row), ',' if i < SIZE - 1 else ''))
    lines.append('};')
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name + '.xpm'), 'w') as f:
        f.write('\n'.join(lines) + '\n')


def main():
    for name, draw in ICONS.items():
        img = draw()
        assert len(img) == SIZE and all(len(r) == SIZE for r in img)
        assert any(c == '.' for row in img for c in row), name + ' has no transparent part'
        write_xpm(name, img)


if __name__ == '__main__':
    main()
