#!/usr/bin/env python3
"""Builds the default opening suite, data/openings/default.txt, from WTHOR files.

Every game of every *.wtb file in the folder (default /work/shared/data/wthor)
is replayed for its first PLIES moves (black = red moves first from d4/e5
white, d5/e4 black; a move byte is 10 * row + column, rows and columns counted
from 1, row 1 at the top, column 1 = a).  The positions reached (discs and
side to move) are counted with the eight symmetries of the board merged: a
position counts under the smallest of its eight images.  The COUNT most
frequent positions that leave the game in progress are written, most
frequent first (ties by transcript), each as the transcript most often played
to reach it, turned by a symmetry of the start position so that it begins
with f5.

usage: make_openings.py [WTHOR_FOLDER] [--plies N] [--count N] [--out FILE]
"""
import argparse
import collections
import glob
import os
import struct
import sys

DIRECTIONS = [(-1, 0), (1, 0), (0, -1), (0, 1), (-1, -1), (-1, 1), (1, -1), (1, 1)]


def flips(board, mover, square):
    """The squares turned by `mover` playing `square` (board: dict index->colour)."""
    if square in board:
        return []
    row, col = divmod(square, 8)
    turned = []
    for dr, dc in DIRECTIONS:
        line = []
        r, c = row + dr, col + dc
        while 0 <= r < 8 and 0 <= c < 8 and board.get(r * 8 + c) == -mover:
            line.append(r * 8 + c)
            r, c = r + dr, c + dc
        if line and 0 <= r < 8 and 0 <= c < 8 and board.get(r * 8 + c) == mover:
            turned += line
    return turned


def has_move(board, mover):
    return any(flips(board, mover, s) for s in range(64))


def start_board():
    return {27: 1, 36: 1, 28: -1, 35: -1}  # d4, e5 green (white); e4, d5 red (black)


def play(moves):
    """Replays squares; returns (board, side to move) or None when a move is illegal."""
    board, mover = start_board(), -1
    for square in moves:
        if not has_move(board, mover):
            mover = -mover
        turned = flips(board, mover, square)
        if not turned:
            return None
        for s in turned + [square]:
            board[s] = mover
        mover = -mover
    if not has_move(board, mover):
        mover = -mover
    return board, mover


SYMMETRIES = [
    lambda r, c: (r, c), lambda r, c: (c, r), lambda r, c: (7 - c, 7 - r), lambda r, c: (7 - r, 7 - c),
    lambda r, c: (r, 7 - c), lambda r, c: (7 - r, c), lambda r, c: (c, 7 - r), lambda r, c: (7 - c, r),
]
START_SYMMETRIES = SYMMETRIES[:4]  # those that keep the start position


def transform(square, symmetry):
    r, c = symmetry(*divmod(square, 8))
    return r * 8 + c


def canonical(board, mover):
    images = []
    for symmetry in SYMMETRIES:
        cells = [0] * 64
        for square, colour in board.items():
            cells[transform(square, symmetry)] = colour
        images.append(tuple(cells))
    return min(images), mover


def name(square):
    return "abcdefgh"[square % 8] + str(square // 8 + 1)


def starting_with_f5(moves):
    f5 = 4 * 8 + 5
    for symmetry in START_SYMMETRIES:
        if transform(moves[0], symmetry) == f5:
            return "".join(name(transform(s, symmetry)) for s in moves)
    raise ValueError("first move is not one of the four legal ones")


def wthor_games(path):
    data = open(path, "rb").read()
    count = struct.unpack_from("<I", data, 4)[0]
    for index in range(count):
        record = data[16 + 68 * index: 16 + 68 * (index + 1)]
        moves = []
        for code in record[8:]:
            if code == 0:
                break
            moves.append((code // 10 - 1) * 8 + (code % 10 - 1))
        yield moves


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", nargs="?", default="/work/shared/data/wthor")
    parser.add_argument("--plies", type=int, default=8)
    parser.add_argument("--count", type=int, default=100)
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "data", "openings", "default.txt"))
    args = parser.parse_args()

    files = sorted(glob.glob(os.path.join(args.folder, "*.wtb")))
    if not files:
        sys.exit(f"make_openings.py: no .wtb files in {args.folder}")
    positions = collections.Counter()
    transcripts = collections.defaultdict(collections.Counter)
    games = 0
    for path in files:
        for moves in wthor_games(path):
            if len(moves) < args.plies:
                continue
            reached = play(moves[: args.plies])
            if reached is None or not (has_move(*reached) or has_move(reached[0], -reached[1])):
                continue
            games += 1
            key = canonical(*reached)
            positions[key] += 1
            transcripts[key][starting_with_f5(moves[: args.plies])] += 1

    def representative(key):
        return min(transcripts[key].items(), key=lambda item: (-item[1], item[0]))[0]

    chosen = sorted(positions.items(), key=lambda item: (-item[1], representative(item[0])))[: args.count]
    with open(args.out, "w") as out:
        out.write(f"# Dolmaro default opening suite: the {len(chosen)} most frequent positions after {args.plies} plies\n")
        out.write(f"# in {games} games of {len(files)} WTHOR files ({os.path.basename(files[0])} to "
                  f"{os.path.basename(files[-1])}), the eight board symmetries merged.\n")
        out.write("# Each line: the most played move order to the position, beginning with f5; games reaching it.\n")
        out.write("# Made by scripts/make_openings.py.\n")
        for key, count in chosen:
            out.write(f"{representative(key)}  # {count}\n")


if __name__ == "__main__":
    main()
