"""Writes a note of one paragraph of ordinary words on one line, of at least the given
number of megabytes, to the given path: the shape of a long note pasted from elsewhere.
   python3 long_line.py PATH MEGABYTES"""
import random
import sys

random.seed(7)
words = "plan the week call back about the order write down what the team said check".split()
limit = float(sys.argv[2]) * 1024 * 1024
out = []
size = 0
while size < limit:
    word = random.choice(words)
    out.append(word)
    size += len(word) + 1
with open(sys.argv[1], "w") as file:
    file.write(" ".join(out) + "\n")
