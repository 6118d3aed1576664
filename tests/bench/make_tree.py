#!/usr/bin/python3
"""Generates the benchmark's source tree: 100 folders of 10 folders of 100 files, or as
many top folders as the second argument says (20 for a tree of 20,000 files).

About one file in eight is excluded by the benchmark's rules: every tenth file has the
extension txt, one top folder is a year folder older than three years, and every
twentieth top folder holds a folder named Temp. Some names carry Croatian letters.
"""
import os
import sys

root = sys.argv[1]
count = int(sys.argv[2]) if len(sys.argv) > 2 else 100
tops = (["GD_2010", "GD_2024", "GD_2025"] + ["d%02d" % i for i in range(3, 100)])[:count]
n = 0
for t, top in enumerate(tops):
    for s in range(10):
        sub = "Temp" if s == 9 and t % 20 == 0 else "s%d" % s
        folder = os.path.join(root, top, sub)
        os.makedirs(folder, exist_ok=True)
        for f in range(100):
            if f % 10 == 0:
                name = "biljeska_%06d.txt" % n
            elif f % 7 == 0:
                name = "čćžšđ_%06d.dbf" % n
            else:
                name = "datoteka_%06d.doc" % n
            with open(os.path.join(folder, name), "wb") as out:
                out.write(b"x" * (f % 5))
            n += 1
print(n)
